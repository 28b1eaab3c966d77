// The older page path: the template filler, the form converter, the
// programme-line formatters and the key-string functions.

#include "webpages/page_fill.h"

#include <gtest/gtest.h>

#include <string>

#include "datastore/command_driver.h"
#include "tests/support/image_fixture.h"
#include "webpages/query_form.h"

namespace {

// Checks text in and text out of the older page functions, once per model size, on the image the
// fixture sets up. The expected 101, 0 and 00 are values read from that image, so a changed
// default shows up here as a text difference.
class PageFillTest : public FactoryImageSizeTest {};

TEST_P(PageFillTest, TemplateControlsGetTheirValues) {
    const std::string html =
        "<html><!-- <input type=\"text\" name=\"h0002\"> -->"
        "<input type=\"text\" name=\"h0001_1\">"
        "<input type=radio name=\"h0002\" value=\"0\"><input type=radio name=\"h0002\" value=\"1\">"
        "<select name=\"h0070_1n2\"><option value=\"01\">a<option value=\"00\">b</select>"
        "<input type=\"submit\" value=\"OK\"></html>";
    std::string out;
    MakeHtmlFile(html, out);
    // The control inside the HTML comment and the nameless submit button must come back unchanged;
    // the radio button and the option are marked by comparing their value with the stored one.
    EXPECT_EQ(out,
              "<html><!-- <input type=\"text\" name=\"h0002\"> -->"
              "<input type=\"text\" name=\"h0001_1\" value=\"101\">"
              "<input type=radio name=\"h0002\" value=\"0\" checked ><input type=radio name=\"h0002\" value=\"1\">"
              "<select name=\"h0070_1n2\"><option value=\"01\">a<option value=\"00\" selected >b</select>"
              "<input type=\"submit\" value=\"OK\"></html>");
    // The commented-out tag is skipped: "a" takes position 0 and the comment 1 to 12, so the tag
    // starts at 13.
    const html_tag t = html_next_tag("a<!-- <b> --><c d='1'>", 0);
    EXPECT_EQ(t.start, 13u);
    EXPECT_EQ(html_attribute("<c d='1' e=x>", "E"), "x");
}

TEST_P(PageFillTest, FormsAndKeyStrings) {
    // The second pair holds a malformed percent escape and must not disturb the 1 stored by the
    // first.
    ConvFormToCmd("h0002=1&h0002=%zz");
    EXPECT_EQ(key_string_value("*0002#"), "1");
    EXPECT_EQ(key_string_values("*00701#"), (std::vector<std::string>{"00", "00", "00"}));
    EXPECT_EQ(key_string_values("*9999#"), std::vector<std::string>{});
}

TEST_P(PageFillTest, ProgrammeLineFormatters) {
    const std::uint16_t p0070 = prog_index_of_code("0070");
    EXPECT_EQ(prog_value_format(p0070, 'd', false), "%02d#%02d#%02d#");
    EXPECT_EQ(prog_value_format(prog_index_of_code("0014"), 's', true), "%-4.4s#");
    const std::vector<std::string> v = {"1", "2", "33"};
    // Values are padded to the line's format and the first follows the address directly: 0070, 1,
    // 01#.
    EXPECT_EQ(prog_command_text(p0070, "1", v), "*0070101#02#33#");
    EXPECT_EQ(prog_command_text(p0070, "1", std::vector<std::string>{"123"}), "");
    EXPECT_EQ(prog_value_scan("a,b,,c", 3), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(format_conversion_count("h%03d_%%_%dn%d"), 3);
}

VQ_ALL_MODEL_SIZES(PageFillTest);

}  // namespace
