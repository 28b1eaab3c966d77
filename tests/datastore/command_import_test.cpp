// The command-row file (kind 0): every row rebuilt into its setting command,
// and a changed image written, reset and read back to the same values.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <cstring>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/data_files.h"
#include "datastore/row_files.h"
#include "datastore/text_rows.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

// Command rows are fixed-width text, and these tests follow them from the image to a file and
// back. all_lcd renders a list into the shared lcd_all, get_values gathers the values by command,
// all_file writes the rows and all_read carries them out again on a factory image. Hand-made rows,
// padded with blanks, test the rebuilding of a command and the import's refusals.
std::string row_of(std::string_view value, std::string_view send) {
    std::string row(usr_row_len, ' ');
    row.replace(0, 6, "*0000#");
    row.replace(usr_row::value, value.size(), value);
    row.replace(usr_row::send, send.size(), send);
    return row;
}

TEST(CommandRowText, ValueGoesAtTheFirstBlankBeforeTheClosingHash) {
    // Commas are dropped from the value and blanks left over disappear: "0,0" in "*30001#   #"
    // fills two of three blanks and gives "*30001#00#". A send column that is no command gives an
    // empty text.
    const struct {
        const char* value;
        const char* send;
        const char* want;
    } cases[] = {
        {"101", "*00011   #", "*00011101#"},
        {"00,00,00", "*00701        #", "*00701000000#"},
        {"0,0", "*30001#   #", "*30001#00#"},
        {"", "*9401501#", "*9401501#"},
        {"", "*94003            #", "*94003#"},
        {"5", "no template", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(command_row_text(row_of(c.value, c.send)), c.want) << c.send;
    EXPECT_EQ(command_row_text(std::string(usr_row_len, ' ')), "");
}

// The value column of every row of the lists '0' to 'G', by command.
std::map<std::string, std::string> get_values() {
    std::map<std::string, std::string> out;
    // The modes run through the character codes, so the signs from ':' to '@' between '9' and 'A'
    // are lists too, 24 in all.
    for (std::uint32_t mode = '0'; mode <= 'G'; ++mode) {
        all_lcd(mode);
        // A blank first character ends the list. The rows are copied out because the next mode
        // renders into the same buffer.
        for (std::size_t r = 0; r < lcd_all_rows && lcd_all[r][0] != ' '; ++r)
            out[std::string(lcd_all[r].data(), usr_row::command_len)] =
                std::string(lcd_all[r].data() + usr_row::value, usr_row::value_len);
    }
    return out;
}

class CommandImportTest : public FactoryImageSizeTest {
protected:
    void SetUp() override {
        FactoryImageSizeTest::SetUp();
        // all_file and all_read find their file through these two globals, so both must be set
        // before either call.
        path01 = work_.path();
        pFilename0 = "rows.dat";
    }
};
VQ_ALL_MODEL_SIZES(CommandImportTest);

TEST_P(CommandImportTest, ChangedImageReadsBackToTheSameValues) {
    const auto factory = get_values();
    for (const char* line : {"*0002 1#", "*00701 112233#", "*00011 555#"}) {
        char buf[command_text_max + 1]{};
        // The buffer is zeroed and one longer than the copy, so the text is terminated even at
        // full length.
        std::strncpy(buf, line, command_text_max);
        SetComm(buf, sizeof buf);
    }
    const auto before = get_values();
    // If the commands had changed nothing, the comparison at the end would pass without proving
    // anything.
    ASSERT_NE(before, factory);
    ASSERT_EQ(all_file(0), all_file_ok);
    // Back to factory values, so that the changed ones can only come from the file.
    factory_image(GetParam());
    ASSERT_EQ(all_read(0), all_file_ok);
    const auto after = get_values();
    std::size_t differing = 0;
    for (const auto& [command, value] : before) {
        const auto it = after.find(command);
        const std::string now = it == after.end() ? "<none>" : it->second;
        // Every difference is counted, but only the first 40 are printed.
        if (now != value && ++differing <= 40) ADD_FAILURE() << command << " [" << value << "] -> [" << now << "]";
    }
    EXPECT_EQ(differing, 0u) << "of " << before.size();
}

TEST_P(CommandImportTest, FilesThatAreNoCommandRows) {
    std::ofstream(path01 / pFilename0, std::ios::binary) << user_header_line() << "i14=" << std::string(200, ' ');
    const ImageSnapshot before;
    EXPECT_EQ(all_read(0), all_file_bad_data);
    EXPECT_EQ(before.changes(), std::vector<ImageByte>{});
    // A partial last row is ignored; a row that is no command stops the import.
    std::string rows = row_of("", "*9401501#") + row_of("", "*9401501#").substr(0, 100);
    EXPECT_EQ(import_command_rows(rows), 1);
    // The result is no row count: the first row is good here too, yet the blank one after it makes
    // it 0.
    EXPECT_EQ(import_command_rows(row_of("", "*9401501#") + std::string(usr_row_len, ' ')), 0);
}

}  // namespace
