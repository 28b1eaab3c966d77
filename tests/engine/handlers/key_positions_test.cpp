// Key positions of the key patterns: feature codes (362), the ordered key
// list (655), the key values (652, 653) and the pattern relation (9186).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/key_positions.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

// Checks how the programmes 362, 652, 653, 655 and 9186 store key positions, and how they keep the
// tables consistent with each other. A key position of a pattern can sit in the code table, the
// two value tables and the ordered lists, and giving it a new use must remove it from the others.
// A bitmap, keycode_users, records which patterns use a code and has to agree with the code table.
// Tests fill the tables directly or with keyed lines, send a line through key(), then compare the
// reply and the raw bytes.
std::string key(const std::string& text) { return term_key_line(text); }

// Patterns index the table without subtracting 1, while key positions count from 1. Position 37 of
// pattern 3 is byte 180 * 3 + 36 = 576.
std::uint8_t& code_of(int t, int kp) { return keypos_p362[180 * t + kp - 1]; }
std::uint8_t& v652(int t, int kp) { return keypos_p652[180 * t + kp - 1]; }
std::uint8_t& v653(int t, int kp) { return keypos_p652_b[180 * t + kp - 1]; }
std::uint8_t& place(int t, int s) { return keypos_list[48 * t + s - 1]; }
// This list has 24 places per pattern, whereas keypos_list steps by 48 bytes although 655 accepts
// only places 1 to 24.
std::uint8_t& h041(int t, int s) { return sys_h041[24 * t + s - 1]; }

// Key position 'PKK' of page P and key KK.
constexpr int kpos(int page, int k) { return page * 36 + k; }

class KeyPositions : public ImageTest {
protected:
    // The bitmap is cleared after the base set-up, so that a bit found later was set by the test
    // itself and the checks for absent bits mean something.
    void SetUp() override {
        ImageTest::SetUp();
        std::memset(keycode_users, 0, image_size::keycode_users);
    }
    // Key position 101 of pattern 3 in every use but the one under test.
    static void occupy_101_of_3() {
        code_of(3, kpos(1, 1)) = 9;
        // The code and its pattern bit are set together, as a keyed 362 line would do. Without the
        // bit, a test could not tell whether removing the code also releases it.
        keycode_user_put(9, 3, true);
        v652(3, kpos(1, 1)) = 4;
        v653(3, kpos(1, 1)) = 5;
        place(3, 2) = kpos(1, 1);
        h041(3, 7) = kpos(1, 1);
    }
};

TEST_F(KeyPositions, PatternBitOfACodeStaysWhileAKeyHoldsIt) {
    const ImageSnapshot clean;
    // The literals are split to set the address apart from the value. Code 5 has its 8 bitmap
    // bytes at 40, and pattern 3 is bit 3 there, hence the value 8.
    EXPECT_EQ(key("*36203101" "05#"), "362=03,101-05P");
    EXPECT_EQ(clean.changes(), (std::vector<ImageByte>{{"keycode_users", 40, 8}, {"keypos_p362", 576, 5}}));
    EXPECT_EQ(key("*36203102" "05#"), "362=03,102-05P");
    EXPECT_EQ(code_of(3, 37), 5);
    EXPECT_EQ(code_of(3, 38), 5);
    EXPECT_TRUE(keycode_user_bit(5, 3));
    EXPECT_EQ(rd16(keycode_users + 8 * 5), 1u << 3);

    // Position 102 still holds code 5, so the bit must survive this clear. It goes only with the
    // last key of the pattern that carries the code.
    EXPECT_EQ(key("*36203101" "00#"), "362=03,101-00P");
    EXPECT_TRUE(keycode_user_bit(5, 3));
    EXPECT_EQ(key("*36203102" "00#"), "362=03,102-00P");
    EXPECT_FALSE(keycode_user_bit(5, 3));

    // A new code releases the old one.
    key("*36203101" "05#");
    EXPECT_EQ(key("*36203101" "06#"), "362=03,101-06P");
    EXPECT_FALSE(keycode_user_bit(5, 3));
    EXPECT_TRUE(keycode_user_bit(6, 3));
    EXPECT_EQ(key("*36203101#"), "362=03,101-06c");
}

