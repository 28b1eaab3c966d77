// The web and app command prints: the word forms of the value lines, the
// decoding of the settings text, and the pages of kinds 6 and 7 over a
// settings text of the test's own.

#include <map>

#include "datastore/print_queries.h"
#include "print/print_wr_dlg.h"
#include "print/web_commands.h"
#include "tests/print/print_fixture.h"

namespace {

using namespace print_test;

// Each case is one stored line of a command and the words printed for it. Fields parted by '@'
// come out parted by ',', and codes become words where the command has them: for w001, 1@3 gives
// LAN2 and 100Mbps 半二重. A code without words, such as 9, empties the whole line, while a letter
// there reads as 自動. For w010 the fields after the fourth are left out, so neither the digest nor
// the password is printed.
TEST(WebCommandWords, ValueLinesAsPrinted) {
    struct Case {
        const char* com;
        const char* line;
        const char* printed;  // UTF-8
    };
    const Case cases[] = {
        {"w001", "1@3", "LAN2,100Mbps 半二重"},
        {"w001", "1@5,", "LAN2,1Gbps 全二重"},  // the record's closing ',' is not the code
        {"w001", "1@x", "LAN2,自動"},
        {"w001", "1@9", ""},
        {"w002", "1@7", ""},
        {"w002", "1@1", "IPｱﾄﾞﾚｽ+UPnP"},
        {"w006", "0", "なし"},
        {"w009", "@1@2,", ",1,2"},
        {"w010", "001@2001@x@ID01@y@PW", "001,2001,x,ID01"},
        {"w010", "001@2001@x@ID01@digest@secret,", "001,2001,x,ID01"},
        {"w010", "002@@z@@d@p,", "002,z"},
        {"w029", "a@b,,", "a,b,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::shown_text(ConvWcomData(c.com, c.line)), c.printed) << c.com << " " << c.line;
}

// An escape such as &#60; takes five bytes in the settings text but one on paper, so cutting first
// would shorten the line too much or split an escape. A backslash with f becomes a comma, a
// doubled backslash becomes one, and an & without a number stays as it is.
TEST(WebCommandWords, EscapesAreDecodedBeforeTheCut) {
    EXPECT_EQ(web_value_decoded("&#60;a&#62;,b\\fc,&#34;x&#34;"), "<a>,b,c,\"x\"");
    EXPECT_EQ(web_value_decoded("a\\\\b,,c"), "a\\b,,c");
    EXPECT_EQ(web_value_decoded("&x;"), "&x;");
}

// A settings text of the test's own behind getWdata.
std::map<std::string, std::string, std::less<>>& blocks() {
    // Shared by all tests of the process, which is why SetUp clears it. The transparent
    // std::less<> in the type lets find() take a string_view without building a string.
    static std::map<std::string, std::string, std::less<>> b;
    return b;
}
// A command without a block gives an empty text, so a test sets only the blocks it wants to see
// printed.
std::string block_text(std::string_view name) {
    const auto it = blocks().find(name);
    return it == blocks().end() ? std::string() : it->second;
}
int block_apply(std::string_view, std::string_view) { return 0; }
// Installed by address, so it is kept at namespace scope where it outlives the tests.
const WdataProvider provider{block_text, block_apply};

class WebPrint : public PrintSizeTest {
protected:
    void SetUp() override {
        PrintSizeTest::SetUp();
        blocks().clear();
        before_ = wdata_install(&provider);
    }
    // Puts the earlier provider back, so that later tests do not read this file's blocks.
    void TearDown() override { wdata_install(before_); }

    // Wraps the lines in an opening and a closing tag, all ended by CR LF. Setting a name again
    // replaces its block.
    static void set_block(const std::string& name, const std::vector<std::string>& lines) {
        std::string text = "<" + name + ">\r\n";
        for (const std::string& l : lines) text += l + "\r\n";
        blocks()[name] = text + "</" + name + ">\r\n";
    }
    const std::vector<wr::Page>& print(int kind) {
        dlg_ = std::make_unique<CPrintWRDlg>();
        dlg_->SetPrintKind(kind);
        EXPECT_TRUE(dlg_->Create());
        return preview(*dlg_);
    }
    const WdataProvider* before_ = nullptr;
    std::unique_ptr<CPrintWRDlg> dlg_;
};

TEST_P(WebPrint, CommandsInOrderOnPagesLabelledWithTheirNumberAndTotal) {
    set_block("w002", {"1@1,"});
    std::vector<std::string> lines;
    for (int i = 0; i < 160; ++i) lines.push_back("1@" + std::to_string(i) + "@&#60;x&#62;,");
    set_block("w009", lines);
    set_block("w001", {"", "1@3"});  // an empty line takes no slot
    // With its prefix the printed line would be 34 bytes long. The first 28 are *W004= (6), 1, (2)
    // and the twenty letters a to t.
    set_block("w004", {"1@abcdefghijklmnopqrstuvwxyz,"});

    const auto& pages = print(6);
    ASSERT_EQ(pages.size(), 2u);
    const wr::Page& p = pages[0];
    EXPECT_EQ(fw::shown_text(p.text("TitleMain")), "Web設定/アプリ専用コマンド");
    EXPECT_EQ(fw::shown_text(p.text("PageNO")), "page 01／02");
    EXPECT_EQ(fw::shown_text(pages[1].text("PageNO")), "page 02／02");
    EXPECT_EQ(fw::shown_text(p.text("ComTitle4")), " コマンド ");
    EXPECT_EQ(fw::shown_text(p.text("Com1")), "*W001=LAN2,100Mbps 半二重");
    EXPECT_EQ(fw::shown_text(p.text("Com2")), "*W002=IPｱﾄﾞﾚｽ+UPnP");
    // Cut to 28 bytes.
    EXPECT_EQ(p.text("Com3"), "*W004=1,abcdefghijklmnopqrst");
    EXPECT_EQ(p.text("Com4"), "*W009=1,0,<x>");
    EXPECT_EQ(p.field("Com4")->size_pt, 9);
    EXPECT_EQ(pages[1].text("Com1"), "*W009=1,157,<x>");
    EXPECT_EQ(pages[1].text("Com3"), "*W009=1,159,<x>");
    EXPECT_EQ(pages[1].text("Com4"), "");
}

TEST_P(WebPrint, LinkCommandsAreCutAtFortyNineBytesOnWholeCharacters) {
    const std::string kanji = fw::sjis("漢");
    // Both lines come to 50 bytes with the six of *W011=. The first loses one letter; the second
    // loses its two-byte character whole and ends at 48 bytes.
    set_block("w011", {std::string(50 - 6, 'a') + ",", std::string(42, 'b') + kanji + ","});
    set_block("w010", {"001@2001@x@ID01@digest@secret,"});
    const auto& pages = print(7);
    ASSERT_EQ(pages.size(), 1u);
    const wr::Page& p = pages[0];
    // The total in the label follows the model size and not the pages made: three lines fill one
    // page, yet it reads 02, 08 or 11.
    const int totals[] = {2, 8, 11};
    char label[32];
    std::snprintf(label, sizeof label, "page 01／%02d", totals[GetParam()]);
    EXPECT_EQ(fw::shown_text(p.text("PageNO")), label);
    EXPECT_EQ(fw::shown_text(p.text("TitleMain")), "携帯ブラウザ連携");
    EXPECT_EQ(fw::shown_text(p.text("ComTitle")), " コマンド ");
    EXPECT_EQ(p.text("Com01"), "*W011=" + std::string(43, 'a'));                // 50 bytes cut to 49
    EXPECT_EQ(p.text("Com02"), "*W011=" + std::string(42, 'b'));                // the character would end at 50
    EXPECT_EQ(p.text("Com03"), "*W010=001,2001,x,ID01");
    EXPECT_EQ(p.text("Com04"), "");
}
VQ_ALL_MODEL_SIZES(WebPrint);

}  // namespace
