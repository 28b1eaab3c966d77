// The restriction and rejection list text and the user block of a setting
// file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "datastore/data_files.h"
#include "datastore/number_lists.h"
#include "datastore/user_header.h"
#include "files/list_text.h"
#include "platform/cp932.h"
#include "tests/datastore/file_bytes.h"
#include "tests/files/user_info_guard.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// Type 7 reads the restriction list and any other value the rejection list. The zeroed record
// supplies the end of the string.
std::string number_of(int SetFileType, int entry) {
    T_HATSU_KISEI rec{};
    if (SetFileType == 7) sys_hatsukisei_get(entry, &rec, 1);
    else sys_kyohi_get(entry, &rec, 1);
    return rec.tel_no;
}

// Digits beyond the field are dropped and the last byte stays zero, so the stored number is always
// terminated.
void set_number(int SetFileType, int entry, const char* digits) {
    T_HATSU_KISEI rec{};
    std::memcpy(rec.tel_no, digits, std::min(std::strlen(digits), sizeof rec.tel_no - 1));
    if (SetFileType == 7) sys_hatsukisei_set(entry, &rec, 1);
    else sys_kyohi_set(entry, &rec, 1);
}

// Starts each test with known user data: a 40-byte company field holding CORP and an empty memo.
// The header text is built from these globals, so they must be set before user_header_line is
// called.
class ListTextTest : public ImageTest {
protected:
    UserInfoGuard user_info_;
    void SetUp() override {
        ImageTest::SetUp();
        corp_length = 40;
        std::memset(corp_data, 0, sizeof corp_data);
        std::memcpy(corp_data, "CORP", 4);
        std::memset(memo_data, 0, sizeof memo_data);
    }
    fs::path file() const { return work_.path() / "list.txt"; }
};

TEST_F(ListTextTest, EmptyListIsHeaderColumnLineAndTenThousandRows) {
    ASSERT_EQ(write_hatsu_list(7, file()), 1);
    const std::string text = slurp(file());
    const std::string column = utf8_to_cp932("項番,電話番号").text + "\r\n";
    // Later checks cut the text at the header length, so a wrong header ends the test here.
    ASSERT_EQ(text.substr(0, user_header_len), user_header_line().substr(0, user_header_len));
    EXPECT_EQ(text.substr(user_header_len, column.size()), column);
    std::string rows;
    char line[16];
    for (int n = 0; n < 10000; ++n) {
        std::snprintf(line, sizeof line, "%04d,,\r\n", n);
        rows += line;
    }
    EXPECT_EQ(text.substr(user_header_len + column.size()), rows);
    // blocker is a plain file, so no file can be created beneath it and the write must report 0.
    spit(work_.path() / "blocker", "x");
    EXPECT_EQ(write_hatsu_list(7, work_.path() / "blocker" / "list.txt"), 0);
}

TEST_F(ListTextTest, WrittenListReadsBack) {
    set_number(7, 0, "012345678901234567890123");
    set_number(7, 9999, "5");
    set_number(0, 42, "0312345678");
    ASSERT_EQ(write_hatsu_list(7, work_.path() / "r.txt"), 1);
    ASSERT_EQ(write_hatsu_list(0, work_.path() / "k.txt"), 1);
    // Empties both lists, so the numbers checked below can only come from the two files.
    reset_image(0);
    ASSERT_EQ(read_hatsu_list(7, work_.path() / "r.txt"), 1);
    ASSERT_EQ(read_hatsu_list(0, work_.path() / "k.txt"), 1);
    EXPECT_EQ(number_of(7, 0), "012345678901234567890123");
    EXPECT_EQ(number_of(7, 9999), "5");
    EXPECT_EQ(number_of(0, 42), "0312345678");
    EXPECT_EQ(std::string(corp_data, 4), "CORP");
}

