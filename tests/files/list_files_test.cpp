// The number lists, name lists, wireless call-button names and group uses
// as transfer files and setting files, and their readers.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/csv_files.h"
#include "datastore/data_files.h"
#include "datastore/directory.h"
#include "datastore/model_size.h"
#include "datastore/name_lists.h"
#include "datastore/number_lists.h"
#include "files/data_convert.h"
#include "files/list_text.h"
#include "files/wireless_file.h"
#include "files/xml_access.h"
#include "platform/cp932.h"
#include "tests/datastore/file_bytes.h"
#include "tests/files/user_info_guard.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// Expected texts are written here in UTF-8, while the store and its files hold code page 932
// bytes, so Japanese text must pass through this before it is compared or written.
std::string sjis(const char* utf8) { return utf8_to_cp932(utf8).text; }

class ListFilesTest : public FactoryImageSizeTest {
protected:
    // As a member it is constructed before SetUp assigns corp_length and destroyed after the test
    // body has ended.
    UserInfoGuard user_info_;
    void SetUp() override {
        FactoryImageSizeTest::SetUp();
        // all_file writes to the file pFilename0 in the folder path01, so both globals must be set
        // before it is called and the result is then found through at().
        path01 = work_.path();
        // A 40-byte company field makes the user header 208 bytes long; the intermediate lists
        // start with that header.
        corp_length = 40;
    }
    fs::path at(const std::string& name) const { return work_.path() / name; }
};
VQ_ALL_MODEL_SIZES(ListFilesTest);

// Only entry 1 has a number, so the first transfer file shows a filled record between two empty
// ones and the other nine show the empty form. The list first goes to an intermediate text, which
// the converter then splits into files of 1000 entries.
TEST_P(ListFilesTest, NumberListRowsAndTenTransferFiles) {
    T_HATSU_KISEI rec{};
    std::memcpy(rec.tel_no, "123", 3);
    sys_hatsukisei_set(1, &rec, 1);
    ASSERT_EQ(write_hatsu_list(7, at("hkiseinotmp.txt")), 1);
    // The third argument chooses the form: 1 gives transfer files that are split, 0 gives a single
    // setting file. The fourth chooses the list: 7 is the restriction list in element m018, 0 the
    // rejection list in m014.
    ASSERT_EQ(CDataConvert::ConvHatsutoXML_2(at("hkiseinotmp.txt"), at("hkiseino0000.txt"), 1, 7), 1);
    for (int f = 0; f < 10; ++f) {
        char name[32];
        // The converter derives the later names from the first one by the entry each file starts
        // with: f = 3 gives hkiseino3000.txt, whose first record is 3000@.
        std::snprintf(name, sizeof name, "hkiseino%04d.txt", f * 1000);
        const std::string text = slurp(at(name));
        char first[32];
        std::snprintf(first, sizeof first, "%04d@,\n", f * 1000);
        // The first file opens with CR LF after each tag, the later ones with two LFs. The closing
        // lines differ the same way: only the last file ends with the CR LF form and has no line
        // end after the root tag.
        const std::string open = f == 0 ? "<root>\r\n<m018>\r\n" : "<root>\n\n<m018>\n\n";
        EXPECT_TRUE(text.starts_with(open + (f == 0 ? "0000@,\n0001@123,\n0002@,\n" : first))) << name;
        EXPECT_TRUE(text.ends_with(f == 9 ? "9999@,\n</m018>\r\n</root>" : "@,\n</m018>\n\n</root>\n")) << name;
    }
    // Ten thousand entries fill exactly ten files, so no file may be started for entry 10000.
    EXPECT_FALSE(fs::exists(at("hkiseino10000.txt")));

    // The setting form of the rejection list: one element, no split.
    ASSERT_EQ(write_hatsu_list(0, at("tkyohinotmp.txt")), 1);
    ASSERT_EQ(CDataConvert::ConvHatsutoXML_2(at("tkyohinotmp.txt"), at("list.qvd9"), 0, 0), 1);
    const std::string setting = slurp(at("list.qvd9"));
    EXPECT_TRUE(setting.starts_with("<?xml"));
    // In the setting form the user block comes first and the list element follows it directly.
    EXPECT_NE(setting.find("</USER>\r\n<m014>\r\n0000@,\n"), std::string::npos);
    EXPECT_TRUE(setting.ends_with("9999@,\n</m014>\r\n</root>"));
    EXPECT_FALSE(fs::exists(at("tkyohino1000.txt")));

    // Back through the document reader into a list text.
    CXMLAccess xml;
    ASSERT_EQ(xml.LoadFile(at("hkiseino0000.txt")), 1);
    std::string text;
    ASSERT_EQ(CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName("m018"), text, 1, 7), 1);
    EXPECT_TRUE(text.starts_with(hatsu_column_line() + "\r\n0000,,\r\n0001,123,\r\n0002,,\r\n")) << text.substr(0, 60);
    // Only the first transfer file was loaded, so the text stops at entry 0999. Its last row
    // carries one comma more than the rows before it.
    EXPECT_TRUE(text.ends_with("0999,,,\r\n"));
}

