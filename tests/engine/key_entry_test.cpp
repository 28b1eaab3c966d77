// The key-entry state machine, driven key by key through term_key_event with
// SET and GET handlers that record their calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/key_entry.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/support/slot_swap.h"

namespace {

// ---- recording handlers ----

struct Call {
    char kind;  // 'S' or 'G'
    // The programme index and the digit shift are globals of the current programme, so they are
    // copied at the moment of the call.
    std::uint16_t index;
    std::uint8_t shift;
    std::uint8_t write_pos;
    std::string line;  // the line up to write_pos at the call
};

// Global because the handlers receive nothing but the terminal record; SetUp replaces it, so
// neither calls nor chosen results carry over between tests.
struct Recorder {
    std::vector<Call> calls;
    PROG_SET_RESULT set_result = prog_ok;
    PROG_SET_RESULT get_result = prog_ok;
    std::string value = "7";  // what a GET appends
};
Recorder recorder;

void record(const T_TERM_REC* rec, char kind) {
    // The text is copied at once, since the key machine appends its mark to the same line after
    // the handler returns. The minimum keeps a write position beyond the text length from reading
    // past it.
    recorder.calls.push_back({kind, prog_cur_index, prog_digit_shift, rec->write_pos,
                              std::string(rec->prog_line, std::min<std::size_t>(rec->write_pos, prog_text_len))});
}

PROG_SET_RESULT record_set(T_TERM_REC* rec) {
    record(rec, 'S');
    return recorder.set_result;
}

PROG_SET_RESULT record_get(T_TERM_REC* rec) {
    record(rec, 'G');
    // A refusing GET appends nothing; the key machine then puts the error line in place of the
    // keyed one.
    if (recorder.get_result != prog_ok) return recorder.get_result;
    for (char c : recorder.value) prog_line_put(rec, c);
    return prog_ok;
}

// A SET handler as the real ones read a line: every field at its fixed
// position and full width, an omitted field (minimum 0) only as its
// separator; anything else is invalid.
PROG_SET_RESULT strict_set(T_TERM_REC* rec) {
    const T_PROG_REC& r = prog_cur_rec();
    // Address fields come first: field numbers below a are address fields, a to n - 1 are value
    // fields.
    const int a = prog_addr_count(r), n = a + prog_value_count(r);
    // The first character after the '=': position 4 for "100=" and 5 for "0082=".
    int pos = 4 + prog_digit_shift;
    auto at = [&](int p) { return rec->prog_line[p]; };
    for (int k = 0; k < n; ++k) {
        // The last address field ends in '-', the others in ','. For "0013=101,,001-123,456" a is
        // 3 and n is 5: 101 starts at 5, the omitted field leaves its ',' at 9, 001 starts at 10
        // with its '-' at 13, then 123 starts at 14 and 456 at 18.
        const char sep = k + 1 == a ? '-' : ',';
        const bool last = k + 1 == n;
        if (prog_field_min(r, static_cast<std::uint8_t>(k)) == 0 && at(pos) == sep) {
            ++pos;
            continue;
        }
        // Reads the full width even past the write position, so a field keyed short meets a
        // character that is no digit and the line is refused.
        for (int i = 0; i < prog_field_max(r, static_cast<std::uint8_t>(k)); ++i)
            if (at(pos + i) < '0' || at(pos + i) > '9') return prog_invalid;
        pos += prog_field_max(r, static_cast<std::uint8_t>(k));
        // The last field has no separator, and what follows it is not looked at.
        if (!last && at(pos) != sep) return prog_invalid;
        ++pos;
    }
    return prog_ok;
}

// ---- keying ----

T_TERM_REC* t1() { return term_rec_of(1); }
// Keying continues from the state the previous call left, so a test can check half a line and then
// finish it with a second call.
std::string key(std::string_view text) { return term_key_line(text); }
void press(std::uint16_t code) { term_key_press(1, code); }
std::string line() { return prog_line_text(t1()); }
std::uint16_t key_taken() { return rd16(chan_row() + chan_key_taken); }
// In these tests the word is 2 after a store and 1 after a read.
std::uint16_t key_result() { return rd16(chan_row() + chan_key_result); }
std::uint16_t queued(int i) { return rd16(chan_row() + chan_key_queue + 2 * i); }

class KeyEntry : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        std::memset(print_ctx, 0, sizeof print_ctx);
        std::memset(print_opt, 0, image_size::print_opt);
        recorder = Recorder{};
    }
    // Takes back the class that make_printer writes, leaving the next test a terminal that does
    // not print.
    void TearDown() override { term_line[42] = 0; }

    // Terminal 1 becomes a printing terminal (class 11).
    static void make_printer() {
        set_term_type(t1(), 0);
        t1()->sub_type = 16;
        term_line[42] = 11;
    }

    // The recording handlers stay in place as long as the fixture object, that is, for one test.
    ScopedSlots slots_{record_set, record_get};
};

