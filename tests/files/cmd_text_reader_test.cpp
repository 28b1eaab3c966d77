// The command-text reader on small hand-made files: the replay of 0084 and
// 0085 after the last block, line forms, name tables, bad input, and the
// element decoder with its fixes for empty blocks.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/name_lists.h"
#include "datastore/text_rows.h"
#include "files/data_convert.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

void key(const char* command) {
    char line[64] = {};
    std::strncpy(line, command, sizeof line - 1);
    SetComm(line, sizeof line);
}

// The value of the row whose command is given, from the list of the mode.
std::string value_of(std::uint32_t mode, std::string_view command) {
    all_lcd(mode);
    for (std::size_t r = 0; r < lcd_all_rows && lcd_all[r][0] != ' '; ++r) {
        const std::string_view c(lcd_all[r].data(), usr_row::command_len);
        if (c.substr(0, c.find(' ')) != command) continue;
        std::string v(lcd_all[r].data() + usr_row::value, usr_row::value_len);
        v.erase(v.find_last_not_of(' ') + 1);
        return v;
    }
    return "?";
}

// The members 1 to 3 of group 1 of 0084.
std::string group1() {
    all_lcd('1');
    std::string out;
    for (const char* c : {"*00840101#", "*00840102#", "*00840103#"}) {
        for (std::size_t r = 0; r < lcd_all_rows && lcd_all[r][0] != ' '; ++r)
            if (std::string_view(lcd_all[r].data(), std::strlen(c)) == c) {
                out += std::string(lcd_all[r].data() + usr_row::value, 3) + " ";
                break;
            }
    }
    return out;
}

