// The special entry kinds of the key entry: the clear command, the confirmed
// programmes, list entry, character entry and the multi-part read.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/key_entry.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/support/slot_swap.h"

namespace {

// SET lines that reached the recording handlers, as the handler saw them.
std::vector<std::string> stored;
PROG_SET_RESULT store_result = prog_ok;

PROG_SET_RESULT record_set(T_TERM_REC* rec) {
    stored.push_back(prog_line_text(rec));
    return store_result;
}
PROG_SET_RESULT refuse_get(T_TERM_REC*) { return prog_invalid; }

T_TERM_REC* t1() { return term_rec_of(1); }
std::string key(std::string_view text) { return term_key_line(text); }
void press(std::uint16_t code) { term_key_press(1, code); }
std::string line() { return prog_line_text(t1()); }
std::uint16_t key_taken() { return rd16(chan_row() + chan_key_taken); }
std::uint16_t key_result() { return rd16(chan_row() + chan_key_result); }

const std::string clear_word = "\xB8\xD8\xB1";
const std::string reset_word = "\xD8\xBE\xAF\xC4";

// The slots of 0007 (61), 9361 (210), 169 (211), 0034 (217), 0011 and 0012
// (233) record their stores; 869 keeps its own handler.
class KeySpecial : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        stored.clear();
        store_result = prog_ok;
    }
    ScopedSlots slots_{record_set, refuse_get, {61, 210, 211, 217, 233}};
};

// ---- the clear command ----

TEST_F(KeySpecial, ClearCommandAsksForCode00And99AndRefusesOthers) {
    EXPECT_EQ(key("*000700#"), "0007=" + clear_word + " Y:1/N:0");
    EXPECT_EQ(t1()->entry_state, ENTRY_CLEAR_ASK);
    EXPECT_EQ(t1()->write_pos, 17);
    EXPECT_EQ(key("*000799#"), "0007=" + reset_word + " Y:1/N:0");
    EXPECT_EQ(t1()->write_pos, 18);
    EXPECT_EQ(key("*000701#"), "--P");
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);

    // The other display language.
    sys_opt_h[12] = 0x80;
    EXPECT_EQ(key("*000700#"), "0007=CLR Y:1/N:0");
    EXPECT_EQ(key("*000799#"), "0007=" + reset_word + " Y:1/N:0");
    EXPECT_TRUE(stored.empty());
}

TEST_F(KeySpecial, ClearCommandStoresTheAnswer) {
    const std::string asked = "0007=" + clear_word + " Y:1/N:0 ";
    key("*000700#");
    press('2');  // only 0 and 1 answer
    EXPECT_EQ(line(), "0007=" + clear_word + " Y:1/N:0");
    EXPECT_EQ(key_taken(), 1);
    EXPECT_EQ(key("1#"), asked + "1P");
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);
    EXPECT_EQ(key_result(), 1);  // the clear command leaves the result word
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], asked + "1");

    store_result = prog_invalid;
    EXPECT_EQ(key("*000700#1#"), "--P");
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);
}

TEST_F(KeySpecial, ClearCommandBackspace) {
    key("*000700#1");
    press(key_code_backspace);  // the answer
    EXPECT_EQ(t1()->entry_state, ENTRY_CLEAR_ASK);
    EXPECT_EQ(key("0#"), "0007=" + clear_word + " Y:1/N:0 0P");

    key("*000700");
    press(key_code_backspace);  // the second digit of the code
    EXPECT_EQ(line(), "0007=0");
    EXPECT_EQ(t1()->entry_state, ENTRY_CLEAR_CODE);
    EXPECT_EQ(t1()->field_digits, 1);
    EXPECT_EQ(key("9#"), "--P");  // 09
}

// ---- confirmed programmes through the key helper ----

