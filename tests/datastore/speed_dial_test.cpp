// The speed-dial rows: the readers' text record, the working copies, the
// measure of a table, and the sorted index by number through writes,
// rewrites and frees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/dial_text.h"
#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "engine/store_services.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using u8 = std::uint8_t;

// Drives the speed-dial rows and the sorted index over them. The helpers write 64-byte rows
// straight into the tables, so most tests do not depend on the record writers. tan_sort_idx holds
// 16-bit slots: 0 is free, any other value is a row number plus one, and rows stand behind the
// free slots in number order. put_row leaves the index alone, so a test that needs it current
// calls sdial_index_update after each change. sys_h004[0] selects the layout, which decides the
// system rows and the size of an extension block, and has to be set before the call it affects.
u8* row_at(u8* table, unsigned row) { return table + 64 * row; }

// Packs the number into the first 12 bytes and puts up to 20 bytes each of name and reading at 12
// and 32; a full 20 bytes leaves no NUL in the field. The rest of the row becomes zero. A failed
// ASSERT ends this helper, not the test that called it.
void put_row(unsigned row, const std::string& number, const std::string& name = "", const std::string& reading = "") {
    u8* r = row_at(tan_rows, row);
    std::memset(r, 0, 64);
    ASSERT_TRUE(telno_pack(number.c_str(), r));
    std::memcpy(r + 12, name.data(), std::min<std::size_t>(name.size(), 20));
    std::memcpy(r + 32, reading.data(), std::min<std::size_t>(reading.size(), 20));
}

std::string number_of(unsigned row) {
    // Twelve packed bytes give up to 24 digits, and one more place holds the NUL.
    char text[25] = {};
    telno_to_ascii(row_at(tan_rows, row), text);
    return text;
}

// A value of 3 means row 2.
std::uint16_t slot(unsigned i) { return rd16(tan_sort_idx + 2 * i); }

class SpeedDialTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        std::memset(tan_rows_b, 0, image_size::tan_rows_b);
        std::memset(tan_rows_c, 0, image_size::tan_rows_c);
        // Layout 1 has 600 system rows and then 20 rows for each extension. Tests that set 2 get
        // 1000 system rows and 10 for each extension.
        sys_h004[0] = 1;
    }

    // The slots 0..last: free slots first, then rows ascending by number;
    // answers the rows held.
    static std::set<unsigned> check_order(unsigned last) {
        std::set<unsigned> rows;
        bool seen_row = false;
        std::string prev;
        for (unsigned i = 0; i <= last; ++i) {
            const unsigned v = slot(i);
            if (v == 0) {
                EXPECT_FALSE(seen_row) << "free slot " << i << " after a row";
                continue;
            }
            const std::string number = number_of(v - 1);
            if (seen_row) {
                // An answer of 1 means that the first number is greater. Equal numbers pass, so
                // duplicates may stand in any order.
                EXPECT_NE(telno_cmp(prev.c_str(), number.c_str()), 1) << "order at slot " << i;
            }
            EXPECT_TRUE(rows.insert(v - 1).second) << "row twice: " << v - 1;
            seen_row = true;
            prev = number;
        }
        // The index has 1001 slots, one more than the 1000 system rows of layout 2.
        for (unsigned i = last + 1; i < 1001; ++i) EXPECT_EQ(slot(i), 0) << "slot " << i << " past the capacity";
        return rows;
    }
};

TEST_F(SpeedDialTest, ReaderKeepsTwelveDigitsAndTheName) {
    put_row(5, "12345678901234", "NAME", "\xD6\xD0");
    row_at(tan_rows, 5)[56] = '9';
    row_at(tan_rows, 5)[57] = '9';
    row_at(tan_rows, 5)[60] = '0';
    row_at(tan_rows, 5)[61] = '3';
    // Stored as the value 2, but shown in the record as the character '2'.
    row_at(tan_rows, 5)[63] = 2;
    char rec[64];
    std::memset(rec, 0x55, sizeof rec);
    ASSERT_TRUE(tan_get_rec(5, rec));
    // The number has 14 digits and its field ends at byte 12, where the name starts. No NUL fits
    // in between, so the length is given here.
    EXPECT_EQ(std::string(rec, 12), "123456789012");
    EXPECT_STREQ(rec + 12, "NAME");
    EXPECT_STREQ(rec + 32, "\xD6\xD0");
    EXPECT_STREQ(rec + 56, "99");
    EXPECT_EQ(std::string(rec + 60, 2), "03");
    EXPECT_EQ(rec[63], '2');
}

