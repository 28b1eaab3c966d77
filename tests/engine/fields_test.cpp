// Readers, writers and character classifiers of the programme-line fields.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/fields.h"
#include "tests/support/image_fixture.h"

namespace {

// The tests share terminal 1's record. Readers get an explicit position in its programme line,
// while writers append at write_pos and move it on.
class FieldsTest : public ImageTest {
protected:
    T_TERM_REC* rec = term_rec_of(1);

    // The line is blanked first, because string::copy writes just the characters of the text, adds
    // no terminator and would leave the tail of an earlier line behind. Text beyond prog_text_len
    // is cut. Returning the record lets a call be nested in the reader under test.
    T_TERM_REC* line(const std::string& text) {
        std::memset(rec->prog_line, ' ', prog_text_len);
        text.copy(rec->prog_line, prog_text_len);
        return rec;
    }
    // What the writer appended from position `from`.
    std::string written(std::uint8_t from) const {
        return std::string(rec->prog_line + from, rec->prog_line + rec->write_pos);
    }
};

TEST_F(FieldsTest, CharacterClassifiers) {
    const std::string keys = "1590*#c -A";
    // The two classifiers differ only for * and #. The key 0 gives 10, since a result of 0 already
    // means that the character is no digit.
    const std::uint8_t to_digit[] = {1, 5, 9, 10, 0, 0, 0, 0, 0, 0};
    const std::uint8_t dial_code[] = {1, 5, 9, 10, 11, 12, 0, 0, 0, 0};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(key_to_digit(keys[i]), to_digit[i]) << keys[i];
        EXPECT_EQ(key_digit_code(keys[i]), dial_code[i]) << keys[i];
    }
    // Counting stops at the first character that is no digit, so the 4 after the letter is not
    // included.
    EXPECT_EQ(count_digits("12a4", 4), 2);
    EXPECT_EQ(count_digits("1234", 2), 2);
    EXPECT_EQ(count_digits("*1", 2), 0);
    EXPECT_EQ(fld_count_dialchars("1*#2x", 5), 4);
    EXPECT_EQ(fld_count_dialchars("1*#2", 3), 3);
    EXPECT_EQ(fld_count_dialchars("-1", 2), 0);

    EXPECT_EQ(hex_digit_char(0), '0');
    EXPECT_EQ(hex_digit_char(9), '9');
    EXPECT_EQ(hex_digit_char(10), 'A');
    EXPECT_EQ(hex_digit_char(15), 'F');
    EXPECT_EQ(hex_char_value('7'), 7);
    EXPECT_EQ(hex_char_value('F'), 15);
    // Letters are converted by subtracting 55: F is 70 - 55 = 15, and a is 97 - 55 = 42.
    EXPECT_EQ(hex_char_value('a'), 42);  // lower case is not expected
}

TEST_F(FieldsTest, FieldDigitLen) {
    struct Case {
        const char* text;
        std::uint8_t len;
    };
    // A lone - or * is a field of length 1, but next to a digit it makes the field malformed,
    // which gives 255. The scan looks at 16 characters at most, so a - in position 17 is not
    // noticed. A leading blank ends the field at once with 0.
    for (const Case c : {Case{"123 ", 3}, Case{"-", 1}, Case{"*", 1}, Case{"1-", 255}, Case{"*1", 255},
                         Case{" 12", 0}, Case{"12345678901234567890", 16}, Case{"1234567890123456-", 16}}) {
        EXPECT_EQ(field_digit_len(line(c.text), 0), c.len) << c.text;
    }
    // The scan stops at the end of the text area.
    line(std::string(38, ' ') + "123");
    // The text area has 41 positions, 0 to 40. The three digits fill the last of them, and a start
    // at 41 is already outside.
    EXPECT_EQ(field_digit_len(rec, 38), 3);
    EXPECT_EQ(field_digit_len(rec, 41), 0);
}

TEST_F(FieldsTest, NumericReaders) {
    enum Reader { u8, u8_alt, u16, u32 };
    struct Case {
        Reader reader;
        const char* text;
        std::uint8_t n;
        std::uint32_t min, max, expect;
    };
    // A value outside min to max gives the largest number of the result type: 255, 65535 or
    // 0xFFFFFFFF. The range is tested after the sum has wrapped, so an overflowing input can still
    // pass. The 8-bit readers subtract 48 from each character, whereas the 16-bit results match
    // its low four bits: a blank, 0x20, counts 0 and -, 0x2D, counts 13. The alternative reader
    // turns * into 10 and # into 11 only when the sum is out of range.
    const Case cases[] = {
        {u8, "07", 2, 1, 96, 7},
        {u8, "00", 2, 1, 96, 255},
        {u8, "-", 1, 0, 1, 255},
        {u8, "-", 1, 0, 255, 253},         // '-' has the value 253 in 8 bits
        {u8, "999", 3, 0, 255, 231},       // the sum wraps at 256 and passes 255
        {u8, "256", 3, 0, 255, 0},
        {u8, "12 ", 3, 0, 255, 104},       // ' ' counts 32 - 48 in 8 bits
        {u8_alt, "#", 1, 0, 9, 11},
        {u8_alt, "*", 1, 0, 9, 10},
        {u8_alt, "c", 1, 0, 9, 255},
        {u8_alt, "5", 1, 0, 9, 5},
        {u8_alt, "*", 1, 0, 255, 250},     // in range: the sum, not 10
        {u16, "12 ", 3, 0, 999, 120},      // ' ' counts 0
        {u16, "-", 1, 0, 15, 13},
        {u16, "999", 3, 0, 255, 65535},
        {u16, "65535", 5, 0, 65535, 65535},
        {u16, "99999", 5, 0, 65535, 34463}, // wraps at 65536
        {u16, "0000", 4, 1, 100, 65535},
        {u32, "4294967295", 10, 0, 0xFFFFFFFF, 0xFFFFFFFF},
        {u32, "268435455", 9, 0, 268435455, 268435455},
        {u32, "268435456", 9, 0, 268435455, 0xFFFFFFFF},
        {u32, "01024", 5, 1024, 65535, 1024},
    };
    for (const Case& c : cases) {
        line(c.text);
        std::uint32_t got = 0;
        switch (c.reader) {
        // Limits are held in 32 bits for the sake of one table and narrowed here to what the
        // reader takes.
        case u8: got = fld_get_u8(rec, 0, c.n, std::uint8_t(c.min), std::uint8_t(c.max)); break;
        case u8_alt: got = fld_get_u8_alt(rec, 0, c.n, std::uint8_t(c.min), std::uint8_t(c.max)); break;
        case u16: got = fld_get_u16(rec, 0, c.n, std::uint16_t(c.min), std::uint16_t(c.max)); break;
        case u32: got = fld_get_u32(rec, 0, c.n, c.min, c.max); break;
        }
        EXPECT_EQ(got, c.expect) << c.reader << " '" << c.text << "' n " << int(c.n);
    }
}

