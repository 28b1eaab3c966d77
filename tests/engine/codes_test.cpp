// Dial-digit codes both ways, key codes, the digit scratch, printed port
// numbers and the small arithmetic of the display screens.

#include "engine/codes.h"

#include <gtest/gtest.h>

#include "engine/codes_ports.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

class CodesTest : public ImageTest {};

TEST_F(CodesTest, DialCodesBothWays) {
    // The position in each string is the code. Dial code 0 is the blank and the digit '0' has code
    // 10, whereas in the hexadecimal string '0' is code 0.
    const char dial[] = " 1234567890*#P-M";
    const char hex[] = "0123456789ABCDEF";
    for (std::uint8_t c = 0; c < 16; ++c) {
        // The low nibble is the complement of the high one and never equal to it, for example 0xA5
        // for 10, so reading the wrong nibble fails.
        const auto packed = static_cast<std::uint8_t>(c << 4 | (15 - c));
        EXPECT_EQ(dial_code_to_char(c), dial[c]) << int(c);
        EXPECT_EQ(dial_code_to_char(static_cast<std::uint8_t>(0xF0 | c)), dial[c]);  // low nibble only
        EXPECT_EQ(dial_code_hi_to_char(packed), dial[c]);
        EXPECT_EQ(dial_code_to_hexchar(c), hex[c]);
        EXPECT_EQ(dial_code_hi_to_hexchar(packed), hex[c]);
        EXPECT_EQ(dial_char_to_code(dial[c]), c);
        EXPECT_EQ(dial_char_to_code_hi(dial[c]), c << 4);
        EXPECT_EQ(hexchar_to_code(hex[c]), c);
        EXPECT_EQ(hexchar_to_code_hi(hex[c]), c << 4);
        EXPECT_EQ(key_to_char(key_code_table[c]), dial[c]);
        EXPECT_EQ(key_to_hexchar(key_code_table[c]), hex[c]);
        EXPECT_EQ(key_to_code(key_code_table[c]), c);
        EXPECT_EQ(key_to_code_hi(key_code_table[c]), c << 4);
    }
    EXPECT_EQ(dial_char_to_code('0'), 10);
    EXPECT_EQ(hexchar_to_code('0'), 0);
    // Unknown characters give 0, which is also the code of the blank, so the result alone does not
    // report an error. Lower-case letters are not accepted.
    for (char c : {'x', 'a', 'c', '=', ','}) {
        EXPECT_EQ(dial_char_to_code(c), 0) << c;
        EXPECT_EQ(hexchar_to_code(c), 0) << c;
    }
    EXPECT_EQ(key_code_table[13], 0xB03C);
    EXPECT_EQ(key_to_char(0xB058), '-');
    EXPECT_EQ(key_to_code(0x41), 0);
    EXPECT_EQ(key_to_char(0xB000), 0);
}

TEST_F(CodesTest, SecondFamilyAndKeyCharacters) {
    // Numbers 0 to 15 follow the dial codes, 16 to 20 run from 'G' to 'K', and 21 falls back to
    // the blank.
    EXPECT_EQ(key_char_conv(0), ' ');
    EXPECT_EQ(key_char_conv(10), '0');
    EXPECT_EQ(key_char_conv(15), 'M');
    EXPECT_EQ(key_char_conv(16), 'G');
    EXPECT_EQ(key_char_conv(20), 'K');
    EXPECT_EQ(key_char_conv(21), ' ');
    EXPECT_EQ(dial_code_to_char_b(12), '#');
    EXPECT_EQ(dial_code_hi_to_char_b(0xD0), 'P');
    // This family has other characters for the upper codes: 13 is '<' where the first has 'P', so
    // 'P' is unknown here and gives 0.
    EXPECT_EQ(dial_code_to_char_c(13), '<');
    EXPECT_EQ(dial_code_hi_to_char_c(0xF0), ':');
    EXPECT_EQ(dial_char_to_code_c('X'), 14);
    EXPECT_EQ(dial_char_to_code_hi_c('#'), 12 << 4);
    EXPECT_EQ(dial_char_to_code_c('P'), 0);
    // Two runs of ten map to the same digit keys, 1 to 10 and 11 to 20; numbers outside them give
    // 0xB03A.
    for (std::uint8_t n : {1, 11}) EXPECT_EQ(digit_key_code(n), 0x31);
    for (std::uint8_t n : {10, 20}) EXPECT_EQ(digit_key_code(n), 0x30);
    for (std::uint8_t n : {0, 21, 255}) EXPECT_EQ(digit_key_code(n), 0xB03A);
}

