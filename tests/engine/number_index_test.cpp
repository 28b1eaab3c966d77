// Sorted number indexes, the schedule order lists and duplicate test, the
// key-pattern number lists and the log counts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/number_index.h"
#include "engine/schedules.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using u8 = std::uint8_t;

// Packs a number text low nibble first ('0' is 10, '*' 11, '#' 12).
void pack(u8* out, std::size_t bytes, const char* text) {
    std::memset(out, 0, bytes);
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        const u8 code = c == '0' ? 10 : c == '*' ? 11 : c == '#' ? 12 : static_cast<u8>(c - '0');
        out[i / 2] = static_cast<u8>(out[i / 2] | (i % 2 == 0 ? code : code << 4));
    }
}
std::string text24(const char* s) {
    std::string t(24, '\0');
    std::memcpy(t.data(), s, std::strlen(s));
    return t;
}

std::uint16_t slot_b(unsigned i) { return rd16(pbook_m019_idx + 2 * i); }
// The rows listed in pbook_m019_idx in slot order, checking that the empty
// slots come first.
std::vector<unsigned> listed_b() {
    std::vector<unsigned> rows;
    for (unsigned i = 0; i < num_index_slots; ++i) {
        if (slot_b(i) == 0) {
            EXPECT_TRUE(rows.empty()) << "empty slot " << i << " after listed ones";
            continue;
        }
        rows.push_back(slot_b(i) - 1u);
    }
    return rows;
}
void set_m019(unsigned r, const char* number) { pack(pbook_m019 + 12 * r, 12, number); }

using NumberIndex = ImageTest;

TEST_F(NumberIndex, SearchOfAnEmptyIndexEndsAtTheLastSlot) {
    const std::string x = text24("123");
    EXPECT_EQ(tel_index_search(x.data(), 1), num_index_last | num_index_after);
    EXPECT_EQ(tel_index_search_b(x.data()), num_index_last | num_index_after);
    EXPECT_EQ(tel_index_search(x.data(), 2), num_index_none);  // only one table exists
}

TEST_F(NumberIndex, SearchOverThePhoneBookIndex) {
    // Rows 7, 3, 9 hold the numbers 2, 5, 5 in slots 9998..10000.
    pack(pbook_number_ptr(7, 1), 12, "2");
    pack(pbook_number_ptr(3, 1), 12, "5");
    pack(pbook_number_ptr(9, 1), 12, "5");
    wr16(pbook_sort_pos + 2 * 9998, 8);
    wr16(pbook_sort_pos + 2 * 9999, 4);
    wr16(pbook_sort_pos + 2 * 10000, 10);
    const std::uint16_t equal = tel_index_search(text24("5").data(), 1);
    EXPECT_TRUE(equal == 9999 || equal == 10000) << equal;  // an equal slot, no flag
    // The halving ends beside the slot it met last.
    EXPECT_EQ(tel_index_search(text24("1").data(), 1), 9997 | num_index_after);
    EXPECT_EQ(tel_index_search(text24("3").data(), 1), 9999 | num_index_before);
    EXPECT_EQ(tel_index_search(text24("6").data(), 1), 10000 | num_index_after);

    EXPECT_EQ(pbook_number_ptr(3, 2), pbook_rows + 128 * 3 + 25);
    EXPECT_EQ(pbook_number_ptr(3, 3), pbook_rows + 128 * 3 + 50);
    EXPECT_EQ(pbook_number_ptr(3, 0), pbook_rows + 128 * 3);
    EXPECT_EQ(pbook_number_ptr(10000, 1), nullptr);
}

