// The programme record codec: rows to records, the clear records and the
// decoder back to command texts.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "datastore/model_size.h"
#include "files/data_convert.h"
#include "tests/support/image_fixture.h"

namespace {

// A row buffer as the writers pass it: the command blank-padded to 16
// bytes, the display from byte 16, zero-filled behind.
std::array<char, 128> row_of(const std::string& command, const std::string& display) {
    // Zero-filling ends the display with a NUL. The command may take up to 16 bytes and the
    // display up to 112.
    std::array<char, 128> row{};
    std::memset(row.data(), ' ', 16);
    std::memcpy(row.data(), command.data(), command.size());
    std::memcpy(row.data() + 16, display.data(), display.size());
    return row;
}

// Drops the empty piece behind a final CR LF. A text without any CR LF gives an empty list, not
// one line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    CDataConvert::StringToken(out, text, "\r\n");
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// The converter keeps n080 as shared state: converting 0080 sets it and the clear records of 0081
// read it. It is zeroed before and after, so no test depends on an earlier one.
class ProgRecord : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        CDataConvert::n080 = 0;
    }
    void TearDown() override { CDataConvert::n080 = 0; }
};

struct EncodeCase {
    const char* cmd;
    const char* command;
    const char* display;
    const char* record;
};

// In the first case the part up to the equals sign is dropped, the comma becomes an underscore,
// the minus becomes an at sign and the end mark c becomes the closing comma. For 0080 the star
// turns into A and the hash into B.
TEST_F(ProgRecord, EncoderTurnsDisplaysIntoRecords) {
    const EncodeCase cases[] = {
        {"100", "*100101#", "100=101,02-3c", "101_02@3,"},
        {"163", "*163#", "163=c", "0,"},                       // widened clear mark
        {"100", "*100101#", "100 101,02 3c", "--P,"},          // no '='
        {"0003", "*000301#", "0003=01-  c", ""},               // omitted value of 0003
        {"0080", "*0080#", "0080=0*#c", "0AB,"},
        {"103", "*103101#", "103=101,02-3c", "101@02@3,"},     // ',' as '@'
        {"310", "*310101#", "310=101,ab,02-3c", "101s_02@3,"}, // ',' after 's'
        {"100", "*100101#", "100=101,ab,02-3c", "101s02@3,"},
        {"120", "*1201#", "120=1-2-3c", "1@2-3,"},             // only the first '-' separates
        {"100", "*100101#", "100=101-2,3,4c", "101@2@3@4,"},
        {"100", "*100101#", "100=101--Pc", "101@--P@,"},
        {"100", "*100101#", "100=101-2", "101@2"},             // no end mark
        // A display longer than 34 characters keeps its last fields.
        {"100", "*100101#", "100=101-1,2,3,4,5,6,7,8,9,10,11,12,13,14c",
         "101@1@2@3@4@5@6@7@8@9@10@11@12@13@14,"},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.display);
        // A new buffer for each case, because the converter takes a writable row.
        auto row = row_of(c.command, c.display);
        EXPECT_EQ(CDataConvert::ConvCmdtoXML_1Rec(row.data(), c.cmd, 0), c.record);
    }
}

// A result of 1 keeps the row. Refused rows show --P instead of a value.
TEST_F(ProgRecord, FilterDropsRefusedAndShortRows) {
    auto refused = row_of("*100101#", "--P");
    EXPECT_EQ(CDataConvert::CheckCmd_1Rec(refused.data(), "100"), 0);
    // Filled by hand because row_of would pad the command with blanks; here zeros follow it
    // directly.
    std::array<char, 128> shorter{};
    std::memcpy(shorter.data(), "*100101#", 8);
    EXPECT_EQ(CDataConvert::CheckCmd_1Rec(shorter.data(), "100"), 0);
    auto good = row_of("*100101#", "100=101-1c");
    EXPECT_EQ(CDataConvert::CheckCmd_1Rec(good.data(), "100"), 1);
}