TEST_F(CodesTest, DigitScratch) {
    // Digits are stored lowest first and the result is the index of the highest one, not the
    // count: ten digits give 9, and both 7 and 0 give 0.
    EXPECT_EQ(dec_split_digits(4294967295u), 9);
    EXPECT_EQ(digit_scratch[0], 5);
    EXPECT_EQ(digit_scratch[9], 4);
    EXPECT_EQ(dec_split_digits(7), 0);
    for (unsigned i = 1; i < 12; ++i) EXPECT_EQ(digit_scratch[i], 0) << "left over at " << i;
    EXPECT_EQ(dec_split_digits(0), 0);
    EXPECT_EQ(dec_split_digits(10), 1);
    EXPECT_EQ(dec_split_digits(123456789), 8);
    // Joins the digits from index 3 down to 0, so 123456789 gives 6789, and leaves the same number
    // in digit_work. It needs the scratch of an earlier split.
    EXPECT_EQ(dec_join_digits(3), 6789u);
    EXPECT_EQ(digit_work, 6789u);
    EXPECT_EQ(dec_join_digits(7), 23456789u);
    EXPECT_EQ(dec_join_digits(8), 9u);  // k & 7
}

class PortNumbersTest : public ImageSizeTest {};

TEST_P(PortNumbersTest, PrintedNumbersToIndexes) {
    const bool large = GetParam() == 2;
    // The last two fields are the expected indexes on the smaller models and on the large one.
    // Number 157 lies past the end of its block on the small side and gives 0, but is index 57 on
    // the large one.
    struct Case {
        std::uint16_t no, small, big;
    };
    for (const Case& c : {Case{0, 65535, 65535}, Case{100, 0, 0}, Case{101, 1, 1}, Case{156, 56, 56},
                          Case{157, 0, 57}, Case{164, 0, 64}, Case{165, 0, 0}, Case{201, 65, 65},
                          Case{356, 184, 184}, Case{364, 0, 192}, Case{401, 0, 193}, Case{464, 0, 256},
                          Case{501, 257, 257}, Case{556, 312, 312}, Case{557, 0, 0}, Case{656, 368, 368},
                          Case{701, 0, 369}, Case{756, 0, 424}, Case{801, 449, 449}, Case{896, 544, 544},
                          Case{897, 0, 545}, Case{900, 0, 548}, Case{928, 0, 576}, Case{929, 0, 0},
                          Case{96, 0, 0}}) {
        EXPECT_EQ(port_no_to_index(c.no), large ? c.big : c.small) << c.no;
    }
    // Numbers 1 to 96 map to 640 + n; 97 gives 0, and 801 gives the same index as the plain
    // conversion.
    EXPECT_EQ(port_no_to_index_ext(1), 641);
    EXPECT_EQ(port_no_to_index_ext(96), 736);
    EXPECT_EQ(port_no_to_index_ext(97), 0);
    EXPECT_EQ(port_no_to_index_ext(0), 65535);
    EXPECT_EQ(port_no_to_index_ext(801), 449);

    // The reverse writes the large configuration's number on every model.
    struct Back {
        std::uint16_t index, no;
    };
    for (const Back& b : {Back{1, 101}, Back{64, 164}, Back{65, 201}, Back{256, 464}, Back{257, 501},
                          Back{424, 756}, Back{449, 801}, Back{548, 900}, Back{576, 928}}) {
        // The result is only a yes or no; the number itself is left as three digits in the
        // scratch, which dec_join_digits(2) then reads, so no other split may come between.
        ASSERT_EQ(port_index_to_no_b(b.index), 1) << b.index;
        EXPECT_EQ(dec_join_digits(2), b.no) << b.index;
    }
    // Indexes 425 and 448 lie in the gap between two blocks, and 577 and 640 are behind the last
    // one.
    for (std::uint16_t i : {0, 425, 448, 577, 640}) EXPECT_EQ(port_index_to_no_b(i), 0) << i;

    EXPECT_EQ(dial3_to_port_index('1', '0', '1'), 1);
    EXPECT_EQ(dial3_to_port_index('8', '0', '1'), 0);  // 801 is not below 641
    EXPECT_EQ(dial3_to_port_index('1', '6', '4'), large ? 64 : 0);
}