TEST_F(NumberIndex, UpdateKeepsTheSecondIndexSorted) {
    set_m019(10, "300");
    set_m019(11, "1");
    set_m019(12, "30");
    set_m019(13, "300");  // equal to row 10: goes before it
    set_m019(14, "#");  // '#' sorts before the digits
    for (std::uint16_t r : {10, 11, 12, 13, 14}) tel_index_update_b(r);
    EXPECT_EQ(listed_b(), (std::vector<unsigned>{14, 11, 12, 13, 10}));

    // A changed number moves; a removed one leaves; the same update twice
    // keeps one slot.
    set_m019(11, "9");
    tel_index_update_b(11);
    tel_index_update_b(11);
    EXPECT_EQ(listed_b(), (std::vector<unsigned>{14, 12, 13, 10, 11}));
    set_m019(13, "");
    tel_index_update_b(13);
    EXPECT_EQ(listed_b(), (std::vector<unsigned>{14, 12, 10, 11}));
    tel_index_update_b(10000);  // beyond the table: nothing
    EXPECT_EQ(listed_b(), (std::vector<unsigned>{14, 12, 10, 11}));
}

TEST_F(NumberIndex, FullIndexTakesNoFurtherRecord) {
    for (unsigned i = 0; i < num_index_slots; ++i) wr16(pbook_m019_idx + 2 * i, 1);  // loaded nonsense
    set_m019(500, "7");
    tel_index_update_b(500);
    for (unsigned i = 0; i < num_index_slots; ++i) ASSERT_EQ(slot_b(i), 1) << i;
}

TEST(NumberText, UnpackB) {
    const u8 packed[4] = {0x21, 0xBA, 0xEC, 0x5D};  // 1 2 0 * # skip(14) then 13 ends
    char out[10];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(telno_unpack_b(packed, out, 8), 5);
    EXPECT_EQ(std::string(out, 8), std::string("120*#\0\0\0", 8));
    EXPECT_EQ(out[8], 'x');
    const u8 ends[2] = {0xF3, 0x44};
    EXPECT_EQ(telno_unpack_b(ends, out, 4), 1);
}

// ---- schedules ----

u8* entry_m077(unsigned owner, unsigned e) { return sched_m077 + 12 * (100 * (owner - 1) + (e - 1)); }
u8* entry_m076(unsigned owner, unsigned e) { return sched_m076 + 12 * (20 * (owner - 1) + (e - 1)); }
// Date given most significant byte first, time as hour, minute.
void set_entry(u8* e, std::initializer_list<u8> date, u8 hour, u8 minute, u8 kind = 0) {
    const std::vector<u8> d(date);
    for (std::size_t i = 0; i < d.size(); ++i) e[d.size() - 1 - i] = d[i];
    e[3] = kind;
    e[4] = minute;
    e[5] = hour;
}

using Schedules = ImageTest;

TEST_F(Schedules, SortByDateThenTime) {
    const unsigned owner = 49;
    set_entry(entry_m077(owner, 1), {0x25, 0x01, 0x01}, 0x10, 0x00);  // A
    set_entry(entry_m077(owner, 2), {0x24, 0x12, 0x31}, 0x09, 0x00);  // B
    set_entry(entry_m077(owner, 3), {0x25, 0x01, 0x01}, 0x08, 0x00);  // C
    set_entry(entry_m077(owner, 4), {0x25, 0x01, 0x01}, 0x10, 0x00);  // D, equal to A
    u8* order = sys_b0_727 + 104 * (owner - 1);
    const u8 list[] = {1, 2, 4, 3};
    std::memcpy(order, list, 4);
    order[100] = 3;  // the fourth is not listed
    sched_sort_m077(owner);
    EXPECT_EQ(std::vector<u8>(order, order + 4), (std::vector<u8>{2, 1, 4, 3}));  // B, A, D stay; 3 not listed
    order[100] = 4;
    sched_sort_m077(owner);
    EXPECT_EQ(std::vector<u8>(order, order + 4), (std::vector<u8>{2, 3, 1, 4}));  // B, C, A, D

    // The 20-entry table compares two date bytes.
    set_entry(entry_m076(1, 1), {0x12, 0x31}, 0x00, 0x00);
    set_entry(entry_m076(1, 2), {0x01, 0x02}, 0x23, 0x00);
    set_entry(entry_m076(1, 3), {0x01, 0x02}, 0x07, 0x30);
    u8* order_b = sys_b0_728;
    const u8 list_b[] = {1, 2, 3};
    std::memcpy(order_b, list_b, 3);
    order_b[20] = 3;
    sched_sort_m076(1);
    EXPECT_EQ(std::vector<u8>(order_b, order_b + 3), (std::vector<u8>{3, 2, 1}));

    // No owner 0 or 50; a count of 0 leaves the list.
    const std::vector<u8> before(sys_b0_727, sys_b0_727 + image_size::sys_b0_727);
    sched_sort_m077(0);
    sched_sort_m077(50);
    EXPECT_EQ(std::vector<u8>(sys_b0_727, sys_b0_727 + image_size::sys_b0_727), before);
    order[100] = 0;
    std::memcpy(order, list, 4);
    sched_sort_m077(owner);
    EXPECT_EQ(std::vector<u8>(order, order + 4), (std::vector<u8>{1, 2, 4, 3}));
}

