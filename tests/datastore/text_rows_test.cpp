// The text rows: rendering a command list into lcd_all, keying the rows back,
// and reading the list files.

#include "datastore/text_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "engine/prog_table.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/support/slot_swap.h"

namespace {

// Programme 0081 (slot 44) answers through handlers of the test: the GET
// shows `shown` after the address, the SET records the line it was given.
constexpr std::uint8_t slot_0081 = 44;
// The handlers and the tests share these two strings of state: a test sets shown before it
// renders, and reads set_lines after it has keyed rows back. SetUp empties both, so nothing
// carries over from the test before.
std::string shown;
std::vector<std::string> set_lines;

// Appends at write_pos, which stands behind the address when the handler is entered, and moves it
// past the text so that the end mark follows: "=3" becomes "0081=001-=3c". Characters that would
// land at prog_text_len or beyond are dropped, and write_pos then stops at that limit.
PROG_SET_RESULT shown_get(T_TERM_REC* rec) {
    std::size_t p = rec->write_pos;
    for (char c : shown)
        if (p < prog_text_len) rec->prog_line[p++] = c;
    rec->write_pos = static_cast<std::uint8_t>(p);
    return prog_ok;
}

PROG_SET_RESULT recorded_set(T_TERM_REC* rec) {
    std::string line(rec->prog_line, prog_line_len);
    // On a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased and an empty line is recorded.
    line.erase(line.find_last_not_of(' ') + 1);
    set_lines.push_back(line);
    return prog_ok;
}

// Builds one list record from its keys. The array starts as zeros, so shorter keys are ended by a
// zero byte; with terminated false the rest is filled with 'x' and the record has no zero at all.
// Keys as long as the record leave no room for a zero either.
CMD_RECORD record(std::string_view keys, bool terminated = true) {
    CMD_RECORD r{};
    std::memcpy(r.data(), keys.data(), std::min(keys.size(), r.size()));
    if (!terminated) std::memset(r.data() + keys.size(), 'x', r.size() - keys.size());
    return r;
}

// Gives the form that the list files use: two upper-case digits for each byte with one blank
// between, so 32 bytes make 95 characters. The buffer of four holds the longest piece, a blank,
// two digits and the closing zero.
std::string hex_line(const CMD_RECORD& r) {
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < r.size(); ++i) {
        std::snprintf(buf, sizeof buf, i == 0 ? "%02X" : " %02X", r[i]);
        s += buf;
    }
    return s;
}

// Cuts one field out of a rendered row by position and length, since the fields are padded with
// blanks. Trimming makes an all-blank field compare equal to "".
std::string column(std::size_t row, std::size_t at, std::size_t len) {
    std::string s(lcd_all[row].data() + at, len);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class TextRows : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        folder_ = work_.path() / "Command";
        std::filesystem::create_directories(folder_);
        cmd_list_folder_set(folder_);
        shown.clear();
        set_lines.clear();
    }
    // The list folder is a setting outside the fixture, so it is emptied here; otherwise later
    // tests would still point at this test's work folder.
    void TearDown() override { cmd_list_folder_set({}); }

    // Writes a list of mode '0' for the small model: comment lines between
    // the records, and the 0xFF record at the end.
    void write_list(bool send, const std::vector<CMD_RECORD>& records, const char* extra = nullptr) {
        std::ofstream out(folder_ / cmd_list_name(send, '0', 'S'));
        out << "/ fixture list\n";
        for (const CMD_RECORD& r : records) out << hex_line(r) << "\n/ between\n";
        if (extra != nullptr) out << extra << "\n";
        // Only the first byte marks the end record, the others stay zero. The record for 0081009
        // written behind it is a trap: a reader that runs past the end would show it as one more
        // row.
        CMD_RECORD end{};
        end[0] = 0xFF;
        out << hex_line(end) << "\n" << hex_line(record("*0081009#")) << "\n";
    }

    std::filesystem::path folder_;
    // The SET handler comes first and the GET handler second. As a member it is in place before
    // SetUp and stays for the whole test body.
    ScopedSlots slots_{recorded_set, shown_get, {slot_0081}};
};

