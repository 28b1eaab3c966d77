// The settings text: export, import, value decoding, the provider.

#include "webpages/wdata_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/print_queries.h"
#include "engine/model.h"
#include "image/block_list.h"
#include "image/image.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/wdata_fixture.h"
#include "tests/webpages/field_io.h"
#include "tests/webpages/image_snapshot.h"

namespace {

// The provider is put in place by SetUp of WdataSizeTest, so getWdata and setWdata work on the
// settings text in each TEST_P case below.
class WdataTest : public WdataSizeTest {};

// An empty name asks for the whole export, as the round-trip test does.
std::string wdata(std::string_view names) {
    std::string text;
    getWdata(names, text);
    return text;
}

// Splits at CR LF and drops the line ends. A text that ends in CR LF gives no empty last line,
// while a rest without a line end is kept as the last line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t e = text.find("\r\n", p);
        lines.push_back(text.substr(p, e - p));
        if (e == std::string::npos) break;
        p = e + 2;
    }
    return lines;
}

TEST_P(WdataTest, AccountsBlock) {
    const std::string text = wdata("w010");
    // The block has one row for each account of the model, and the two tag lines come on top: 60
    // accounts make 62 lines.
    const std::size_t accounts = is_board_b() != 0 ? 420 : get_model_class() == 0 ? 60 : 300;
    const auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), accounts + 2);
    EXPECT_EQ(lines.front(), "<w010>");
    EXPECT_EQ(lines.back(), "</w010>");
    EXPECT_EQ(text.substr(text.size() - 9), "</w010>\r\n");
    for (std::size_t a = 1; a <= accounts; ++a) {
        const std::string& l = lines[a];
        char no[8];
        std::snprintf(no, sizeof no, "%03zu@", a);
        EXPECT_EQ(l.substr(0, 4), no);
        EXPECT_EQ(std::count(l.begin(), l.end(), '@'), 5) << l;
        // The comma separates the rows, so the last account has none.
        EXPECT_EQ(l.back() == ',', a < accounts) << a;
    }
    // The factory accounts: the password, the rest empty.
    EXPECT_EQ(lines[1], "001@0000@@@@,");
    // The account name is exported as the text it holds, nothing beyond.
    std::memcpy(web_users + 4, "abc", 4);
    // The copy above brings its terminating zero along, and the exported name ends there.
    EXPECT_EQ(lines_of(wdata("w010"))[1], "001@0000@@abc@@,");
}

TEST_P(WdataTest, TextsTravelEscapedAndComeBack) {
    // The result counts the values taken, here one from each row. A comma inside a text travels as
    // \f, because a plain comma ends the value.
    EXPECT_EQ(setWdata("w019", "1@a\\fb c,\r\n2@x&#60;y&#62;\r\n"), 2);
    EXPECT_EQ(field_export('w', 19, {1}), "a,b c");
    EXPECT_EQ(field_export('w', 19, {2}), "x<y>");
    const std::string text = wdata("w019");
    EXPECT_NE(text.find("\r\n1@a\\fb c,\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n2@x&#60;y&#62;,\r\n"), std::string::npos) << text;
    // Back through the import: unchanged.
    const std::size_t body = text.find("\r\n");
    // The body starts at the line end after the opening tag and still carries the closing tag,
    // which must not disturb the import.
    EXPECT_EQ(setWdata("w019", std::string_view(text).substr(body)), 9);
    EXPECT_EQ(field_export('w', 19, {1}), "a,b c");
    EXPECT_EQ(field_export('w', 19, {2}), "x<y>");
}


TEST_P(WdataTest, SystanAndUnknownBlocksChangeNothing) {
    const auto before = snapshot();
    EXPECT_EQ(setWdata("systan", "0000,1,2,3,4\r\n"), 0);
    EXPECT_EQ(setWdata("i92", "101_01@1@@x\r\n"), 0);
    EXPECT_EQ(setWdata("h0002", "5\r\n"), 0);
    // w0190 and w01 show that a block name has to match as a whole: neither a longer nor a shorter
    // name reaches w019.
    EXPECT_EQ(setWdata("w0190", "1@zz\r\n"), 0);
    EXPECT_EQ(setWdata("w01", "1@zz\r\n"), 0);
    EXPECT_EQ(setWdata("w026", "1,1\r\n"), 0);
    EXPECT_EQ(first_difference(before), "");
}