TEST_F(Schedules, DuplicateCheck) {
    const u8 date[3] = {0x01, 0x02, 0x25};
    const u8 time[2] = {0x00, 0x09};
    u8* e5 = entry_m077(2, 5);
    std::memcpy(e5, date, 3);
    struct Case {
        u8 other_kind;
        u8 other_hour;
        u8 kind;
        bool dup;
    };
    const Case cases[] = {
        {0, 0x10, 7, true},   // a whole-day entry on that date
        {6, 0x10, 7, true},
        {7, 0x10, 3, true},   // a time range against a whole day
        {7, 0x10, 7, false},  // two time ranges at different times
        {7, 0x09, 7, true},   // at the same time
    };
    for (const Case& c : cases) {
        e5[3] = c.other_kind;
        e5[4] = 0x00;
        e5[5] = c.other_hour;
        EXPECT_EQ(sched_dup_check(2, 0, date, c.kind, time, 9, 0), c.dup) << int(c.other_kind) << " " << int(c.kind);
        EXPECT_FALSE(sched_dup_check(2, 0, date, c.kind, time, 5, 0)) << "the entry itself";
        EXPECT_FALSE(sched_dup_check(3, 0, date, c.kind, time, 9, 0)) << "another owner";
    }
    const u8 other_date[3] = {0x01, 0x02, 0x26};
    EXPECT_FALSE(sched_dup_check(2, 0, other_date, 0, time, 9, 0));

    // The 20-entry table ends at its 20th entry; entry 21 is the next owner's.
    u8* e20 = entry_m076(4, 20);
    std::memcpy(e20, date, 3);
    EXPECT_TRUE(sched_dup_check(4, 0, date, 0, time, 1, 1));
    std::memset(e20, 0, 12);
    std::memcpy(entry_m076(5, 1), date, 3);
    EXPECT_FALSE(sched_dup_check(4, 0, date, 0, time, 1, 1));
    EXPECT_FALSE(sched_dup_check(0, 0, date, 0, time, 1, 1));
}

TEST_F(Schedules, KeyPatternNumberListsAndLogCounts) {
    u8* row3 = sys_h083_words + 2 * (420 + 16 * 2);
    wr16(row3 + 2 * 15, 1234);
    EXPECT_EQ(in_u16_table(3, 1234), 1);
    EXPECT_EQ(in_u16_table(3, 1235), 0);
    u8* row48 = sys_h083_words + 2 * (420 + 16 * 47);
    wr16(row48, 999);
    EXPECT_EQ(in_u16_table(48, 7), 1);
    wr16(sys_h083_words + 2 * (420 + 16 * 48), 999);  // beyond the 48 rows
    EXPECT_EQ(in_u16_table(49, 7), 0);
    EXPECT_EQ(in_u16_table(0, 0), 0);

    wr16(sys_b0_750 + 4, 321);
    wr16(sys_b0_763 + 4, 54);
    EXPECT_EQ(get_sys_param_a(), 321);
    EXPECT_EQ(get_sys_param_b(), 54);
}

}  // namespace
