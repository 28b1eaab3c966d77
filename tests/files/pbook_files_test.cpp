// The phone book and the extension directory as transfer files and setting
// files, and their readers.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/csv_files.h"
#include "datastore/data_files.h"
#include "datastore/model_size.h"
#include "files/data_convert.h"
#include "files/xml_access.h"
#include "platform/cp932.h"
#include "tests/datastore/file_bytes.h"
#include "tests/files/user_info_guard.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// A CR stays on its line, and a text ending in LF gives an empty last element. A text without any
// LF gives no lines at all, because the splitter then returns nothing.
std::vector<std::string> lf_lines(const std::string& text) {
    std::vector<std::string> lines;
    CDataConvert::StringToken(lines, text, "\n");
    return lines;
}

// Counts matches that do not overlap, as the search goes on behind each hit. The searched text
// must not be empty, or the position would never advance.
int count_of(const std::string& text, std::string_view what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Runs each test once per model size. The writers take their folder and file name from globals, so
// SetUp points them at the work folder before a test calls one.
class PbookFilesTest : public FactoryImageSizeTest {
protected:
    UserInfoGuard user_info_;
    void SetUp() override {
        FactoryImageSizeTest::SetUp();
        path01 = work_.path();
        corp_length = 40;
    }
    fs::path at(const char* name) const { return work_.path() / name; }
    // An intermediate phone-book text of the given record lines.
    fs::path systan_input(const std::string& rows) const {
        spit(at("sys-tan.txt"), user_header_line() + csv_column_line(1) + "\r\n" + rows);
        return at("sys-tan.txt");
    }
    // Kind 1 writes the phone book and kind 5 the directory. The name must be set before the call.
    // EXPECT is used because ASSERT does not compile in a function that returns a value.
    fs::path store_file(int kind, const char* name) {
        pFilename0 = name;
        EXPECT_EQ(all_file(kind), all_file_ok);
        return at(name);
    }
};
VQ_ALL_MODEL_SIZES(PbookFilesTest);

// The extension is the fourteenth field; the others are constant apart from the entry number, so a
// difference in the output points at the conversion of that field.
std::string pbook_row(int entry, const char* mytel) {
    char line[96];
    std::snprintf(line, sizeof line, "%04d,N,R,123,01,1,,00,0,,00,0,01,%s,0,000,000\r\n", entry, mytel);
    return line;
}

// Extensions 1xx to 4xx take 64 indexes each and the later hundreds 56 each: 201 gives 65, 501
// gives 4 * 64 + 1 = 257, 601 gives 257 + 56 = 313, and 756 gives 369 + 55 = 424. 000 and 999 pass
// through unchanged.
TEST_P(PbookFilesTest, MyPhoneBookFieldBecomesTerminalIndex) {
    const struct {
        const char* ext;
        const char* want;
    } cases[] = {{"201", "065"}, {"756", "424"}, {"000", "000"}, {"101", "001"}, {"164", "064"},
                 {"301", "129"}, {"401", "193"}, {"501", "257"}, {"601", "313"}, {"701", "369"}, {"999", "999"}};
    std::string rows;
    for (std::size_t i = 0; i < std::size(cases); ++i) rows += pbook_row(static_cast<int>(i), cases[i].ext);
    ASSERT_EQ(CDataConvert::ConvSystantoXML(systan_input(rows), at("sys-tan0000.txt"), 0), 1);
    const std::vector<std::string> lines = lf_lines(slurp(at("sys-tan0000.txt")));
    // Four lines come before the first record: the root and systan tags, each followed by an empty
    // line.
    ASSERT_GE(lines.size(), 4 + std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        char want[96];
        // Besides the new index, the record gains a comma at its end and loses its CR.
        std::snprintf(want, sizeof want, "%04d,N,R,123,01,1,,00,0,,00,0,01,%s,0,000,000,", static_cast<int>(i),
                      cases[i].want);
        EXPECT_EQ(lines[4 + i], want) << cases[i].ext;
    }
}

// A transfer file holds 250 records and is named after its first one, so 10000 records give 0000,
// 0250 and so on up to 9750.
TEST_P(PbookFilesTest, TenThousandRecordsGiveFortyTransferFilesAndOneSettingFile) {
    const fs::path in = store_file(1, "sys-tan.txt");
    ASSERT_EQ(CDataConvert::ConvSystantoXML(in, at("sys-tan0000.txt"), 0), 1);
    for (int f = 0; f < 40; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "sys-tan%04d.txt", f * 250);
        const std::string text = slurp(at(name));
        ASSERT_TRUE(text.starts_with("<root>\n\n<systan>\n\n")) << name;
        // The last file ends without an LF behind the root tag; the 39 before it have one.
        EXPECT_TRUE(text.ends_with(f == 39 ? ",\n</systan>\n\n</root>" : ",\n</systan>\n\n</root>\n")) << name;
        // Tag lines end in a bracket, so a comma before an LF counts records and nothing else.
        EXPECT_EQ(count_of(text, ",\n"), 250) << name;
        char first[16];
        std::snprintf(first, sizeof first, "\n\n%04d,", f * 250);
        EXPECT_NE(text.find(first), std::string::npos) << name;
    }
    // A full book ends exactly with the fortieth file and opens no further one, unlike the shorter
    // book in the next test.
    EXPECT_FALSE(fs::exists(at("sys-tan10000.txt")));

    ASSERT_EQ(CDataConvert::ConvSystantoXML_2(in, at("pbook.qvd2")), 1);
    const std::string setting = slurp(at("pbook.qvd2"));
    const std::size_t open = setting.find("</USER>\r\n<systan>\r\n0000,");
    ASSERT_NE(open, std::string::npos);
    EXPECT_TRUE(setting.starts_with("<?xml"));
    // One less than the number of records, since the last record ends in a CR without the added
    // comma.
    EXPECT_EQ(count_of(setting, ",\r"), 9999);
    EXPECT_TRUE(setting.ends_with("9999,,,,00,0,,00,0,,00,0,01,000,0,000,000\r</systan>\r\n</root>"));
}

