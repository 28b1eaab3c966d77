// The command lists as transfer files and as the data setting content,
// from the generated lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "datastore/print_queries.h"
#include "datastore/text_rows.h"
#include "datastore/user_header.h"
#include "files/data_convert.h"
#include "tests/files/xml_checks.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// Renders the generated command lists in both output forms, many small transfer files and one data
// setting file, and checks names, record counts and block order for each model size. The lists
// come from the list folder, while the settings blocks come from a provider that is replaced by a
// fake, so their content is known. The converter keeps copies of some blocks in static members
// between calls: earlier lists fill them, and the web files of list 26 use them up. The provider
// and the list folder are global as well, so the fixture puts them back after each test.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text that ends in CR LF leaves an empty last piece, which is dropped so that the size equals the
// number of lines. A last line without a line end is kept.
std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    CDataConvert::StringToken(lines, text, "\r\n");
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// A settings text per block: w025 runs over numbered lines so that it splits
// at every boundary of each size.
std::string fake_text(std::string_view names) {
    const std::string tag(names);
    std::string text = "<" + tag + ">\r\n";
    if (tag == "w025") {
        // This gives 101 to 199, 201 to 299 and so on up to 901 to 999, 891 lines in all; the even
        // hundreds do not occur.
        for (int h = 1; h <= 9; ++h)
            for (int n = 1; n <= 99; ++n) text += std::to_string(h * 100 + n) + "@1,\r\n";
    } else {
        text += "001@" + tag + ",\r\n";
    }
    return text + "</" + tag + ">\r\n";
}
// Reports success without applying anything, since these tests only write files.
int fake_apply(std::string_view, std::string_view) { return 1; }
const WdataProvider fake_provider{fake_text, fake_apply};

// Installing a provider returns the one it replaces, which is kept and installed again on
// destruction, so the fake does not leak into other tests even when an assertion ends one early.
class ScopedProvider {
public:
    ScopedProvider() : previous_(wdata_install(&fake_provider)) {}
    ~ScopedProvider() { wdata_install(previous_); }

private:
    const WdataProvider* previous_;
};

std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

class CmdListFiles : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // A static member of the converter, set to a known start because a value from an earlier
        // test would carry over.
        CDataConvert::n080 = 0;
        out_ = work_.path() / "out";
        fs::create_directories(out_);
    }
    // Two of the tests point the list folder at a place inside their work folder; the next test
    // must not inherit that.
    void TearDown() override { cmd_list_folder_set({}); }
    fs::path out_;
    // As a member it is in place before SetUp runs and is removed only after TearDown.
    ScopedProvider provider_;
};
VQ_ALL_MODEL_SIZES(CmdListFiles);

TEST_P(CmdListFiles, EveryListMakesWellFormedFilesSplitWhereTheUnitExpects) {
    // The lists are converted in ascending order into one folder. List 26 has to come last, as it
    // writes the blocks copied while the earlier lists were converted; without them the third web
    // file is an empty root.
    const std::uint8_t size = GetParam();
    // The small model's data ends in list 24: list 25 renders empty.
    for (int list = 0; list <= 26; ++list)
        ASSERT_EQ(CDataConvert::ConvCmdtoXML(list, out_, 0), list == 25 && size == 0 ? 0 : 1) << list;
    const std::set<std::string> names = files_in(out_);
    for (const std::string& n : names) expect_well_formed(out_ / n);
    // The first files, every split of the tables for the size, the two
    // further files of 9183, the web files and the w025 files: 60, 122 and
    // 167 by size.
    const std::size_t file_counts[] = {60, 122, 167};
    EXPECT_EQ(names.size(), file_counts[size]);
    for (int list = 0; list <= 26; ++list)
        EXPECT_EQ(names.contains(cmd_list_first_file(list, size)), list != 25 || size != 0) << list;
    for (const char* n : {"vorn-9183-1.txt", "vorn-9183-2.txt", "vorn-9183-3.txt", "vorn-9183-4.txt",
                          "vorn-9184.txt", "vorn-web2.txt", "vorn-web3.txt", "vorn-9541-6.txt"})
        EXPECT_TRUE(names.contains(n)) << n;
    EXPECT_EQ(names.contains("vorn-0031.txt"), size != 0);
    EXPECT_EQ(names.contains("vorn-0070-5.txt"), size == 2);

    // Groups 25 to 48 of 9183 cleared in a file of their own.
    const std::vector<std::string> g = crlf_lines(read_all(out_ / "vorn-9183-2.txt"));
    // Two opening and two closing lines enclose 24 groups of 100 members. The first record is
    // therefore g[2] and the last one is third from the end.
    ASSERT_EQ(g.size(), 2u + 2u + 2400u);
    EXPECT_EQ(g[2], "25_001@0000@,");
    EXPECT_EQ(g[g.size() - 3], "48_100@0000@,");

    // The clear records of 0082 before the block of 0081; 830 after 831.
    const std::string list1 = read_all(out_ / "vorn-0070-1.txt") + read_all(out_ / "vorn-0070-2.txt");
    const std::size_t h82 = list1.find("<h0082>\r\n001@");
    ASSERT_NE(h82, std::string::npos);
    EXPECT_LT(h82, list1.find("<h0081>"));
    std::string all800;
    // The set is sorted, so the files are joined in the order of their names.
    for (const std::string& n : names)
        if (n.starts_with("vorn-8")) all800 += read_all(out_ / n);
    EXPECT_LT(all800.find("</h831>"), all800.find("<h830>"));

    // The six copied blocks in the third web file, emptied afterwards.
    const std::string web3 = read_all(out_ / "vorn-web3.txt");
    std::size_t at = 0;
    for (const char* h : {"<h0084>", "<h0085>", "<h280>", "<h323>", "<h9227>", "<h9481>"}) {
        const std::size_t pos = web3.find(h);
        ASSERT_NE(pos, std::string::npos) << h;
        // Each block must start no earlier than the one before it, which fixes the order of the
        // six as well as their presence.
        EXPECT_GE(pos, at);
        at = pos;
    }
    EXPECT_TRUE(CDataConvert::m_str084_dl.empty());
    EXPECT_NE(read_all(out_ / "vorn-web2.txt").find("<w023>"), std::string::npos);

    // The numbered w025 lines fill 1, 7 or 9 files by size, and a file starting at 401 exists only
    // on the largest.
    const std::size_t w025_counts[] = {1, 7, 9};
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("w025-"); }),
              static_cast<std::ptrdiff_t>(w025_counts[size]));
    EXPECT_EQ(names.contains("w025-401.txt"), size == 2);
}