// ---- fold, classes and table ----

TEST(KeyEntryFold, EveryStateHasItsRowAndStrayBytesAreIdle) {
    // Listed in row order, so the index of a state byte is the row it must fold to: 0x10 gives row
    // 1, 0x20 row 3.
    const std::uint8_t states[] = {0x00, 0x10, 0x11, 0x20, 0x30, 0x31, 0x40, 0x41, 0x42, 0x50, 0x51, 0x52,
                                   0x53, 0x54, 0x60, 0x61, 0x62, 0x70, 0x71, 0x72, 0x73, 0x80, 0x90, 0xA0,
                                   0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6};
    static_assert(std::size(states) == term_state_row_count);
    T_TERM_REC rec{};
    for (std::uint8_t row = 0; row < term_state_row_count; ++row) {
        rec.entry_state = states[row];
        EXPECT_EQ(term_state_of(&rec), row) << int(states[row]);
    }
    // The first twelve lie one past the last state of their group, such as 0x12 after 0x11; 0xC0
    // and 0xFF belong to no group. Row 0 is the idle state, so a stray byte acts as if no entry
    // were open.
    for (std::uint8_t stray : {0x01, 0x12, 0x21, 0x32, 0x43, 0x55, 0x63, 0x74, 0x81, 0x91, 0xA4, 0xB7, 0xC0, 0xFF}) {
        rec.entry_state = stray;
        EXPECT_EQ(term_state_of(&rec), 0) << int(stray);
    }
}

TEST(KeyEntryFold, KeyClasses) {
    const struct {
        std::uint16_t code;
        std::uint8_t cls;
    } cases[] = {{'0', 0},    {'9', 0},    {'*', 1},    {'#', 2},    {'A', 3},    {'F', 3},    {'G', 10},
                 {0xB03C, 4}, {0xB03A, 5}, {0xB056, 6}, {8, 7},      {14, 8},     {314, 9},    {315, 9},
                 {316, 10},   {37200, 10}, {0, 10},     {'a', 10},   {0xFF83, 10}};
    for (const auto& c : cases) {
        // The code goes in through the channel row because term_event_of takes no argument. 'F'
        // still counts as a letter, while 'G' and lower-case 'a' fall into class 10 together with
        // codes such as 0 and 316.
        wr16(chan_row() + chan_key_code, c.code);
        EXPECT_EQ(term_event_of(), c.cls) << c.code;
    }
}

TEST(KeyEntryTable, KeysWithoutAHandlerAreIgnoredInEachState) {
    // 'x' where the state takes the key class, '.' where it is ignored.
    const char* const grid[term_state_row_count] = {
        ".x.......xx", "xx.....x..x", "xx.....x..x", "xxxx...x.xx", "xxxx...xxxx", ".xx....x.xx", "xxx.....x.x",
        "xx........x", ".xx.......x", "xx.x..x...x", "xx.x..x...x", "xx.xxxx...x", "xx.xxxx...x", ".xx.xxx...x",
        "xxx....xx.x", ".xx.....x.x", ".xx....x..x", "xx.....x.xx", ".xx....x.xx", "xx.......xx", ".xx....x.xx",
        ".xx.....x.x", ".xx....xxxx", "xxx.....xx.", ".xx......x.", "xx.......x.", ".xx......x.", ".x........x",
        ".xx.......x", ".x.........", ".x........x", ".xx.......x", ".x........x", ".xx.......x",
    };
    // Rows follow the state bytes of the fold test, columns the key classes 0 to 10. In row 0, the
    // idle state, classes 1, 9 and 10 have a handler, so a digit is ignored there; term_key_reset
    // marks the cells without one.
    for (int row = 0; row < term_state_row_count; ++row)
        for (int cls = 0; cls < term_key_class_count; ++cls)
            EXPECT_EQ(term_key_table[row][cls] != &term_key_reset, grid[row][cls] == 'x') << row << "," << cls;
}

