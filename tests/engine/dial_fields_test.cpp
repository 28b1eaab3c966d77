// Packed numbers, bitmaps and the clearing of the phone-book tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bigtables.h"
#include "engine/bit_fields.h"
#include "engine/dial.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

class DialTest : public ImageTest {
protected:
    T_TERM_REC* rec = term_rec_of(1);

    // Lays out a typed line at column 0 and puts the write position at column 20, so that what a
    // writer appends stays clear of the input.
    void line(const std::string& text) {
        std::memset(rec->prog_line, ' ', prog_text_len);
        text.copy(rec->prog_line, prog_text_len);
        rec->write_pos = 20;
    }
    // Returns what was appended since the last call of line(), which must come first because it
    // sets the start at column 20.
    std::string written() const { return std::string(rec->prog_line + 20, rec->prog_line + rec->write_pos); }
};

using Get = void (*)(const T_TERM_REC*, std::uint8_t, std::uint8_t, std::uint8_t*);
using Cmp = std::uint8_t (*)(const T_TERM_REC*, std::uint8_t, std::uint8_t, const std::uint8_t*);
using Put = void (*)(T_TERM_REC*, std::uint8_t, const std::uint8_t*);

// Groups the three functions of one coding. They take the number of digits n, and get and cmp also
// the column of the field; cmp gives 0 for equal and 2 for different.
struct Family {
    const char* name;
    Get get;
    Cmp cmp;
    Put put;
};
const Family dial{"dial", fld_get_dialnum, fld_cmp_dialnum, fld_put_dialnum};
const Family dial_b{"dial_b", fld_get_dialnum_b, fld_cmp_dialnum_b, fld_put_dialnum_b};
const Family dial_c{"dial_c", fld_get_dialnum_c, fld_cmp_dialnum_c, fld_put_dialnum_c};
const Family hex{"hex", fld_get_hexnum, fld_cmp_hexnum, fld_put_hexnum2};

// Each coding and both nibble orders: the field packs to the bytes (the
// buffer starts as 0x55 everywhere), reads back equal, and renders as `shown`.
TEST_F(DialTest, CodingsPackCompareAndRender) {
    // The first two families share their nibble values, with '0' as A, '#' as B and 'c' as C, but
    // the first puts a digit pair high nibble first and dial_b low nibble first: "12" is 0x12 or
    // 0x21. With five digits half of the last byte is left over and keeps its 5, as in 0xC5 and
    // 0x5C.
    struct Case {
        const Family* f;
        const char* field;
        std::uint8_t n;
        std::vector<std::uint8_t> bytes;
        const char* shown;
    };
    const Case cases[] = {
        {&dial, "12#0c", 5, {0x12, 0xBA, 0xC5}, "12#0c"},
        {&dial, "34,-=", 5, {0x34, 0xDE, 0xF5}, "34,-="},
        {&dial, "9876", 4, {0x98, 0x76}, "9876"},
        {&dial, "12  ", 4, {0x12, 0x00}, "12"},
        {&dial_b, "12#0c", 5, {0x21, 0xAB, 0x5C}, "12#0c"},
        {&dial_b, "9876", 4, {0x89, 0x67}, "9876"},
        {&dial_b, "1   ", 4, {0x01, 0x00}, "1"},
        {&dial_c, "*#10", 4, {0xBC, 0x1A}, "*#10"},
        {&dial_c, "12*", 3, {0x12, 0xB5}, "12*"},
        {&dial_c, "9 ", 2, {0x90}, "9"},
        {&hex, "0A3F", 4, {0x0A, 0x3F}, "0A3F"},
        {&hex, "B0C", 3, {0xB0, 0xC5}, "B0C"},
        {&hex, "0000", 4, {0x00, 0x00}, "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f->name) + " '" + c.field + "'");
        // The prefix fills columns 0 to 3, which is why the field is read at column 4.
        line(std::string("123=") + c.field);
        std::uint8_t buf[4];
        std::memset(buf, 0x55, sizeof buf);
        c.f->get(rec, c.n, 4, buf);
        EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + c.bytes.size()), c.bytes);
        EXPECT_EQ(buf[c.bytes.size()], 0x55);  // nothing beyond the field
        EXPECT_EQ(c.f->cmp(rec, c.n, 4, buf), 0);
        // A zero nibble ends a dial number, so "12  " comes back as "12"; in the hex family 0 is a
        // digit and "0000" comes back in full.
        c.f->put(rec, c.n, buf);
        EXPECT_EQ(written(), c.shown);
    }
}