TEST_F(SpeedDialTest, ReaderOfAnEmptyRowAndBeyondTheTable) {
    char rec[64];
    ASSERT_TRUE(tan_get_rec(0, rec));
    EXPECT_EQ(rec[0], 0);
    // An all-zero row still gets text in its last fields: "0" at 56, "01" at 60 and '0' at 63.
    EXPECT_STREQ(rec + 56, "0");
    EXPECT_EQ(std::string(rec + 60, 2), "01");
    EXPECT_EQ(rec[63], '0');

    // The fill shows that a refused read leaves the record as it was. Row 9559 is the last, so
    // 9560 is the first one refused.
    std::memset(rec, 0x55, sizeof rec);
    EXPECT_FALSE(tan_get_rec(9560, rec));
    EXPECT_FALSE(tan_get_rec_tel(9560, rec));
    EXPECT_FALSE(tan_get_rec_tel_b(9560, rec));
    EXPECT_EQ(static_cast<u8>(rec[0]), 0x55);
    EXPECT_TRUE(tan_get_rec(9559, rec));
}

// A long number without a name must not show its 13th and later digits as
// the name.
TEST_F(SpeedDialTest, LongNumberWithoutNameLeavesTheNameEmpty) {
    put_row(7, "12345678901234");
    char rec[64];
    ASSERT_TRUE(tan_get_rec(7, rec));
    EXPECT_EQ(std::string(rec, 12), "123456789012");
    EXPECT_EQ(rec[12], 0);
}

TEST_F(SpeedDialTest, ReadersReadTheirOwnTable) {
    put_row(3, "111");
    ttelcpy(0, 0, 0);
    EXPECT_EQ(std::memcmp(tan_rows_b, tan_rows, image_size::tan_rows), 0);
    EXPECT_EQ(std::memcmp(tan_rows_c, tan_rows, image_size::tan_rows), 0);
    // A different number in each table shows which one a reader used.
    ASSERT_TRUE(telno_pack("222", row_at(tan_rows_b, 3)));
    ASSERT_TRUE(telno_pack("333", row_at(tan_rows_c, 3)));
    char a[64], b[64], c[64];
    tan_get_rec(3, a);
    tan_get_rec_tel(3, b);
    tan_get_rec_tel_b(3, c);
    EXPECT_STREQ(a, "111");
    EXPECT_STREQ(b, "222");
    EXPECT_STREQ(c, "333");

    ttelcpy(1, 7, 9);  // back from the first working copy only
    EXPECT_EQ(number_of(3), "222");
    // The first working copy and the table agree again, while the second copy still has its 333 in
    // row 3.
    EXPECT_EQ(std::memcmp(tan_rows_b, tan_rows, image_size::tan_rows), 0);
    EXPECT_NE(std::memcmp(tan_rows_c, tan_rows, image_size::tan_rows), 0);
}

TEST_F(SpeedDialTest, MeasureOfTheSystemTable) {
    DialMeasure m{};
    // Mode 2: 990 entries; only rows 0..999 count.
    sys_h004[0] = 2;
    for (unsigned r = 0; r < 1000; ++r) put_row(r, "1");
    // A free row past 999, which must not be counted.
    put_row(1500, "");
    // A zero first byte makes a row free. Rows 17 and 40 give the count of 2, and the lower one is
    // the first free row.
    row_at(tan_rows, 17)[0] = 0;
    row_at(tan_rows, 40)[0] = 0;
    ASSERT_TRUE(dial_measure(0, m));
    EXPECT_EQ(m.max, 990);
    EXPECT_EQ(m.free_count, 2);
    EXPECT_EQ(m.first_free, 17);

    // The 10,000-entry layout counts the free entries of the phone book.
    sys_h004[0] = 1;
    std::memset(pbook_rows, 0, image_size::pbook_rows);
    // Each entry gets a single byte, at 0, 96 or 75 in turn, so any one of the three fields has to
    // make it count as used.
    for (unsigned e = 0; e < 10000; ++e) pbook_rows[128 * e + (e % 3 == 0 ? 0 : e % 3 == 1 ? 96 : 75)] = 1;
    // 4242 is divisible by 3, so byte 0 was the one set and clearing it empties the entry.
    pbook_rows[128 * 4242] = 0;  // number 1, name and reading all empty
    ASSERT_TRUE(dial_measure(0, m));
    EXPECT_EQ(m.max, 10000);
    EXPECT_EQ(m.free_count, 1);
    EXPECT_EQ(m.first_free, 4242);
}