// ---- programme number ----

TEST_F(KeyEntry, ProgrammeNumberOfThreeAndFourDigits) {
    EXPECT_EQ(key("*"), "   =");
    EXPECT_EQ(t1()->entry_state, ENTRY_PROG_NO);

    EXPECT_EQ(key("*100"), "100=");
    EXPECT_EQ(t1()->write_pos, 4);
    EXPECT_EQ(t1()->field_no, 1);
    EXPECT_EQ(t1()->entry_state, ENTRY_ADDRESS);
    EXPECT_EQ(prog_digit_shift, 0);

    // A leading 0 announces a four-digit number: the '=' moves one place to the right and the
    // digit shift becomes 1, so the fields start one character later.
    EXPECT_EQ(key("*0"), "0   =");
    EXPECT_EQ(t1()->entry_state, ENTRY_PROG_NO4);
    EXPECT_EQ(key("082"), "0082=");
    EXPECT_EQ(t1()->write_pos, 5);
    EXPECT_EQ(t1()->entry_state, ENTRY_ADDRESS);
    EXPECT_EQ(prog_digit_shift, 1);
    EXPECT_EQ(prog_cur_index, 82);
}

TEST_F(KeyEntry, TheRecordChoosesTheEntryKind) {
    const struct {
        const char* keys;
        std::uint8_t state;
        int field_start;  // -1: not set
    } cases[] = {
        {"*0002", ENTRY_VALUE, 5},         // value fields only
        {"*100", ENTRY_ADDRESS, -1},       // address fields
        {"*0200", ENTRY_ADDRESS, -1},      // address, no value
        {"*0003", ENTRY_NO_FIELDS, -1},    // empty record
        {"*193", ENTRY_NO_FIELDS, -1},     // no record: the catch-all
        {"*0007", ENTRY_CLEAR_CODE, -1},   // clear command
        {"*0023", ENTRY_MEM_START, 5},     // memory-address command
        {"*0011", ENTRY_VALUE, 5},         // confirmed, values only
        {"*169", ENTRY_ADDRESS, -1},       // confirmed range
        {"*9361", ENTRY_RANGE_VALUE, -1},  // confirmed single value
        {"*869", ENTRY_RANGE_VALUE, -1},
    };
    // Nothing but the number is keyed, so the resulting state comes from the programme's record
    // alone.
    for (const auto& c : cases) {
        key(c.keys);
        EXPECT_EQ(t1()->entry_state, c.state) << c.keys;
        if (c.field_start >= 0) {
            EXPECT_EQ(t1()->field_start, c.field_start) << c.keys;
        }
    }
}

// ---- store and read ----

TEST_F(KeyEntry, StoreAppendsPAndContinuesAtTheContinueField) {
    EXPECT_EQ(key("*00820011234"), "0082=001-1234");
    EXPECT_EQ(t1()->entry_state, ENTRY_VALUE_FULL);
    // A full line waits for '#'; keying the last value digit calls no handler.
    EXPECT_TRUE(recorder.calls.empty());

    EXPECT_EQ(key("#"), "0082=001-1234P");
    ASSERT_EQ(recorder.calls.size(), 1u);
    const Call& set = recorder.calls[0];
    EXPECT_EQ(set.kind, 'S');
    EXPECT_EQ(set.index, 82);
    EXPECT_EQ(set.shift, 1);
    // Thirteen characters: five for "0082=", three address digits, the '-' and four value digits.
    // The 'P' is not there yet when the handler runs.
    EXPECT_EQ(set.write_pos, 13);
    EXPECT_EQ(set.line, "0082=001-1234");
    EXPECT_EQ(key_taken(), 1);
    EXPECT_EQ(key_result(), 2);
    EXPECT_EQ(t1()->entry_state, ENTRY_ADDRESS);
    EXPECT_EQ(t1()->result_shown, 0xFF);
    EXPECT_EQ(t1()->field_no, 1);
    EXPECT_EQ(t1()->field_start, 5);

    // The next address is keyed over the old one, then read.
    EXPECT_EQ(key("002"), "0082=002-");
    EXPECT_EQ(t1()->entry_state, ENTRY_VALUE);
    // With no value digit keyed, '#' reads instead of storing, and the mark is 'c' instead of 'P'.
    EXPECT_EQ(key("#"), "0082=002-7c");
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].kind, 'G');
    EXPECT_EQ(recorder.calls[1].line, "0082=002-");
    EXPECT_EQ(key_result(), 1);
    EXPECT_EQ(t1()->entry_state, ENTRY_ADDRESS);
    EXPECT_EQ(t1()->result_shown, 0xFF);
}