// The 1000 records fill four files exactly. The next file has been opened by then, so it is closed
// with no records in it, and no sixth file follows.
TEST_P(PbookFilesTest, ThousandRecordsLeaveAnEmptyFifthFile) {
    std::string rows;
    for (int n = 0; n < 1000; ++n) rows += pbook_row(n, "000");
    ASSERT_EQ(CDataConvert::ConvSystantoXML(systan_input(rows), at("sys-tan0000.txt"), 0), 1);
    EXPECT_EQ(slurp(at("sys-tan1000.txt")), "<root>\n\n<systan>\n\n</systan>\n\n</root>");
    EXPECT_FALSE(fs::exists(at("sys-tan1250.txt")));
}

// The first three numbers of a row are running totals at the end of a file, and the fourth is the
// record that lacks its added comma. For size 0 the files end after records 22, 62 and 158, and
// record 391 lies in the fourth file.
TEST_P(PbookFilesTest, DirectorySplitsByRecordCountOfTheModel) {
    const fs::path in = store_file(5, "naisen.txt");
    ASSERT_EQ(CDataConvert::ConvTeltantoXML(in, at("naisen101.txt"), 0), 1);
    static const int splits[3][4] = {{22, 62, 158, 391}, {168, 376, 472, 749}, {256, 552, 648, 925}};
    const int* s = splits[GetParam()];
    const char* const files[4] = {"naisen101.txt", "naisen201.txt", "naisen301.txt", "naisen401.txt"};
    const char* const firsts[4] = {"101,", "501,", "001,", "000,"};
    int before = 0;
    for (int f = 0; f < 4; ++f) {
        const std::string text = slurp(at(files[f]));
        // The fourth file carries the second table, which has its own element name.
        const std::string element = f == 3 ? "m072" : "naisen";
        ASSERT_TRUE(text.starts_with("<root>\n\n<" + element + ">\n\n" + firsts[f])) << files[f];
        EXPECT_TRUE(text.ends_with("</" + element + ">\n\n</root>\n")) << files[f];
        // Every record gets a ',' after its four fields but one, record s[3].
        const std::vector<std::string> lines = lf_lines(text);
        int records = 0;
        for (const std::string& l : lines) {
            if (l.empty() || l[0] == '<') continue;
            ++records;
            // The number compared is the count over the files so far, not the position within this
            // file.
            EXPECT_EQ(count_of(l, ","), before + records == s[3] ? 3 : 4) << files[f] << " record " << before + records;
        }
        // The fourth file has no total to compare with, as it takes whatever is left.
        if (f < 3) {
            EXPECT_EQ(before + records, s[f]) << files[f];
        }
        before += records;
    }
}