// The order of the calls is the point: before 0080 is converted the clear value is empty,
// afterwards it has two zeros.
TEST_F(ProgRecord, ClearRecordsOf0081FollowTheDigitsOf0080) {
    std::vector<std::string> lines = lines_of(CDataConvert::Make081ClrCmd());
    ASSERT_EQ(lines.size(), 301u);
    EXPECT_EQ(lines.front(), "000@,");

    auto row0080 = row_of("*0080#", "0080=0 2c");
    CDataConvert::ConvCmdtoXML_1Rec(row0080.data(), "0080", 0);
    EXPECT_EQ(CDataConvert::n080, 2);
    lines = lines_of(CDataConvert::Make081ClrCmd());
    ASSERT_EQ(lines.size(), 301u);
    EXPECT_EQ(lines.front(), "000@00,");
    // Sixteen records come before the one for 100.
    EXPECT_EQ(lines[16], "100@00,");
    EXPECT_EQ(lines.back(), "999@00,");

    auto row0081 = row_of("*0081000#", "0081=000-12c");
    const std::string rec = CDataConvert::ConvCmdtoXML_1Rec(row0081.data(), "0081", 0);
    lines = lines_of(rec);
    // The record for 000 brings the 301 clear records with it and comes last, so that the clearing
    // does not undo it.
    ASSERT_EQ(lines.size(), 302u);
    EXPECT_EQ(lines.back(), "000@12,");
}

// The clear of group 01 must come first, or it would wipe the value set by the record.
TEST_F(ProgRecord, RecordOf9183StartsWithItsGroupClear) {
    auto row = row_of("*918301001#", "9183=01,001-5c");
    EXPECT_EQ(CDataConvert::ConvCmdtoXML_1Rec(row.data(), "9183", 0), "01_000@0000@,\r\n01_001@5,");
}

// Sets its own image per size, so it needs no fixture. The numbers run from 001 to 999 at each
// size; what grows is the count of records between.
TEST(ProgRecordSizes, ClearRecordsOf0082ByModelSize) {
    const std::size_t counts[] = {159, 473, 649};
    for (std::uint8_t size = 0; size < 3; ++size) {
        ScopedWorkFolder work;
        reset_image(size);
        const std::vector<std::string> lines = lines_of(CDataConvert::Make082ClrCmd());
        EXPECT_EQ(lines.size(), counts[size]);
        EXPECT_EQ(lines.front().substr(0, 3), "001");
        EXPECT_EQ(lines.back().substr(0, 3), "999");
    }
}

// The underscore and the at sign vanish, so 101_02@3 becomes 101023. The letter s turns into a
// hash for 100 but stays for 0003, and the minus is dropped for 120 but kept for 100.
TEST_F(ProgRecord, DecoderBuildsCommandTexts) {
    const struct {
        const char* cmd;
        const char* record;
        const char* text;
    } cases[] = {
        {"100", "101_02@3", "*100101023#"}, {"0080", "A1B", "*0080A1B#"}, {"0003", "01s2", "*000301s2#"},
        {"100", "01s2", "*10001#2#"},       {"120", "1-2", "*12012#"},     {"100", "1-2", "*1001-2#"},
    };
    for (const auto& c : cases) EXPECT_EQ(CDataConvert::ConvXMLtoCmd_1Rec(c.cmd, c.record), c.text);
}

// The result is the number of pieces, and a final separator adds an empty one. Earlier contents of
// the vector are discarded even when no separator is found and the result is 0.
TEST(StringTokenSplit, PiecesAndNoSeparator) {
    std::vector<std::string> parts{"old"};
    EXPECT_EQ(CDataConvert::StringToken(parts, "a,b,", ","), 3);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(CDataConvert::StringToken(parts, "abc", ","), 0);
    EXPECT_TRUE(parts.empty());
}

}  // namespace