TEST_P(ListFilesTest, NameListsInBothForms) {
    T_CONAME g{};
    std::memcpy(g.name, "GRP", 3);
    // The store counts groups from 0 and the files count from 1, so index 0 appears as record 01.
    sys_OutSideGroup_set(0, &g, 1);
    pFilename0 = "grpnametmp.txt";
    ASSERT_EQ(all_file(2), all_file_ok);
    ASSERT_EQ(CDataConvert::ConvAddInfoToXML_2(at("grpnametmp.txt"), at("grpname.txt"), 0, 2, 1), 1);
    std::string want = "<root>\r\n<m006>\r\n01,GRP,\r";
    // Each of the 16 records ends in a bare CR without LF, the empty ones included: group 2 gives
    // 02,, and a CR.
    for (int n = 2; n <= 16; ++n) want += (n < 10 ? "0" : "") + std::to_string(n) + ",,\r";
    want += "</m006>\r\n</root>";
    EXPECT_EQ(slurp(at("grpname.txt")), want);
    ASSERT_EQ(CDataConvert::ConvAddInfoToXML_2(at("grpnametmp.txt"), at("grp.qvd3"), 0, 2, 0), 1);
    EXPECT_NE(slurp(at("grp.qvd3")).find("</USER>\r\n<m006>\r\n01,GRP,\r02,,\r"), std::string::npos);
    // Kinds 2 to 4 are the name lists; any conversion asked for with kind 5 is refused with 0.
    EXPECT_EQ(CDataConvert::ConvAddInfoToXML_2(at("grpnametmp.txt"), at("x.txt"), 0, 5, 1), 0);

    std::string text;
    ASSERT_EQ(CDataConvert::ConvXMLtoAddInfo(at("grpname.txt"), text, 1, 2), 1);
    EXPECT_TRUE(text.starts_with(sjis("相手グループ,外線グループ名\r\n01,GRP,\r\n02,,\r\n")));
    // The reader leaves a row with a lone comma and an empty line after the sixteenth group.
    EXPECT_TRUE(text.ends_with("16,,\r\n,\r\n\r\n"));
    text.clear();
    spit(at("none.txt"), "<root>\r\n</root>");
    EXPECT_EQ(CDataConvert::ConvXMLtoAddInfo(at("none.txt"), text, 1, 3), 0);
    // The column line is appended before the element is looked for, so a failed read still leaves
    // it in the text.
    EXPECT_EQ(text, sjis("相手区分,相手区分名\r\n"));

    CXMLAccess xml;
    // Records divided by LF work too, and the last one needs no line end. The two records become
    // two CR LF rows with nothing after them.
    ASSERT_EQ(xml.LoadText("<root><m046>001,A,\n002,B,</m046></root>"), 1);
    text.clear();
    ASSERT_EQ(CDataConvert::ConvXMLtoAddInfo(xml.GetElementsByTagName("m046"), text, 1, 4), 1);
    EXPECT_EQ(text, sjis("項番,付加情報定型文\r\n001,A,\r\n002,B,\r\n"));
}

// The ports after which the transfer files of the model change, and the one
// of the setting file.
std::vector<int> transfer_split_ports() {
    // The size comes from the loaded image, so the image must be set up before this is called. On
    // the middle size the three ports give four transfer files; on the small size port 128 changes
    // the element but not the file.
    switch (image_model_size()) {
    case model_size_s: return {128};
    case model_size_m: return {156, 256, 356};
    default: return {164, 264, 364, 464};
    }
}
int setting_split_port() {
    const std::uint8_t size = image_model_size();
    return size == model_size_s ? 128 : size == model_size_m ? 356 : 464;
}