TEST_F(SpeedDialTest, MeasureOfAnExtensionBlock) {
    struct Case {
        std::uint16_t n;
        unsigned first_row;  // of the block
    };
    // These blocks are not those of tan_block_of_port: 201 has block 12 here and block 60 there.
    const Case cases[] = {{101, 600}, {109, 600 + 20 * 16}, {125, 600 + 20 * 100}, {133, 600 + 20 * 96},
                          {201, 600 + 20 * 12}, {205, 600 + 20 * 32}, {301, 600 + 20 * 8}, {305, 600 + 20 * 64},
                          {401, 600 + 20 * 300}};
    for (const Case& c : cases) {
        std::memset(tan_rows, 0, image_size::tan_rows);
        for (unsigned i = 0; i < 20; ++i) put_row(c.first_row + i, "5");
        row_at(tan_rows, c.first_row + 6)[0] = 0;
        row_at(tan_rows, c.first_row + 8)[0] = 0;
        row_at(tan_rows, c.first_row + 15)[0] = 0;  // beyond the first 10 rows
        DialMeasure m{};
        ASSERT_TRUE(dial_measure(c.n, m)) << c.n;
        EXPECT_EQ(m.max, 20) << c.n;
        EXPECT_EQ(m.free_count, 2) << c.n;
        // The free row 6 is reported as 80 + 6. Row 8 is the second one counted, and row 15 is
        // left out.
        EXPECT_EQ(m.first_free, 86) << c.n;
    }
    DialMeasure m{};
    // The last case left just the block of 401 filled, so the block of 101 is empty: ten free
    // rows, starting at 80.
    ASSERT_TRUE(dial_measure(101, m));
    EXPECT_EQ(m.free_count, 10);
    EXPECT_EQ(m.first_free, 80);

    // A block outside the table changes nothing.
    for (std::uint16_t n : {1, 100, 549, 756, 999}) {
        DialMeasure kept{7, 7, 7};
        EXPECT_FALSE(dial_measure(n, kept)) << n;
        EXPECT_EQ(kept.max, 7);
        EXPECT_EQ(kept.free_count, 7);
    }
    EXPECT_TRUE(dial_measure(548, m));  // block 447 ends at row 9559

    sys_h004[0] = 2;
    ASSERT_TRUE(dial_measure(101, m));
    EXPECT_EQ(m.max, 10);
    EXPECT_EQ(m.free_count, 0);
    EXPECT_EQ(m.first_free, 0);
}

TEST_F(SpeedDialTest, BlockRowsOfExtensions) {
    // Blocks run on without a gap from one port range to the next: 60 ports from 101, then 56 each
    // from 201, 301 and 401, so 456 has block 60 + 3 * 56 - 1 = 227.
    EXPECT_EQ(tan_block_of_port(101), 0);
    EXPECT_EQ(tan_block_of_port(160), 59);
    EXPECT_EQ(tan_block_of_port(201), 60);
    EXPECT_EQ(tan_block_of_port(456), 227);
    EXPECT_EQ(tan_block_of_port(616), 243);
    EXPECT_EQ(tan_block_of_port(700), 244);
    EXPECT_EQ(tan_block_of_port(846), 384);
    for (std::uint16_t p : {100, 161, 257, 457, 617, 755, 760, 847}) EXPECT_EQ(tan_block_of_port(p), -1) << p;

    // The row is the system rows, plus the block times its size, plus the entry. 102 has block 1,
    // so entry 3 is 600 + 20 + 3 = 623, or 1013 in layout 2. An entry equal to the block size is
    // refused.
    EXPECT_EQ(tan_block_row(3, 102), 600 + 20 + 3);
    EXPECT_EQ(tan_block_row(20, 102), -1);
    EXPECT_EQ(tan_block_row(19, 846), 600 + 7680 + 19);
    sys_h004[0] = 2;
    EXPECT_EQ(tan_block_row(3, 102), 1000 + 10 + 3);
    EXPECT_EQ(tan_block_row(10, 102), -1);
    EXPECT_EQ(tan_block_row(9, 846), 1000 + 3840 + 9);
}

