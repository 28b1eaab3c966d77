// The phone book, directory, number lists, name lists, wireless names and
// group uses leave the store as setting files and as transfer files and
// come back the same.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/data_files.h"
#include "datastore/directory.h"
#include "datastore/name_lists.h"
#include "datastore/number_lists.h"
#include "datastore/pbook_store.h"
#include "datastore/store_records.h"
#include "files/data_convert.h"
#include "files/list_text.h"
#include "files/xml_access.h"
#include "platform/cp932.h"
#include "tests/datastore/file_bytes.h"
#include "tests/files/user_info_guard.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// Copies neither a terminator nor checks the length, so the record must be zeroed beforehand and
// the text must be shorter than the field.
void put(char* dst, const std::string& text) { std::memcpy(dst, text.data(), text.size()); }

// A store with something in every table these files carry.
void fill_store() {
    // A failed ASSERT here leaves only fill_store, not the SetUp that called it. Group 1 is given
    // its use before entry 150, which lies in its range, is stored below.
    ASSERT_EQ(SetUse(1, 99), 99);  // entries 100..199: My-phone-book entries
    ASSERT_EQ(SetUse(7, 12), 12);
    // Entries 0 and 9999 are the ends of the phone book, and 250 is the first entry of the second
    // transfer file, as those files hold 250 entries each.
    for (int n : {0, 5, 250, 9999}) {
        T_PHONEBOOK_APL r{};
        put(r.name, utf8_to_cp932("名前" + std::to_string(n)).text);
        put(r.reading, "ﾅﾏｴ");
        put(r.tel_no1, "03" + std::to_string(1000 + n));
        put(r.tel_no2, "*12#");
        r.group[0] = 3;
        r.kind[0] = 2;
        r.partner_class = 4;
        r.addinfo_mode = 3;
        r.addinfo_phrase1 = 12;
        r.addinfo_phrase2 = 999;
        // Cleared before each store call, so that every entry starts from the same value of this
        // global.
        g_nTelNumChk = 0;
        sys_tel_set_use_chk_ko(n, &r, 0);
    }
    T_PHONEBOOK_APL mine{};
    put(mine.name, "MINE");
    put(mine.tel_no1, "0451");
    mine.partner_class = 1;
    mine.mytel_no = 120;
    g_nTelNumChk = 0;
    // Entry 150 is in group 1, whose use was set to 99 above, and so is stored as a My-phone-book
    // entry.
    sys_tel_set_use_chk_ko(150, &mine, 0);

    T_ICMNAME_APL ext{};
    put(ext.ext_no, "101");
    put(ext.name, utf8_to_cp932("内線一").text);
    put(ext.reading, "ﾅｲｾﾝ");
    eah_tel_set_ko(1, 101, &ext);
    T_ICMNAME_APL special{};
    put(special.name, "SPECIAL");
    // This entry is stored with 0, 0 and has a name but no extension number.
    eah_tel_set_ko(0, 0, &special);

    T_HATSU_KISEI h{};
    // 24 digits is the longest number the restriction list keeps. Between them the two lists use
    // the first and the last entry.
    put(h.tel_no, "012345678901234567890123");
    sys_hatsukisei_set(0, &h, 1);
    T_HATSU_KISEI k{};
    put(k.tel_no, "0312345678");
    sys_kyohi_set(9999, &k, 1);

    T_CONAME g{};
    put(g.name, "GROUP16");
    // The three name tables count from 0 while the files count from 1: index 15 is group 16, the
    // last one, and index 997 is phrase 998.
    sys_OutSideGroup_set(15, &g, 1);
    T_AITENAME_APL p{};
    put(p.name, utf8_to_cp932("相手").text);
    sys_PartnerClassification_set(29, &p, 1);
    T_ADDINFO_MESSAGE a{};
    put(a.text, "PHRASE 998");
    sys_addinfo_set(997, &a, 1);

    // The filled buttons move with the port, so a name that lands in a wrong column is noticed.
    // Port 101 has B101 on button 5 and the kanji name on button 6; port 103 uses button 7 and
    // wraps round to button 0.
    for (int port = 101; port <= 756; ++port) {
        T_WIRELESSNAME_APL w{};
        std::snprintf(w.button_name[port % 8], 9, "B%03d", port);
        put(w.button_name[(port + 1) % 8], utf8_to_cp932("無線").text);
        sys_Wireless_set(port, &w, 0);
    }
}

