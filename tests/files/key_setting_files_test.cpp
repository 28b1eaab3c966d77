// The per-key settings as transfer files and as the button setting file:
// records of single rows, the split of the transfer files by ports, the
// setting file's lines, the readers, and a round trip on every model size.

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "datastore/key_rows.h"
#include "datastore/key_texts.h"
#include "datastore/model_size.h"
#include "datastore/text_rows.h"
#include "files/data_convert.h"
#include "files/xml_access.h"
#include "tests/datastore/key_tables.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A row as the encoder reads it: the command, the display line from byte 16
// ("i92=101#01-" and the text, 'c' after a blank), the value at byte 64.
std::vector<char> row(const std::string& key, const std::string& text, const std::string& value) {
    std::vector<char> fld(256, '\0');
    std::memset(fld.data(), ' ', 80);
    std::memcpy(fld.data(), key.data(), key.size());
    const std::string disp = key + text + " c";
    std::memcpy(fld.data() + 16, disp.data(), disp.size());
    std::memcpy(fld.data() + 64, value.data(), value.size());
    return fld;
}

std::string encode(std::vector<char> fld, bool setting_file, bool before401 = false) {
    const bool i14 = fld[1] == '1';
    std::vector<char> dat(CDataConvert::icmd_rec_max);
    const int n = setting_file ? CDataConvert::ConvICmdtoXML_1Rec_2(fld.data(), i14, dat.data(), before401)
                               : CDataConvert::ConvICmdtoXML_1Rec(fld.data(), i14, dat.data());
    return std::string(dat.data(), static_cast<std::size_t>(n));
}

class KeyRecords : public ImageTest {};