TEST_F(FieldsTest, ReadersTakeThePositionAsGiven) {
    line("0082=001-123");
    EXPECT_EQ(fld_get_u8(rec, 5, 3, 0, 255), 1);
    EXPECT_EQ(fld_get_u16(rec, 9, 3, 0, 999), 123);
    // Beyond the text area the reader sees blanks, never the entry counters.
    std::memset(reinterpret_cast<std::uint8_t*>(rec) + 90, '9', 8);
    line(std::string(40, ' ') + "7");
    // The 7 is in the last text position, so the other two characters count as blanks: 7 * 100 + 0
    // + 0 = 700. Had the nines stored behind the text been read, the result would be 799.
    EXPECT_EQ(fld_get_u16(rec, 40, 3, 0, 999), 700);
}

TEST_F(FieldsTest, NumberWriters) {
    struct Case {
        std::uint32_t value;
        std::uint8_t n, base;
        bool wide;
        const char* text;
    };
    // The field width is fixed: numbers are filled up with leading zeros, also when the field is
    // wider than the type needs, and a width of 0 appends nothing.
    const Case cases[] = {
        {10, 2, 16, false, "0A"},
        {5, 3, 10, false, "005"},
        {0, 1, 10, false, "0"},
        {65535, 5, 10, false, "65535"},
        {0xBEEF, 4, 16, false, "BEEF"},
        {7, 6, 16, false, "000007"},  // a field wider than 16 bits holds
        {1234, 0, 10, false, ""},
        {0xFFFFFFFF, 10, 10, true, "4294967295"},
        {0xB03C, 8, 16, true, "0000B03C"},
        {9, 12, 10, true, "000000000009"},
    };
    for (const Case& c : cases) {
        line("0082=001-");
        // The address part takes positions 0 to 8, so the number is appended from 9. The last
        // check of the loop proves that the address is not disturbed.
        rec->write_pos = 9;
        if (c.wide) fld_put_num32(rec, c.value, c.n, c.base);
        else fld_put_num(rec, std::uint16_t(c.value), c.n, c.base);
        EXPECT_EQ(written(9), c.text) << c.value;
        EXPECT_EQ(std::string(rec->prog_line, 9), "0082=001-");
    }
}

TEST_F(FieldsTest, IpAddressWriter) {
    line("9400=0-");
    rec->write_pos = 7;
    // The high byte comes first, and each byte takes three digits without a separator: C0, A8, 01
    // and 0A become 192, 168, 001 and 010.
    fld_put_ipaddr(rec, 0xC0A8010Au);
    EXPECT_EQ(written(7), "192168001010");
    rec->write_pos = 7;
    fld_put_ipaddr(rec, 0);
    EXPECT_EQ(written(7), "000000000000");
    rec->write_pos = 7;
    fld_put_ipaddr(rec, 0xFFFFFFFFu);
    EXPECT_EQ(written(7), "255255255255");
}

TEST_F(FieldsTest, WritersStopBeforeTheEntryCounters) {
    line("");
    std::uint8_t* raw = reinterpret_cast<std::uint8_t*>(rec);
    std::memset(raw + 90, 0x5A, 8);
    // Two positions are left, 39 and 40. They receive the 1 and 9 of 192; the write position then
    // stays at 41 and the overflow flag is set instead of any further byte being stored.
    rec->write_pos = 39;
    // The flag is a global outside the record, so it is cleared before the call and again at the
    // end for the tests that follow.
    prog_line_overflow = 0;
    fld_put_ipaddr(rec, 0xC0A8010Au);
    EXPECT_EQ(rec->write_pos, 41);
    EXPECT_EQ(prog_line_overflow, 1);
    EXPECT_EQ(rec->prog_line[39], '1');
    EXPECT_EQ(rec->prog_line[40], '9');
    // The entry counters directly follow the text, at bytes 90 to 97 of the record, and must keep
    // their filler.
    for (int i = 90; i < 98; ++i) EXPECT_EQ(raw[i], 0x5A) << i;
    prog_line_overflow = 0;
}

}  // namespace