// Two records do not reach the first split at any size, so the one open file is closed and the
// second is never created.
TEST_P(PbookFilesTest, ShortDirectoryEndsInItsOpenElement) {
    spit(at("naisen.txt"), user_header_line() + csv_column_line(5) + "\r\n101,101,A,,\r\n102,102,B,,\r\n");
    ASSERT_EQ(CDataConvert::ConvTeltantoXML(at("naisen.txt"), at("naisen101.txt"), 0), 1);
    EXPECT_EQ(slurp(at("naisen101.txt")), "<root>\n\n<naisen>\n\n101,101,A,,,\n102,102,B,,,\n</naisen>\n\n</root>\n");
    EXPECT_FALSE(fs::exists(at("naisen201.txt")));
}

// A leading t marks a record of the second table. A change of table closes the open element and
// opens the other, even back to one used before; the t itself is not written. The line xyz, which
// has no commas, leaves no trace.
TEST_P(PbookFilesTest, DirectorySettingFileSwitchesTables) {
    spit(at("naisen.txt"), user_header_line() + csv_column_line(5) +
                               "\r\n101,101,A,,\r\nt000,,S,,\r\nt001,,T,,\r\n102,102,B,,\r\nxyz\r\n");
    ASSERT_EQ(CDataConvert::ConvTeltantoXML_2(at("naisen.txt"), at("dir.qvd6"), 0), 1);
    const std::string text = slurp(at("dir.qvd6"));
    const std::size_t body = text.find("</USER>\r\n");
    ASSERT_NE(body, std::string::npos);
    // The 9 skips the closing user tag and its CR LF.
    EXPECT_EQ(text.substr(body + 9), "<naisen>\r\n101,101,A,,,\n</naisen>\r\n<m072>\r\n000,,S,,,\n001,,T,,,\n"
                                     "</m072>\r\n<naisen>\r\n102,102,B,,,\n</naisen>\r\n</root>");
    // With a last argument of 1 the commas inside a record become the letter s, while the added
    // one at the end stays a comma.
    ASSERT_EQ(CDataConvert::ConvTeltantoXML_2(at("naisen.txt"), at("old.qvd6"), 1), 1);
    EXPECT_NE(slurp(at("old.qvd6")).find("<naisen>\r\n101s101sAss,\n"), std::string::npos);
}

TEST_P(PbookFilesTest, PhoneBookReaderTakesBothForms) {
    const std::string head = csv_loaded_column_line(1) + "\r\n";
    // Pins the length of the column line, which stands in front of the output in each case below,
    // even when the reader fails.
    ASSERT_EQ(head.size(), 212u);
    // Setting files end records with CR, transfer files with LF or CR LF; the output has CR LF
    // throughout its records. A missing last comma is added. What follows the last record is
    // partly carried over too, which explains the odd tails. A file without the opening systan
    // line gives 0.
    const struct {
        const char* what;
        std::string file;
        int result;
        std::string want;
    } cases[] = {
        {"setting", "<USER>\r\nx\r\n</USER>\r\n<systan>\r\n0000,a,\r0001,b\r</systan>\r\n</root>", 1,
         "0000,a,\r\n0001,b,\r\n\n</root>\r\n"},
        {"transfer", "<root>\n\n<systan>\n\n0000,a,\n0001,b,\n</systan>\n\n</root>\n", 1,
         "0000,a,\r\n0001,b,\r\n</systan>\n\n</root>\n\r\n"},
        {"transfer CR LF", "<root>\r\n<systan>\r\n0000,a,\r\n</systan>\r\n", 1, "0000,a,\r\n</systan>\n\r\n"},
        {"empty", "", 1, "\r\n"},
        {"no opening line", "<root>\n0000,a,\n</root>\n", 0, ""},
    };
    for (const auto& c : cases) {
        spit(at("in.txt"), c.file);
        std::string out;
        EXPECT_EQ(CDataConvert::ConvXMLtoSystan(at("in.txt"), out, 1), c.result) << c.what;
        EXPECT_EQ(out, head + c.want) << c.what;
    }
}

