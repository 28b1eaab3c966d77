// The print and QR queries and the settings-text wrappers.

#include "datastore/print_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datastore/command_driver.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

class PrintQueries : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        sys_p0080[1] = 3;  // numbers beginning with '2': four digits
    }
};

TEST_F(PrintQueries, QrTexts) {
    ASSERT_NE(key_input(1, "*00821012101#"), nullptr);
    ASSERT_NE(key_input(1, "*94000192168001101#"), nullptr);
    char ext[qr_field_size], ip[qr_field_size], tcp[qr_field_size], push[qr_field_size], any[qr_field_size];
    getQRData(101, ext, ip, tcp, push, any);
    EXPECT_STREQ(ext, "2101");
    EXPECT_STREQ(ip, "192.168.001.101");
    EXPECT_STREQ(tcp, "00000");
    EXPECT_STREQ(push, "0");
    EXPECT_STREQ(any, "00000");
    char no[5] = "xxxx";
    EXPECT_EQ(getNaisenNo(101, no), no);
    EXPECT_STREQ(no, "2101");
    EXPECT_STREQ(getNaisenNo(102, no), "");  // no number: the 'c' at position 9
}

TEST_F(PrintQueries, CopiesStopAtTheEndMarkOrTheirLimit) {
    // A two-digit number: the reply's 'c' stands at position 11.
    sys_p0080[1] = 1;
    ASSERT_NE(key_input(1, "*008210121#"), nullptr);
    char ext[qr_field_size];
    getQRData(101, ext, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(ext, "21");
    // A refused line is read as it stands: "--P" and blanks, no 'c'.
    T_TERM_REC* rec = term_rec_of(1);
    char no[5];
    getNaisenNo(999, no);
    EXPECT_EQ(std::string(rec->prog_line, 3), "--P");
    EXPECT_EQ(std::strlen(no), 4u);
}

std::string provided_text;
int applied = 0;
std::string last_name, last_text;

const WdataProvider test_provider{
    [](std::string_view names) { return std::string(names) + provided_text; },
    [](std::string_view name, std::string_view text) {
        last_name = name;
        last_text = text;
        return ++applied;
    },
};

TEST(Wdata, ProviderTextIsCutAtFFAndWithoutOneTheTextStays) {
    ASSERT_EQ(wdata_install(nullptr), nullptr);
    std::string text = "before";
    getWdata("w010", text);
    EXPECT_EQ(text, "before");
    EXPECT_EQ(setWdata("w010", "x"), 0);

    EXPECT_EQ(wdata_install(&test_provider), nullptr);
    provided_text = std::string("<x>\r\n\xFF") + "rest";
    getWdata("w010", text);
    EXPECT_EQ(text, "w010<x>\r\n");  // nothing after the 0xFF, no NUL added
    provided_text = std::string("a\0b", 3);
    getWdata("", text);
    EXPECT_EQ(text, std::string("a\0b", 3));
    EXPECT_EQ(setWdata("w002", "body"), 1);
    EXPECT_EQ(last_name, "w002");
    EXPECT_EQ(last_text, "body");
    EXPECT_EQ(wdata_install(nullptr), &test_provider);
}

}  // namespace
