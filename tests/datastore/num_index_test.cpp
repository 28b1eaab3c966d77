// The member orders by name and by number, their collation, and the small
// services of the data store that the engine calls.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/model_size.h"
#include "datastore/text_order.h"
#include "engine/store_services.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using u8 = std::uint8_t;

// The members of a ring from its head, checking that every link is mutual.
std::vector<unsigned> walk(const u8* links, const u8* head) {
    // A link entry is 4 bytes, the previous member first and the next at byte 2. A head of 0 means
    // an empty ring, which works because members count from 1.
    std::vector<unsigned> order;
    const unsigned first = rd16(head);
    if (first == 0) return order;
    unsigned m = first;
    // The ring has no end mark: the walk stops on returning to the first member. The size limit
    // ends it when broken links form a loop that misses the first member.
    do {
        order.push_back(m);
        const unsigned next = rd16(links + 4 * m + 2);
        EXPECT_EQ(rd16(links + 4 * next), m) << "prev of " << next;
        m = next;
    } while (m != first && order.size() <= 1737);
    return order;
}
// The name order lives in ext_numtbl with its head in sys_p0081. The arrays called name_sort_*
// hold the number order, despite their names.
std::vector<unsigned> name_order() { return walk(ext_numtbl, sys_p0081); }
std::vector<unsigned> number_order() { return walk(name_sort_links_b, name_sort_head_b); }

// Members run through three tables: 1 to 640 in port_m070, 641 to 736 in trunk_labels, 737 to 1736
// in key_labels. The row is 40 bytes in each, so member 738 is at offset 40 of key_labels.
u8* name_of(unsigned m) {
    if (m <= 640) return port_m070 + 40 * (m - 1);
    if (m <= 736) return trunk_labels + 40 * (m - 641);
    return key_labels + 40 * (m - 737);
}
// The same three ranges, but with different row sizes: 4 bytes for the first, 2 for the others.
// The second range starts at slot 100 of sys_h044, so member 700 uses slot 159.
u8* number_of(unsigned m) {
    if (m <= 640) return port_ext_no + 4 * (m - 1);
    if (m <= 736) return sys_h044 + 2 * (100 + m - 641);
    return ext_h044 + 2 * (m - 737);
}
// Clears the 20-byte field first, so a shorter name keeps no tail of the old one.
void set_name(unsigned m, const char* text) {
    std::memset(name_of(m), 0, 20);
    std::memcpy(name_of(m), text, std::strlen(text));
}
// Numbers are packed with the first digit in the high half of the byte: 0x12 is 12. The digit 0 is
// stored as A, because a zero half ends the number; 0x1A is therefore 10.
void set_number(unsigned m, u8 b0, u8 b1) {
    number_of(m)[0] = b0;
    number_of(m)[1] = b1;
}

using NumIndexTest = ImageTest;

// Kana fall into classes 0 to 9, small ones together with their full-size row, and letters into
// classes from 10 on without regard to case. Digits, blanks, lone marks and other bytes share the
// last class, 18.
TEST(TextOrder, Classes) {
    EXPECT_EQ(reading_class(0xB1), 0);  // a
    EXPECT_EQ(reading_class(0xA7), 0);  // small a
    EXPECT_EQ(reading_class(0xB6), 1);  // ka
    EXPECT_EQ(reading_class(0xAF), 3);  // small tsu
    EXPECT_EQ(reading_class(0xAC), 7);  // small ya
    EXPECT_EQ(reading_class(0xDC), 9);  // wa
    EXPECT_EQ(reading_class('a'), 10);
    EXPECT_EQ(reading_class('C'), 10);
    EXPECT_EQ(reading_class('S'), 15);
    EXPECT_EQ(reading_class('z'), 17);
    for (u8 b : {u8('0'), u8(' '), u8(0xA6), u8(0xDD), u8(0xDE), u8(0x82)}) EXPECT_EQ(reading_class(b), 18) << int(b);
}