TEST_F(SpeedDialTest, SearchOfAnEmptyIndex) {
    // 0x2000 is added when the number is not found; the rest is the slot where the search ended,
    // here the last one of the layout.
    EXPECT_EQ(sdial_index_search("123"), 600u + 0x2000u);
    sys_h004[0] = 2;
    EXPECT_EQ(sdial_index_search("123"), 1000u + 0x2000u);
    EXPECT_EQ(sdial_index_search_all("123"), 1000u + 0x2000u);
}

TEST_F(SpeedDialTest, NumberAtTheMiddleIsFoundAtOnce) {
    put_row(9, "0312345678");
    // The slot is written directly and holds row 9 as 10. The slots above it stay free, an
    // arrangement that check_order would refuse, but the search meets its middle slot first.
    wr16(tan_sort_idx + 2 * 300, 10);  // the first slot probed
    EXPECT_EQ(sdial_index_search("0312345678"), 300u);
    // A smaller number ends below it, among the free slots; a greater one at
    // the end of the range.
    EXPECT_EQ(sdial_index_search("0312"), 299u + 0x2000u);
    EXPECT_EQ(sdial_index_search("09"), 600u + 0x2000u);
}

TEST_F(SpeedDialTest, UpdatingAFreeRowOnlyRemovesIt) {
    put_row(4, "44");
    put_row(2, "22");
    sdial_index_update(4, 2);
    sdial_index_update(2, 2);
    // 22 goes in before 44: row 2 is stored as 3 in slot 599 and row 4 as 5 in slot 600.
    EXPECT_EQ(slot(599), 3);
    EXPECT_EQ(slot(600), 5);
    // The row has to be cleared before the update, which looks at the row to see whether it is
    // free. Row 2 then moves up to close the gap.
    row_at(tan_rows, 4)[0] = 0;
    sdial_index_update(4, 2);
    EXPECT_EQ(slot(600), 3);
    EXPECT_EQ(slot(599), 0);
    EXPECT_EQ(check_order(600), (std::set<unsigned>{2}));
}

TEST_F(SpeedDialTest, OrderHoldsThroughWritesRewritesAndFrees) {
    for (std::uint8_t mode : {1, 2}) {
        std::memset(tan_rows, 0, image_size::tan_rows);
        std::memset(tan_sort_idx, 0, image_size::tan_sort_idx);
        sys_h004[0] = mode;
        const unsigned rows = mode == 2 ? 1000 : 600;
        // The kind has to fit the layout: kind 4 works on slots 0 to 1000, kind 2 on slots 0 to
        // 600.
        const std::uint8_t kind = mode == 2 ? 4 : 2;
        // The fixed seed makes a failing sequence repeat.
        std::mt19937 rng(mode);
        std::set<unsigned> used;
        for (int step = 0; step < 4000; ++step) {
            const unsigned r = rng() % rows;
            // About one step in four frees a row, and often one that is free already, so the
            // update must also cope with a row the index does not hold.
            if (rng() % 4 == 0) {
                row_at(tan_rows, r)[0] = 0;
                used.erase(r);
            } else {
                std::string number = std::to_string(rng() % 5000);  // duplicates too
                if (rng() % 5 == 0) number += "-1";
                put_row(r, number);
                used.insert(r);
            }
            sdial_index_update(static_cast<std::uint16_t>(r), kind);
        }
        EXPECT_EQ(check_order(rows), used) << "mode " << int(mode);

        // A rebuild gives the same rows in the same number order.
        std::vector<std::string> before;
        for (unsigned i = 0; i <= rows; ++i)
            if (slot(i) != 0) before.push_back(number_of(slot(i) - 1));
        sdial_index_rebuild();
        EXPECT_EQ(check_order(rows), used);
        std::vector<std::string> after;
        for (unsigned i = 0; i <= rows; ++i)
            if (slot(i) != 0) after.push_back(number_of(slot(i) - 1));
        // Numbers are compared, not slots, because rows with equal numbers may change places in a
        // rebuild.
        EXPECT_EQ(after, before);

        // Every used row's number is found.
        for (unsigned r : used) {
            const std::uint32_t at = sdial_index_search(number_of(r).c_str());
            // A found number gives its plain slot; a missing one would carry the 0x2000.
            ASSERT_LT(at, 0x1000u);
            // With duplicates the search may answer another row of the same number, so the numbers
            // are compared.
            EXPECT_EQ(number_of(slot(at) - 1), number_of(r));
        }
    }
}