class CmdTextReader : public ::testing::Test {
protected:
    void SetUp() override {
        factory_image(0);
        CDataConvert::StartDataSetRead();
        // Group 1 of 0084 is emptied by a change of its key pattern, and
        // takes the pattern of the ports again.
        key("*4300102#");
        key("*4300101#");
        ASSERT_EQ(group1(), "000 000 000 ");
    }
    fs::path file(const std::string& name, const std::string& text) {
        const fs::path p = work_.path() / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    ScopedWorkFolder work_;
};

// 0084 is set, then emptied again by a change of the group's pattern (430
// to 2 and back to 1), as the port settings later in a data set do.
const std::string members = "<h0084>\r\n01_01@101,\r\n01_02@102,\r\n01_03@103,\r\n</h0084>\r\n";
const std::string emptied = "<h430>\r\n01@02,\r\n01@01,\r\n</h430>\r\n";
const std::string last_block = "<h9544>\r\n</h9544>\r\n";

TEST_F(CmdTextReader, MembersAreReplayedAfterTheLastBlock) {
    ASSERT_EQ(CDataConvert::ConvXMLtoCmd_Text(file("a.txt", "<root>\r\n" + members + emptied + "</root>")), 1);
    EXPECT_EQ(group1(), "000 000 000 ");
    EXPECT_EQ(CDataConvert::m_str084_ul.size(), 3u);

    ASSERT_EQ(CDataConvert::ConvXMLtoCmd_Text(file("b.txt", members + emptied + last_block)), 1);
    EXPECT_EQ(group1(), "101 102 103 ");
    EXPECT_TRUE(CDataConvert::m_str084_ul.empty());
    EXPECT_TRUE(CDataConvert::m_str085_ul.empty());
}

TEST_F(CmdTextReader, CommandsOfOtherLengthsDoNotShiftTheReplay) {
    // A refused row's record and a short command among commands of 13.
    const std::string block = "<h0084>\r\n--P,\r\n01_01@101,\r\n1@,\r\n01_02@102,01_03@103\r\n</h0084>\r\n";
    CDataConvert::ConvXMLtoCmd_Text(file("a.txt", block + emptied + last_block));
    EXPECT_EQ(group1(), "101 102 103 ");
}

TEST_F(CmdTextReader, AnIncompleteDataSetIsNotReplayedIntoTheNext) {
    // Without the last block the collected commands wait for the rest of
    // the set, which may come in the next file of a transfer.
    CDataConvert::ConvXMLtoCmd_Text(file("a.txt", members));
    CDataConvert::ConvXMLtoCmd_Text(file("b.txt", emptied + last_block));
    EXPECT_EQ(group1(), "101 102 103 ");

    // A new data set drops them.
    key("*4300102#");
    key("*4300101#");
    CDataConvert::ConvXMLtoCmd_Text(file("c.txt", members));
    CDataConvert::StartDataSetRead();
    CDataConvert::ConvXMLtoCmd_Text(file("d.txt", emptied + last_block));
    EXPECT_EQ(group1(), "000 000 000 ");
}

TEST_F(CmdTextReader, LinesWithAndWithoutFinalCommaReadAlike) {
    for (const char* block : {"<h0084>\r\n01_01@101,\r\n01_02@102,\r\n</h0084>\r\n",
                              "<h0084>\n01_01@101\n01_02@102\n</h0084>\n",
                              "  <h0084>  \r\n01_01@101,01_02@102\r\n</h0084>\r\n"}) {
        SCOPED_TRACE(block);
        key("*4300102#");
        key("*4300101#");
        CDataConvert::ConvXMLtoCmd_Text(file("a.txt", block));
        EXPECT_EQ(group1(), "101 102 000 ");
    }
}

TEST_F(CmdTextReader, NameTablesReachTheirSetters) {
    const std::string text =
        "<m092>\r\n  005,ANSWER,\r\n006,NOCOMMA\r\nx7,BAD,\r\n</m092>\r\n"
        "<m048>\r\n03,TENANT,\r\n</m048>\r\n"
        "<m017>\r\n02_003@SERVICE,\r\n02004@BAD,\r\n</m017>\r\n</root>\r\n<m048>\r\n04,AFTER,\r\n</m048>\r\n";
    ASSERT_EQ(CDataConvert::ConvXMLtoCmd_Text(file("a.txt", text)), 1);
    char name[21] = {};
    GetAnsmsgName(5, name);
    EXPECT_STREQ(name, "ANSWER");
    GetAnsmsgName(6, name);
    EXPECT_STREQ(name, "NOCOMMA");
    GetTenantName(3, name);
    EXPECT_STREQ(name, "TENANT");
    GetServiceName(2, 3, name);
    EXPECT_STREQ(name, "SERVICE");
    // Nothing after "</root>" is read.
    GetTenantName(4, name);
    EXPECT_STREQ(name, "");
}

TEST_F(CmdTextReader, BadInputChangesOnlyWhatItNames) {
    EXPECT_EQ(CDataConvert::ConvXMLtoCmd_Text(work_.path() / "missing.txt"), 0);
    // Lines outside the grammar are skipped; a file ending inside a block
    // keeps what was read of it and ends there.
    const std::string text = "garbage\r\n<m09\r\n<h\r\n<w12>\r\n<h0084>\r\n01_01@101,\r\n01_02@102,";
    EXPECT_EQ(CDataConvert::ConvXMLtoCmd_Text(file("a.txt", text)), 1);
    EXPECT_EQ(group1(), "101 102 000 ");
    for (const char* cut : {"<m092>\r\n001,A,", "<w001>\r\n001@1,", "<m017>\r\n01_001@A,"})
        EXPECT_EQ(CDataConvert::ConvXMLtoCmd_Text(file("b.txt", cut)), 1);
}

TEST_F(CmdTextReader, ElementDecoderClearsEmptyBlocks) {
    key("*1631#");
    ASSERT_EQ(value_of('2', "*163#"), "1");
    CDataConvert::ConvXMLtoCmd("163", "", nullptr);
    const std::string cleared = value_of('2', "*163#");
    EXPECT_NE(cleared, "1");
    key("*1631#");
    key("*1630#");
    EXPECT_EQ(value_of('2', "*163#"), cleared);
    CDataConvert::ConvXMLtoCmd("163", "1\n", nullptr);
    EXPECT_EQ(value_of('2', "*163#"), "1");
    CDataConvert::ConvXMLtoCmd("0084", "01_01@101,\n01_02@102", nullptr);
    EXPECT_EQ(group1(), "101 102 000 ");
    CDataConvert::StartDataSetRead();
}

}  // namespace