// Letters are compared without case first, and case only breaks a tie: "abc" comes before "ABD",
// although 'a' is the larger byte, while "ABC" comes before "abc".
TEST(TextOrder, ReadingLess) {
    struct Case {
        const char* a;
        const char* b;
    };
    // Each a sorts strictly before its b.
    const Case cases[] = {
        {"\xB1", "\xB6"},     // a before ka
        {"\xDC", "A"},        // wa before the letters
        {"Z", "1"},           // letters before digits
        {"ABC", "abc"},       // same letters: upper case first
        {"Abc", "abc"},
        {"abc", "ABD"},       // letters compare without case
        {"AB", "ABC"},        // the shorter first
        {"", "A"},
        {"1", "2"},
    };
    // Pads to 21 bytes, one more than is compared, so the short texts end in NULs.
    auto bytes = [](const char* s) {
        std::vector<u8> v(21, 0);
        std::memcpy(v.data(), s, std::strlen(s));
        return v;
    };
    // Checks both directions, since a comparison that said "less" both ways would still pass the
    // first check and then upset the sorted insert.
    for (const Case& c : cases) {
        const auto a = bytes(c.a);
        const auto b = bytes(c.b);
        EXPECT_TRUE(reading_less(a.data(), b.data())) << c.a << " < " << c.b;
        EXPECT_FALSE(reading_less(b.data(), a.data())) << c.b << " < " << c.a;
    }
    const auto same = bytes("ABC");
    EXPECT_FALSE(reading_less(same.data(), same.data()));
    // Only the first 20 bytes count.
    std::vector<u8> long_a(21, 'A'), long_b(21, 'A');
    // The difference is in the 21st byte, just past the field.
    long_b[20] = 'B';
    EXPECT_FALSE(reading_less(long_a.data(), long_b.data()));
}

// One member or more from each table, linked in mixed order, must come out sorted by reading
// across all tables.
TEST_F(NumIndexTest, NameOrderOverAllThreeTables) {
    set_name(1, "\xB6");   // ka
    set_name(641, "\xB1"); // a
    set_name(737, "ABC");
    set_name(738, "abc");
    set_name(739, "Abc");
    set_name(1736, "1");
    set_name(2, "");
    // Every name is set before the first update, because an insert compares the member with those
    // already linked.
    for (unsigned m : {1736u, 737u, 2u, 738u, 1u, 739u, 641u}) num_index_update(static_cast<std::uint16_t>(m));
    EXPECT_EQ(name_order(), (std::vector<unsigned>{641, 1, 737, 739, 738, 1736}));
    EXPECT_EQ(rd16(ext_numtbl + 4 * 2 + 2), 0);  // the empty name stays out

    // A renamed member moves; an emptied one leaves.
    set_name(1736, "\xA7");
    // An update takes the member out of its old place before it looks for the new one, so a rename
    // needs no separate removal.
    num_index_update(1736);
    EXPECT_EQ(name_order(), (std::vector<unsigned>{1736, 641, 1, 737, 739, 738}));  // small a before a
    set_name(641, "");
    // An emptied name is only taken out, and both its links go back to 0, the same state as a
    // member that was never linked.
    num_index_update(641);
    EXPECT_EQ(name_order(), (std::vector<unsigned>{1736, 1, 737, 739, 738}));
    EXPECT_EQ(rd16(ext_numtbl + 4 * 641), 0);
    EXPECT_EQ(rd16(ext_numtbl + 4 * 641 + 2), 0);
    // The number order is a list of its own.
    EXPECT_TRUE(number_order().empty());
}

// Numbers break the tie digit by digit, not by value: 0, then 12, then 9. The A that stands for 0
// has to rank below 1.
TEST_F(NumIndexTest, EqualNamesAreOrderedByNumber) {
    for (unsigned m : {10u, 20u, 30u}) set_name(m, "SAME");
    set_number(10, 0x90, 0x00);  // 9
    set_number(20, 0xA0, 0x00);  // 0
    set_number(30, 0x12, 0x00);  // 12
    for (unsigned m : {10u, 30u, 20u}) num_index_update(static_cast<std::uint16_t>(m));
    EXPECT_EQ(name_order(), (std::vector<unsigned>{20, 30, 10}));
}

// Unlike the name order, this one keeps members without a number, and they come first. Digits rank
// from 0 to 9, then * and #; 10 and 12 follow 1 and precede 9.
TEST_F(NumIndexTest, NumberOrderTakesEveryMember) {
    set_number(5, 0x10, 0x00);     // 1
    set_number(641, 0xA0, 0x00);   // 0
    set_number(700, 0x90, 0x00);   // 9
    set_number(800, 0xB0, 0x00);   // *
    set_number(801, 0xC0, 0x00);   // #
    set_number(802, 0x12, 0x00);   // 12
    set_number(803, 0x1A, 0x00);   // 10
    // member 6 has no number and goes in as well, first
    for (unsigned m : {801u, 5u, 800u, 6u, 700u, 802u, 641u, 803u}) num_index_update_b(static_cast<std::uint16_t>(m));
    EXPECT_EQ(number_order(), (std::vector<unsigned>{6, 641, 5, 803, 802, 700, 800, 801}));
    EXPECT_TRUE(name_order().empty());

    // Re-linking a member whose number changed moves it; others keep order.
    set_number(801, 0xA0, 0x00);
    // Member 801 now has the same number as 641 and goes in behind it.
    num_index_update_b(801);
    EXPECT_EQ(number_order(), (std::vector<unsigned>{6, 641, 801, 5, 803, 802, 700, 800}));
}

