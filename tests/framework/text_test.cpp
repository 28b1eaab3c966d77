/*
 * Checks the text and file name helpers by comparing inputs with expected results: cutting at a
 * CP932 byte limit, converting to and from CP932, line breaks, dialog filters and default
 * extensions. No dialog or backend is involved.
 */
#include "framework/text.h"

#include <gtest/gtest.h>

#include "framework/file_dialog.h"

namespace {

// `fit` is the number of bytes that can be kept. With limit 3, "ab" and a two-byte character give
// 2, since the third byte alone would be half a character. A limit beyond the end gives the
// length.
TEST(Text, FitNeverCutsATwoByteCharacter) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t fit;
    };
    const Case cases[] = {
        {"abcdef", 4, 4},
        {"ab\x83\x47", 3, 2},       // the limit falls inside エ
        {"ab\x83\x47", 4, 4},
        {"\xb6\xc5\xb6", 2, 2},     // half-width katakana are one byte each
        {"\x83\x47\x83\x47", 0, 0},
        {"ab", 10, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::cp932_fit(c.text, c.limit), c.fit) << c.text << " " << c.limit;
}

TEST(Text, TypedTextLeavesOutWhatCp932CannotHold) {
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(fw::typed_text("a\xf0\x9f\x98\x80" "b"), "ab");                 // an emoji between two letters
    EXPECT_EQ(fw::typed_text("エラー"), "\x83\x47\x83\x89\x81\x5b");
    EXPECT_EQ(fw::shown_text("A\xa0" "B"), "A?B");                             // an undefined byte
    EXPECT_EQ(fw::sjis("～"), "\x81\x60");
}

TEST(Text, LineBreaks) {
    // The line feed after "b" already has its CR and gets no second one.
    EXPECT_EQ(fw::lf_to_crlf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    // Only the pair is replaced; the lone CR before "c" stays.
    EXPECT_EQ(fw::crlf_to_lf("a\r\nb\rc"), "a\nb\rc");
}

TEST(FileDialog, ParsesTheSystemsFilters) {
    // Descriptions and patterns alternate between the bars. The closing bar starts no third entry,
    // and the leading space is kept.
    auto entries = fw::parse_filter(" qvd2\xcc\xa7\xb2\xd9(*.qvd2)|*.qvd2|csv|*.csv;*.txt|");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, " qvd2\xcc\xa7\xb2\xd9(*.qvd2)");
    EXPECT_EQ(entries[0].patterns, std::vector<std::string>{"*.qvd2"});
    EXPECT_EQ(entries[1].patterns, (std::vector<std::string>{"*.csv", "*.txt"}));
    EXPECT_TRUE(fw::parse_filter("").empty());
}

TEST(FileDialog, DefaultExtensionOnlyForANameWithoutOne) {
    EXPECT_EQ(fw::with_default_ext("/t/data", "qvd1"), "/t/data.qvd1");
    EXPECT_EQ(fw::with_default_ext("/t/data.csv", "qvd1"), "/t/data.csv");
    EXPECT_EQ(fw::with_default_ext("/t/data", ""), "/t/data");
}

}  // namespace