TEST_F(KeyEntry, ProgrammeWithoutAddressReadsStoresAndEnds) {
    EXPECT_EQ(key("*0002#"), "0002=7c");
    EXPECT_EQ(recorder.calls.at(0).write_pos, 5);
    EXPECT_EQ(t1()->entry_state, ENTRY_VALUE);
    EXPECT_EQ(t1()->result_shown, 0xFF);

    EXPECT_EQ(key("#"), "0002=7c");  // '#' on a shown result does nothing
    EXPECT_EQ(key_taken(), 1);
    EXPECT_EQ(recorder.calls.size(), 1u);

    // The first digit after a shown result opens the value again at its start and drops "7c".
    EXPECT_EQ(key("3"), "0002=3");
    EXPECT_EQ(t1()->entry_state, ENTRY_VALUE_FULL);
    EXPECT_EQ(key("#"), "0002=3P");
    // With no address field to continue at, a store closes the entry, while the read above left it
    // open.
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);
    EXPECT_EQ(key_result(), 2);

    key("5");  // no entry: digits are ignored
    EXPECT_EQ(key_taken(), 0);
    EXPECT_EQ(line(), "0002=3P");
}

TEST_F(KeyEntry, ThreeAddressFieldsWithAnOmittedField) {
    // 0013: 3 digits, an optional 3-digit field, 3 digits; values 3,3; continues at field 3.
    EXPECT_EQ(key("*0013101#001123456"), "0013=101,,001-123,456");
    EXPECT_EQ(t1()->entry_state, ENTRY_VALUE_FULL);
    EXPECT_EQ(key("#"), "0013=101,,001-123,456P");
    EXPECT_EQ(recorder.calls.at(0).line, "0013=101,,001-123,456");
    EXPECT_EQ(t1()->field_no, 3);
    // Three digits at 5 to 7 and separators at 8 and 9 put the third field at 10; keying on from
    // there keeps the first two fields.
    EXPECT_EQ(t1()->field_start, 10);
    EXPECT_EQ(key("002#"), "0013=101,,002-7c");

    // 0084 continues at its second field.
    EXPECT_EQ(key("*00840102333#"), "0084=01,02-333P");
    EXPECT_EQ(t1()->field_no, 2);
    EXPECT_EQ(key("05#"), "0084=01,05-7c");
}

TEST_F(KeyEntry, HashNeedsTheMinimumDigitsOfAnAddressField) {
    // One digit of three is too few: the '#' is taken but changes nothing.
    EXPECT_EQ(key("*00820#"), "0082=0");
    EXPECT_EQ(key_taken(), 1);
    EXPECT_EQ(t1()->field_digits, 1);
    EXPECT_EQ(t1()->entry_state, ENTRY_ADDRESS);
}

TEST_F(KeyEntry, ProgrammeWithoutValueFieldsReads) {
    recorder.value = std::string(20, 'v');
    EXPECT_EQ(key("*020001"), "0200=01-");
    EXPECT_EQ(t1()->entry_state, ENTRY_NO_FIELDS);
    EXPECT_EQ(key("#"), "0200=01-" + recorder.value + "c");
    EXPECT_EQ(t1()->write_pos, 29);  // the 'c' is passed however long the value
    EXPECT_EQ(t1()->entry_state, ENTRY_ADDRESS);
    EXPECT_EQ(t1()->result_shown, 0xFF);
}