// Entry 0 is no member but the request to empty a ring. Entries above 1736 must do nothing.
TEST_F(NumIndexTest, EntryZeroClearsAndLargeEntriesAreIgnored) {
    set_name(3, "X");
    num_index_update(3);
    num_index_update_b(3);
    // The head is two bytes long; this mark right behind it must survive the clear.
    sys_p0081[2] = 0x5A;

    // 6948 is 4 * 1737, the links of entries 0 to 1736. The copy covers twice that, so a write
    // just past the links would be seen as well.
    const std::vector<u8> names_before(ext_numtbl, ext_numtbl + 2 * 6948);
    num_index_update(1737);
    num_index_update_b(65535);
    EXPECT_EQ(std::vector<u8>(ext_numtbl, ext_numtbl + 2 * 6948), names_before);

    ext_numtbl[6948 + 10] = 0x33;  // the second half is not this order's
    num_index_update(0);
    EXPECT_TRUE(name_order().empty());
    EXPECT_EQ(rd16(ext_numtbl + 4 * 3 + 2), 0);
    EXPECT_EQ(ext_numtbl[6948 + 10], 0x33);
    EXPECT_EQ(sys_p0081[2], 0x5A);
    // Emptying the name order leaves the number order whole, although the same member was in both.
    EXPECT_EQ(number_order(), (std::vector<unsigned>{3}));

    num_index_update_b(0);
    EXPECT_TRUE(number_order().empty());
    EXPECT_EQ(rd16(name_sort_links_b + 4 * 3), 0);
}

// Stored links may point past the last member, so updates must cope with them without running on
// forever. Nothing is asserted about the order until both rings have been emptied and rebuilt.
TEST_F(NumIndexTest, LinksLoadedAsGarbageStayInsideTheTable) {
    std::memset(name_sort_links_b, 0xFF, image_size::name_sort_links_b);
    std::memset(name_sort_head_b, 0xFF, image_size::name_sort_head_b);
    std::memset(ext_numtbl, 0x07, 6948);  // every link points at member 1799
    // The name ring gets a valid head whose links are bad, while the number ring's head is itself
    // out of range at 65535.
    wr16(sys_p0081, 5);
    set_name(5, "A");
    set_name(9, "B");
    set_number(5, 0x10, 0x00);
    set_number(9, 0x20, 0x00);
    // Members 5 and 9 have texts to compare; 1736 and 1 are the two ends of the member range.
    for (std::uint16_t m : {5, 9, 1736, 1}) {
        num_index_update(m);
        num_index_update_b(m);
    }
    // The rings are whole again once every member in them is re-linked.
    num_index_update(0);
    num_index_update_b(0);
    for (std::uint16_t m : {9, 5}) {
        num_index_update(m);
        num_index_update_b(m);
    }
    EXPECT_EQ(name_order(), (std::vector<unsigned>{5, 9}));
    EXPECT_EQ(number_order(), (std::vector<unsigned>{5, 9}));
}

// Here the low half of each byte comes first, the reverse of the member numbers above: 0x21 gives
// "12". A to F give 0, *, #, P, - and M, and a zero half ends the number, so the 0x99 behind it is
// not read.
TEST(DialText, TelnoToAscii) {
    const u8 packed[12] = {0x21, 0xBA, 0xDC, 0xFE, 0x00, 0x99};
    char out[24];
    std::memset(out, 'x', sizeof out);
    telno_to_ascii(packed, out);
    EXPECT_EQ(std::string(out, 8), "120*#P-M");
    // The output was filled with 'x', so this shows that the whole rest of the 24 bytes is zeroed,
    // not just one terminator.
    for (int i = 8; i < 24; ++i) EXPECT_EQ(out[i], '\0') << i;

    // A full number leaves no room for a NUL in the 24-byte output, so its length must be given
    // when it is read.
    u8 full[12];
    std::memset(full, 0x12, sizeof full);  // 24 codes, no end: reads 12 bytes only
    telno_to_ascii(full, out);
    EXPECT_EQ(std::string(out, 24), "212121212121212121212121");
}