TEST_F(KeyRecords, RowsEncodeForTransferAndSettingFiles) {
    struct Case {
        std::vector<char> fld;
        const char* transfer;
        const char* setting;
    };
    const Case cases[] = {
        // An i14 key of two digits gets its "0", then row and key swap.
        {row("i14=101#43-", "abc", "A,00"), "101_03_4@A_00@abc,", "101_03_4@A_00@abc,"},
        {row("i14=101#816-", "", "E,5"), "101_16_8@E_5@,", "101_16_8@E_5@,"},
        // A key without value, second value or text.
        {row("i92=101#01-", "", ""), "101_01@@Z@,", "101_01@@@,"},
        {row("i92=101#02-", "", "A,1234"), "101_02@A@1234@,", "101_02@A@1234@,"},
        {row("i92=101#03-", "x", "0A3"), "101_03@0A3@@x,", "101_03@0A3@@x,"},
        {row("i14=101#13-", "", "G, 920"), "101_03_1@G_920Z@,", "101_03_1@G_920@,"},
        // '<' goes on, '>' ends the text.
        {row("i92=101#04-", "a<b>cd", "E,5"), "101_04@E@5@a&#60;b&#62;,", "101_04@E@5@a&#60;b&#62;,"},
        {row("i92=101#05-", "", "D,938"), "101_05@F@999@,", "101_05@F@999@,"},
        // The last key of a transfer file, and of the setting file.
        {row("i92=128#36-", "", "000"), "128_36@000@@", "128_36@000@@,"},
        {row("i92=520#36-", "", "000"), "520_36@000@@", "520_36@000@@"},
        {row("i14=512#816-", "", "A,00"), "512_16_8@A_00@", "512_16_8@A_00@,"},
        {row("i14=520#816-", "", "A,00"), "520_16_8@A_00@", "520_16_8@A_00@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fld.data(), 16));
        EXPECT_EQ(encode(c.fld, false), c.transfer);
        EXPECT_EQ(encode(c.fld, true), c.setting);
    }
    // Before version 4.01 the setting file keeps the i14 key in its order.
    EXPECT_EQ(encode(row("i14=101#43-", "", "A,00"), true, true), "101_403@A_00@,");
    // A row without the end of its key gives no record.
    std::vector<char> broken = row("i92=101#01-", "", "000");
    broken[26] = ' ';
    EXPECT_EQ(encode(broken, false), "");
}

// The key tables after applying the text of one element.
std::vector<std::uint8_t> after_reading(const std::string& tag, const std::string& text) {
    factory_image(0);
    CXMLAccess xml;
    EXPECT_EQ(xml.LoadText("<root><" + tag + ">" + text + "</" + tag + "></root>"), 1);
    const CXMLNodeList list = xml.GetElementsByTagName(tag);
    if (tag == "i92")
        CDataConvert::ConvXMLtoI92(list, nullptr);
    else
        CDataConvert::ConvXMLtoI14(list, nullptr);
    return key_tables();
}

std::vector<std::uint8_t> after_command(const char* command) {
    factory_image(0);
    if (command != nullptr) SetiComm(command);
    return key_tables();
}

TEST_F(KeyRecords, ReadersKeyTheCommandOfEachRecord) {
    struct Case {
        const char* tag;
        const char* text;
        const char* command;  // null: nothing is keyed
    };
    const Case cases[] = {
        {"i92", "101_01@A@1234@text", "i92_101_01-A,1234"},
        {"i92", "101_01@F@101@text", "i92_101_01-F,101"},
        {"i92", "\n 101_06@E@5Z@&#60;x&#62;,\n", "i92_101_06-E,5"},
        {"i92", "101_07@0A3@@", "i92_101_07-0A3"},
        // A key with nothing is skipped (keyed it would lock the key).
        {"i92", "101_01@@@", nullptr},
        {"i14", "101_03_4@A_12@text", "i14_101_03_4nA_12"},
        {"i14", "101_02_1@I_07@", "i14_101_02_1nI_07"},
        {"i14", "101_16_8@E_5@x", "i14_101_16_8nE_5"},
        // A key with no value locks the key.
        {"i14", "101_01_1@@y,", "i14_101_01_1n_"},
    };
    const std::vector<std::uint8_t> untouched = after_command(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::uint8_t> read = after_reading(c.tag, c.text);
        EXPECT_EQ(read, after_command(c.command));
        if (c.command != nullptr && std::string(c.command) != "i14_101_03_4nA_12") {
            EXPECT_NE(read, untouched);
        }
    }
    // Records after the first of several are applied too; an empty list
    // changes nothing.
    const std::vector<std::uint8_t> two = after_reading("i14", "101_02_1@I_07@a,\n101_16_8@E_5@b,");
    factory_image(0);
    SetiComm("i14_101_02_1nI_07");
    SetiComm("i14_101_16_8nE_5");
    EXPECT_EQ(two, key_tables());
    factory_image(0);
    CDataConvert::ConvXMLtoI92(CXMLNodeList(), nullptr);
    EXPECT_EQ(key_tables(), untouched);
}

class KeyFiles : public FactoryImageSizeTest {
protected:
    fs::path out() {
        const fs::path p = work_.path() / "out";
        fs::create_directories(p);
        return p;
    }
};
VQ_ALL_MODEL_SIZES(KeyFiles);

// The ports of each hundred that a size has, and the first port of every
// file of twelve i14 ports.
std::vector<int> hundreds(std::uint8_t size) {
    if (size == 0) return {1, 5};
    if (size == 1) return {1, 2, 3, 5, 6};
    return {1, 2, 3, 4, 5, 6, 7};
}

std::set<std::string> expected_files(std::uint8_t size) {
    std::set<std::string> names;
    for (int h : hundreds(size)) {
        names.insert("one-touch" + std::to_string(h * 100 + 1) + ".txt");
        const int files = size == 0 ? 2 : 5;
        for (int f = 0; f < files; ++f) names.insert("nandemo" + std::to_string(h * 100 + 1 + 12 * f) + ".txt");
    }
    return names;
}

TEST_P(KeyFiles, TransferFilesSplitByTheirPortLists) {
    const std::uint8_t size = GetParam();
    const fs::path dir = out();
    ASSERT_EQ(CDataConvert::ConvICmdtoXML(dir / "one-touch101.txt", dir / "nandemo.txt", 0), 1);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, expected_files(size));

    std::size_t records[2] = {0, 0};
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const bool i14 = n.starts_with("nandemo");
        const std::string tag = i14 ? "i14" : "i92";
        const std::string text = read_all(dir / n);
        const std::string head = "<root>\n\n<" + tag + ">\n\n";
        const std::string tail = "</" + tag + ">\n\n</root>\n";
        ASSERT_TRUE(text.starts_with(head));
        ASSERT_TRUE(text.ends_with(tail));
        // Groups of one i92 or four i14 records, each followed by LF LF.
        const std::string body = text.substr(head.size(), text.size() - head.size() - tail.size());
        std::vector<std::string> groups;
        CDataConvert::StringToken(groups, body, "\n\n");
        ASSERT_GE(groups.size(), 2u);
        EXPECT_EQ(groups.back(), "");
        groups.pop_back();
        // Every record ends with ',' but the last key of the file.
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::string& group = groups[g];
            ASSERT_EQ(group.find('\n'), std::string::npos);
            const bool last = g + 1 == groups.size();
            EXPECT_EQ(group.back() != ',', last) << group;
            std::vector<std::string> recs;
            CDataConvert::StringToken(recs, group + (last ? "," : ""), ",");
            recs.pop_back();
            ASSERT_EQ(recs.size(), i14 ? 4u : 1u) << group;
            records[i14] += recs.size();
        }
        EXPECT_NE(groups.back().find(i14 ? "_16_8@" : "_36@"), std::string::npos) << groups.back();
        const std::string first_port = groups.front().substr(0, 3);
        EXPECT_GE(first_port, n.substr(i14 ? 7 : 9, 3));
    }
    usr_lcd(key_rows_i92);
    std::size_t rows92 = 0;
    while (usr_all[rows92][0] != ' ') ++rows92;
    usr_lcd(key_rows_i14);
    std::size_t rows14 = 0;
    while (usr_all[rows14][0] != ' ') ++rows14;
    EXPECT_EQ(records[0], rows92);
    EXPECT_EQ(records[1], rows14);
}