// Stands in for sys_Wireless_get as the record source of save_wireless_file. It answers 0, meaning
// no record, for a split port and leaves rec untouched; on the small size 128 gives 0 while 127 is
// read from the store.
int without_split_ports(int port, T_WIRELESSNAME_APL* rec) {
    const std::vector<int> ports = transfer_split_ports();
    if (port == setting_split_port() || std::find(ports.begin(), ports.end(), port) != ports.end()) return 0;
    return sys_Wireless_get(port, rec);
}

// Gives each button a name that shows its place: button 0 of port 101 is A101 and button 7 is
// H101. The loop runs over all numbers from 101 to 756 for each model and does not look at the
// result of the store.
void name_wireless_ports() {
    for (int port = 101; port <= 756; ++port) {
        T_WIRELESSNAME_APL rec{};
        for (int b = 0; b < 8; ++b) std::snprintf(rec.button_name[b], 9, "%c%03d", 'A' + b, port);
        sys_Wireless_set(port, &rec, 0);
    }
}

// The element lines of the files of a folder, by file name.
std::vector<std::string> elements_of_files(const fs::path& folder) {
    // A directory is listed in no fixed order; the sorted set makes two folders comparable.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("wcbtname")) names.insert(e.path().filename().string());
    std::vector<std::string> out;
    for (const std::string& n : names) {
        out.push_back("file " + n);
        std::vector<std::string> lines;
        CDataConvert::StringToken(lines, slurp(folder / n), "\n");
        for (const std::string& l : lines)
            if (!l.empty() && l[0] == '<') out.push_back(l);
    }
    return out;
}

// The change of file or element must depend on the port number and not on finding a record there.
// The same names are saved once from the store and once without the split ports, and file names
// and tag lines must agree.
TEST_P(ListFilesTest, WirelessSplitPortWithoutRecordKeepsFilesAndElements) {
    name_wireless_ports();
    fs::create_directories(at("with"));
    fs::create_directories(at("without"));
    ASSERT_EQ(CDataConvert::SaveWirelessFile(at("with/wcbtname101.txt"), 1, 0), 1);
    ASSERT_EQ(save_wireless_file(at("without/wcbtname101.txt"), 1, 0, without_split_ports), 1);
    const std::vector<std::string> with = elements_of_files(at("with"));
    EXPECT_EQ(elements_of_files(at("without")), with);
    ASSERT_EQ(CDataConvert::SaveWirelessFile(at("with/wcbtname.qvd11"), 0, 0), 1);
    ASSERT_EQ(save_wireless_file(at("without/wcbtname.qvd11"), 0, 0, without_split_ports), 1);
    // The name of the setting file has the same prefix, so this compares it together with the
    // transfer files.
    EXPECT_EQ(elements_of_files(at("without")), elements_of_files(at("with")));

    const std::string first = slurp(at("with/wcbtname101.txt"));
    EXPECT_TRUE(first.starts_with("<root>\n<m066>\r\n101,A101,B101,C101,D101,E101,F101,G101,H101,\r\n"));
    const std::size_t files = transfer_split_ports().size() == 1 ? 1 : transfer_split_ports().size() + 1;
    // The list was taken before the setting file was saved, so only transfer files are counted:
    // one, four or five by model size.
    EXPECT_EQ(std::count_if(with.begin(), with.end(), [](const std::string& l) { return l.starts_with("file "); }),
              static_cast<long>(files));
    if (GetParam() == model_size_s) {
        // Everything in the first file: m066 up to port 128, m055 after it.
        EXPECT_NE(first.find("128,A128,B128,C128,D128,E128,F128,G128,H128,\r\n</m066>\r\n<m055>\r\n501,"),
                  std::string::npos);
        EXPECT_TRUE(first.ends_with("520,A520,B520,C520,D520,E520,F520,G520,H520,\r\n</m055>\r\n</root>"));
    } else {
        EXPECT_TRUE(slurp(at("with/wcbtname201.txt")).starts_with("<root>\n\n<m066>\r\n"));
        EXPECT_TRUE(slurp(at("with/wcbtname501.txt")).starts_with("<root>\n\n<m055>\r\n501,"));
    }
}