// Both '=' and '-' count as separators and the last one wins, so "001--05c" gives "05" without its
// sign. A comma does not separate, which keeps "1,2" whole, and a reply with nothing between
// separator and end mark gives a blank value.
TEST_F(TextRows, ValueIsTheTextAfterTheLastSeparatorBeforeTheEndMark) {
    struct Case {
        const char* shown;
        const char* reply;
        const char* value;
    };
    const Case cases[] = {
        {"=3", "0081=001-=3c", "3"},
        {"-05", "0081=001--05c", "05"},
        {"1,2", "0081=001-1,2c", "1,2"},
        {"", "0081=001-c", ""},
    };
    // No send list is written here: rendering works from the read list alone and still returns 0.
    write_list(false, {record("*0081001#")});
    for (const Case& c : cases) {
        shown = c.shown;
        ASSERT_EQ(all_lcd('0'), 0);
        EXPECT_EQ(column(0, usr_row::command, usr_row::command_len), "*0081001#") << c.shown;
        EXPECT_EQ(column(0, usr_row::reply, usr_row::reply_len), c.reply) << c.shown;
        EXPECT_EQ(column(0, usr_row::value, usr_row::value_len), c.value) << c.shown;
        // Row 1 stays blank because the list has one record before its end record.
        EXPECT_EQ(lcd_all[1][0], ' ');
    }
}

TEST_F(TextRows, ReplyWithoutEndMarkFillsTheDisplayColumnsAndHasNoValue) {
    shown = std::string(32, '7');  // the line runs full; its 'c' falls outside
    write_list(false, {record("*0081001#")});
    ASSERT_EQ(all_lcd('0'), 0);
    // Taken untrimmed, unlike column(), because the point is that the reply fills the field to its
    // last character.
    const std::string reply(lcd_all[0].data() + usr_row::reply, usr_row::reply_len);
    ASSERT_EQ(reply.find('c'), std::string::npos) << reply;
    EXPECT_EQ(reply, std::string(term_reply_line, term_reply_len));
    EXPECT_EQ(column(0, usr_row::value, usr_row::value_len), "");
}

// A read record without a zero byte is left out together with the send record at the same place.
// Records 1, 2 and 4 therefore give two rows, and the second holds 0081004 on both sides; dropping
// only the read half would pair it with the template of 0081002.
TEST_F(TextRows, UnendedReadRecordsAndCommentsShiftNoPairing) {
    shown = "=1";
    write_list(false, {record("*0081001#"), record("*0081002#0081003", false), record("*0081004#")});
    write_list(true, {record("*0081001 #"), record("*0081002 #"), record("*0081004 #")});
    ASSERT_EQ(all_lcd('0'), 0);
    EXPECT_EQ(column(0, usr_row::send, usr_row::send_len), "*0081001 #");
    EXPECT_EQ(column(1, usr_row::command, usr_row::command_len), "*0081004#");
    EXPECT_EQ(column(1, usr_row::send, usr_row::send_len), "*0081004 #");
    EXPECT_EQ(lcd_all[2][0], ' ');

    // Keyed back, each row gets its own template and value.
    lcd_all[1][usr_row::value] = '4';
    // The blank in "*0081001 #" is the place of the value. Row 0 still has the rendered "1" and
    // row 1 the '4' just typed, so the handler receives "0081=001-1" and "0081=004-4".
    ASSERT_EQ(send_lcd('0'), 0);
    EXPECT_EQ(set_lines, (std::vector<std::string>{"0081=001-1", "0081=004-4"}));
}

// The first template fills all 32 bytes, so it has no zero byte and nothing of it is keyed. Its
// row is not removed, unlike that of an unended read record, so the second template still meets
// the second value and only 0081=002 is set.
TEST_F(TextRows, UnendedSendRecordKeysNothingButKeepsItsRow) {
    shown = "=2";
    write_list(false, {record("*0081001#"), record("*0081002#")});
    write_list(true, {record("*0081001 #0081001 #0081001 #0081", false), record("*0081002 #")});
    ASSERT_EQ(all_lcd('0'), 0);
    ASSERT_EQ(send_lcd('0'), 0);
    EXPECT_EQ(set_lines, (std::vector<std::string>{"0081=002-2"}));
}