// In the setting form, records of the second table come back with a t in front. In the first input
// that table stands behind the closed root and does not appear. Without an opening naisen line the
// result is 0 and the column line stands alone.
TEST_P(PbookFilesTest, DirectoryReaderMarksTheSecondTable) {
    const std::string head = csv_column_line(5) + "\r\n";
    spit(at("in.txt"), "<root>\n\n<naisen>\n\n101,101,A,,,\n</naisen>\n\n</root>\n<m072>\n000,,S,,\n");
    std::string out;
    EXPECT_EQ(CDataConvert::ConvXMLtoTeltan1(at("in.txt"), out, 0), 1);
    EXPECT_EQ(out, head + "101,101,A,,,\r\n");
    spit(at("in.txt"), "<root>\r\n<naisen>\r\n101,1,A,,,\n</naisen>\r\n<m072>\r\n000,,S,,,\n</m072>\r\n</root>");
    out.clear();
    EXPECT_EQ(CDataConvert::ConvXMLtoTeltan1(at("in.txt"), out, 0), 1);
    EXPECT_EQ(out, head + "101,1,A,,,\r\nt000,,S,,,\r\n");
    spit(at("in.txt"), "<root>\n101,1,A,,,\n</root>\n");
    out.clear();
    EXPECT_EQ(CDataConvert::ConvXMLtoTeltan1(at("in.txt"), out, 0), 0);
    EXPECT_EQ(out, head);
}

TEST_P(PbookFilesTest, ElementReadersWithoutCaller) {
    CXMLAccess xml;
    ASSERT_EQ(xml.LoadText("<root><systan>0000,a,\n0001,b,</systan><naisen>101,1,A,,,\n102,2,B,,,</naisen>"
                           "<m072>000,,S,,,</m072></root>"),
              1);
    std::string out;
    EXPECT_EQ(CDataConvert::ConvXMLtoSystan(xml.GetElementsByTagName("systan"), out, 1), 1);
    EXPECT_EQ(out, csv_loaded_column_line(1) + "\r\n0000,a,\r\n0001,b,\r\n");
    out.clear();
    // The order of the list matters: the directory element first, the second table behind it.
    CXMLNodeList both({xml.GetElementsByTagName("naisen").item(0), xml.GetElementsByTagName("m072").item(0)});
    EXPECT_EQ(CDataConvert::ConvXMLtoTeltan(both, out, 0), 1);
    // Here the second table is announced by one line holding just a t, not by a t on each record.
    EXPECT_EQ(out, csv_column_line(5) + "\r\n101,1,A,,,\r\n102,2,B,,,\r\nt\r\n000,,S,,,\r\n");
    // The record behind the closing tag must not be read.
    spit(at("in.txt"), "<root>\n<naisen>\n101,1,A,,,\n\n</naisen>\n102,2,B,,,\n");
    out.clear();
    EXPECT_EQ(CDataConvert::ConvXMLtoTeltan(at("in.txt"), out, 0), 1);
    EXPECT_EQ(out, csv_column_line(5) + "\r\n101,1,A,,,\r\n");
    out.clear();
    // An empty list counts as a failure.
    EXPECT_EQ(CDataConvert::ConvXMLtoSystan(CXMLNodeList(), out, 1), 0);
}

}  // namespace