// Everything the files carry, as text: the store's own files without their
// headers, the list texts, the wireless names and the group uses.
std::string snapshot(const fs::path& folder) {
    std::string out;
    // Both globals stay changed after the call; intermediate() and read_back() set them again for
    // their own files.
    path01 = folder;
    pFilename0 = "snap.txt";
    for (int kind = 1; kind <= 5; ++kind) {
        // EXPECT is used because ASSERT needs a function that returns void. Each kind overwrites
        // the same file, so its text is collected before the next is written.
        EXPECT_EQ(all_file(kind), all_file_ok);
        // The header holds user data and not table contents, so it is cut off. substr throws if a
        // file is shorter than the header.
        out += slurp(folder / "snap.txt").substr(user_header_len);
    }
    for (int type : {7, 0}) {
        EXPECT_EQ(write_hatsu_list(type, folder / "snap.txt"), 1);
        out += slurp(folder / "snap.txt").substr(user_header_len);
    }
    for (int port = 101; port <= 756; ++port) {
        T_WIRELESSNAME_APL w{};
        // Ports that the loaded model does not have give 0 and are left out, which lets one loop
        // serve all sizes.
        if (sys_Wireless_get(port, &w) == 0) continue;
        out += std::to_string(port);
        for (const auto& name : w.button_name) out += "," + std::string(name);
        out += "\n";
    }
    for (int group = 0; group < 100; ++group) out += std::to_string(Get121Setting(group)) + ",";
    return out;
}

class ListRoundTrip : public FactoryImageSizeTest {
protected:
    UserInfoGuard user_info_;
    // The order matters: the factory image comes first, then the header layout and the folder that
    // the snapshot depends on, then the contents, and the reference snapshot last.
    void SetUp() override {
        FactoryImageSizeTest::SetUp();
        corp_length = 40;
        path01 = work_.path();
        fill_store();
        before_ = snapshot(work_.path());
        // The filled tables differ from the factory ones, the My-phone-book
        // entry included.
        for (const char* part : {"0150,MINE,,0451,", ",01,120,0,000,000", "SPECIAL", "GROUP16", "PHRASE 998",
                                 "0000,012345678901234567890123,", "9999,0312345678,", "B101", ",12,"})
            EXPECT_NE(before_.find(part), std::string::npos) << part;
    }
    fs::path at(const std::string& name) const { return work_.path() / name; }
    // The intermediate of a kind as the store writes it.
    fs::path intermediate(int kind, const std::string& name) {
        path01 = work_.path();
        pFilename0 = name;
        EXPECT_EQ(all_file(kind), all_file_ok);
        return at(name);
    }
    // Reads an intermediate text back into the store.
    void read_back(int kind, const std::string& text) {
        spit(at("back.txt"), text);
        path01 = work_.path();
        pFilename0 = "back.txt";
        // Raised for the phone book only and lowered again after the read, so that the reads of
        // the other kinds run with 0.
        g_ULTelData = kind == 1 ? 1 : 0;
        EXPECT_EQ(all_read(kind), all_file_ok) << kind;
        g_ULTelData = 0;
    }
    // The snapshot of the filled store, against which every restored store is compared.
    std::string before_;
};
VQ_ALL_MODEL_SIZES(ListRoundTrip);

// The user block of a setting file, as its load reads it.
std::string user_text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("<USER>")) return read_user_block(in);
    return {};
}