TEST_F(DialTest, WritersStopAtTheEndOfTheNumber) {
    const std::uint8_t ten[] = {0x1A, 0x00};
    line("");
    // Up to 16 digits are allowed but the array holds four nibbles; the zero nibble after "10"
    // stops the writer before it reads past the array.
    fld_put_dialnum(rec, 16, ten);
    EXPECT_EQ(written(), "10");
    line("");
    fld_put_dialnum(rec, 1, ten);
    EXPECT_EQ(written(), "1");

    // The same byte reads differently in two codings: B and C are '*' and '#' in dial_c but '#'
    // and 'c' in dial.
    const std::uint8_t bc = 0xBC;
    line("");
    fld_put_dialnum_c(rec, 2, &bc);
    EXPECT_EQ(written(), "*#");
    line("");
    fld_put_dialnum(rec, 2, &bc);
    EXPECT_EQ(written(), "#c");

    const std::uint8_t a = 0x0A;
    line("");
    fld_put_hexnum2(rec, 2, &a);
    EXPECT_EQ(written(), "0A");
    // This writer stops at a nibble of 15, not at 0, so an end has to be stored as F.
    const std::uint8_t stop15[] = {0x12, 0xF0};
    line("");
    fld_put_hexnum(rec, 4, stop15);
    EXPECT_EQ(written(), "12");
    const std::uint8_t zeros[] = {0x00, 0x00};
    line("");
    fld_put_hexnum(rec, 4, zeros);  // 0 is a digit here
    EXPECT_EQ(written(), "0000");
}

// The zero nibbles behind the stored "12" match only blanks, so a further digit or a comma makes
// the field different. In the hex coding zero nibbles match the digit '0', and blanks are refused.
TEST_F(DialTest, ComparerNeedsBlanksBehindAShortNumber) {
    const std::uint8_t twelve[] = {0x12, 0x00};
    line("123=12  ");
    EXPECT_EQ(fld_cmp_dialnum(rec, 4, 4, twelve), 0);
    line("123=123 ");
    EXPECT_EQ(fld_cmp_dialnum(rec, 4, 4, twelve), 2);
    line("123=12,3");
    EXPECT_EQ(fld_cmp_dialnum(rec, 4, 4, twelve), 2);

    const std::uint8_t hex_twelve[] = {0x12, 0x00};
    line("123=1200");
    EXPECT_EQ(fld_cmp_hexnum(rec, 4, 4, hex_twelve), 0);
    line("123=12  ");
    EXPECT_EQ(fld_cmp_hexnum(rec, 4, 4, hex_twelve), 2);
}

// Packing does not report a bad character; comparing the field with what was just packed does. '*'
// has no code in the first coding, so the result is 2, while dial_c has it and gives 0.
TEST_F(DialTest, CharacterOutsideTheCodingDoesNotReadBack) {
    line("123=1*2 ");
    std::uint8_t buf[2] = {};
    fld_get_dialnum(rec, 4, 4, buf);
    EXPECT_EQ(fld_cmp_dialnum(rec, 4, 4, buf), 2);
    fld_get_dialnum_c(rec, 4, 4, buf);
    EXPECT_EQ(fld_cmp_dialnum_c(rec, 4, 4, buf), 0);
}

