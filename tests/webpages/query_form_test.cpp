// Posted forms: the texts keyed for 'h' and 'c' fields, the key settings,
// the restriction and rejection numbers, and malformed forms.

#include "webpages/query_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/key_texts.h"
#include "datastore/number_lists.h"
#include "datastore/store_records.h"
#include "image/block_list.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// The texts keyed into terminal 1 and the reply each one gets.
std::vector<std::string> keyed;
std::string reply_line;  // empty: no reply (null)
bool forward = false;    // key into the engine and answer its line

const char* recorder(std::uint16_t terminal, const char* text) {
    keyed.emplace_back(text);
    if (forward) return key_input(terminal, text);
    static char line[41];
    if (reply_line.empty()) return nullptr;
    std::memset(line, ' ', sizeof line);
    std::memcpy(line, reply_line.data(), std::min(reply_line.size(), sizeof line));
    return line;
}

class QueryFormTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        keyed.clear();
        reply_line = "P";
        forward = false;
        previous_ = query_key_swap(recorder);
    }
    void TearDown() override { query_key_swap(previous_); }

    static std::uint32_t post(std::string form) { return SetDataFromQuery(form.data()); }

    QueryKeyFn previous_ = nullptr;
};

using Texts = std::vector<std::string>;

struct FormCase {
    const char* form;
    Texts keyed;
};

TEST_F(QueryFormTest, ProgrammeFieldsKeyTheirCommandTexts) {
    // 181: one value field of 1 to 2 digits; 0030: addresses of 3, 0-3 and 2
    // digits and a value of 3; 0070: an address of 1 and three values of 2.
    const FormCase cases[] = {
        {"h181=5", {"*1815#"}},
        {"h181=", {}},
        {"h181=1&h181=0", {"*1810#"}},
        {"h181=12&h181=3&h505=4", {"*1813#", "*5054#"}},
        {"h0030_101s_05=012", {"*003010110105012#"}},
        {"h181=%35", {"*1815#"}},
        {"h181=5*6", {"*1815#"}},     // cut at the first marker
        {"h181=123", {"*181123#"}},    // the maximum is the handler's to check
        {"h0001=7", {}},               // shorter than the field's minimum
        {"h0070_1n1=11&h0070_1n3=33&h0070_2n1=44&h0070_2n2=55&h0070_2n3=66", {"*00702445566#"}},
        {"h0070_1n3=33&h0070_1n1=11&h0070_1n2=22&h181=9", {"*00701112233#", "*1819#"}},
        {"x1=2&h181=7", {"*1817#"}},
        {"h18a=5&h181=6", {"*1816#"}},  // a letter in the name
        {"h0070_1n2=22&h0070_1n1=11", {}},  // a record with a missing value
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.form);
        keyed.clear();
        EXPECT_EQ(post(c.form), 0u);
        EXPECT_EQ(keyed, c.keyed);
    }
}

TEST_F(QueryFormTest, ProgrammeFieldsReachTheImage) {
    forward = true;
    post("h181=7&c=181*5.");
    ASSERT_EQ(keyed, (Texts{"*1817#", "*1815#"}));
    const char* line = key_input(1, "*181#");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(key_reply(line), "181=5c");
}

struct CommandCase {
    const char* form;
    Texts keyed;
    std::uint32_t result;
};

TEST_F(QueryFormTest, CommandListsKeyWholeLinesAndReportFailures) {
    // 0014: addresses of 3 and 0 to 3 digits, a value of 1 to 4; 0011 (bit 4
    // of its first byte): two values of 2, closed with "1#" too; 181: one
    // value of 1 to 2.
    const CommandCase cases[] = {
        {"c=0014*101_1-2.", {"*00141011#2#"}, 0},
        {"c=0014*101_1_2.181*5.", {"*1815#"}, 1},  // the last address must end with '-'
        {"c=0014*101-2.181*5.", {"*1815#"}, 1},    // the first address ended by '-'
        {"c=0014*10_1-2.181*5.", {"*1815#"}, 1},   // a field shorter than its minimum
        {"c=181*123.181*5.", {"*1815#"}, 1},       // longer than its maximum
        {"c=0011*12_34.", {"*00111234#1#"}, 0},
        {"c=181*5.0014*101_1_2.181*6.", {"*1815#", "*1816#"}, 2},
        {"c=0014@101_1_2.181*5.&h181=7", {}, 1},   // a failed '@' command ends the form
        {"c=0014%40101_1_2.181*5.", {}, 1},        // "%40" is '@'
        {"c=181@5.181*6.", {"*1815#", "*1816#"}, 0},
        {"c=181@5*6.181*7.", {}, 1},               // a second marker fails, and the first was '@'
        {"c=0003*5.181*6.", {"*1816#"}, 1},        // a programme without fields
        {"c=1811*5.181*6.", {"*1816#"}, 1},        // a number of four digits
        {"c=0014*101_1_2", {}, 1},                 // no '.' after a failure: the form ends
        {"c=181*5&h181=7", {"*1817#"}, 0},         // an unfinished command is dropped
        {"c=181*5.&c=181*6.181*7.", {"*1815#", "*1816#", "*1817#"}, 0},
        {"c=181*5._181*6.181*7.", {"*1815#", "*1817#"}, 2},  // a separator before the number
        {"c=181*%.181*6.", {"*1816#"}, 1},         // a broken escape
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.form);
        keyed.clear();
        EXPECT_EQ(post(c.form), c.result);
        EXPECT_EQ(keyed, c.keyed);
    }
}