TEST_P(WdataTest, ExtensionListsAreExportedButNotImported) {
    const std::string text = wdata("m069");
    // The block asked for as m069 carries the tag naisen, so the import is tried under that name
    // too.
    EXPECT_EQ(text.substr(0, 17), "<naisen>\r\n101,101") << text;
    EXPECT_EQ(text.substr(text.size() - 11), "</naisen>\r\n");
    const auto before = snapshot();
    EXPECT_EQ(setWdata("naisen", "101,555,x,y\r\n"), 0);
    EXPECT_EQ(setWdata("m072", "001,555,x,y\r\n"), 0);
    EXPECT_EQ(first_difference(before), "");
}

TEST_P(WdataTest, BadInputIsTakenOrSkippedWhole) {
    struct Case {
        const char* text;
        const char* expect;  // the field w019_1 afterwards
    };
    // The order of the rows matters, because the field is not reset between them. The three rows
    // with a refused address (too many parts, a letter after the number, a number too large)
    // expect the 20 letters left by the row before them. In the last row the empty line is skipped
    // and the < stops the import, so 1@q is not taken.
    const Case cases[] = {
        {"1@a&#60b\r\n", "a&#60b"},
        {"1@a&#0;b\r\n", "a&#0;b"},
        {"1@ab\\\r\n", "ab\\\\"},  // exported escaped
        {"1@ab\\", "ab\\\\"},
        {"1@\x83\\q\r\n", "\x83\\q"},
        {"1@a b c\r\n", "a b c"},
        {"1@abcdefghijklmnopqrstuvwxyz\r\n", "abcdefghijklmnopqrst"},  // cut to the field
        {"1_2_3_4_5_6_7_8_9_10_11_12_13_14_15_16_17_18_19_20_21@x\r\n", "abcdefghijklmnopqrst"},
        {"1x@y\r\n", "abcdefghijklmnopqrst"},
        {"99999999999@y\r\n", "abcdefghijklmnopqrst"},
        {"\r\n1@z<\r\n1@q", "z"},
    };
    for (const Case& c : cases) {
        setWdata("w019", c.text);
        EXPECT_EQ(field_export('w', 19, {1}), c.expect) << c.text;
    }
    // A lead byte at the end and a missing closing tag stay within the field.
    setWdata("w019", "2@ab\x82");
    // Only the length is checked here; 20 bytes is the size the long text above was cut to.
    EXPECT_LE(field_export('w', 19, {2}).size(), 20u);
}

TEST(QueryValueUnescape, Cases) {
    // A plain comma, <, line end or tab ends the value, but a comma written as &#44; is part of
    // it. Codes that give no non-zero byte, such as 0 and 300, and unknown escapes stay as
    // written. After the Shift-JIS lead byte 0x83 a backslash is the second half of a character
    // and starts no escape.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"abc", "abc"},          {"a,b", "a"},           {"a<b", "a"},       {"a\r\n", "a"},
        {"a\tb", "a"},           {"a&#44;b", "a,b"},     {"&#", "&#"},       {"&#0;", "&#0;"},
        {"&#300;", "&#300;"},    {"\\f\\n\\r\\t", "\f\n\r\t"}, {"\\\\\\\"", "\\\""}, {"\\q", "\\q"},
        {"\\", "\\"},            {"\x83\\x", "\x83\\x"}, {"\x83", "\x83"},   {"a b", "a b"},
    };
    for (const auto& [src, want] : cases) {
        std::string out;
        query_value_unescape(src, out);
        EXPECT_EQ(out, want) << src;
    }
}