// A name holds at most 8 bytes and a two-byte character is not split. Ten letters are cut to
// ABCDEFGH, five kanji to four, and 1234567 followed by a kanji to the seven digits, since byte 8
// would be half a character. The row of port 999 is passed over without failing the read.
TEST_P(ListFilesTest, WirelessReaderCutsNamesAndChecksItsInput) {
    const std::string kanji = sjis("漢字漢字");  // 8 bytes
    const std::string line = "101,ABCDEFGHIJ," + kanji + sjis("字") + ",1234567" + sjis("字") + ",D,E,F,G,H,\r\n";
    spit(at("w.txt"), "<root>\n<m066>\r\n" + line + "999,A,B,C,D,E,F,G,H,\r\n</m066>\r\n</root>");
    ASSERT_EQ(CDataConvert::ReadWirelessFile(at("w.txt"), 1, 0), 1);
    T_WIRELESSNAME_APL rec{};
    ASSERT_EQ(sys_Wireless_get(101, &rec), 1);
    EXPECT_STREQ(rec.button_name[0], "ABCDEFGH");
    EXPECT_EQ(std::string(rec.button_name[1]), kanji);
    EXPECT_STREQ(rec.button_name[2], "1234567");
    EXPECT_STREQ(rec.button_name[3], "D");

    // A setting file needs its user block before the data.
    spit(at("w.qvd11"), "<root>\n<m066>\r\n" + line + "</m066>\r\n</root>");
    EXPECT_EQ(CDataConvert::ReadWirelessFile(at("w.qvd11"), 0, 0), 0);
    EXPECT_EQ(CDataConvert::ReadWirelessFile(at("missing"), 1, 0), 0);
    spit(at("empty.txt"), "<root>\n</root>\n");
    // A transfer file without a wireless element is accepted; the same file read as a setting file
    // fails for want of the user block.
    EXPECT_EQ(CDataConvert::ReadWirelessFile(at("empty.txt"), 1, 0), 1);
    EXPECT_EQ(CDataConvert::ReadWirelessFile(at("empty.txt"), 0, 0), 0);

    // The CSV form without a header line may start with a port of 200 and up.
    const int port = GetParam() == model_size_s ? 501 : 201;
    spit(at("w.csv"), std::to_string(port) + ",X,,,,,,,,\r\n");
    ASSERT_EQ(CDataConvert::ReadWirelessFile(at("w.csv"), 0, 1), 1);
    T_WIRELESSNAME_APL back{};
    ASSERT_EQ(sys_Wireless_get(port, &back), 1);
    EXPECT_STREQ(back.button_name[0], "X");
}

TEST_P(ListFilesTest, GroupUsesWrittenAndApplied) {
    ASSERT_EQ(SetUse(5, 12), 12);
    ASSERT_EQ(CDataConvert::MakeVorn121(at("vorn-121.txt")), 1);
    const std::string text = slurp(at("vorn-121.txt"));
    // All 100 groups are written, used or not, and only the last record has no comma after it.
    EXPECT_TRUE(text.starts_with("<root>\r\n<h121>\r\n00s@00,\r\n"));
    EXPECT_NE(text.find("\r\n05s@12,\r\n06s@00,\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n98s@00,\r\n99s@00\r\n</h121>\r\n</root>"));

    // The cases cover a record without its closing comma, a second record with blanks and a line
    // break around it, and a record without the @ sign, which is ignored and so leaves the use at
    // 0.
    const struct {
        const char* element;
        int group;
        int use;
    } cases[] = {{"05s@12,", 5, 12}, {"07s@03", 7, 3}, {"08s@04,\n 09s@05 ,", 9, 5}, {"10s,11", 10, 0}};
    for (const auto& c : cases) {
        CXMLAccess xml;
        ASSERT_EQ(xml.LoadText(std::string("<root><h121>") + c.element + "</h121></root>"), 1);
        // Cleared first, so that a use found afterwards can only come from the element just read.
        SetUse(c.group, 0);
        EXPECT_EQ(CDataConvert::ReadVorn121(xml.GetElementsByTagName("h121")), 1);
        EXPECT_EQ(Get121Setting(c.group), c.use) << c.element;
    }
}

}  // namespace