TEST_F(KeyEntry, ReadMarkAndLongValues) {
    const struct {
        std::size_t length;
        int write_pos;  // -1: refused
    } cases[] = {{19, 29}, {20, 29}, {25, 34}, {31, 40}, {32, -1}, {33, -1}};
    // The prefix "0082=001-" takes nine characters. With 19 value characters the write position
    // passes the 'c', 9 + 19 + 1 = 29; with 20, 25 and 31 it stays on it, 9 + 31 = 40 for the
    // longest. 32 characters are refused.
    for (const auto& c : cases) {
        recorder.value = std::string(c.length, 'v');
        const std::string got = key("*0082001#");
        if (c.write_pos < 0) {
            EXPECT_EQ(got, "--P") << c.length;
            continue;
        }
        EXPECT_EQ(got, "0082=001-" + recorder.value + "c") << c.length;
        EXPECT_EQ(t1()->write_pos, c.write_pos) << c.length;
        // The scroll is the excess over 20: write position 34 gives 14.
        EXPECT_EQ(t1()->scroll, c.write_pos > 20 ? c.write_pos - 20 : 0) << c.length;
    }
}

TEST_F(KeyEntry, RefusedLinesShowTheErrorLine) {
    const struct {
        PROG_SET_RESULT set, get;
        const char* keys;
        const char* error;
    } cases[] = {
        {1, 0, "*00820011234#", "--P"}, {2, 0, "*00820011234#", "--c"}, {0, 1, "*0082001#", "--P"},
        {0, 3, "*0082001#", "--c"},     {0, 0, "*193#", "--P"},         {0, 0, "*0003#", "--P"},
    };
    for (const auto& c : cases) {
        // Result 1 shows "--P" from either handler, 2 from SET and 3 from GET show "--c". 193 has
        // no record and 0003 an empty one, so both are refused although the handlers are set to 0.
        recorder.set_result = c.set;
        recorder.get_result = c.get;
        EXPECT_EQ(key(c.keys), c.error) << c.keys;
        // The error line is blank to its full width, so nothing of the keyed line may remain
        // behind the three characters.
        EXPECT_EQ(std::string(t1()->prog_line, prog_line_len), c.error + std::string(27, ' ')) << c.keys;
        EXPECT_EQ(t1()->write_pos, 0) << c.keys;
        EXPECT_EQ(t1()->entry_state, ENTRY_IDLE) << c.keys;
    }
}

TEST_F(KeyEntry, LinesKeyedShortAreRefusedByTheHandler) {
    // A second swap puts the strict SET handler over the fixture's for this test.
    ScopedSlots strict{strict_set, record_get};
    EXPECT_EQ(key("*00820015#"), "--P");  // value field keyed short of its 4 digits
    EXPECT_EQ(key("*00820015555#"), "0082=001-5555P");
    EXPECT_EQ(key("*9274011" "12#"), "--P");
    EXPECT_EQ(key("*0013101#001123456#"), "0013=101,,001-123,456P");
}

// ---- backspace and restart ----

