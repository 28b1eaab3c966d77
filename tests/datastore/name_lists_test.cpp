// The name tables of the store.

#include "datastore/name_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/number_lists.h"
#include "image/block_list.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Returns the text of one phrase; an index that cannot be read fails the test.
std::string phrase(int index) {
    T_ADDINFO_MESSAGE m{};
    EXPECT_EQ(sys_addinfo_get(index, &m), 1);
    return m.text;
}

// With single 0, writing an index divisible by 100 empties the rest of its block first; with 1
// only the entry itself changes.
void set_phrase(int index, const char* text, int single = 0) {
    T_ADDINFO_MESSAGE m{};
    // Copies one byte less than the field, so the zeroed record keeps its terminator.
    std::strncpy(m.text, text, sizeof m.text - 1);
    ASSERT_EQ(sys_addinfo_set(index, &m, single), 1);
}

using NameLists = ImageTest;

// Writing 150 leaves 100 alone, since only the first index of a hundred clears. Writing 0 then
// empties 1 to 99 and stops short of 100.
TEST_F(NameLists, PhraseBlocksClearFromEachHundred) {
    for (int i : {0, 1, 99, 100, 150, 998}) set_phrase(i, "old", 1);
    set_phrase(150, "new");
    EXPECT_EQ(phrase(1), "old");
    EXPECT_EQ(phrase(100), "old");
    EXPECT_EQ(phrase(150), "new");
    set_phrase(0, "first");
    EXPECT_EQ(phrase(0), "first");
    EXPECT_EQ(phrase(1), "");
    EXPECT_EQ(phrase(99), "");
    EXPECT_EQ(phrase(100), "old");
    // The last valid index is 998, so this block has 99 entries; the clear must not run on for a
    // full hundred.
    set_phrase(900, "last block");  // the block runs to the end of the table
    EXPECT_EQ(phrase(998), "");
    set_phrase(100, "single", 1);  // single: only the entry
    EXPECT_EQ(phrase(150), "new");
}

// Setters drop half a double-byte character at the cut and turn commas, quotes and angle brackets
// into blanks.
TEST_F(NameLists, NamesAreCleanedAndCut) {
    // 19 bytes and the lead byte of a double-byte character: 19 kept.
    std::string dangling(19, 'a');
    // 0x82 opens a double-byte character whose second byte would be the 21st, so it must go as
    // well.
    dangling += '\x82';
    set_phrase(3, dangling.c_str());
    EXPECT_EQ(phrase(3), std::string(19, 'a'));
    // A whole double-byte character at the end stays; its trail byte 0x5C
    // ('\\') is no character of its own.
    std::string whole = std::string(18, 'b') + "\x95\x5c";
    set_phrase(4, whole.c_str());
    EXPECT_EQ(phrase(4), whole);

    T_CONAME g{};
    std::strcpy(g.name, "A,B\"C<D>");
    ASSERT_EQ(sys_OutSideGroup_set(5, &g, 1), 1);
    EXPECT_STREQ(g.name, "A B C D ");  // the caller's record is cleaned too
    T_CONAME read{};
    ASSERT_EQ(sys_OutSideGroup_get(5, &read), 1);
    EXPECT_STREQ(read.name, "A B C D ");

    T_AITENAME_APL c{};
    // Fourteen letters without a blank or NUL among them; the zeroed rest of the record ends the
    // text.
    std::memset(c.name, 'x', 14);
    ASSERT_EQ(sys_PartnerClassification_set(29, &c, 1), 1);
    T_AITENAME_APL cr{};
    ASSERT_EQ(sys_PartnerClassification_get(29, &cr), 1);
    EXPECT_EQ(std::string(cr.name), std::string(14, 'x'));
}

// These lists are one block: index 0 with single 0 empties all the others before it stores its own
// name.
TEST_F(NameLists, IndexZeroOfTheGroupAndClassListsClearsThem) {
    T_CONAME g{};
    std::strcpy(g.name, "G");
    // Written with single 1, so that filling index 0 clears nothing.
    for (int i = 0; i < 16; ++i) sys_OutSideGroup_set(i, &g, 1);
    std::strcpy(g.name, "H");
    sys_OutSideGroup_set(0, &g, 0);
    T_CONAME r{};
    sys_OutSideGroup_get(15, &r);
    EXPECT_STREQ(r.name, "");
    sys_OutSideGroup_get(0, &r);
    EXPECT_STREQ(r.name, "H");
}

