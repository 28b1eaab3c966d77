// Page scripts: names, script texts, the walk, the readers, request lists.

#include "webpages/page_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "engine/prog_table.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/field_io.h"
#include "webpages/query_form.h"

namespace {

// Runs page scripts by name and compares both the emitted text and the return value of
// ExecCmdFromFile, which a Script holds together. The later tests go below that entry point:
// page_value_cb collects values in a page_walk, page_format_arrays writes a row's arrays,
// fielddesc_walk expands a descriptor into names and page_get_text turns a name into the key text
// that reads it. Tests that take the model-size parameter run on the fixture's image, while the
// two plain tests work on descriptors built in place.
struct Script {
    int result;
    std::string text;
};

// The buffer is filled with 'x' beforehand, so an empty text in a refusal test shows that
// ExecCmdFromFile itself wrote the terminator. The size passed on is one less than the buffer
// really has.
Script script(const char* name, const char* params = nullptr, int size = page_script_limit) {
    std::vector<char> buf(static_cast<std::size_t>(size) + 1, 'x');
    const int r = ExecCmdFromFile(name, buf.data(), size, params);
    return {r, std::string(buf.data())};
}

// The reply is copied into a string of its own, so that a reading taken before a request can be
// compared with a later one.
std::string reply_of(const char* text) { return std::string(key_reply(key_input(645, text))); }

class PageScriptTest : public FactoryImageSizeTest {};

TEST_P(PageScriptTest, RefusedNamesGiveMinusOneAndAnEmptyBuffer) {
    for (const char* n : {"07naisen", "33x_01m.js", "30x_01m.js", "00x_01m.js", "01x_00m.js", "01x_100m.js"}) {
        const Script s = script(n);
        EXPECT_EQ(s.result, -1) << n;
        EXPECT_EQ(s.text, "") << n;
    }
    // Even a script with one empty value is 26 characters long, so 24 bytes cannot hold it.
    EXPECT_EQ(script("01hosyu_01m.js", nullptr, 24).result, -1);
    EXPECT_EQ(ExecCmdFromFile("01hosyu_01m.js", nullptr, 100, nullptr), -1);
}

TEST_P(PageScriptTest, ItemsAreBoundedByTheSetsOwnItemCount) {
    // The last pages of each set are reachable up to their last item.
    const int page25 = GetParam() == 0 ? 15 : 5;
    // The number after the underscore counts items of the group from 1. With size 0 the script for
    // 15 still answers and 16 gives -1; with the other sizes the limit lies between 5 and 6.
    const std::string last = "25x_" + std::to_string(page25) + "m.js";
    const std::string beyond = "25x_" + std::to_string(page25 + 1) + "m.js";
    EXPECT_EQ(script(last.c_str()).text, "<!--\r\narVals=[ \"\"];\r\n//-->");
    EXPECT_EQ(script("29x_01m.js").text, "<!--\r\narVals=[ \"\"];\r\n//-->");
    EXPECT_EQ(script(beyond.c_str()).result, -1);
}

TEST_P(PageScriptTest, ItemScriptTexts) {
    // Group 1 items 2 and 3: "h0001_%d" over 1-2, "h0002".
    EXPECT_EQ(script("01hosyu_03m.js").text, "<!--\r\narVals=[ \"0\"];\r\n//-->");
    const Script s = script("01hosyu_02m.js");
    EXPECT_EQ(s.text, "<!--\r\narVals=[ \"101\",\"501\"];\r\n//-->");
    // For an item script the result is the room left after the text and its terminator, not the
    // length written.
    EXPECT_EQ(s.result, page_script_limit - 1 - static_cast<int>(s.text.size()));
}

TEST_P(PageScriptTest, ValuesOfOneLineAreReadOnce) {
    page_walk walk;
    walk.limit = 1000;
    walk.out = "[";
    page_index ix;
    // The three names differ in the part after 'n' alone, so they share the key h0070_2 and one
    // read must serve them all. They hold no conversions, which is why a default index is enough.
    for (const char* name : {"h0070_2n1", "h0070_2n2", "h0070_2n3"}) ASSERT_EQ(page_value_cb(name, ix, &walk), 0);
    EXPECT_EQ(walk.records.size(), 1u);
    EXPECT_EQ(walk.out, "[00\",\"00\",\"00\",\"");
    // Another key reads again.
    ASSERT_EQ(page_value_cb("h0070_3n1", ix, &walk), 0);
    // The count stays at 1 because the records of the new key replace those of h0070_2 instead of
    // joining them.
    EXPECT_EQ(walk.records.size(), 1u);
    EXPECT_EQ(walk.key.substr(0, walk.key_len), "h0070_3");
}

TEST_P(PageScriptTest, RowScripts) {
    const std::string arrays =
        "<!--\r\nvar arFormat=[\"h0084_00\",\"_00\"];\r\nvar arSeq=[0,1,0];\r\nvar arParam=[1,8,1,16];\r\n\r\narVals=[ \"";
    const Script first = script("02system_01m.js", "1");
    EXPECT_EQ(first.text.substr(0, arrays.size()), arrays);
    // A row beyond the repeat has no arrays and shows the first row.
    const Script beyond = script("02system_01m.js", "5");
    EXPECT_EQ(beyond.text, "<!--\r\narVals=[ \"" + first.text.substr(arrays.size()));
    const Script second = script("02system_01m.js", "2");
    // The row parameter counts from 1: row 1 covers 1 to 8 in the first dimension and row 2 covers
    // 9 to 16, both with 1 to 16 in the second.
    EXPECT_NE(second.text.find("var arParam=[9,16,1,16];"), std::string::npos);
    // 8 x 16 values.
    const std::string vals = first.text.substr(arrays.size() - 10);
    // The slice steps back over the 10 characters that open arVals, so the commas of the arrays
    // above are not counted; 128 values have 127 separators.
    EXPECT_EQ(std::count(vals.begin(), vals.end(), ','), 127);
    EXPECT_EQ(first.text.substr(first.text.size() - 9), "];\r\n//-->");
    // A restriction row of a hundred entries that read nothing.
    const Script m = script("11other_01m.js", "3");
    EXPECT_NE(m.text.find("var arFormat=[\"m018_0000\"];\r\nvar arSeq=[0,0];\r\nvar arParam=[200,299];"),
              std::string::npos);
    EXPECT_EQ(m.text.substr(m.text.size() - 9), "];\r\n//-->");
}

TEST_P(PageScriptTest, SelectedRowsOfARowDimension) {
    // Column 2 of row 205 alone is written. The expected columns 1 and 3 are read back through
    // field_export, so the test does not depend on what they hold.
    ASSERT_GT(field_import('w', 25, {205, 2}, "abc"), 0);
    const Script s = script("22x_04m.js", "205");
    EXPECT_EQ(s.text, "<!--\r\narVals=[ \"" + field_export('w', 25, {205, 1}) + "\",\"abc\",\"" +
                          field_export('w', 25, {205, 3}) + "\"];\r\n//-->");
    // Without a selection a row-selected descriptor ends the item.
    EXPECT_EQ(script("22x_04m.js").text, "<!--\r\narVals=[];\r\n//-->");
}

TEST_P(PageScriptTest, ACutScriptIsNeverServed) {
    // The sizes make the room run out at different places in the script; at each one the result
    // must be -1 with an empty text, not the part that fitted.
    for (int size : {25, 40, 100, 300}) {
        const Script s = script("02system_01m.js", "1", size);
        EXPECT_EQ(s.result, -1) << size;
        EXPECT_EQ(s.text, "") << size;
    }
    EXPECT_EQ(script("01hosyu_02m.js", nullptr, 30).result, -1);
}

TEST(PageFormatArrays, TheExample) {
    constexpr std::uint16_t ranges[] = {1, 8, 1, 16};
    const field_desc fd{"h0084_%02d_%02d", "", 1, 2, 2, {0, 1, 0, 0}, ranges};
    page_walk walk;
    walk.limit = 1000;
    ASSERT_EQ(page_format_arrays(fd, 0, walk), 0);
    EXPECT_EQ(walk.out, "var arFormat=[\"h0084_00\",\"_00\"];\r\nvar arSeq=[0,1,0];\r\nvar arParam=[1,8,1,16];\r\n\r\n");
    // The arFormat line alone takes 32 characters, so a limit of 30 fails on it and the output
    // must stay empty.
    page_walk small;
    small.limit = 30;
    EXPECT_EQ(page_format_arrays(fd, 0, small), -1);
    EXPECT_EQ(small.out, "");
}

// Callback for fielddesc_walk: arg points to the vector that receives the names in visiting order.
// It returns 0 for each name, and the tests rely on the walk then going on to the end.
int record_names(const char* format, const page_index& ix, void* arg) {
    static_cast<std::vector<std::string>*>(arg)->push_back(page_name_of(format, ix));
    return 0;
}

TEST(FieldDescWalk, RowsAndSelectors) {
    constexpr std::uint16_t ranges[] = {4, 4, 1, 2};
    // Repeat 0 marks the first dimension as selectable by the walk's context. Selectors 5 and 9
    // replace its own range 4-4 and run from 5 to 9; with nsel 4 the row of the first selector is
    // walked; without a context 4-4 applies. Nesting {1, 0} makes the second index run fastest,
    // where {0, 1} below makes the first one do so.
    const field_desc fd{"x%d_%d", "", 1, 2, 0, {1, 0, 0, 0}, ranges};
    std::vector<std::string> names;
    page_walk range;
    range.sel[0] = 5;
    range.sel[1] = 9;
    fielddesc_walk(fd, &range, record_names, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"x5_1", "x5_2", "x6_1", "x6_2", "x7_1", "x7_2", "x8_1", "x8_2",
                                               "x9_1", "x9_2"}));
    names.clear();
    page_walk four;
    four.nsel = 4;
    for (int k = 0; k < 4; ++k) four.sel[k] = static_cast<std::uint16_t>(k + 1);
    fielddesc_walk(fd, &four, record_names, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"x1_1", "x1_2"}));
    names.clear();
    fielddesc_walk(fd, nullptr, record_names, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"x4_1", "x4_2"}));

    // Rows multiply the sets without a context; the nesting orders the loops.
    constexpr std::uint16_t rows[] = {1, 2, 7, 8, 3, 3, 9, 9};
    const field_desc fr{"y%d_%d", "", 1, 2, 2, {0, 1, 0, 0}, rows};
    names.clear();
    fielddesc_walk(fr, nullptr, record_names, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"y1_7", "y2_7", "y1_8", "y2_8", "y3_9"}));
    const field_desc scalar{"z", "", 0, 0, 1, {0, 0, 0, 0}, {}};
    names.clear();
    fielddesc_walk(scalar, nullptr, record_names, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"z"}));
}