TEST_F(KeyPositions, BitmapWordsOfThePatterns) {
    // Each 16-bit word serves 15 patterns and leaves bit 0 unused: the word is (t - 1) / 15 and
    // the bit (t - 1) % 15 + 1. Pattern 48 gives word 3, bit 3.
    const struct {
        int t, word, bit;
    } cases[] = {{1, 0, 1}, {15, 0, 15}, {16, 1, 1}, {30, 1, 15}, {31, 2, 1}, {45, 2, 15}, {46, 3, 1}, {48, 3, 3}};
    for (const auto& c : cases) {
        std::memset(keycode_users, 0, image_size::keycode_users);
        keycode_user_put(96, static_cast<std::uint8_t>(c.t), true);
        EXPECT_EQ(rd16(keycode_users + 8 * 96 + 2 * c.word), 1u << c.bit) << c.t;
    }
    // Outside the codes and patterns nothing is written.
    std::memset(keycode_users, 0, image_size::keycode_users);
    keycode_user_put(0, 1, true);
    keycode_user_put(97, 1, true);
    keycode_user_put(1, 49, true);
    for (std::size_t i = 0; i < image_size::keycode_users; ++i) EXPECT_EQ(keycode_users[i], 0) << i;
}

TEST_F(KeyPositions, CodeClearsThePatternAndRefusesPositionZeroWithACode) {
    key("*36207101" "05#");
    key("*36207436" "96#");
    key("*36208101" "05#");
    // Position 000 with code 00 stands for the whole pattern. Its bits for codes 5 and 96 must go
    // as well, but pattern 8 has its own bit for code 5 and keeps it.
    EXPECT_EQ(key("*36207000" "00#"), "362=07,000-00P");
    for (int kp = 1; kp <= 180; ++kp) EXPECT_EQ(code_of(7, kp), 0);
    EXPECT_FALSE(keycode_user_bit(5, 7));
    EXPECT_FALSE(keycode_user_bit(96, 7));
    EXPECT_TRUE(keycode_user_bit(5, 8));

    for (const char* line : {"*36207000" "05#", "*36249101" "05#", "*36200101" "05#", "*36207137" "05#",
                             "*36207101" "97#", "*36207000#"})
        EXPECT_EQ(key(line), "--P") << line;
    EXPECT_EQ(code_of(8, 37), 5);
}

