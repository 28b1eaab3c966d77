// The text helpers of the store: Shift-JIS cleaning, dial characters and
// small number texts, and the terminals that may hold a My phone book.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datastore/dial_text.h"
#include "datastore/sjis_text.h"
#include "datastore/terminal_ranges.h"
#include "engine/store_services.h"
#include "tests/support/image_fixture.h"

namespace {

// Pads the text to a 20-byte field plus a final NUL, as the helper edits raw bytes in place.
// Returning through c_str() drops the padding, so the expected texts can be written without it.
std::string blanked(std::string text, SjisLeadRange lead) {
    text.resize(21, '\0');
    sjis_blank_replaced(text.data(), 20, lead);
    return text.c_str();
}

TEST(SjisText, ReplacedCharactersBecomeBlanks) {
    EXPECT_EQ(blanked("a,b\"c\\d<e>f", sjis_lead_clean), "a b c d e f");
    // The byte after a lead byte belongs to its character: 0x5C and 0x3C stay.
    EXPECT_EQ(blanked("\x83\x5C,\x90\x3C<", sjis_lead_clean), "\x83\x5C \x90\x3C ");
    // 0xE0 and 0xFE both count as lead bytes in this range, so the 0x5C and 0x2C behind them are
    // kept.
    EXPECT_EQ(blanked("\xE0\x5C\xFE\x2C", sjis_lead_clean), "\xE0\x5C\xFE\x2C");
    // Without lead bytes every one of them is replaced.
    EXPECT_EQ(blanked("\x83\x5C", sjis_lead_none), "\x83 ");
    // Only the first n bytes.
    std::string t = "12345678901234567890,,";
    // The two commas sit at indexes 20 and 21, just past the limit, and must survive.
    sjis_blank_replaced(t.data(), 20, sjis_lead_clean);
    EXPECT_EQ(t, "12345678901234567890,,");
}

TEST(SjisText, DanglingLeadByteIsCut) {
    struct Case {
        const char* text;
        // The length the helper returns. It counts field bytes, not text: "ABC" still gives 20.
        std::size_t kept;
    };
    // What matters is whether the lead-range bytes at the end pair up. In the third case 0x82 0x82
    // is one character and the last 0x82 has no partner, so 19 bytes remain.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRS\x82", 19},            // a lead byte at the end
        {"ABCDEFGHIJKLMNOPQR\x82\xA0", 20},         // a whole character
        {"ABCDEFGHIJKLMNOPQ\x82\x82\x82", 19},      // three of the range: odd
        {"ABCDEFGHIJKLMNOP\x88\x9F\xE0\x81", 20},   // two whole characters
        {"ABCDEFGHIJKLMNOPQRST", 20},
        {"ABC", 20},                                // shorter: ends in NUL
        {"ABCDEFGHIJKLMNOPQRS\xFD", 20},            // 0xFD is no lead byte
    };
    for (const Case& c : cases) {
        char field[21] = {};
        std::memcpy(field, c.text, std::strlen(c.text));
        EXPECT_EQ(sjis_cut_dangling(field, 20, sjis_lead_cp932), c.kept) << c.text;
        // Byte 19 is NUL for one of two reasons: the dangling lead byte was cleared, or the text
        // never reached that far.
        EXPECT_EQ(field[19] == 0, c.kept == 19 || std::strlen(c.text) < 20) << c.text;
    }
}

TEST(SjisText, SingleByteOnly) {
    // Half-width kana such as 0xB1 and 0xDF are single bytes and pass.
    EXPECT_TRUE(sjis_single_byte_only("ABC \xB1\xB2\xB3\xDE\xDF", 20));
    EXPECT_TRUE(sjis_single_byte_only("", 20));
    for (const char* t : {"A\x80", "A\xA0", "\x81\x40", "\x9F\x40", "\xE0\x40", "\xFC\x40"})
        EXPECT_FALSE(sjis_single_byte_only(t, 20)) << t;
    // The 0x81 is at index 2, outside the limit of 2, so it is not looked at.
    EXPECT_TRUE(sjis_single_byte_only("AB\x81", 2));
}

TEST(DialHelpers, CharactersAndCodes) {
    // The position in this string is the expected code: blank is 0, '1' to '9' are 1 to 9, '0' is
    // 10 and 'K' is 20.
    const std::string chars = " 1234567890*#P-MGHIJK";
    for (std::size_t code = 0; code < chars.size(); ++code)
        EXPECT_EQ(dial_char_code(chars[code]), code) << chars[code];
    // Characters without a code give 0, the same as a blank, so the code alone cannot tell them
    // apart.
    EXPECT_EQ(dial_char_code('A'), 0);
    EXPECT_EQ(dial_char_code('c'), 0);
    EXPECT_EQ(dial_nibble_lo(0xB1), '1');
    EXPECT_EQ(dial_nibble_hi(0xB1), '*');
    EXPECT_EQ(dial_nibble_lo(0xA0), ' ');
    EXPECT_EQ(dial_nibble_hi(0xA0), '0');
    EXPECT_EQ(dial_nibble_lo(0x0F), 'M');
}