TEST_F(KeyEntry, Backspace) {
    const struct {
        const char* keys;
        int backs;
        const char* line;
        std::uint8_t state, field_no, field_digits, write_pos;
    } cases[] = {
        {"*100", 1, "10 =", ENTRY_PROG_NO, 0, 0, 2},             // last programme digit
        {"*0082", 1, "008 =", ENTRY_PROG_NO4, 0, 0, 3},
        {"*0002", 1, "000 =", ENTRY_PROG_NO4, 0, 0, 3},          // from the first value field
        {"*00", 1, "0   =", ENTRY_PROG_NO4, 0, 0, 1},
        {"*0", 1, "   =", ENTRY_PROG_NO, 0, 0, 0},               // the '=' moves back
        {"*0", 2, "   =", ENTRY_PROG_NO, 0, 0, 0},
        {"*00820", 1, "0082=", ENTRY_ADDRESS, 1, 0, 5},
        {"*008401", 1, "0084=0", ENTRY_ADDRESS, 1, 1, 6},        // separator and digit together
        {"*0082001", 1, "0082=00", ENTRY_ADDRESS, 1, 2, 7},      // back into the address
        {"*00820011", 1, "0082=001-", ENTRY_VALUE, 2, 0, 9},
        {"*00820011234", 1, "0082=001-123", ENTRY_VALUE, 2, 3, 12},  // from a full line
        {"*0013101#", 1, "0013=101,", ENTRY_ADDRESS, 2, 0, 9},   // an omitted field
        {"*0013101#", 2, "0013=10", ENTRY_ADDRESS, 1, 2, 7},
        {"*020001", 1, "0200=0", ENTRY_ADDRESS, 1, 1, 6},        // '-' and digit of a no-value line
    };
    for (const auto& c : cases) {
        key(c.keys);
        // One press can take back two characters: "0084=01," becomes "0084=0", because the ','
        // came by itself with the second digit. The ',' of an omitted field was keyed with '#' and
        // goes alone.
        for (int i = 0; i < c.backs; ++i) press(key_code_backspace);
        EXPECT_EQ(line(), c.line) << c.keys << " " << c.backs;
        EXPECT_EQ(t1()->entry_state, c.state) << c.keys << " " << c.backs;
        EXPECT_EQ(t1()->field_no, c.field_no) << c.keys << " " << c.backs;
        EXPECT_EQ(t1()->field_digits, c.field_digits) << c.keys << " " << c.backs;
        EXPECT_EQ(t1()->write_pos, c.write_pos) << c.keys << " " << c.backs;
    }

    // Keying on after a backspace.
    key("*100");
    press(key_code_backspace);
    EXPECT_EQ(key("1"), "101=");
    EXPECT_EQ(t1()->entry_state, ENTRY_ADDRESS);

    // Nothing is taken back while a result is shown.
    key("*0082001#");
    press(key_code_backspace);
    EXPECT_EQ(line(), "0082=001-7c");
    EXPECT_EQ(key_taken(), 1);
}

TEST_F(KeyEntry, StarRestartsFromEveryEntryState) {
    for (const char* keys : {"*0082", "*00820011234", "*0082001#", "*0002#", "*020001", "*0082001#1", "*00070"}) {
        key(keys);
        EXPECT_EQ(key("*"), "   =") << keys;
        const T_TERM_REC* rec = t1();
        EXPECT_EQ(rec->entry_state, ENTRY_PROG_NO) << keys;
        EXPECT_EQ(rec->write_pos, 0) << keys;
        // One sum for five counters: it is 0 just when none of them kept a value from the entry
        // before.
        EXPECT_EQ(rec->field_no + rec->field_digits + rec->result_shown + rec->field_start + rec->list_count, 0) << keys;
        EXPECT_EQ(read_cursor_of(rec), 0) << keys;
    }
}

// ---- dial characters and letters ----

TEST_F(KeyEntry, StarAndHashInsideNumbers) {
    // In a field that accepts them, '*' and '#' are entered as characters at its first place; the
    // '#' at the end still finishes the line.
    EXPECT_EQ(key("*0080*5#"), "0080=*-5P");
    EXPECT_EQ(key("*0080#5#"), "0080=#-5P");
    EXPECT_EQ(key("*0081001*1#"), "0081=001-*1P");
    EXPECT_EQ(key("*9274011#1#"), "9274=01,1-#1P");
    EXPECT_EQ(key("*0206*123#"), "0206=*123-7c");
    EXPECT_EQ(key("*95201ABCDEF01#"), "9520=1-ABCDEF01P");  // letters of a hexadecimal value

    // Letters where the field takes none change nothing and are not refused.
    const struct {
        const char* keys;
        std::uint16_t letter;
    } ignored[] = {{"*0082", 'A'}, {"*0081", 'A'}, {"*0002", 'A'}, {"*0080", 'C'}, {"*00801", 'A'}, {"*0081001", 'F'}};
    for (const auto& c : ignored) {
        const std::string before = key(c.keys);
        press(c.letter);
        EXPECT_EQ(line(), before) << c.keys;
        // A letter the field cannot use is swallowed: it counts as taken even though the line
        // stays the same.
        EXPECT_EQ(key_taken(), 1) << c.keys;
    }
}