TEST_F(ListTextTest, ReaderCases) {
    const std::string header = user_header_line();
    const std::string column = utf8_to_cp932("項番,電話番号").text + "\r\n";
    // A header whose memo holds a line break: the rows start 208 bytes in.
    std::memcpy(memo_data, "A\r\nB", 4);
    // Built while the memo holds the line break. The memo is cleared right after, so that the user
    // data is plain again before the cases run.
    const std::string broken = user_header_line();
    std::memset(memo_data, 0, sizeof memo_data);
    // The rows start at a fixed distance into the file when it has a header, and at its first byte
    // when it has none. Hyphens and blanks are dropped, so 03-1234 5678 becomes 0312345678.
    // Seventeen digits are cut to 16 in the rejection list and 25 to 24 in the restriction list.
    // An entry must be four digits: 007 and 00a8 are skipped.
    const struct {
        const char* what;
        int type;
        std::string file;
        int entry;
        const char* want;
    } cases[] = {
        {"header-less", 7, "0001,111,\r\n", 1, "111"},
        {"LF lines", 7, header + column + "0001,111,\n0002,222,\n", 2, "222"},
        {"hyphens and blanks", 7, header + column + "0003,03-1234 5678,\r\n", 3, "0312345678"},
        {"rejection cut to 16", 0, header + column + "0004,12345678901234567,\r\n", 4, "1234567890123456"},
        {"restriction keeps 24", 7, header + column + "0004,1234567890123456789012345,\r\n", 4,
         "123456789012345678901234"},
        {"empty entry", 7, header + column + "0005,\r\n", 5, ""},
        {"no second field", 7, header + column + "0005\r\n", 5, ""},
        {"header-less from 2000", 7, "2000,200,\r\n2001,201,\r\n", 2000, "200"},
        {"memo with a line break", 7, broken + column + "0006,6,\r\n", 6, "6"},
        {"bad entry skipped", 7, header + column + "007,7,\r\n00a8,8,\r\n", 7, "77"},
    };
    for (const auto& c : cases) {
        reset_image(0);
        // Entry 5 must be cleared by a row without a number, and entry 7 must keep its 77 when the
        // row is skipped. Without these values, both results would look like an untouched list.
        set_number(c.type, 5, "55");
        set_number(c.type, 7, "77");
        spit(file(), c.file);
        ASSERT_EQ(read_hatsu_list(c.type, file()), 1) << c.what;
        EXPECT_EQ(number_of(c.type, c.entry), c.want) << c.what;
    }
    EXPECT_EQ(read_hatsu_list(7, work_.path() / "missing.txt"), 0);
}

TEST_F(ListTextTest, OlderHeaderAndPresetLayout) {
    corp_length = 24;
    std::string old = user_header_line();
    // The company field starts at byte 13. Taking 16 of its 40 bytes out after the first 24 turns
    // the 208-byte header into the 192-byte one.
    old.erase(13 + 24, 16);  // the 24-byte company field: 192 bytes
    ASSERT_EQ(old.size(), 192u);
    spit(file(), old + utf8_to_cp932("項番,電話番号").text + "\r\n0000,12,\r\n");
    ASSERT_EQ(read_hatsu_list(7, file()), 1);
    EXPECT_EQ(number_of(7, 0), "12");
    // The company name read from the file is filled up with blanks, where SetUp had put zeros.
    EXPECT_EQ(std::string(corp_data, 8), "CORP    ");
    // The preset reads the same file with the 208-byte layout.
    corp_length = 24;
    spit(file(), user_header_line() + "0001,13,\r\n");
    ASSERT_EQ(read_hatsu_list(7, file(), true), 1);
    EXPECT_EQ(corp_length, 40);
    EXPECT_EQ(number_of(7, 1), "13");
}

TEST_F(ListTextTest, UserBlockSetsLayoutAndFields) {
    std::string line = user_header_line();
    // Drops the CR LF at the end of the 208 bytes, since the block below adds its own line ends.
    line.resize(206);
    // This zero lies inside the company field, just behind CORP, and must come back as a blank.
    line[13 + 5] = '\0';
    // The header is spread over two lines to show that lines are gathered, with their breaks,
    // until the closing tag. The first line is taken off before the call, because reading starts
    // behind the opening line.
    std::istringstream in("<m066>\n" + line.substr(0, 120) + "\r\n" + line.substr(120) + "\r\n</USER>\r\nrest\n");
    std::string first;
    std::getline(in, first);
    const std::string text = read_user_block(in);
    EXPECT_EQ(text, line.substr(0, 120) + "\r\n" + line.substr(120) + "\r\n");
    EXPECT_EQ(corp_length, 40);
    EXPECT_EQ(std::string(corp_data, 6), "CORP  ");
    std::string rest;
    std::getline(in, rest);
    // The closing tag line has been consumed, so the caller can go on reading at the data.
    EXPECT_EQ(rest, "rest");

    std::string old = user_header_line();
    old.erase(13 + 24, 16);
    // 192 bytes less the line end leaves 190, from which the 24-byte layout is recognised. The
    // company field is still filled to 40 bytes: CORP and 36 blanks.
    old.resize(190);
    std::istringstream in_old(old + "\n</USER>\n");
    read_user_block(in_old);
    EXPECT_EQ(corp_length, 24);
    EXPECT_EQ(std::string(corp_data, 40), "CORP" + std::string(36, ' '));
}

}  // namespace
