// The formats of the integer fields and the Shift-JIS cut of the texts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "webpages/param_format.h"
#include "webpages/text_codec.h"

namespace {

TEST(FieldFormat, PrintsAndScansItsOwnText) {
    struct Case {
        const char* format;
        std::uint32_t value;
        const char* text;
    } cases[] = {
        {"%d", 0, "0"},       {"%1d", 12, "12"},  {"%02d", 7, "07"},     {"%03d", 1234, "1234"},
        {"%04X", 0xAB, "00AB"}, {"%02X", 0x5, "05"}, {"%08x", 0xBEEF, "0000beef"}, {"%3d", 5, "  5"},
    };
    // Each row is printed and, unless its text starts with a blank, scanned back to the same
    // number. The blank-padded text of %3d is checked for the print alone.
    for (const Case& c : cases) {
        char out[16];
        const int n = pt_format_print(c.format, c.value, out, sizeof out);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), c.text) << c.format;
        std::uint32_t back = 0;
        if (c.text[0] != ' ') {
            EXPECT_TRUE(pt_format_scan(c.format, c.text, std::strlen(c.text), back)) << c.format;
            EXPECT_EQ(back, c.value) << c.format;
        }
    }
    char small[2];
    // The text 001 is longer than the two-byte buffer, so the print returns 0 rather than a cut
    // number.
    EXPECT_EQ(pt_format_print("%03d", 1, small, sizeof small), 0);
    std::uint32_t v = 0;
    // The scan must use up the whole text, without sign or blank; 4294967296 is 2^32, one more
    // than the result can hold.
    for (const char* bad : {"", "1 ", "+1", "-1", "4294967296", "0x1"})
        EXPECT_FALSE(pt_format_scan("%d", bad, std::strlen(bad), v)) << bad;
    EXPECT_FALSE(pt_format_scan("%d", "1A", 2, v));
    EXPECT_TRUE(pt_format_scan("%02X", "1a", 2, v));
    EXPECT_EQ(v, 0x1Au);
    EXPECT_FALSE(pt_format_valid("%s"));
    EXPECT_FALSE(pt_format_valid("x%d"));
    EXPECT_FALSE(pt_format_valid("%d%d"));
}

TEST(FieldFormat, TextsAreCutBetweenCharacters) {
    // The literal is split before c because c would otherwise be read as another hexadecimal digit
    // of \x9F. The seven bytes hold two double-byte characters, at offsets 2 and 5, so limits 3
    // and 6 fall inside them and drop to 2 and 5.
    const std::string t = "ab\x88\x9F" "c\xE0\x40";
    EXPECT_EQ(sjis_fit_prefix(t.data(), t.size(), 3), 2u);
    EXPECT_EQ(sjis_fit_prefix(t.data(), t.size(), 4), 4u);
    EXPECT_EQ(sjis_fit_prefix(t.data(), t.size(), 6), 5u);
    EXPECT_EQ(sjis_fit_prefix(t.data(), t.size(), 99), t.size());
    EXPECT_EQ(sjis_fit_prefix("a\x95", 2, 2), 2u);  // a lone lead byte at the end is one byte
}

}  // namespace