// The result is 0 for equal, 1 when the first is greater and 2 when it is less. A newline ends the
// text like a NUL, so "\n5" equals "". Characters rank by their code: '*' is above '#', the
// opposite of the number order.
TEST(DialText, TelnoCmp) {
    // Pads to the 24 bytes of a full number, so short texts end in NULs.
    auto text = [](const char* s) {
        std::string t(24, '\0');
        std::memcpy(t.data(), s, std::strlen(s));
        return t;
    };
    struct Case {
        const char* a;
        const char* b;
        std::uint8_t result;
    };
    const Case cases[] = {
        {"123", "123", 0},  {"123", "1234", 2}, {"1234", "123", 1}, {"123\n", "123", 0},
        {"124", "123", 1},  {"123", "124", 2},  {"", "", 0},        {"\n5", "", 0},
        {"*1", "#1", 1},
    };
    for (const Case& c : cases) {
        std::string a = text(c.a);
        const std::string a_before = a;
        EXPECT_EQ(telno_cmp(a.data(), text(c.b).data()), c.result) << c.a << " / " << c.b;
        EXPECT_EQ(a, a_before) << "the caller's text is kept";
    }
    // Two full texts with no newline or NUL among their 24 characters.
    EXPECT_EQ(telno_cmp(std::string(24, '5').data(), std::string(24, '5').data()), 0);
}

// Maps a member number to a 0-based index, or to -1 when the configuration lacks it. Gaps between
// the ranges close up in the index: 449 gives 424 and 1001 gives 552. Numbers missing from the
// ordinary sizes still keep their place, so 65 is 64 in both columns although 57 is refused in
// one.
TEST(StoreValues, MemberNoCheckByConfiguration) {
    struct Case {
        std::uint16_t number;
        std::int16_t ordinary, large;
    };
    const Case cases[] = {
        {0, -1, -1},     {1, 0, 0},       {56, 55, 55},     {57, -1, 56},     {65, 64, 64},
        {184, 183, 183}, {185, -1, 184},  {257, 256, 256},  {368, 367, 367},  {369, -1, 368},
        {424, -1, 423},  {425, -1, -1},   {449, 424, 424},  {544, 519, 519},  {545, -1, 520},
        {576, -1, 551},  {577, -1, -1},   {1001, 552, 552}, {1096, 647, 647}, {1097, -1, -1},
        {65535, -1, -1},
    };
    ScopedWorkFolder work;
    for (std::uint8_t size : {0, 1, 2}) {
        // The image is rebuilt for each size, since the same number, such as 57, must change its
        // answer with the configuration.
        reset_image(size);
        for (const Case& c : cases)
            EXPECT_EQ(member_no_check(c.number), size == 2 ? c.large : c.ordinary)
                << int(size) << " " << c.number;
    }
}

// Rows pair the first and last number of each hundred with its port. Ports run on from 256 to 301,
// 140 to 141, but jump from 60 to 85 between 160 and 201. A number outside the ranges gives 0,
// which is no port.
TEST(StoreValues, AccommodationNumbers) {
    struct Case {
        std::uint16_t number;
        std::uint8_t port;
    };
    for (const Case c : {Case{100, 0}, Case{101, 1}, Case{160, 60}, Case{161, 0}, Case{201, 85}, Case{256, 140},
                         Case{301, 141}, Case{356, 196}, Case{401, 197}, Case{456, 252}, Case{457, 0},
                         Case{0, 0}})
        EXPECT_EQ(acc_no_to_port(c.number), c.port) << c.number;
}

TEST(StoreValues, SystemFlagsAndValues) {
    // Each byte holds 10 plus its position, so a result tells which byte was read.
    for (std::uint8_t i = 0; i < 10; ++i) sys_flag_bytes[i] = static_cast<u8>(10 + i);
    // The argument does not pick the byte here: 7 still reads byte 0.
    EXPECT_EQ(get_sys_flag_a(7), 10);
    EXPECT_EQ(get_sys_flag_c(7), 12);
    EXPECT_EQ(get_sys_flag_b(1), 11);
    EXPECT_EQ(get_sys_flag_b(2), 13);  // byte 2 is the c flag: skipped
    EXPECT_EQ(get_sys_flag_b(8), 19);
    EXPECT_EQ(get_sys_flag_b(9), -1);  // beyond the ten bytes
    // Index 3 reads byte 4, and a stored 0xFF comes back as -1, the same answer as an index out of
    // range.
    sys_flag_bytes[4] = 0xFF;
    EXPECT_EQ(get_sys_flag_b(3), -1);

    // Indexes count from 1, so 99 reads byte 98. The value 231 must come back unsigned; 255 is the
    // answer for an index out of range.
    sys_p0217[0] = 7;
    sys_p0217[98] = 231;
    EXPECT_EQ(get_sys_byte_e(1), 7);
    EXPECT_EQ(get_sys_byte_e(99), 231);
    EXPECT_EQ(get_sys_byte_e(0), 255);
    EXPECT_EQ(get_sys_byte_e(101), 255);
}

}  // namespace