// Everything is written first, then the image goes back to its factory state, then each file is
// read. The loads run in two steps: a converter turns the setting file into an intermediate text,
// and the store reads that text.
TEST_P(ListRoundTrip, SettingFiles) {
    ASSERT_EQ(CDataConvert::ConvSystantoXML_2(intermediate(1, "sys-tan.txt"), at("a.qvd2")), 1);
    ASSERT_EQ(CDataConvert::ConvTeltantoXML_2(intermediate(5, "naisen.txt"), at("a.qvd6"), 0), 1);
    for (int kind : {2, 3, 4})
        ASSERT_EQ(CDataConvert::ConvAddInfoToXML_2(intermediate(kind, "names.txt"), at("n" + std::to_string(kind)), 0,
                                                   kind, 0),
                  1);
    for (int type : {7, 0}) {
        // Both lists use the same intermediate file, which works because each is converted before
        // the next is written.
        ASSERT_EQ(write_hatsu_list(type, at("list.txt")), 1);
        ASSERT_EQ(CDataConvert::ConvHatsutoXML_2(at("list.txt"), at("l" + std::to_string(type)), 0, type), 1);
    }
    ASSERT_EQ(CDataConvert::SaveWirelessFile(at("w.qvd11"), 0, 0), 1);
    ASSERT_EQ(CDataConvert::SaveWirelessFile(at("w.csv"), 0, 1), 1);
    ASSERT_EQ(CDataConvert::MakeVorn121(at("vorn-121.txt")), 1);

    // From here the store holds none of the filled values, so a match at the end can only come
    // from the files.
    factory_image(GetParam());
    CXMLAccess uses;
    ASSERT_EQ(uses.LoadFile(at("vorn-121.txt")), 1);
    // The group uses return before the phone book, in the order fill_store sets them.
    ASSERT_EQ(CDataConvert::ReadVorn121(uses.GetElementsByTagName("h121")), 1);
    std::string text = user_text_of(at("a.qvd2"));
    EXPECT_EQ(CDataConvert::ConvXMLtoSystan(at("a.qvd2"), text, 1), 1);
    read_back(1, text);
    text = user_text_of(at("a.qvd6"));
    EXPECT_EQ(CDataConvert::ConvXMLtoTeltan1(at("a.qvd6"), text, 1), 1);
    read_back(5, text);
    for (int kind : {2, 3, 4}) {
        text = user_text_of(at("n" + std::to_string(kind)));
        EXPECT_EQ(CDataConvert::ConvXMLtoAddInfo(at("n" + std::to_string(kind)), text, 1, kind), 1);
        read_back(kind, text);
    }
    for (int type : {7, 0}) {
        const fs::path file = at("l" + std::to_string(type));
        text = user_text_of(file);
        CXMLAccess xml;
        ASSERT_EQ(xml.LoadFile(file), 1);
        // The caller picks the element, and it must match the type: m018 goes with 7 and m014 with
        // 0.
        ASSERT_EQ(CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName(type == 7 ? "m018" : "m014"), text, 1, type), 1);
        spit(at("list.txt"), text);
        ASSERT_EQ(read_hatsu_list(type, at("list.txt")), 1);
    }
    ASSERT_EQ(CDataConvert::ReadWirelessFile(at("w.qvd11"), 0, 0), 1);
    EXPECT_EQ(snapshot(work_.path()), before_);

    // The CSV form of the wireless names alone.
    factory_image(GetParam());
    ASSERT_EQ(CDataConvert::ReadWirelessFile(at("w.csv"), 0, 1), 1);
    fill_store();
    EXPECT_EQ(snapshot(work_.path()), before_);
}

// The records between the opening and closing lines of an element.
std::string body_of(const std::string& text, const std::string& element) {
    const std::string open = "<" + element + ">";
    const std::size_t from = text.find(open);
    const std::size_t to = text.find("</" + element + ">");
    // A missing element gives an empty body, which would show up later as lost records.
    if (from == std::string::npos || to == std::string::npos) return {};
    std::size_t at = from + open.size();
    while (at < to && (text[at] == '\r' || text[at] == '\n')) ++at;
    return text.substr(at, to - at);
}