TEST_F(TextRows, ModesOutsideTheListsAreRefusedAndChangeNothing) {
    write_list(false, {record("*0081001#")});
    ASSERT_EQ(all_lcd('0'), 0);
    const USR_ROW before = lcd_all[0];
    // The values 0x4A and 0x2F lie directly outside the range '0' to 'I', and 0x130 would turn
    // into the valid '0' if the mode were cut to a byte before the check. The refusal codes
    // differ: 3 from rendering, 2 from sending.
    for (std::uint32_t mode : {0x4Au, 0x2Fu, 0u, 0x130u}) {
        EXPECT_EQ(all_lcd(mode), 3);
        EXPECT_EQ(send_lcd(mode), 2);
    }
    EXPECT_EQ(lcd_all[0], before);
    EXPECT_TRUE(set_lines.empty());
}

TEST_F(TextRows, MissingOrDamagedListRendersNothing) {
    // The old content shows that a missing list still blanks the rows. The return value is 0 in
    // that case too, so it does not tell whether there was anything to render.
    lcd_all[0].fill('x');
    EXPECT_EQ(all_lcd('1'), 0);
    EXPECT_EQ(lcd_all[0][0], ' ');
    EXPECT_EQ(send_lcd('1'), 0);

    write_list(false, {record("*0081001#")}, "2A 30 30");  // a short line before the end
    // One bad line empties the whole result, including the good record read before it; a partial
    // list is not returned.
    EXPECT_TRUE(cmd_list_read(folder_ / cmd_list_name(false, '0', 'S')).empty());
    EXPECT_EQ(all_lcd('0'), 0);
    EXPECT_EQ(lcd_all[0][0], ' ');
}

TEST_F(TextRows, ListLinesAreExactlyThirtyTwoHexValues) {
    CMD_RECORD r{};
    const std::string good = hex_line(record("*0081001#"));
    EXPECT_TRUE(cmd_list_parse_line(good, r));
    EXPECT_TRUE(cmd_list_parse_line(good + "\r", r));
    EXPECT_EQ(r[0], '*');
    std::string lower = good;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(cmd_list_parse_line(lower, r));
    // In order: 33 values, 31 values, a character that is no digit, two blanks after the first
    // pair, and an empty line. A single carriage return at the end is accepted above, and so are
    // lower-case digits.
    for (const std::string& bad : {good + " 00", good.substr(0, good.size() - 3), "G" + good.substr(1),
                                   good.substr(0, 2) + "  " + good.substr(3), std::string()})
        EXPECT_FALSE(cmd_list_parse_line(bad, r)) << bad;
}

TEST_F(TextRows, ListFilesReadTheSameWithEitherLineEndAndRefuseAnyDamagedLine) {
    const std::vector<CMD_RECORD> want = {record("*0081001#"), record("*0081002#")};
    const auto read_text = [&](const std::string& text) {
        // Binary mode keeps the line ends exactly as given. The unnamed stream is closed at the
        // end of this statement, so the file is complete before it is read.
        std::ofstream(folder_ / "list.txt", std::ios::binary) << text;
        return cmd_list_read(folder_ / "list.txt");
    };
    CMD_RECORD end{};
    end[0] = 0xFF;
    const std::string a = hex_line(want[0]), b = hex_line(want[1]), e = hex_line(end);
    // A comment as long as a record line is still a comment.
    const std::string comment = "/" + std::string(a.size() - 1, 'x');
    for (const char* eol : {"\n", "\r\n"}) {
        EXPECT_EQ(read_text(comment + eol + a + eol + b + eol + e + eol), want) << eol;
        EXPECT_EQ(read_text(a + eol + b), want) << "no end record, no last line end";
        EXPECT_EQ(read_text(a + " " + eol + b + eol), want) << "a trailing blank";
        // Damage that keeps the line's length: a wrong separator, a byte
        // that is no hexadecimal digit, in the first and the last pair.
        const std::pair<std::size_t, char> damage[] = {{2, '-'}, {0, 'G'}, {a.size() - 1, 'g'}, {a.size() - 3, '0'}};
        // Index 2 is the first separator and a.size() - 3 the last one, 92 in a line of 95
        // characters. A good record stands before the damaged line, so an empty result shows that
        // it was given up as well.
        for (const auto& [at, with] : damage) {
            std::string bad = a;
            bad[at] = with;
            EXPECT_TRUE(read_text(b + eol + bad + eol + e + eol).empty()) << bad;
        }
    }
}