// ---- programme step keys ----

TEST_F(KeyEntry, StepKeysSkipProgrammesWithoutText) {
    const struct {
        const char* keys;
        std::uint16_t step;
        const char* line;
        std::uint8_t state;
    } cases[] = {
        {"*9643", key_code_prog_next, "0000=", ENTRY_VALUE},  // wraps to the first
        {"*0000", key_code_prog_prev, "9643=", ENTRY_VALUE},  // and back
        {"*0002", key_code_prog_next, "0007=", ENTRY_CLEAR_CODE},  // 0003..0006 have no text
        {"*0007", key_code_prog_prev, "0002=", ENTRY_VALUE},
        {"*770", key_code_prog_next, "800=", ENTRY_ADDRESS},  // 771 is passed over
        {"*800", key_code_prog_prev, "770=", ENTRY_ADDRESS},
        {"*00021#", key_code_prog_next, "0007=", ENTRY_CLEAR_CODE},  // from a finished line
    };
    for (const auto& c : cases) {
        key(c.keys);
        // A step key does the work of '*' and the digits: it leaves the entry where keying the new
        // number would, behind the '=' at the first field.
        press(c.step);
        EXPECT_EQ(line(), c.line) << c.keys;
        EXPECT_EQ(t1()->entry_state, c.state) << c.keys;
        EXPECT_EQ(t1()->write_pos, std::strlen(c.line)) << c.keys;
        EXPECT_EQ(t1()->field_no, 1) << c.keys;
    }

    // A programme without text, a line without a programme, a terminal above the ports.
    key("*0006");
    press(key_code_prog_next);
    EXPECT_EQ(line(), "0006=");
    key("*193#");
    press(key_code_prog_next);
    EXPECT_EQ(line(), "--P");
    // Keyed one by one because key() serves terminal 1; the step key counts as taken although the
    // line stays.
    for (std::uint16_t k : {std::uint16_t{'*'}, std::uint16_t{'0'}, std::uint16_t{'0'}, std::uint16_t{'0'}, std::uint16_t{'2'}, key_code_prog_next}) term_key_press(449, k);
    EXPECT_EQ(prog_line_text(term_rec_of(449)), "0002=");
    EXPECT_EQ(key_taken(), 1);
}

// ---- the PRINT key and data print gating ----

TEST_F(KeyEntry, PrintKeyReadsAndEntersDataPrint) {
    make_printer();
    key("*0082001");
    // PRINT does a read like '#', and the entry passes into PRINT_RUN with context 0 waiting to
    // print.
    press(key_code_print);
    EXPECT_EQ(line(), "0082=001-7c");
    EXPECT_EQ(recorder.calls.at(0).kind, 'G');
    EXPECT_EQ(t1()->entry_state, PRINT_RUN);
    EXPECT_EQ(print_ctx[0].state, print_pending);
    EXPECT_EQ(key_taken(), 1);

    press(key_code_print);  // no second print while one runs
    EXPECT_EQ(key_taken(), 0);

    // The first print is ended by hand, context and state both, because a running print refuses
    // the key.
    std::memset(print_ctx, 0, sizeof print_ctx);
    t1()->entry_state = ENTRY_IDLE;
    key("*020001");
    press(key_code_print);
    EXPECT_EQ(line(), "0200=01-7c");
    EXPECT_EQ(t1()->entry_state, PRINT_RUN);
}