// Phrases, group names and class names count from 0, while answer messages, tenants and services
// count from 1. That is why 999, 16 and 30 are refused in the first kind and both 0 and 49 in the
// second.
TEST_F(NameLists, IndexesOutsideTheTablesChangeNothing) {
    const std::vector<std::uint8_t> before(addinfo_text, addinfo_text + image_size::addinfo_text);
    T_ADDINFO_MESSAGE m{};
    T_CONAME g{};
    T_AITENAME_APL c{};
    EXPECT_EQ(sys_addinfo_set(999, &m, 0), 0);
    EXPECT_EQ(sys_addinfo_set(-1, &m, 0), 0);
    EXPECT_EQ(sys_OutSideGroup_set(16, &g, 0), 0);
    EXPECT_EQ(sys_PartnerClassification_set(30, &c, 0), 0);
    EXPECT_EQ(sys_addinfo_get(999, &m), 0);
    EXPECT_EQ(sys_OutSideGroup_get(16, &g), 0);
    EXPECT_EQ(sys_PartnerClassification_get(30, &c), 0);
    char buf[2200] = {};
    EXPECT_EQ(SetAnsmsgName(0, "x"), 0);
    EXPECT_EQ(SetAnsmsgName(301, "x"), 0);
    EXPECT_EQ(SetTenantName(49, "x"), 0);
    EXPECT_EQ(SetServiceName(49, 1, "x"), 0);
    EXPECT_EQ(SetServiceName(1, 101, "x"), 0);
    EXPECT_EQ(SetServiceName(0, 1, "x"), 0);
    EXPECT_EQ(GetTenantName(0, buf), 0);
    EXPECT_EQ(GetServiceName(48, 0, buf), 0);
    // The setters were called with single 0, so this also shows that a refused index does not
    // trigger a block clear.
    EXPECT_EQ(std::vector<std::uint8_t>(addinfo_text, addinfo_text + image_size::addinfo_text), before);
    for (std::size_t i = 0; i < image_size::service_name; ++i) ASSERT_EQ(service_name[i], 0);
}

// These tables do no cleaning, and a text that is too long empties the entry as well as returning
// 0.
TEST_F(NameLists, PlainTablesStoreAsGivenAndEmptyATooLongText) {
    char buf[21] = {};
    ASSERT_EQ(SetTenantName(48, "0123456789abcdef"), 1);
    ASSERT_EQ(GetTenantName(48, buf), 1);
    EXPECT_STREQ(buf, "0123456789abcdef");
    // Seventeen characters would leave no room for the NUL in a 17-byte row; the old name is gone
    // afterwards.
    EXPECT_EQ(SetTenantName(48, "0123456789abcdefg"), 0);
    ASSERT_EQ(GetTenantName(48, buf), 1);
    EXPECT_STREQ(buf, "");
    // Tenant 48 is row 47, so the numbering starts at 1 in the call and at 0 in the table.
    EXPECT_EQ(tenant_name[17 * 47], 0);

    ASSERT_EQ(SetAnsmsgName(300, "a,\"b"), 1);  // stored as given
    ASSERT_EQ(GetAnsmsgName(300, buf), 1);
    EXPECT_STREQ(buf, "a,\"b");
    EXPECT_EQ(ansmsg_name[21 * 299], 'a');

    ASSERT_EQ(SetServiceName(48, 100, "svc"), 1);
    ASSERT_EQ(GetServiceName(48, 100, buf), 1);
    EXPECT_STREQ(buf, "svc");
    // Each service group takes 100 names of 21 bytes, 2100 in all; group 48, name 100 is therefore
    // row 47, slot 99.
    EXPECT_EQ(service_name[2100 * 47 + 21 * 99], 's');
}

// Marks the first byte of every table and sees which marks survive.
TEST_F(NameLists, ClearNameTablesClearsExactlyItsTables) {
    std::uint8_t* cleared[] = {hkisei_rows_b, hkisei_rows, kyohi_rows, kyohi_rows_b,
                               partner_class_name, trunk_grp_name, wireless_rows};
    std::uint8_t* kept[] = {addinfo_text, ansmsg_name, tenant_name, service_name, icm_rows};
    for (std::uint8_t* a : cleared) a[0] = 1;
    for (std::uint8_t* a : kept) a[0] = 1;
    // A mark on the last byte shows that this table is cleared to its end, not just at the start.
    wireless_rows[image_size::wireless_rows - 1] = 1;
    clear_name_tables();
    for (std::uint8_t* a : cleared) EXPECT_EQ(a[0], 0);
    for (std::uint8_t* a : kept) EXPECT_EQ(a[0], 1);
    EXPECT_EQ(wireless_rows[image_size::wireless_rows - 1], 0);
    // The phrases have a clear of their own, which must leave the answer messages alone.
    addinfo_clear();
    EXPECT_EQ(addinfo_text[0], 0);
    EXPECT_EQ(ansmsg_name[0], 1);
}

// The same table is listed five times in a row, so code that walks the list meets it five times.
// The position and number of these entries are part of the list's layout and must not be reduced
// to one.
TEST(NameTableBlocks, GroupNamesStandAtFiveConsecutiveEntriesOfGroupZero) {
    const auto g0 = data_block_list(0);
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < g0.size(); ++i)
        if (g0[i].addr == trunk_grp_name) at.push_back(i);
    ASSERT_EQ(at.size(), 5u);
    for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(at[k], at[0] + k);
    // Sixteen groups of 13 bytes, 208 in all.
    EXPECT_EQ(g0[at[0]].size, 16u * 13u);
    // The lock tables are kept outside the block lists.
    for (const auto& b : g0) EXPECT_TRUE(b.addr != key_lock_i92 && b.addr != key_lock_i14);
}

}  // namespace