TEST_F(QueryFormTest, CommandRepliesDecideSuccess) {
    const struct {
        const char* reply;
        std::uint32_t result;
    } cases[] = {{"P", 0}, {"1815P", 0}, {"P 12", 0}, {"12 P", 1}, {"1815", 1}, {"", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        reply_line = c.reply;
        EXPECT_EQ(post("c=181*5."), c.result);
    }
}

TEST_F(QueryFormTest, ResultBitsWrapAfterThirtyTwoCommands) {
    std::string form = "c=";
    for (int i = 0; i < 33; ++i) form += "181*5.";
    form += "181*123.";  // command 33
    EXPECT_EQ(post(form), 2u);
    EXPECT_EQ(keyed.size(), 33u);
}

TEST_F(QueryFormTest, LongCommandTextsFail) {
    std::string form = "c=181*" + std::string(57, '1') + ".181*5.";  // "*181" + 57 digits reaches 63
    EXPECT_EQ(post(form), 1u);
    EXPECT_EQ(keyed, Texts{"*1815#"});
}

TEST_F(QueryFormTest, ErrorListsAreResetByEveryForm) {
    g_nerrTelCnt = 3;
    g_errTelNum[5][1] = 7;
    post("x=1");
    EXPECT_EQ(g_nerrTelCnt, 0);
    EXPECT_EQ(g_errTelNum[5][1], 0);
}

std::string restriction(int entry) {
    T_HATSU_KISEI rec{};
    sys_hatsukisei_get(entry, &rec, 1);
    return rec.tel_no;
}
std::string rejection(int entry) {
    T_HATSU_KISEI rec{};
    sys_kyohi_get(entry, &rec, 1);
    return rec.tel_no;
}

TEST_F(QueryFormTest, RestrictionAndRejectionNumbers) {
    const std::string digits30 = "012345678901234567890123456789";
    post("m018_0001=" + digits30 + "&m014_0002=" + digits30);
    EXPECT_EQ(restriction(1), digits30.substr(0, 24));
    EXPECT_EQ(rejection(2), digits30.substr(0, 16));
    // Byte 24 would be the lead byte of a double-byte character: 23 bytes.
    post("m018_0001=" + std::string(23, '1') + "%82%A0");
    T_HATSU_KISEI rec{};
    sys_hatsukisei_get(1, &rec, 1);
    EXPECT_EQ(std::strlen(rec.tel_no), 23u);
    post("m018_0003=123&m014_0004=456");
    // Stray names, a broken escape and a value over 63 bytes change nothing.
    post("m018_-001=9&m048_0003=9&m018_003=9&m018_00030=9&m018_0003=1%2&m014_0004=" + std::string(70, '7'));
    EXPECT_EQ(restriction(3), "123");
    EXPECT_EQ(rejection(4), "456");
    post("m018_0003=&m014_0004=");  // an empty value clears the entry
    EXPECT_EQ(restriction(3), "");
    EXPECT_EQ(rejection(4), "");
}

struct Rendered {
    std::string disp, value;
    bool operator==(const Rendered&) const = default;
};
Rendered render(const char* key) {
    char disp[key_disp_size] = {}, value[key_value_size] = {};
    key_text_conv(key, disp, value);
    return {disp, value};
}

TEST_F(QueryFormTest, KeySettingsReadBack) {
    const struct {
        const char* form;
        const char* key;     // the key as key_text_conv names it
        const char* direct;  // the key-setting text the form stands for
    } cases[] = {
        {"i92_101_05n1=x&i92_101_05n2=B&i92_101_05n3=1F", "i92=101#05-", "i92=101#05-B,1F"},
        {"i92_101_07n2=B%2C21", "i92=101#07-", "i92=101#07-B,21"},  // no value 3: four characters
        {"i92_101_08n2=A&i92_101_08n3=", "i92=101#08-", "i92=101#08-A,"},
        {"i14_101_06_3n1=B_2E", "i14=101#06-3n", "i14=101#06-3nB_2E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        exec_icmd(c.direct, 0);
        const Rendered want = render(c.key);
        reset_image(0);
        const Rendered empty = render(c.key);
        post(c.form);
        EXPECT_EQ(render(c.key), want);
        if (std::string(c.direct).find('A') == std::string::npos) {
            EXPECT_NE(render(c.key), empty);
        }
    }
    // A nandemo key's value with four digits (a phone-book entry in use) is
    // applied whole, as the page shows it.
    pbook_rows[std::size_t{128} * 12] = 0x31;
    ASSERT_EQ(exec_icmd("i14=101#06-3n1_0012", 0), 1);
    const Rendered entry = render("i14=101#06-3n");
    EXPECT_EQ(entry.value, std::string("1,0012"));
    post("i14_101_06_3n2=B_00");
    ASSERT_NE(render("i14=101#06-3n"), entry);
    post("i14_101_06_3n2=1_0012");
    EXPECT_EQ(render("i14=101#06-3n"), entry);
    // An empty value 3 applies nothing.
    post("i92_101_05n1=x&i92_101_05n2=B&i92_101_05n3=1F");
    const Rendered set = render("i92=101#05-");
    post("i92_101_05n2=C&i92_101_05n3=");
    EXPECT_EQ(render("i92=101#05-"), set);
}

std::vector<std::uint8_t> image_bytes() {
    std::vector<std::uint8_t> all;
    for (std::uint8_t g = 0; g < data_group_count; ++g)
        for (const DataBlock& b : data_block_list(g)) all.insert(all.end(), b.addr, b.addr + b.size);
    return all;
}

TEST_F(QueryFormTest, MalformedFormsChangeNothing) {
    const std::string long_value(300, '5');
    const std::string forms[] = {
        "h181",
        "&&",
        "&&h181&&",
        "h18a=5",
        "h0070_1234567890123n1=1&h0070_1234567890123n2=2&h0070_1234567890123n3=3",
        "h181=5%",
        "h181=%",
        "h181=" + long_value,
        "c=181*5",
        "c=" + long_value,
        "c=181*" + long_value + ".",
        "c=%",
        "m018_0001=%",
        "m018_0001=" + long_value,
        "i92_101_05n2=B&i92_101_05n3=%",
        "i" + std::string(60, '9') + "=1&h181=5",
        "w010_001n3=%",
        "=&=&=",
        "%",
        "h=5",
        "hn=5",
        "h_s_s_s=5",
    };
    const std::vector<std::uint8_t> before = image_bytes();
    for (const std::string& f : forms) {
        SCOPED_TRACE(f.substr(0, 40));
        keyed.clear();
        post(f);
        EXPECT_TRUE(keyed.empty()) << keyed.front();
    }
    EXPECT_TRUE(image_bytes() == before);
}

TEST_F(QueryFormTest, UrlDecode) {
    const struct {
        const char* src;
        int size;
        const char* out;
    } cases[] = {
        {"a%41+b&c", 16, "aA b"}, {"12*3", 16, "12"}, {"", 16, ""}, {"%4", 16, ""}, {"%G1", 16, ""},
        {"1234", 5, "1234"},      {"12345", 5, ""},  {"123%41", 5, "123A"}, {"1234%41", 5, ""},
    };
    for (const auto& c : cases) {
        char dst[32];
        const int n = url_decode(c.src, dst, c.size, "%+*&");
        EXPECT_STREQ(dst, c.out) << c.src;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.out))) << c.src;
    }
}

TEST_F(QueryFormTest, ProgrammeLookupByNumber) {
    const struct {
        const char* text;
        const char* number;  // the record's number text; null: not found
    } cases[] = {
        {"0030", "0030"}, {"181", "181"}, {"363", "363"}, {"9183", "9183"}, {"9540", "9540"},
        {"9543", "9543"}, {"0003", "    "}, {"999", nullptr}, {"9700", nullptr}, {"x01", nullptr},
        {"018", nullptr}, {"", nullptr}, {"771", nullptr},  // the engine finds no record for 771
    };
    for (const auto& c : cases) {
        const std::uint16_t i = prog_index_of_code(c.text);
        if (c.number == nullptr) {
            EXPECT_EQ(i, prog_not_found) << c.text;
        } else {
            EXPECT_STREQ(prog_no_text[i], c.number) << c.text;
        }
    }
}

}  // namespace