// Follows the same course as the setting files, but the tables are split on the way out and must
// be joined before they are read.
TEST_P(ListRoundTrip, TransferFiles) {
    // Only the first name is given; the converter makes the names of the further files from it.
    ASSERT_EQ(CDataConvert::ConvSystantoXML(intermediate(1, "sys-tan.txt"), at("sys-tan0000.txt"), 0), 1);
    ASSERT_EQ(CDataConvert::ConvTeltantoXML(intermediate(5, "naisen.txt"), at("naisen101.txt"), 0), 1);
    const char* const name_files[] = {"grpname.txt", "clsname.txt", "usertkbn.txt"};
    // Kind 2 takes the first name of the array, kind 4 the last.
    for (int kind : {2, 3, 4})
        ASSERT_EQ(CDataConvert::ConvAddInfoToXML_2(intermediate(kind, "tmp.txt"), at(name_files[kind - 2]), 0, kind, 1),
                  1);
    ASSERT_EQ(write_hatsu_list(7, at("hkiseinotmp.txt")), 1);
    ASSERT_EQ(CDataConvert::ConvHatsutoXML_2(at("hkiseinotmp.txt"), at("hkiseino0000.txt"), 1, 7), 1);
    ASSERT_EQ(write_hatsu_list(0, at("tkyohinotmp.txt")), 1);
    ASSERT_EQ(CDataConvert::ConvHatsutoXML_2(at("tkyohinotmp.txt"), at("tkyohino0000.txt"), 1, 0), 1);
    ASSERT_EQ(CDataConvert::SaveWirelessFile(at("wcbtname101.txt"), 1, 0), 1);
    ASSERT_EQ(CDataConvert::MakeVorn121(at("vorn-121.txt")), 1);

    // The unit sends each table back as one file: the records of the
    // transfer files joined.
    std::string systan = "<root>\n\n<systan>\n\n";
    // Forty files of 250 entries make up the 10000 entries, from sys-tan0000.txt to
    // sys-tan9750.txt.
    for (int f = 0; f < 40; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "sys-tan%04d.txt", f * 250);
        systan += body_of(slurp(at(name)), "systan");
    }
    spit(at("sys-tan.rcv"), systan + "</systan>\n\n</root>\n");
    std::string naisen = "<root>\n\n<naisen>\n\n";
    for (const char* f : {"naisen101.txt", "naisen201.txt", "naisen301.txt"}) naisen += body_of(slurp(at(f)), "naisen");
    // The fourth directory file carries its records in m072, so they go into an element of their
    // own after naisen.
    naisen += "</naisen>\n<m072>\n" + body_of(slurp(at("naisen401.txt")), "m072") + "</m072>\n</root>\n";
    spit(at("naisen.rcv"), naisen);
    // Index 0 collects the restriction list and index 1 the rejection list; the loop that reads
    // them back uses the same order.
    std::string lists[2];
    for (int f = 0; f < 10; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "hkiseino%04d.txt", f * 1000);
        lists[0] += body_of(slurp(at(name)), "m018");
        std::snprintf(name, sizeof name, "tkyohino%04d.txt", f * 1000);
        lists[1] += body_of(slurp(at(name)), "m014");
    }

    factory_image(GetParam());
    CXMLAccess uses;
    ASSERT_EQ(uses.LoadFile(at("vorn-121.txt")), 1);
    ASSERT_EQ(CDataConvert::ReadVorn121(uses.GetElementsByTagName("h121")), 1);
    // Transfer files have no user block, yet the store expects a header before the rows, so one is
    // built from the current user data.
    std::string text = user_header_line();
    EXPECT_EQ(CDataConvert::ConvXMLtoSystan(at("sys-tan.rcv"), text, 1), 1);
    read_back(1, text);
    text = user_header_line();
    // The last argument is 0 for a transfer file and 1 for a setting file.
    EXPECT_EQ(CDataConvert::ConvXMLtoTeltan1(at("naisen.rcv"), text, 0), 1);
    read_back(5, text);
    for (int kind : {2, 3, 4}) {
        text = user_header_line();
        EXPECT_EQ(CDataConvert::ConvXMLtoAddInfo(at(name_files[kind - 2]), text, 1, kind), 1);
        read_back(kind, text);
    }
    for (int i = 0; i < 2; ++i) {
        const std::string element = i == 0 ? "m018" : "m014";
        CXMLAccess xml;
        // The lists are joined in memory only, so they are loaded as text instead of from a file.
        ASSERT_EQ(xml.LoadText("<root><" + element + ">" + lists[i] + "</" + element + "></root>"), 1);
        text = user_header_line();
        ASSERT_EQ(CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName(element), text, 1, i == 0 ? 7 : 0), 1);
        spit(at("list.txt"), text);
        ASSERT_EQ(read_hatsu_list(i == 0 ? 7 : 0, at("list.txt")), 1);
    }
    // The number of files depends on the model: the small size writes only the first. They are
    // read one at a time without joining, each adding its own ports.
    for (const char* f : {"wcbtname101.txt", "wcbtname201.txt", "wcbtname301.txt", "wcbtname401.txt",
                          "wcbtname501.txt"})
        if (fs::exists(at(f))) {
            ASSERT_EQ(CDataConvert::ReadWirelessFile(at(f), 1, 0), 1) << f;
        }
    EXPECT_EQ(snapshot(work_.path()), before_);
}

}  // namespace