TEST_P(PageScriptTest, GetTextsKeyOnlyGetLines) {
    // An 's' in the name becomes '#', and the part after 'n' picks a value and drops out of the
    // key text. A wrong number of address parts, a wrong width, trailing letters or an unknown
    // programme give an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"h0030_101s_05", "*0030101#05#"}, {"h0070_1n2", "*00701#"}, {"h0002", "*0002#"},
        {"h0084_01_02", "*00840102#"},   {"h0002_5", ""},           {"h0070_12", ""},
        {"h0070_1_2", ""},                 {"h0070_1x", ""},          {"h0070_1n12", ""},
        {"h9999_1", ""}, {"h0030_101", ""}, {"h0030_101s_05s_1", ""},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(page_get_text(name), text) << name;
}

TEST_P(PageScriptTest, RequestLists) {
    // Joined up, h0002_7 would become *00027#, which sets programme 0002 instead of reading it;
    // comparing the reply before and after shows that this did not happen.
    const std::string before = reply_of("*0002#");
    const Script s = script("16tansyuku_00m.js", "h0070_1&m042_99&d000200&zz&h0002_7&d289999");
    EXPECT_EQ(s.text.substr(0, 25), "<!--\r\nvar 16tansyuku_=[ \"") << s.text;
    EXPECT_EQ(s.text, "<!--\r\nvar 16tansyuku_=[ \"00\",\"00\",\"00\",\"\",\"0\",\"\"];\r\n//-->");
    // For a request list the result counts the names answered, not the values: h0070_1 gives three
    // values and three more names give one each, so six values make 4.
    EXPECT_EQ(s.result, 4);
    // The crafted read keyed nothing.
    EXPECT_EQ(reply_of("*0002#"), before);
    // The opening takes 25 characters and the closing 10, so 30 is too small whatever the value
    // is.
    EXPECT_EQ(script("16tansyuku_00m.js", "m042_01", 30).result, -1);
}

VQ_ALL_MODEL_SIZES(PageScriptTest);

}  // namespace