// Kind 0 keeps its 80 rows in slots 0..80: the search of its update stays
// inside that capacity.
TEST_F(SpeedDialTest, SmallCapacityStaysInItsSlots) {
    std::mt19937 rng(7);
    std::set<unsigned> used;
    for (unsigned r = 0; r < 60; ++r) {
        put_row(r, std::to_string(rng() % 1000 + 1));
        sdial_index_update(static_cast<std::uint16_t>(r), 0);
        used.insert(r);
    }
    // check_order also requires every slot past 80 to be 0, which is how a write outside the
    // capacity would show.
    EXPECT_EQ(check_order(80), used);
}

// A full index keeps every row it holds; the new row stays out.
TEST_F(SpeedDialTest, FullIndexLosesNothing) {
    std::set<unsigned> used;
    // 81 rows, numbers 100 to 180, fill the slots 0 to 80 exactly.
    for (unsigned r = 0; r <= 80; ++r) {
        put_row(r, std::to_string(100 + r));
        sdial_index_update(static_cast<std::uint16_t>(r), 0);
        used.insert(r);
    }
    EXPECT_EQ(check_order(80), used);
    // 99 sorts before every number held, so there is no free slot left for it below them.
    put_row(81, "99");
    sdial_index_update(81, 0);
    EXPECT_EQ(check_order(80), used);
}

TEST_F(SpeedDialTest, OtherKindsAndRowsDoNothing) {
    put_row(1, "1");
    const std::vector<u8> before(tan_sort_idx, tan_sort_idx + image_size::tan_sort_idx);
    sdial_index_update(1, 1);
    sdial_index_update(1, 3);
    sdial_index_update(1, 5);
    // The kind is good here, but the row is the first one past the table.
    sdial_index_update(9560, 2);
    EXPECT_EQ(std::vector<u8>(tan_sort_idx, tan_sort_idx + image_size::tan_sort_idx), before);
}

TEST_F(SpeedDialTest, SearchRecordLeavesOutTheDashes) {
    put_row(12, "03-1234-5");
    // The fill shows that the entry writes all 36 bytes, including the zeros behind the digits.
    std::memset(numstore_rows + 36 * 12, 0xEE, 36);
    sdial_index_entry(12);
    // The digit 0 is coded as A, so 0 and 3 make 0x3A. The last digit, 5, is alone in its byte and
    // leaves the high half 0.
    const u8 expected[36] = {0x3A, 0x21, 0x43, 0x05};  // 0 3 1 2 3 4 5, low nibble first
    EXPECT_EQ(std::memcmp(numstore_rows + 36 * 12, expected, 36), 0);

    // The fill rebuilds the records of the system rows only.
    std::memset(numstore_rows + 36 * 599, 0xEE, 36);
    std::memset(numstore_rows + 36 * 600, 0xEE, 36);
    sdial_index_fill();
    // Row 599 is the last system row of layout 1. Row 600 becomes a system row in layout 2, so the
    // second fill rebuilds it.
    EXPECT_EQ(numstore_rows[36 * 599], 0);
    EXPECT_EQ(numstore_rows[36 * 600], 0xEE);
    sys_h004[0] = 2;
    sdial_index_fill();
    EXPECT_EQ(numstore_rows[36 * 600], 0);
}

TEST_F(SpeedDialTest, ShiftMovesTheSlotsUp) {
    for (unsigned i = 1; i <= 3; ++i) wr16(tan_sort_idx + 2 * i, static_cast<std::uint16_t>(10 + i));
    // Slot 0 gets a value too, to show that the shift clears it as well.
    wr16(tan_sort_idx, 99);
    // Slots 1 to 3 move to 8 to 10, ending at the given top in the same order, and everything
    // below becomes free.
    sdial_index_shift(10, 3);
    for (unsigned i = 0; i <= 7; ++i) EXPECT_EQ(slot(i), 0) << i;
    EXPECT_EQ(slot(8), 11);
    EXPECT_EQ(slot(9), 12);
    EXPECT_EQ(slot(10), 13);

    const std::vector<u8> before(tan_sort_idx, tan_sort_idx + image_size::tan_sort_idx);
    sdial_index_shift(3, 3);     // top - count below 1
    sdial_index_shift(1001, 3);  // beyond the index
    EXPECT_EQ(std::vector<u8>(tan_sort_idx, tan_sort_idx + image_size::tan_sort_idx), before);
}