TEST_F(KeySpecial, ConfirmedProgrammesAskThenStoreOnOne) {
    const struct {
        const char* keys;
        const char* line;
        std::uint8_t state;
        const char* stored;  // the line the SET saw, "" for none
    } cases[] = {
        // 169: range check of two numbers 1..96, last character 0..3
        {"*16901962#", "169=01,96-2 Y:1/N:0", ENTRY_RANGE_ASK, ""},
        {"*16901962#1#", "169=01,96-2P", ENTRY_IDLE, "169=01,96-2 Y:1/N:0 1"},
        {"*16901#2#1#", "169=01,-2P", ENTRY_IDLE, "169=01,-2 Y:1/N:0 1"},
        {"*16920102#", "--P", ENTRY_IDLE, ""},  // 20 to 10
        {"*16901972#", "--P", ENTRY_IDLE, ""},  // 97
        {"*16900962#", "--P", ENTRY_IDLE, ""},  // 0
        {"*16901964#", "--P", ENTRY_IDLE, ""},  // value 4
        {"*16901962#0#", "   =", ENTRY_PROG_NO, ""},  // answer 0 starts again
        // 0011: two numbers 0..30, equal only as 00
        {"*00110505#", "--P", ENTRY_IDLE, ""},
        {"*00110000#", "0011=00,00 Y:1/N:0", ENTRY_RANGE_ASK, ""},
        {"*00113100#", "--P", ENTRY_IDLE, ""},
        {"*00110506#1#", "0011=05,06P", ENTRY_IDLE, "0011=05,06 Y:1/N:0 1"},
        // 0012: ports first..last, two flags
        {"*001210115610#1#", "0012=101,156,1,0P", ENTRY_IDLE, "0012=101,156,1,0 Y:1/N:0 1"},
        {"*001215610110#", "--P", ENTRY_IDLE, ""},
        {"*001200015610#", "--P", ENTRY_IDLE, ""},
        {"*001210115620#", "--P", ENTRY_IDLE, ""},
        {"*001210116410#", "--P", ENTRY_IDLE, ""},  // 164 is no port of the small configuration
        // 0034: the port range check of the telephone copy
        {"*00341011561010#1#", "0034=101,156-101,0P", ENTRY_IDLE, "0034=101,156-101,0 Y:1/N:0 1"},
        {"*0034101#1013#1#", "0034=101,-101,3P", ENTRY_IDLE, "0034=101,-101,3 Y:1/N:0 1"},
        {"*00341561011010#", "--P", ENTRY_IDLE, ""},
        {"*00341011561014#", "--P", ENTRY_IDLE, ""},
        // 9361: no check but the value 0..3
        {"*93612#1#", "9361=2P", ENTRY_IDLE, "9361=2 Y:1/N:0 1"},
        {"*93614#", "--P", ENTRY_IDLE, ""},
        {"*93612#0#", "   =", ENTRY_PROG_NO, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        stored.clear();
        EXPECT_EQ(key(c.keys), c.line);
        EXPECT_EQ(t1()->entry_state, c.state);
        if (*c.stored == '\0') {
            EXPECT_TRUE(stored.empty());
        } else {
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0], c.stored);
            EXPECT_EQ(key_result(), 2);
        }
    }
}

TEST_F(KeySpecial, OtherAnswersAreIgnoredAndARefusedStoreShowsTheError) {
    key("*16901962#");
    const std::string asked = line();
    for (std::uint16_t k : {std::uint16_t{'5'}, std::uint16_t{'#'}}) {
        press(k);
        EXPECT_EQ(line(), asked);
    }
    press('5');
    EXPECT_EQ(key_taken(), 1);

    store_result = prog_differs;
    EXPECT_EQ(key("1#"), "--c");
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);
}

TEST_F(KeySpecial, Programme869ReadsBeforeTheValueAndKeysOverIt) {
    EXPECT_EQ(key("*869#"), "869=0c");
    EXPECT_EQ(t1()->entry_state, ENTRY_RANGE_VALUE);
    EXPECT_EQ(t1()->write_pos, 4);
    EXPECT_EQ(key("1#"), "869=1 Y:1/N:0");
    EXPECT_EQ(key("1#"), "869=1P");
    EXPECT_EQ(sys_opt_e[5], 32);
    EXPECT_EQ(key("*8692#"), "--P");  // the flag check
    EXPECT_EQ(key("*869#0#0#"), "   =");
    EXPECT_EQ(sys_opt_e[5], 32);
}