std::tm fixed_clock() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 18;
    return t;
}

TEST_P(KeyFiles, SettingFileHasOneLinePerKey) {
    const std::uint8_t size = GetParam();
    const fs::path file = out() / "keys.qvd";
    const std::tm clock = fixed_clock();
    ASSERT_EQ(CDataConvert::ConvICmdtoXML_2(file, 0, 0, &clock), 1);
    const std::string text = read_all(file);
    EXPECT_TRUE(text.starts_with(setting_file_header(clock)));
    EXPECT_TRUE(text.ends_with("</i14>\r\n</root>"));
    std::vector<std::string> lines;
    CDataConvert::StringToken(lines, text.substr(setting_file_header(clock).size()), "\r\n");
    const std::size_t ports[] = {40, 280, 424};
    ASSERT_EQ(lines.size(), ports[size] * (36 + 128) + 5);
    EXPECT_EQ(lines[0], "<i92>");
    EXPECT_EQ(lines[ports[size] * 36 + 1], "</i92>");
    EXPECT_EQ(lines[ports[size] * 36 + 2], "<i14>");
    EXPECT_EQ(lines.back(), "</root>");
    const char* last_port[] = {"520", "656", "756"};
    for (std::size_t i = 1; i + 2 < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.starts_with("<") || l.empty()) continue;
        const bool last = l.starts_with(std::string(last_port[size]) + "_36@") ||
                          l.starts_with(std::string(last_port[size]) + "_16_8@");
        EXPECT_EQ(l.back() != ',', last) << l;
    }
}

// The command and value of every rendered key of a kind.
std::vector<std::string> key_values(int kind) {
    usr_lcd(kind);
    std::vector<std::string> out;
    for (std::size_t r = 0; r < usr_all_rows && usr_all[r][0] != ' '; ++r)
        out.emplace_back(std::string(usr_all[r].data(), 16) + "|" + std::string(usr_all[r].data() + 64, 32));
    return out;
}

TEST_P(KeyFiles, SettingFileReadsBackOntoAFactoryImage) {
    const std::uint8_t size = GetParam();
    const char* last_port[] = {"520", "656", "756"};
    const std::string p = last_port[size];
    // Keys of several kinds on the first and the last port.
    for (const std::string& port : {std::string("101"), p}) {
        for (const std::string& c : {"i92_" + port + "_05-002", "i92_" + port + "_06-E,5", "i92_" + port + "_07-G,920",
                                    "i92_" + port + "_08-F,101", "i92_" + port + "_14-0A3", "i14_" + port + "_01_1nE_5",
                                    "i14_" + port + "_02_1nI_07", "i14_" + port + "_03_1nG_920",
                                    "i14_" + port + "_16_8nB_12", "i14_" + port + "_06_1n_"})
            SetiComm(c.c_str());
    }
    const std::vector<std::string> i92 = key_values(key_rows_i92);
    const std::vector<std::string> i14 = key_values(key_rows_i14);
    const fs::path file = out() / "keys.qvd";
    ASSERT_EQ(CDataConvert::ConvICmdtoXML_2(file, 0, 0), 1);

    factory_image(size);
    ASSERT_NE(key_values(key_rows_i92), i92);
    ASSERT_NE(key_values(key_rows_i14), i14);
    CXMLAccess xml;
    ASSERT_EQ(xml.LoadFile(file), 1);
    CDataConvert::ConvXMLtoI92(xml.GetElementsByTagName("i92"), nullptr);
    CDataConvert::ConvXMLtoI14(xml.GetElementsByTagName("i14"), nullptr);
    EXPECT_EQ(key_values(key_rows_i92), i92);
    EXPECT_EQ(key_values(key_rows_i14), i14);
}

}  // namespace