TEST_F(SpeedDialTest, WritersCleanAndKeepWhatIsRefused) {
    char rec[64] = {};
    std::memcpy(rec, "0312", 4);
    // The comma and the quote become blanks. 0x5C is left because it is the second half of a
    // double-byte character.
    std::memcpy(rec + 12, "A,B\"C\x81\x5C", 7);  // a trail byte 0x5C stays
    std::memcpy(rec + 32, "\xB1\xB2\xB3<", 4);
    std::memcpy(rec + 56, "12", 2);
    std::memcpy(rec + 60, "05", 2);
    rec[63] = '3';
    ASSERT_TRUE(tan_set_rec(20, rec));
    const u8* r = row_at(tan_rows, 20);
    EXPECT_EQ(number_of(20), "0312");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 12)), "A B C\x81\x5C");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 32)), "\xB1\xB2\xB3 ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 56), 2), "12");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 60), 2), "05");
    EXPECT_EQ(r[63], 3);
    // The writer updates the index itself: row 20 is stored as 21.
    EXPECT_EQ(slot(600), 21);  // entered in the index

    // A letter in the number and a double-byte reading keep the stored ones.
    char again[64] = {};
    std::memcpy(again, "03A4", 4);
    std::memcpy(again + 12, "NEW", 3);
    std::memcpy(again + 32, "\x83\x41", 2);
    // Fields are judged one by one: the number and the reading are refused, yet the new name is
    // stored and the call succeeds.
    ASSERT_TRUE(tan_set_rec(20, again));
    EXPECT_EQ(number_of(20), "0312");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 12)), "NEW");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 32)), "\xB1\xB2\xB3 ");
    EXPECT_STREQ(again, "0312");  // the record shows what was stored

    // A 20-byte name ending in a lead byte keeps 19.
    char cut[64] = {};
    // The lead byte 0x82 is the twentieth and has no room for its second byte, so it is dropped.
    std::memcpy(cut + 12, "ABCDEFGHIJKLMNOPQRS\x82", 20);
    ASSERT_TRUE(tan_set_rec_c(20, cut));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row_at(tan_rows_c, 20) + 12)), "ABCDEFGHIJKLMNOPQRS");

    // Row 600 exists, but this writer takes the system rows alone, and in layout 1 they end at
    // 599.
    EXPECT_FALSE(tan_set_rec(600, rec));
    EXPECT_FALSE(tan_set_rec_c(9560, rec));
    EXPECT_FALSE(tan_set_rec_use(0, 100, rec));
    ASSERT_TRUE(tan_set_rec_use(2, 101, rec));
    // Entry 2 in the block of 101 is row 600 + 2.
    EXPECT_EQ(number_of(602), "0312");
    char back[64];
    ASSERT_TRUE(tan_get_rec_ext(2, 101, back));
    EXPECT_STREQ(back, "0312");
    EXPECT_FALSE(tan_get_rec_ext(20, 101, back));
    EXPECT_FALSE(tan_get_rec_ext(0, 100, back));
}

}  // namespace

namespace {

class SpeedDialStoreTest : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // The result variables are globals. They are reset before and after each test, so no value
        // passes to the next one.
        store_results_reset();
        sys_h004[0] = 1;
        std::memset(tan_rows_b, 0, image_size::tan_rows_b);
    }
    void TearDown() override { store_results_reset(); }
};

TEST_P(SpeedDialStoreTest, MeasureGoesToTheResultVariables) {
    sys_h004[0] = 2;
    put_row(3, "1");
    ASSERT_EQ(dial_sct(0), 1);
    EXPECT_EQ(dial_max, 990);
    // The count runs over all 1000 system rows, less the used row 3, although the maximum is 990.
    EXPECT_EQ(dial_free_count, 999);
    EXPECT_EQ(dial_first_free, 0);
    sys_h004[0] = 1;
    ASSERT_EQ(dial_sct(101), 1);
    EXPECT_EQ(dial_max, 20);
    EXPECT_EQ(dial_free_count, 10);
    EXPECT_EQ(dial_first_free, 80);
    // A block past the table changes nothing.
    EXPECT_EQ(dial_sct(999), 0);
    EXPECT_EQ(dial_sct(-1), 0);
    EXPECT_EQ(dial_max, 20);
}