TEST_P(WdataTest, ListBlocksTakeTheirModeFromTheDefinition) {
    // The first column is the row number and the other two are its fields, so two rows give four
    // values. The comma at the end of the first row adds none.
    EXPECT_EQ(setWdata("w023", "05,1,1,\r\n06,1,0\r\n"), 4);
    EXPECT_EQ(field_export('w', 23, {5, 1}), "1");
    EXPECT_EQ(field_export('w', 23, {5, 2}), "1");
    EXPECT_EQ(field_export('w', 23, {6, 1}), "1");
    EXPECT_EQ(field_export('w', 23, {6, 2}), "0");
    const std::string text = wdata("w023");
    // The export closes each of these rows with a comma, also row 06, which was imported without
    // one.
    EXPECT_NE(text.find("\r\n05,1,1,\r\n06,1,0,\r\n"), std::string::npos) << text;
}

TEST_P(WdataTest, PortSettingsCoverOnlyTheRowsOfTheirArea) {
    const std::string text = wdata("w025");
    EXPECT_NE(text.find("<w025>\r\n101,"), std::string::npos);
    EXPECT_NE(text.find("\r\n896,"), std::string::npos);
    EXPECT_EQ(text.find("\r\n905,"), std::string::npos);
    EXPECT_EQ(text.find("\r\n928,"), std::string::npos);
    const auto before = snapshot();
    // Row 905 is missing from the export, and the import refuses it as well.
    EXPECT_EQ(setWdata("w025", "905,1,x,1\r\n"), 0);
    EXPECT_EQ(first_difference(before), "");
}

// The blocks of a settings text: name and body.
std::vector<std::pair<std::string, std::string>> blocks_of(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> blocks;
    std::size_t p = 0;
    while ((p = text.find('<', p)) != std::string::npos) {
        // The name between the brackets gives the closing tag to look for. The body keeps the line
        // end after the opening tag and loses the one before the closing tag: <w023>, a row
        // 05,1,1, and </w023> give a CR LF followed by 05,1,1, as the body. The search then goes
        // on behind the closing tag.
        const std::size_t e = text.find('>', p);
        const std::string name = text.substr(p + 1, e - p - 1);
        const std::string close = "\r\n</" + name + ">\r\n";
        const std::size_t end = text.find(close, e);
        blocks.emplace_back(name, text.substr(e + 1, end - e - 1));
        p = end + close.size();
    }
    return blocks;
}

TEST_P(WdataTest, EveryExportedBlockImportsBackUnchanged) {
    // The fields whose import differs by design: the account digests (the
    // import clears an account that still has the factory password) and the
    // cache that only an account with a digest takes.
    std::vector<std::pair<std::uint8_t*, std::vector<std::uint8_t>>> listed;
    // 420 is the account count of the largest model; where field_addr returns null there is
    // nothing to save. The bytes are copied before the import changes them.
    for (std::uint32_t a = 1; a <= 420; ++a)
        for (std::uint32_t item : {4u, 5u}) {
            PtContext ctx;
            if (std::uint8_t* f = field_addr('w', 10, {a, item}, &ctx); f != nullptr)
                listed.emplace_back(f, std::vector<std::uint8_t>(f, f + ctx.size));
        }
    // The export leaves its reads in the terminals it keyed.
    const auto blocks = blocks_of(wdata(""));
    // Taken after the export, so that what the export itself writes does not show up as a
    // difference.
    const auto before = snapshot();
    // Without enough blocks the loop below would pass having compared little or nothing.
    ASSERT_GT(blocks.size(), 10u);
    int imported = 0;
    for (const auto& [name, body] : blocks) {
        imported += setWdata(name, body);
    }
    // The exempted fields get their saved bytes back first, so the comparison covers the rest of
    // the snapshot alone.
    for (auto& [f, bytes] : listed) std::memcpy(f, bytes.data(), bytes.size());
    EXPECT_EQ(first_difference(before), "");
    // An import that refused its blocks would leave the image unchanged too; the count shows that
    // values were really stored.
    EXPECT_GT(imported, 300);
}

// The TEST_P bodies run only through this instantiation, while the QueryValueUnescape cases need
// no image and run once.
VQ_ALL_MODEL_SIZES(WdataTest);

}  // namespace