// Large lists are parsed in parts; the outcome is that of reading from the
// start: the first end record or damaged line decides, wherever it lies.
TEST_F(TextRows, LargeListsReadAsIfFromTheStart) {
    constexpr std::size_t lines = cmd_list_max + 4000;  // about 6.7 MB
    std::vector<std::string> text(lines);
    std::vector<CMD_RECORD> want(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        char keys[17];
        // Each record carries its own index, so a record that is lost, doubled or out of order
        // makes the comparison fail.
        std::snprintf(keys, sizeof keys, "*9100%05zu#", i);
        want[i] = record(keys);
        text[i] = hex_line(want[i]);
    }
    CMD_RECORD end{};
    end[0] = 0xFF;
    // Replaces the lines at the given positions in a fresh copy of the text, so the cases do not
    // affect each other and the line count stays the same.
    const auto read_with = [&](const std::vector<std::pair<std::size_t, std::string>>& put) {
        std::vector<std::string> t = text;
        for (const auto& [at, line] : put) t[at] = line;
        std::ofstream out(folder_ / "big.txt", std::ios::binary);
        for (const std::string& line : t) out << line << "\r\n";
        // Closing writes out what is still buffered; without it the read could miss the tail of
        // the file.
        out.close();
        return cmd_list_read(folder_ / "big.txt");
    };
    const std::string bad = "G" + text[0].substr(1);
    const auto first = [&](std::size_t n) { return std::vector<CMD_RECORD>(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(n)); };
    // No more than the maximum is read, and nothing behind it matters.
    EXPECT_EQ(read_with({}), first(cmd_list_max));
    // These two cases fix the limit exactly: damage at index cmd_list_max lies behind the last
    // record read and is ignored, while damage one line earlier empties the list.
    EXPECT_EQ(read_with({{cmd_list_max, bad}}), first(cmd_list_max));
    EXPECT_TRUE(read_with({{cmd_list_max - 1, bad}}).empty());
    // The damaged line comes before the end record and decides, giving an empty list. With the two
    // swapped, the end record decides and the damage behind it does not count.
    EXPECT_TRUE(read_with({{lines / 2, bad}, {lines - 5, hex_line(end)}}).empty());
    EXPECT_EQ(read_with({{lines / 2, hex_line(end)}, {lines - 5, bad}}), first(lines / 2));
    EXPECT_EQ(read_with({{50000, hex_line(end)}}), first(50000));
    EXPECT_EQ(read_with({{100, hex_line(end)}, {lines / 2, bad}}), first(100));
    // A comment in place of a record is skipped.
    std::vector<CMD_RECORD> skipped = first(cmd_list_max + 1);
    skipped.erase(skipped.begin() + 20000);
    EXPECT_EQ(read_with({{20000, "/ note"}}), skipped);
}

TEST_F(TextRows, RefusedSettingNamesItsRow) {
    shown = "=1";
    write_list(false, {record("*0081001#"), record("*0081002#"), record("*0081003#")});
    write_list(true, {record("*0081001 #"), record("*0081002 "), record("*0081003 #")});
    ASSERT_EQ(all_lcd('0'), 0);
    // The second template leaves the line open: its next '*' restarts it and
    // an unknown number is refused.
    std::memcpy(lcd_all[1].data() + usr_row::send, "*9999#", 6);
    std::vector<CMD_RECORD> reads = cmd_list_read(folder_ / cmd_list_name(false, '0', 'S'));
    std::vector<CMD_RECORD> sends = {record("*0081001 #"), record("*9999#"), record("*0081003 #")};
    // The return value reports the refusal and send_err_row says where, counted from 0, so the
    // second row is 1.
    EXPECT_EQ(send_lcd_records(reads, sends), 1);
    EXPECT_EQ(send_err_row, 1u);
    // Row 1 still has "*9999#" in its send column, yet this succeeds: the templates come from the
    // list file and only the values from the rows. A success sets send_err_row back to 0, so that
    // number means something only together with the return value.
    EXPECT_EQ(send_lcd('0'), 0);
    EXPECT_EQ(send_err_row, 0u);
}