TEST_P(SpeedDialStoreTest, ExtensionRowShowsTheExtensionsOwnNumber) {
    sys_p0080[0] = 2;  // numbers beginning with '1' have three digits
    ASSERT_NE(key_input(1, "*0082102123#"), nullptr);
    const int at = tan_block_row(4, 102);
    ASSERT_GT(at, 0);
    put_row(static_cast<unsigned>(at), "0312", "ABCDEFGHIJKLMN", "OPQRSTUVWXYZ");
    char rec[64];
    std::memset(rec, 0x55, sizeof rec);
    ASSERT_TRUE(tan_get_rec_use(4, 102, rec));
    // The record shows the extension's own number 123 and not the 0312 stored in the row.
    EXPECT_STREQ(rec, "123");
    // Name and reading are cut to ten characters, though the row holds 14 and 12.
    EXPECT_STREQ(rec + 12, "ABCDEFGHIJ");
    EXPECT_STREQ(rec + 32, "OPQRSTUVWX");
    EXPECT_EQ(rec[56], 0);
    EXPECT_FALSE(tan_get_rec_use(4, 100, rec));
    EXPECT_FALSE(tan_get_rec_use(20, 102, rec));
}

TEST_P(SpeedDialStoreTest, ExtensionReaderCountsDuplicatesOfTheBlock) {
    const int first = tan_block_row(0, 103);
    for (unsigned i = 0; i < 20; ++i) {
        // Rows 0, 3, 6 and so on to 18 share 0555, row 1 is free and the others have 0666.
        ASSERT_TRUE(telno_pack(i % 3 == 0 ? "0555" : i == 1 ? "" : "0666", row_at(tan_rows_b, first + i)));
    }
    ASSERT_TRUE(telno_pack("0555", row_at(tan_rows_b, first + 20)));  // the next block
    char rec[64];
    ASSERT_TRUE(tan_get_rec_ext_b(3, 103, rec));
    EXPECT_STREQ(rec, "0555");
    // Seven rows have the number; the row being read does not count itself.
    EXPECT_EQ(g_nerrTel, 6);  // rows 0, 6, 9, 12, 15, 18
    ASSERT_TRUE(tan_get_rec_ext_b(1, 103, rec));  // a free row counts nothing
    EXPECT_EQ(g_nerrTel, 6);
    EXPECT_FALSE(tan_get_rec_ext_b(0, 99, rec));
}

TEST_P(SpeedDialStoreTest, GroupErrorsOfTheWriters) {
    struct Case {
        const char* group;
        bool ok;
        const char* shown;
    };
    // Groups "00" to "16" are taken and an empty one becomes "01". 17, a single digit or a letter
    // keeps the stored "05" and sets an error variable.
    const Case cases[] = {{"05", true, "05"}, {"16", true, "16"}, {"00", true, "00"}, {"", true, "01"},
                          {"17", false, "05"}, {"5", false, "05"}, {"A1", false, "05"}};
    for (bool extension : {false, true}) {
        char first[64] = {};
        std::memcpy(first, "1", 1);
        std::memcpy(first + 60, "05", 2);
        ASSERT_TRUE(extension ? tan_set_rec_use(0, 101, first) : tan_set_rec(0, first));
        for (const Case& c : cases) {
            // Clears the error variables, which would otherwise still show the case before.
            store_results_reset();
            char rec[64] = {};
            std::memcpy(rec, "1", 1);
            std::memcpy(rec + 60, c.group, std::strlen(c.group));
            ASSERT_TRUE(extension ? tan_set_rec_use(0, 101, rec) : tan_set_rec(0, rec));
            EXPECT_EQ(std::string(rec + 60, 2), c.shown) << c.group;
            // The system writer reports in g_TanGErr1 and the extension writer in g_TanGErr2; the
            // other one has to stay 0.
            EXPECT_EQ(g_TanGErr1, !c.ok && !extension ? 1 : 0) << c.group;
            EXPECT_EQ(g_TanGErr2, !c.ok && extension ? 1 : 0) << c.group;
            // Put the first group back for the next case.
            std::memcpy(first + 60, "05", 2);
            ASSERT_TRUE(extension ? tan_set_rec_use(0, 101, first) : tan_set_rec(0, first));
        }
    }
}

VQ_ALL_MODEL_SIZES(SpeedDialStoreTest);

}  // namespace