TEST(DialHelpers, SmallNumbers) {
    struct Case {
        const char* text;
        std::uint16_t value;
    };
    // At most four leading digits are read and the first other character stops them. With no digit
    // at the start, even after a blank, the result is 65535.
    const Case cases[] = {{"0", 0}, {"12,", 12}, {"0042x", 42}, {"9999", 9999}, {"123456", 1234},
                          {"", 65535}, {"x12", 65535}, {" 1", 65535}};
    for (const Case& c : cases) EXPECT_EQ(dec4_to_num(c.text), c.value) << c.text;

    EXPECT_EQ(byte_to_bcd(0), 0x00);
    EXPECT_EQ(byte_to_bcd(7), 0x07);
    EXPECT_EQ(byte_to_bcd(42), 0x42);
    EXPECT_EQ(byte_to_bcd(99), 0x99);
    // 100 does not fit two decimal digits and gives 0.
    EXPECT_EQ(byte_to_bcd(100), 0x00);
}

TEST(DialHelpers, PackAndCompareNumbers) {
    std::uint8_t packed[12];
    ASSERT_TRUE(telno_pack("0*#P-M9", packed));
    // The first character of each pair goes in the low nibble: '0' is 10 and '*' is 11, giving
    // 0xBA. The lone '9' leaves a blank, 0, in the high nibble.
    const std::uint8_t expected[12] = {0xBA, 0xDC, 0xFE, 0x09};
    EXPECT_EQ(std::memcmp(packed, expected, 12), 0);
    char text[25] = {};
    telno_to_ascii(packed, text);
    EXPECT_STREQ(text, "0*#P-M9");

    std::memset(packed, 0x77, sizeof packed);
    // 'A' makes packing fail, and the first byte keeps its earlier 0x77.
    EXPECT_FALSE(telno_pack("03A4", packed));
    EXPECT_EQ(packed[0], 0x77);
    ASSERT_TRUE(telno_pack("12 34", packed));  // a blank ends the number as read
    telno_to_ascii(packed, text);
    EXPECT_STREQ(text, "12");
    ASSERT_TRUE(telno_pack("123456789012345678901234567", packed));  // 24 characters
    telno_to_ascii(packed, text);
    EXPECT_EQ(std::string(text, 24), "123456789012345678901234");

    char a[25] = "123";
    EXPECT_EQ(telno_cmp(a, "1234"), 2);
    char b[25] = "123\n";
    // A trailing newline does not count in the comparison and is still in the buffer afterwards.
    EXPECT_EQ(telno_cmp(b, "123"), 0);
    EXPECT_EQ(std::string(b), "123\n");
}

class MyPhoneBookTerminals : public ImageSizeTest {};

TEST_P(MyPhoneBookTerminals, RangesByModel) {
    struct Range {
        std::uint16_t first, last;
    };
    // Indexed by the test parameter; both ends of a range are included.
    static const std::vector<Range> ranges[] = {
        {{101, 112}, {117, 120}, {125, 128}, {501, 520}},
        {{101, 156}, {201, 256}, {301, 356}, {501, 556}, {601, 656}},
        {{101, 164}, {201, 264}, {301, 364}, {401, 464}, {501, 556}, {601, 656}, {701, 756}},
    };
    unsigned accepted = 0;
    for (const Range& r : ranges[GetParam()]) {
        EXPECT_TRUE(wl_no_check(r.first)) << r.first;
        EXPECT_TRUE(wl_no_check(r.last)) << r.last;
        // No two ranges touch, so the numbers just outside each one must be refused.
        EXPECT_FALSE(wl_no_check(static_cast<std::uint16_t>(r.first - 1))) << r.first - 1;
        EXPECT_FALSE(wl_no_check(static_cast<std::uint16_t>(r.last + 1))) << r.last + 1;
        accepted += r.last - r.first + 1u;
    }
    // The edge checks miss numbers deep in the gaps, so the accepted total over 0 to 999 must
    // match too: 40 for the first model.
    unsigned counted = 0;
    for (unsigned p = 0; p < 1000; ++p) counted += wl_no_check(static_cast<std::uint16_t>(p)) ? 1 : 0;
    EXPECT_EQ(counted, accepted);
}

VQ_ALL_MODEL_SIZES(MyPhoneBookTerminals);

}  // namespace