// A key position serves one use: taking one frees it from the others.
TEST_F(KeyPositions, KeyPositionKeptInOneUse) {
    const struct {
        const char* keys;
        const char* line;
        int code, value652, value653, list_place;  // what 101 of pattern 3 keeps
    } cases[] = {
        {"*36203101" "12#", "362=03,101-12P", 12, 0, 0, 0},
        {"*65503041" "01#", "655=03,04-101P", 0, 0, 0, kpos(1, 1)},
        {"*65203101" "07#", "652=03,101-07P", 0, 7, 0, 0},
        {"*65303101" "33#", "653=03,101-33P", 0, 0, 33, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Fills the position in each table again, since the line of the previous case has emptied
        // most of them.
        occupy_101_of_3();
        EXPECT_EQ(key(c.keys), c.line);
        EXPECT_EQ(code_of(3, 37), c.code);
        EXPECT_EQ(v652(3, 37), c.value652);
        EXPECT_EQ(v653(3, 37), c.value653);
        // For 655 the key moves inside the list: it was at place 2 and must end up at place 4
        // alone.
        EXPECT_EQ(place(3, 4), c.list_place);
        EXPECT_EQ(place(3, 2), 0);
        EXPECT_EQ(h041(3, 7), 0);
        // 101 was the only key of pattern 3 with code 9, so taking it for another use has to drop
        // the bitmap bit along with the code.
        EXPECT_EQ(keycode_user_bit(9, 3), false);
        EXPECT_EQ(keycode_user_bit(12, 3), c.code == 12);
        std::memset(keypos_list, 0, image_size::keypos_list);
        std::memset(keycode_users, 0, image_size::keycode_users);
        std::memset(keypos_p362 + 180 * 3, 0, 180);
        std::memset(keypos_p652 + 180 * 3, 0, 180);
        std::memset(keypos_p652_b + 180 * 3, 0, 180);
    }
}

TEST_F(KeyPositions, RefusedLinesLeaveTheImage) {
    // With the tables filled, a refused line that had already freed the position before it failed
    // would show up as a change.
    occupy_101_of_3();
    const ImageSnapshot before;
    for (const char* line : {"*36203000" "05#", "*36203101" "97#", "*36249101" "05#", "*36203137" "05#",
                             "*65503001" "01#", "*65503251" "01#", "*65503041" "37#", "*65203101" "33#",
                             "*65203000" "07#", "*65303101" "97#", "*65300101" "07#", "*91860149" "1#",
                             "*91860102" "2#", "*36203000#", "*6550300#", "*65203000#", "*91860100#"}) {
        EXPECT_EQ(key(line), "--P") << line;
        EXPECT_TRUE(before.changes().empty()) << line;
    }
}

TEST_F(KeyPositions, ZeroValuesClearOnlyTheirOwnEntry) {
    occupy_101_of_3();
    // A value of 0 takes no key, so the other uses of the position stay. Only a real value frees
    // them.
    EXPECT_EQ(key("*65203101" "00#"), "652=03,101-00P");
    EXPECT_EQ(v652(3, 37), 0);
    EXPECT_EQ(v653(3, 37), 5);
    EXPECT_EQ(code_of(3, 37), 9);
    EXPECT_EQ(place(3, 2), 37);
    EXPECT_EQ(key("*36203101" "00#"), "362=03,101-00P");
    EXPECT_EQ(v653(3, 37), 5);
    EXPECT_EQ(place(3, 2), 37);
    EXPECT_FALSE(keycode_user_bit(9, 3));
}

TEST_F(KeyPositions, ValueIsUniqueWithinItsPattern) {
    v652(1, 9) = 7;
    v652(2, 9) = 7;
    v653(1, 10) = 7;
    // Value 7 moves from position 9 to position 5 instead of being refused. The search covers one
    // pattern in one table, so the same 7 elsewhere is left alone.
    EXPECT_EQ(key("*65201005" "07#"), "652=01,005-07P");
    EXPECT_EQ(v652(1, 5), 7);
    EXPECT_EQ(v652(1, 9), 0);
    EXPECT_EQ(v652(2, 9), 7);   // another pattern
    EXPECT_EQ(v653(1, 10), 7);  // the other table
    EXPECT_EQ(key("*65201005#"), "652=01,005-07c");
}

TEST_F(KeyPositions, ValueLimitsAndTheClearOfAPattern) {
    // 652 takes values up to 32 and 653 up to 96. Position 000 is accepted only with value 00, as
    // the clear of the pattern.
    for (const char* line : {"*65201005" "33#", "*65201000" "01#", "*65301000" "01#", "*65301005" "97#", "*65201000#"})
        EXPECT_EQ(key(line), "--P") << line;
    EXPECT_EQ(key("*65301005" "96#"), "653=01,005-96P");
    EXPECT_EQ(key("*65201005" "32#"), "652=01,005-32P");
    EXPECT_EQ(v653(1, 5), 0);  // 652 took the key
    v652(1, 180) = 3;
    v653(1, 180) = 4;
    // The clear reaches the last position, 180, but touches the table of 652 only; the 4 in the
    // other table remains.
    EXPECT_EQ(key("*65201000" "00#"), "652=01,000-00P");
    EXPECT_EQ(v652(1, 5), 0);
    EXPECT_EQ(v652(1, 180), 0);
    EXPECT_EQ(v653(1, 180), 4);
}

TEST_F(KeyPositions, KeyListPlacesAndTheirDisplay) {
    EXPECT_EQ(key("*65501041" "01#"), "655=01,04-101P");
    EXPECT_EQ(place(1, 4), 37);
    EXPECT_EQ(key("*65501051" "01#"), "655=01,05-101P");  // moves to place 5
    EXPECT_EQ(place(1, 4), 0);
    EXPECT_EQ(place(1, 5), 37);

    // The stored number n is shown as page (n - 1) / 36 and key (n - 1) % 36 + 1. So 36 is still
    // 036, 37 starts page 1 as 101, and 180 is 436. An empty place shows 000.
    const struct {
        std::uint8_t stored;
        const char* shown;
    } shown[] = {{0, "000"}, {1, "001"}, {36, "036"}, {37, "101"}, {72, "136"}, {180, "436"}};
    for (const auto& c : shown) {
        place(2, 24) = c.stored;
        EXPECT_EQ(key("*6550224#"), std::string("655=02,24-") + c.shown + "c") << int(c.stored);
    }

    EXPECT_EQ(key("*65501050" "00#"), "655=01,05-000P");  // empties the place
    EXPECT_EQ(place(1, 5), 0);
    place(1, 1) = 3;
    place(1, 24) = 4;
    EXPECT_EQ(key("*65501000" "00#"), "655=01,00-000P");
    EXPECT_EQ(place(1, 1) + place(1, 24), 0);
    for (const char* line : {"*65501001" "01#", "*65501251" "01#", "*6550100#", "*6550125#"})
        EXPECT_EQ(key(line), "--P") << line;
}

TEST_F(KeyPositions, KeyListWithoutAProgrammeUsesItsOwnPlaces) {
    T_PROG_REC r = one_digit_rec(41, 2);
    T_TERM_REC* rec = term_rec_of(1);
    prog_digit_shift = 0;
    prog_line_set_text(rec, "999=03,07-101");
    EXPECT_EQ(keypos_place_set(rec, r), prog_ok);
    // The record selects the list here, not the number 999 in the text. Key 101 is stored as 37 in
    // sys_h041, and the place in keypos_list stays empty.
    EXPECT_EQ(h041(3, 7), 37);
    EXPECT_EQ(place(3, 7), 0);
    prog_line_set_text(rec, "999=03,07-");
    rec->write_pos = 10;
    EXPECT_EQ(keypos_place_get(rec, r), prog_ok);
    // This form shows the stored number itself, 037, where 655 would show 101.
    EXPECT_EQ(prog_line_text(rec), "999=03,07-037");

    // Slot 104 with a variant of no programme.
    r.variant = 4;
    prog_line_set_text(rec, "999=03,101-01");
    EXPECT_EQ(keypos_value_set(rec, r), prog_invalid);
    EXPECT_EQ(keypos_value_get(rec, r), prog_invalid);
}

TEST_F(KeyPositions, RelationOfPatterns) {
    EXPECT_EQ(key("*91860102" "1#"), "9186=01,02-1P");
    EXPECT_EQ(key("*91860148" "1#"), "9186=01,48-1P");
    // Unlike keycode_users, this table uses all 16 bits and its rows count from pattern 1. Pattern
    // 2 is bit 1 of word 0, and pattern 48 is bit 47, the top bit of the word at byte 4.
    EXPECT_EQ(rd16(keypat_p9186 + 0), 0x0002);
    EXPECT_EQ(rd16(keypat_p9186 + 4), 0x8000);
    EXPECT_EQ(key("*91860102#"), "9186=01,02-1c");
    EXPECT_EQ(key("*91860103#"), "9186=01,03-0c");
    EXPECT_EQ(key("*91860102" "0#"), "9186=01,02-0P");
    EXPECT_EQ(rd16(keypat_p9186 + 0), 0);

    // Partner 00 sets or clears all 48 bits of the row at once, including the pattern's own bit.
    EXPECT_EQ(key("*91864800" "1#"), "9186=48,00-1P");
    for (int w = 0; w < 3; ++w) EXPECT_EQ(rd16(keypat_p9186 + 6 * 47 + 2 * w), 0xFFFF);
    EXPECT_EQ(key("*91864800" "0#"), "9186=48,00-0P");
    for (int w = 0; w < 3; ++w) EXPECT_EQ(rd16(keypat_p9186 + 6 * 47 + 2 * w), 0);

    for (const char* line : {"*91860002" "1#", "*91860149" "1#", "*91860102" "2#", "*91860100#"})
        EXPECT_EQ(key(line), "--P") << line;
}

}  // namespace