TEST_F(DialTest, DigitPairs) {
    struct Case {
        const char* field;
        std::uint8_t byte;
    };
    // A pair is packed high nibble first, and '0' is nibble 0 here, not A as in the dial numbers:
    // "07" is 0x07, while "#5" is still 0xB5.
    for (const Case c : {Case{"07", 0x07}, Case{"#5", 0xB5}, Case{"c=", 0xCF}, Case{"90", 0x90}}) {
        line(std::string("123=") + c.field);
        std::uint8_t b = 0x55;
        fld_get_pair2(rec, 4, &b);
        EXPECT_EQ(b, c.byte) << c.field;
        EXPECT_EQ(fld_cmp_pair2(rec, 4, b), 0) << c.field;
        // Flipping the lowest bit changes only the second digit, which shows that the comparison
        // covers both.
        EXPECT_EQ(fld_cmp_pair2(rec, 4, static_cast<std::uint8_t>(b ^ 1)), 2) << c.field;
        fld_put_pair2(rec, b);
        EXPECT_EQ(written(), c.field);
    }
}

TEST_F(DialTest, ClearVerify) {
    struct Case {
        std::uint8_t n;
        std::vector<std::uint8_t> before, after;
        std::uint8_t result;
    };
    // Clears n nibbles and then checks the bytes they touch as a whole. With five digits the low
    // nibble of the third byte is outside the number and is kept; if it is not zero, as in 0x37,
    // the result is 2 although the five digits were cleared. A count of 0 changes nothing.
    const Case cases[] = {
        {4, {0x12, 0x34, 0x56}, {0x00, 0x00, 0x56}, 0},
        {5, {0x12, 0x34, 0x37}, {0x00, 0x00, 0x07}, 2},  // the low nibble is not ours and stays
        {5, {0x12, 0x34, 0x30}, {0x00, 0x00, 0x00}, 0},
        {1, {0xF0, 0x11}, {0x00, 0x11}, 0},
        {0, {0x12}, {0x12}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buf = c.before;
        EXPECT_EQ(dial_clear_verify(c.n, buf.data()), c.result) << int(c.n);
        EXPECT_EQ(buf, c.after) << int(c.n);
    }
}

// The clear form of a number field: the single digit '0'. It packs as the
// digit 0, so a handler recognises it and clears the number instead; the
// cleared number renders as nothing and matches a blank field.
TEST_F(DialTest, ClearForm) {
    line("142=01-0   ");
    std::uint8_t num[5] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    fld_get_dialnum(rec, 1, 7, num);
    // The digit '0' is nibble A, and the low nibble 2 is left from the old number, so a one-digit
    // field replaces only half of the byte.
    EXPECT_EQ(num[0], 0xA2);
    // Ten digits fill the five bytes exactly, so no foreign nibble remains and the check gives 0.
    EXPECT_EQ(dial_clear_verify(10, num), 0);
    for (std::uint8_t b : num) EXPECT_EQ(b, 0);
    line("142=01-");
    fld_put_dialnum(rec, 10, num);
    EXPECT_EQ(written(), "");
    EXPECT_EQ(fld_cmp_dialnum(rec, 10, 7, num), 0);
    fld_put_dialnum_b(rec, 10, num);
    fld_put_dialnum_c(rec, 10, num);
    EXPECT_EQ(written(), "");
}

// B and C are star and hash here, as in dial_c. The second argument limits the digits looked at:
// the hash at the third place is found with 3 but not with 2, and a star behind a zero nibble does
// not count.
TEST_F(DialTest, StarOrHashBeforeTheEndOfTheNumber) {
    const std::uint8_t star_second[] = {0x1B, 0x00};
    const std::uint8_t hash_third[] = {0x12, 0xC0};
    const std::uint8_t after_end[] = {0x10, 0xB0};
    EXPECT_TRUE(dial_has_star_hash(0, 4, star_second));
    EXPECT_TRUE(dial_has_star_hash(0, 3, hash_third));
    EXPECT_FALSE(dial_has_star_hash(0, 2, hash_third));  // beyond m
    EXPECT_FALSE(dial_has_star_hash(0, 4, after_end));   // beyond the first 0 nibble
}

TEST_F(DialTest, ByteAndWordBitmaps) {
    std::uint8_t map[4] = {};
    bit_set8(rec, 11, 1, map);
    // Bit 11 is bit 3 of byte 1, which gives 0x08: the byte is k / 8 and the bit k % 8.
    EXPECT_EQ(map[1], 0x08);
    EXPECT_EQ(bit_cmp8(11, 1, map), 0);
    EXPECT_EQ(bit_cmp8(11, 0, map), 2);
    EXPECT_EQ(bit_cmp8(10, 0, map), 0);
    bit_set8(rec, 11, 2, map);  // neither 0 nor 1: unchanged
    EXPECT_EQ(map[1], 0x08);
    EXPECT_EQ(bit_cmp8(11, 2, map), 2);
    line("");
    fld_put_bit8(rec, 11, map);
    fld_put_bit8(rec, 12, map);
    EXPECT_EQ(written(), "10");
    bit_set8(rec, 11, 0, map);
    EXPECT_EQ(map[1], 0x00);

    // A word bitmap addresses the same bits in memory.
    for (std::uint8_t k : {0, 7, 8, 15, 16, 31}) {
        // Both maps start full and lose the same bit, so equal memory shows that the two versions
        // can be mixed on one map. The numbers tried lie at the edges of bytes and words.
        std::uint8_t a[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        std::uint8_t b[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        bit_set8(rec, k, 0, a);
        bit_set16(rec, k, 0, b);
        EXPECT_EQ(std::memcmp(a, b, 4), 0) << int(k);
        EXPECT_EQ(bit_cmp16(k, 0, b), 0) << int(k);
        // A value other than 0 or 1 is ignored, so the bit must still be 0 afterwards.
        bit_set16(rec, k, 3, b);
        EXPECT_EQ(bit_cmp16(k, 0, b), 0) << int(k);
        bit_set16(rec, k, 1, b);
        EXPECT_EQ(bit_cmp16(k, 1, b), 0) << int(k);
        line("");
        fld_put_bit16(rec, k, b);
        EXPECT_EQ(written(), "1");
    }
}

TEST_F(DialTest, BigTablesClear) {
    std::uint8_t* const tables[] = {pbook_rows,   pbook_sort_pos, pbook_sort_hdr, pbook_sort_grp, pbook_sort_cnt,
                                    pbook_sort_idx, pbook_ext40,  pbook_sort_keyset, sys_b1_21};
    // The order must match the pointers above, since both arrays are read with the same index.
    const std::size_t sizes[] = {image_size::pbook_rows,     image_size::pbook_sort_pos, image_size::pbook_sort_hdr,
                                 image_size::pbook_sort_grp, image_size::pbook_sort_cnt, image_size::pbook_sort_idx,
                                 image_size::pbook_ext40,    image_size::pbook_sort_keyset, image_size::sys_b1_21};
    // The fill with 0xEE ensures that a zero found later was written by the clearing and was not
    // there before.
    for (std::size_t t = 0; t < std::size(tables); ++t) std::memset(tables[t], 0xEE, sizes[t]);
    std::memset(sys_b1_22, 0xEE, image_size::sys_b1_22);

    bigtables_clear(1);

    // Rows are 128 bytes long and byte 117 of each becomes 1, so offsets 117 and 245 are set and
    // the rest is 0. This table is therefore left out of the all-zero check that follows.
    for (std::size_t i = 0; i < image_size::pbook_rows; ++i)
        ASSERT_EQ(pbook_rows[i], i % 128 == 117 ? 1 : 0) << i;
    for (std::size_t t = 1; t < std::size(tables); ++t)
        EXPECT_TRUE(std::all_of(tables[t], tables[t] + sizes[t], [](std::uint8_t b) { return b == 0; })) << t;
    // The neighbouring sys_b1_22 is not part of the clearing and must keep its fill.
    EXPECT_EQ(sys_b1_22[0], 0xEE);
}

}  // namespace