VQ_ALL_MODEL_SIZES(PortNumbersTest);

TEST_F(CodesTest, TypedNumbers) {
    EXPECT_EQ(dial3_to_number('1', '2', '3'), 123);
    EXPECT_EQ(dial3_to_number('0', '4', '7'), 47);
    EXPECT_EQ(dial3_to_number('A', '9', 'F'), 90);  // codes of 10 and up count as 0

    // Digit '1' as a one-digit class, and a feature number "1" in entry 5.
    sys_p0080[0] = 0;
    // Entries are two bytes, so entry 5 starts at byte 10. The high nibble 1 is the digit '1' and
    // the zero nibble behind it ends the number.
    ext_h044[2 * 5] = 0x10;
    EXPECT_EQ(dial4_lookup_a('1', ' ', ' ', ' '), 2005);
    EXPECT_EQ(digit_scratch[0], 1);
    EXPECT_EQ(dial4_lookup_a('2', ' ', ' ', ' '), 0);
    EXPECT_EQ(dial4_lookup_b('1', ' ', ' ', ' '), 0);

    EXPECT_EQ(dial3_key_check('1', no_digit_char, no_digit_char, no_digit_char), 0);  // 2005: no class
    sys_p0080[1] = 1;  // '2' starts two-digit numbers
    // 255 means that more digits are needed: '2' alone is half of a two-digit number, and with '3'
    // behind it the check returns 0.
    EXPECT_EQ(dial3_key_check('2', no_digit_char, no_digit_char, no_digit_char), 255);
    EXPECT_EQ(dial3_key_check('2', '3', no_digit_char, no_digit_char), 0);
}

TEST_F(CodesTest, ScreenArithmetic) {
    EXPECT_EQ(ratio_percent(0, 5), 0);
    EXPECT_EQ(ratio_percent(5, 0), 0);
    // The quotient is cut, not rounded. A zero on either side gives 0, and 700 to 1 would be
    // 70000, so it stops at 65535.
    EXPECT_EQ(ratio_percent(1, 3), 33);
    EXPECT_EQ(ratio_percent(655, 1), 65500);
    EXPECT_EQ(ratio_percent(700, 1), 65535);
    EXPECT_EQ(ratio_percent(0xFFFFFFFFu, 0xFFFFFFFFu), 100);  // no overflow on the way

    struct Case {
        std::int32_t rate;
        std::uint8_t mode;
        std::uint32_t x, result;
    };
    // The rate is in tenths of a percent, so 100 adds 10 %. Mode 1 cuts 1101.1 to 1101 and mode 2
    // rounds 1105.5 to 1106; modes 4, 5 and 6 go to tens, up, down and to the nearest. A zero rate
    // skips the rounding, which is why 1234 stays 1234 in mode 5, and a result above 32 bits
    // becomes 0xFFFFFFFF.
    for (const Case& c : {Case{100, 0, 1000, 1100}, Case{0, 5, 1234, 1234}, Case{100, 5, 0, 0},
                          Case{100, 1, 1001, 1101}, Case{100, 2, 1005, 1106}, Case{100, 4, 1001, 1110},
                          Case{100, 5, 1009, 1100}, Case{100, 6, 1005, 1110}, Case{-100, 1, 1000, 900},
                          Case{100, 1, 4000000000u, 0xFFFFFFFFu}, Case{1, 4, 4290676613u, 4294967290u}}) {
        wr32(sys_h002 + 8, static_cast<std::uint32_t>(c.rate));
        sys_h002[19] = static_cast<std::uint8_t>(0xF8 | c.mode);  // only the low three bits count
        EXPECT_EQ(charge_with_tax(c.x), c.result) << c.rate << " " << int(c.mode) << " " << c.x;
    }

    // The mapping only reorders 24 to 33, so no two kinds fall together. It is not its own
    // inverse: 25 becomes 28, and 28 becomes 26.
    const std::uint8_t from[] = {24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
    const std::uint8_t to[] = {24, 28, 31, 25, 26, 27, 29, 32, 30, 33};
    for (std::size_t i = 0; i < sizeof from; ++i) EXPECT_EQ(tone_kind_remap(from[i]), to[i]) << int(from[i]);
}

}  // namespace