// In a template '*' starts a line and '#' ends an entry, so a value that contains them must reach
// the line as plain characters. Four blanks take "*#1" and one blank, which recorded_set trims.
TEST_F(TextRows, DialValueGoesOutAndComesBackUnchanged) {
    shown = "=*#1";
    write_list(false, {record("*0081001#")});
    write_list(true, {record("*0081001    #")});
    ASSERT_EQ(all_lcd('0'), 0);
    ASSERT_EQ(column(0, usr_row::value, usr_row::value_len), "*#1");
    ASSERT_EQ(send_lcd('0'), 0);
    ASSERT_EQ(set_lines.size(), 1u);
    EXPECT_EQ(set_lines[0], "0081=001-*#1");
}

// A key assignment keyed back takes its code from the row, and the other key
// of the terminal that held the same code is emptied.
TEST(TextRowKeys, KeyAssignmentEmptiesTheOtherKeyOfTheSameCode) {
    ScopedWorkFolder work;
    // Model size 1 goes with the letter 'M' in the list names written below.
    factory_image(1);
    const std::filesystem::path folder = work.path() / "Command";
    std::filesystem::create_directories(folder);
    cmd_list_folder_set(folder);
    // Writes one record to each list, with no end record, as the end of the file also ends a list.
    // The three blanks in the send template take the three digits of the code.
    for (bool send : {false, true}) {
        std::ofstream out(folder / cmd_list_name(send, '0', 'M'));
        out << hex_line(record(send ? "*0030101#01   #" : "*0030101#01#")) << "\n";
    }
    auto get = [](const char* text) { return std::string(key_reply(key_input(1, text))); };
    ASSERT_EQ(get("*0030101#02#"), "0030=101,,02-002c");

    ASSERT_EQ(all_lcd('0'), 0);
    ASSERT_EQ(column(0, usr_row::value, usr_row::value_len), "001");
    // Key 01 had code 001 and key 02 has 002. Typing 002 into the row of key 01 makes both claim
    // the same code, and after sending key 02 reads 000.
    std::memcpy(lcd_all[0].data() + usr_row::value, "002", 3);
    EXPECT_EQ(send_lcd('0'), 0);
    EXPECT_EQ(get("*0030101#01#"), "0030=101,,01-002c");
    EXPECT_EQ(get("*0030101#02#"), "0030=101,,02-000c");
    cmd_list_folder_set({});
}

TEST(TextRowBuffers, RowsNeverWrittenAreEmpty) {
    // Unwritten rows hold blanks and not zero bytes, so an empty row is recognised by a blank in
    // its first column.
    EXPECT_EQ(usr_all[0][0], ' ');
    EXPECT_EQ(usr_all[usr_all_rows - 1][usr_row_len - 1], ' ');
    EXPECT_EQ(sizeof lcd_all, 14'016'000u);
    EXPECT_EQ(sizeof usr_all, 10'560'000u);
}

// The mode is a character from '0' to 'I'; 'J', the first one past the range, gives an empty name,
// which callers must take as no list.
TEST(TextRowNames, ListNamesFollowModeAndSize) {
    EXPECT_EQ(cmd_list_name(false, '0', 'S'), "_read_cmd_S.txt");
    EXPECT_EQ(cmd_list_name(true, '3', 'M'), "_send_100_2_M.txt");
    EXPECT_EQ(cmd_list_name(false, '>', 'L'), "_read_300_10_L.txt");
    EXPECT_EQ(cmd_list_name(false, 'I', 'L'), "_read_9600_L.txt");
    EXPECT_EQ(cmd_list_name(false, 'J', 'L'), "");
    EXPECT_EQ(cmd_size_letter(0), 'S');
    EXPECT_EQ(cmd_size_letter(1), 'M');
    EXPECT_EQ(cmd_size_letter(2), 'L');
}

}  // namespace