TEST(RangeCheckVersion, BothNumbersUpToTheDataVersion) {
    T_TERM_REC* rec = term_rec_of(1);
    const struct {
        const char* version;
        const char* line;
        std::uint8_t fails;
    } cases[] = {
        {"05", "0999=01,05", 0}, {"05", "0999=04,05", 0}, {"05", "0999=01,04", 1}, {"05", "0999=05,05", 1},
        {"05", "0999=00,05", 1}, {"05", "0999=01,06", 1}, {"x5", "0999=01,05", 1}, {"12", "0999=11,12", 0},
    };
    for (const auto& c : cases) {
        std::memcpy(data_version, c.version, 2);
        prog_line_set_text(rec, c.line);
        prog_digit_shift = 1;
        EXPECT_EQ(range_check_version(rec), c.fails) << c.version << " " << c.line;
    }
    std::memset(data_version, 0, image_size::data_version);
}

// ---- list entry, character entry and the multi-part read ----
// No programme record uses these kinds; the tests put a line of programme
// 362 (continue field 2) or 0002 into their states.

class KeyKinds : public ImageTest {
protected:
    // "362=01,101-" with entry in the given state at the value field.
    static void at_value_of_362(std::uint8_t state) {
        key("*36201101");
        t1()->field_start = t1()->write_pos;
        t1()->entry_state = state;
    }
};

TEST_F(KeyKinds, ListEntryReadsAndStoresUntilTheContinueFieldIsDone) {
    at_value_of_362(ENTRY_LIST_VALUE);
    EXPECT_EQ(key("#"), "362=01,101-00c");
    EXPECT_EQ(t1()->entry_state, ENTRY_LIST_SHOWN);
    EXPECT_EQ(key("#"), "362=01,101-00c");  // the second read ends the list
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);
    EXPECT_EQ(t1()->list_count, 2);

    at_value_of_362(ENTRY_LIST_VALUE);
    EXPECT_EQ(key("09"), "362=01,101-09");
    EXPECT_EQ(t1()->entry_state, ENTRY_LIST_FULL);
    press(key_code_backspace);
    EXPECT_EQ(t1()->entry_state, ENTRY_LIST_VALUE);
    EXPECT_EQ(key("5#"), "362=01,101-05P");
    EXPECT_EQ(key_result(), 2);
    EXPECT_EQ(t1()->entry_state, ENTRY_LIST_VALUE);
    EXPECT_EQ(key("07#"), "362=01,101-07P");  // keyed over the result
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);
    EXPECT_EQ(keypos_p362[180 + 36], 7);
}

TEST_F(KeyKinds, MultiPartReadEndsInTheContinueField) {
    at_value_of_362(ENTRY_READ_MORE);
    EXPECT_EQ(key("#"), "362=01,101-00c");
    EXPECT_EQ(t1()->entry_state, ENTRY_ADDRESS);
    EXPECT_EQ(t1()->field_no, 2);
    EXPECT_EQ(t1()->result_shown, 0xFF);
}

TEST_F(KeyKinds, CharacterEntryKeysTwoDigitsPerCharacter) {
    key("*0002");
    t1()->entry_state = ENTRY_CHAR_HIGH;
    EXPECT_EQ(key("0"), "0002=");
    EXPECT_EQ(t1()->entry_state, ENTRY_CHAR_LOW);
    EXPECT_EQ(key("1"), "0002=1");
    EXPECT_EQ(t1()->entry_state, ENTRY_CHAR_FULL);  // the field holds one character
    EXPECT_EQ(key("#"), "0002=1P");
    EXPECT_EQ(key_result(), 2);
    EXPECT_EQ(key("*0002#"), "0002=1c");

    key("*0002");
    t1()->entry_state = ENTRY_CHAR_HIGH;
    EXPECT_EQ(key("#"), "0002=1c");  // nothing keyed: a read

    const struct {
        int row, column;
        char c;
    } table[] = {{0, 0, '0'},  {0, 9, '9'},   {1, 0, ' '},    {1, 2, '#'},    {1, 8, '\xA7'}, {2, 0, 'A'},
                 {4, 5, 'Z'},  {4, 6, '\xAC'}, {4, 9, '\xAF'}, {5, 0, '\xB1'}, {9, 4, '\xDD'}, {9, 5, '\xDE'},
                 {9, 6, '\xDF'}, {9, 7, '\xA9'}, {9, 9, '\xAB'}};
    for (const auto& t : table) EXPECT_EQ(char_code_table[t.row][t.column], t.c) << t.row << t.column;
}

}  // namespace