TEST_F(KeyEntry, PrintKeyIsIgnoredUnlessAllowed) {
    // Not a printing terminal.
    key("*0082001");
    press(key_code_print);
    EXPECT_EQ(key_taken(), 0);
    EXPECT_EQ(t1()->entry_state, ENTRY_VALUE);

    make_printer();
    // A programme that cannot be printed.
    key("*000601");
    press(key_code_print);
    EXPECT_EQ(key_taken(), 0);
    // A value digit already keyed: nothing happens, the key counts as taken.
    key("*00820011");
    press(key_code_print);
    EXPECT_EQ(key_taken(), 1);
    EXPECT_EQ(line(), "0082=001-1");
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(KeyEntry, PendingPrintIsEndedByStarAndByThePrintNextEvent) {
    make_printer();
    // An ended print is announced in the key queue with option byte 5 and not with 0: the '*'
    // fills slot 0, the print-next event slot 1.
    for (std::uint8_t options : {0, 5}) {
        print_opt[0] = options;
        // Emptied in each round so that the two announcements land in slots 0 and 1 again.
        std::memset(chan_row() + chan_key_queue, 0, 2 * key_queue_len);

        key("*0082");
        print_ctx[0].state = print_pending;
        key("*");
        EXPECT_EQ(print_ctx[0].state, 0);
        EXPECT_EQ(queued(0), options ? key_print_ended : 0);

        print_ctx[0].state = print_pending;
        press(key_print_next);
        EXPECT_EQ(print_ctx[0].state, 0);
        EXPECT_EQ(key_taken(), 0);
        EXPECT_EQ(queued(1), options ? key_print_ended : 0);
    }
    // Other terminals' classes leave the print alone.
    term_line[42] = 0;
    print_ctx[0].state = print_pending;
    press(key_print_next);
    EXPECT_EQ(print_ctx[0].state, print_pending);
}

TEST_F(KeyEntry, PrintableProgrammes) {
    for (const char* number : {"729=", "0006=", "0007=", "0011=", "0014=", "0023=", "0024="}) {
        // The number is taken from the line itself, so nothing has to be keyed. 728 and 0015 are
        // the printable neighbours of the refused 729 and 0014.
        prog_line_set_text(t1(), number);
        EXPECT_EQ(prog_printable(t1()), 0) << number;
    }
    for (const char* number : {"728=", "0015=", "0082=", "9211="}) {
        prog_line_set_text(t1(), number);
        EXPECT_EQ(prog_printable(t1()), 1) << number;
    }
    EXPECT_EQ(print_ctx_index(257), 0);
    // Counting starts at 257, so 260 gives 260 - 257 = 3; number 1 shares context 0 with 257.
    EXPECT_EQ(print_ctx_index(260), 3);
    EXPECT_EQ(print_ctx_index(1), 0);
}

// ---- the event and its helpers ----

TEST_F(KeyEntry, TerminalsOutsideTheRecordsIgnoreTheKey) {
    for (std::uint16_t t : {0, 649, 65535}) {
        term_key_press(t, '*');
        EXPECT_EQ(key_taken(), 0) << t;
        EXPECT_EQ(key_result(), 0) << t;
    }
}

TEST_F(KeyEntry, KeyLineUsesTerminalOneAndRestoresTheTerminalWords) {
    // Values other than 1 are planted so that a key line leaving terminal 1 behind in these words
    // would be noticed.
    wr16(chan_row() + chan_key_terminal, 5);
    wr16(chan_row() + chan_cur_terminal, 6);
    EXPECT_EQ(key("*0002#"), "0002=7c");
    EXPECT_EQ(rd16(chan_row() + chan_key_terminal), 5);
    EXPECT_EQ(rd16(chan_row() + chan_cur_terminal), 6);
    // Terminal 5 was named in the channel row but got none of the keys.
    EXPECT_EQ(prog_line_text(term_rec_of(5)), "");
}

TEST_F(KeyEntry, DigitsBeforeTheWritePosition) {
    T_TERM_REC* rec = t1();
    prog_line_set_text(rec, "0082=001-12");
    const struct {
        std::uint8_t write_pos, digits;
    } cases[] = {{11, 2}, {9, 0}, {8, 3}, {5, 0}, {4, 2}, {3, 1}, {2, 0}, {0, 0}, {60, 0}};
    for (const auto& c : cases) {
        // Digits are counted backwards from the write position to the nearest separator: three at
        // 8, for 001, and none at 9. The count does not go below index 2, so position 4 gives 2
        // and not 4. Position 60 lies beyond the line and gives 0.
        rec->write_pos = c.write_pos;
        EXPECT_EQ(term_entry_digits_back(rec), c.digits) << int(c.write_pos);
    }
    term_init_ports();  // hands the port states to a hook; nothing to see
}

}  // namespace