TEST_P(CmdListFiles, AListThatRendersEmptyMakesNoFile) {
    // The folder does not exist, so the list has no rows. The converter then returns 0 and leaves
    // no file behind, not even one with an empty root.
    cmd_list_folder_set(work_.path() / "no-lists");
    EXPECT_EQ(CDataConvert::ConvCmdtoXML(3, out_, 0), 0);
    EXPECT_TRUE(files_in(out_).empty());
    // The web files do not depend on the lists; before them the copies are
    // empty.
    EXPECT_EQ(CDataConvert::ConvCmdtoXML(26, out_, 0), 1);
    EXPECT_EQ(read_all(out_ / "vorn-web3.txt"), "<root>\r\n</root>\r\n");
}

std::tm fixed_clock() {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is December and the header shows
    // 20261218 and 202612180507.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 18;
    t.tm_hour = 5;
    t.tm_min = 7;
    return t;
}

TEST_P(CmdListFiles, DataSettingFileHoldsEveryListAndTheTrailer) {
    const fs::path file = out_ / "data.qvd1";
    const std::tm clock = fixed_clock();
    ASSERT_EQ(CDataConvert::ConvCmdtoXML_2(file, &clock), 1);
    const std::string text = read_all(file);
    // User information that is not set is written as blanks in its full width, so the header keeps
    // its length and can be compared byte for byte.
    const std::string header =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<CHECK>\r\n20261218\r\n</CHECK>\r\n<USER>\r\n"
        "202612180507," +
        std::string(40, ' ') + "," + std::string(24, ' ') + "," + std::string(22, ' ') + "  ," +
        std::string(24, ' ') + "," + std::string(72, ' ') + ",    \r\n</USER>\r\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_TRUE(text.ends_with("</m017>\r\n</root>"));
    expect_well_formed(file, false);

    const std::vector<std::string> lines = crlf_lines(text);
    // Counts the lines strictly between the two tags. A missing opening tag gives -1, which tells
    // it apart from an empty block with 0.
    const auto count_between = [&](const std::string& open, const std::string& close) {
        const auto b = std::find(lines.begin(), lines.end(), open);
        const auto e = std::find(b, lines.end(), close);
        return b == lines.end() ? -1 : static_cast<int>(e - b - 1);
    };
    EXPECT_EQ(count_between("<m092>", "</m092>"), 300);
    EXPECT_EQ(count_between("<m048>", "</m048>"), 48);
    EXPECT_EQ(count_between("<m017>", "</m017>"), 4800);
    // 0084 and 9481 are among the six blocks copied for the third web file. With everything in one
    // file they appear twice, in their own list and as the copy.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<h0084>"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<h9481>"), 2);
    // Here w025 stays one block, whereas the transfer files split it on the larger sizes.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<w025>"), 1);
    // Lists 9, 11 and 14 continue the blocks of 8, 10 and 13.
    for (const char* h : {"<h312>", "<h313>", "<h366>"}) EXPECT_EQ(std::count(lines.begin(), lines.end(), h), 1) << h;
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "<h9183>") != lines.end());
    // The transfer copies are left as they were.
    EXPECT_TRUE(CDataConvert::m_str084_dl.empty());
}

TEST_P(CmdListFiles, DataSettingFileFailsWhenAListIsMissing) {
    const fs::path lists = work_.path() / "lists";
    fs::create_directories(lists);
    // Only the first five modes get their list file, so the conversion finds some lists and must
    // still fail as a whole at a missing one.
    for (std::uint32_t mode = cmd_mode_first; mode < cmd_mode_first + 5; ++mode) {
        const std::string name = cmd_list_name(false, mode, cmd_size_letter());
        fs::copy_file(cmd_list_folder() / name, lists / name);
    }
    cmd_list_folder_set(lists);
    EXPECT_EQ(CDataConvert::ConvCmdtoXML_2(out_ / "data.qvd1"), 0);
}

}  // namespace

namespace {

TEST(SettingFileHeader, UserInformationCannotBreakTheElements) {
    ScopedWorkFolder work;
    // The six bytes are five characters and the terminator. '&' and '<' each become one blank, so
    // the name keeps its length and 5 + 35 blanks fill the 40-character field.
    std::memcpy(corp_data, "A&B<C", 6);
    const std::tm clock = fixed_clock();
    const std::string header = setting_file_header(clock);
    // The user data is global and would show up in the headers of later tests, so it is cleared as
    // soon as the header is built.
    std::memset(corp_data, 0, sizeof corp_data);
    EXPECT_NE(header.find("202612180507,A B C" + std::string(35, ' ') + ","), std::string::npos);
    EXPECT_EQ(header.find('&'), std::string::npos);
}

}  // namespace
