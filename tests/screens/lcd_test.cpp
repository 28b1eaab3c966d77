// The display record and its primitives: opening, writers, readers, cursor,
// fixed control records, and the checked cells.

#include "screens/lcd.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/screens/screen_fixture.h"

namespace {

// Tests here start from an open record whose six rows hold '.' in all 20 columns. A '.' that
// survives a call marks a cell the call did not touch, which keeps it apart from a blank that was
// written.
class LcdTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        lcd_open_current();
        // The dots must go in after the open, because opening zeroes the cells and would wipe
        // them.
        for (std::uint8_t r = 1; r <= 6; ++r) set_row(r, "");
    }
};

TEST_F(LcdTest, OpenClearsTheRecordButTheRedrawMarkAndByte195) {
    // Nonzero filler over the whole 210-byte record exposes what the open writes: a byte it skips
    // still reads 0x77 afterwards.
    std::memset(record(), 0x77, 210);
    std::memset(sys_b0_623, 0x55, 72);
    lcd_cur = nullptr;
    lcd_open_current();
    ASSERT_EQ(reinterpret_cast<std::uint8_t*>(lcd_cur), record());
    Bytes expected(210, 0);
    // An open stores the row numbers 1 to 6 in bytes 160 to 165, right behind the 120 cells that
    // start at byte 40.
    for (int i = 0; i < 6; ++i) expected[160 + i] = static_cast<std::uint8_t>(i + 1);
    expected[174] = 0x77;
    expected[195] = 0x77;
    EXPECT_EQ(Bytes(record(), record() + 210), expected);
    // The cursor bytes 0 to 2 are cleared with the record, while byte 3 keeps its filler, so the
    // clearing ends there.
    EXPECT_EQ(Bytes(sys_b0_623, sys_b0_623 + 4), (Bytes{0, 0, 0, 0x55}));
    EXPECT_EQ(lcd_terminal(), terminal);

    // 648 is the highest terminal number accepted; 0 and 649 are refused in
    // NothingHappensWithoutAnOpenRecord.
    lcd_open(648);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(lcd_cur), record(648));
    EXPECT_EQ(lcd_terminal(), 648);
}

TEST_F(LcdTest, PutsStopsAtColumn20AndReturnsTheFirstByteLeftOver) {
    struct Case {
        std::uint8_t col;
        const char* text;
        char result;
        const char* row2;
    };
    // From column 18, "ABCDE" fills 18, 19 and 20 with ABC and returns 'D', the first character
    // without a cell. A text that fits returns 0. Starting at column 0 uses up 'A' without writing
    // it, and 'B' lands in column 1.
    const Case cases[] = {
        {18, "ABCDE", 'D', ".................ABC"},
        {1, "HELLO", 0, "HELLO..............."},
        {16, "WXYZ", 0, "...............WXYZ."},
        {0, "AB", 0, "B..................."},  // column 0 is written nowhere
    };
    for (const Case& c : cases) {
        set_row(2, "");
        EXPECT_EQ(lcd_puts(2, c.col, c.text), static_cast<std::uint8_t>(c.result)) << c.text;
        EXPECT_EQ(row(2), c.row2) << c.text;
    }
}

TEST_F(LcdTest, GetnumReadsDigitsUpToTheFirstOther) {
    struct Case {
        const char* row2;
        std::uint8_t col;
        std::uint8_t count;
        std::uint16_t value;
    };
    // A leading blank ends the field at once, so "  5" gives 0. The count also limits the field:
    // two columns of "999" give 99. The value is kept in 16 bits, which is why 65535 survives and
    // 65536 becomes 0.
    const Case cases[] = {
        {"12A4", 1, 4, 12},
        {"  5", 1, 4, 0},
        {"999", 1, 2, 99},
        {"65536", 1, 5, 0},  // wraps at 65536
        {"65535", 1, 5, 65535},
        {"..................12", 19, 4, 12},  // the end of the row ends the field
    };
    for (const Case& c : cases) {
        set_row(2, c.row2);
        EXPECT_EQ(lcd_getnum(2, c.col, c.count), c.value) << c.row2;
    }
}

TEST_F(LcdTest, NumberAndCharacterWriters) {
    static constexpr std::uint8_t hex_src[] = {0x1A, 0x2F};
    static constexpr std::uint8_t dial_src[] = {0xBC, 0xDE, 0xF1};
    static constexpr std::uint8_t dial_stop[] = {0x12, 0xA0, 0x34};
    static constexpr std::uint8_t dial_empty[] = {0x0F};
    struct Case {
        const char* what;
        std::function<void()> write;
        // A std::string, not a char pointer, because the nibble pair case expects NUL characters,
        // which would end a C string early.
        std::string row2;
    };
    // The writers treat oversized values differently: lcd_putnum keeps the low digits, so 12345 in
    // width 3 gives 345, while put2, put3 and put2_blank write nothing when the value has too many
    // digits. In dial bytes the nibbles A to F stand for 0 * # P - M, and a nibble of 0 ends the
    // text: 12 A0 34 gives "120" and never reaches 34.
    const Case cases[] = {
        {"putnum 7 width 3", [] { lcd_putnum(2, 1, 7, 3); }, "007"},
        {"putnum drops high digits", [] { lcd_putnum(2, 2, 12345, 3); }, ".345"},
        {"put3_blank 7", [] { lcd_put3_blank(2, 1, 7); }, "  7"},
        {"put3_blank 105", [] { lcd_put3_blank(2, 1, 105); }, "105"},
        {"put3_blank 40", [] { lcd_put3_blank(2, 1, 40); }, " 40"},
        {"put3_blank col 0", [] { lcd_put3_blank(2, 0, 7); }, "..."},
        {"put2 100", [] { lcd_put2(2, 1, 100); }, "..."},
        {"put2 5", [] { lcd_put2(2, 1, 5); }, "05."},
        {"put3 1000", [] { lcd_put3(2, 1, 1000); }, "...."},
        {"put3 42", [] { lcd_put3(2, 1, 42); }, "042."},
        {"put2_blank 7", [] { lcd_put2_blank(2, 1, 7); }, " 7."},
        {"put2_blank 100", [] { lcd_put2_blank(2, 1, 100); }, "..."},
        {"digit dash", [] { lcd_put_digit_dash(0x17); }, "7-."},
        {"fill dots", [] { lcd_fill(3, 5, 2, 1); }, dots("..~~~.")},
        {"fill blanks", [] { lcd_fill(3, 5, 2, 0); }, "..   ."},
        {"hex bytes, odd count", [] { lcd_put_hex_bytes(hex_src, 2, 1, 3); }, "1A2."},
        {"dial bytes", [] { lcd_put_dial_bytes(dial_src, 2, 1, 6); }, "*#P-M1."},
        {"dial bytes stop at an empty low nibble", [] { lcd_put_dial_bytes(dial_stop, 2, 1, 6); }, "120..."},
        {"dial bytes stop at an empty high nibble", [] { lcd_put_dial_bytes(dial_empty, 2, 1, 2); }, ".."},
        {"nibble pairs give NUL", [] { lcd_put_nibble_pairs(hex_src, 2, 1, 3); }, std::string(3, '\0') + "."},
        {"hex bytes at the row end", [] { lcd_put_hex_bytes(hex_src, 2, 19, 4); }, "..................1A"},
    };
    for (const Case& c : cases) {
        set_row(2, "");
        set_row(3, "");
        c.write();
        // The comparison covers just the length of the expected text; a trailing '.' in a case
        // therefore proves that the write stopped there.
        EXPECT_EQ(row(2).substr(0, c.row2.size()), c.row2) << c.what;
        // Row 3 follows row 2 in memory, so a write running past column 20 would show up here.
        EXPECT_EQ(row(3), std::string(20, '.')) << c.what;
    }
}

TEST_F(LcdTest, KeyCharacters) {
    // Codes for '#', '*' and digits are their own ASCII values, three 0xB0xx codes map to M, P and
    // '-', and a code without a character, such as 0x110, is shown as '?'.
    const std::pair<std::uint16_t, char> cases[] = {{0x23, '#'}, {0x2A, '*'}, {0x30, '0'},    {0x35, '5'},
                                                    {0xB03A, 'M'}, {0xB03C, 'P'}, {0xB058, '-'}, {0x110, '?'}};
    for (const auto& [key, ch] : cases) {
        set_key(key);
        lcd_put_key_char(4, 2);
        EXPECT_EQ(cols(4, 2, 2), std::string(1, ch)) << key;
    }
}

TEST_F(LcdTest, ReadersPackDialAndHexPairs) {
    set_row(2, "12*#P-");
    std::uint8_t dst[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // Characters are taken in whole pairs, so a count of 5 still reads the sixth: "12", "*#" and
    // "P-" become 12, BC and DE. The fourth byte keeps 0xEE, since no fourth pair is due.
    lcd_get_dial_pairs(dst, 2, 1, 5);
    EXPECT_EQ(Bytes(dst, dst + 4), (Bytes{0x12, 0xBC, 0xDE, 0xEE}));

    set_row(2, "..................1?");  // '?' is no dial character; the row ends after column 20
    std::uint8_t end[2] = {0xEE, 0xEE};
    // '1' packs into the high nibble and '?' leaves the low one 0, giving 0x10. The second pair
    // would start at column 21, so its byte is not stored.
    lcd_get_dial_pairs(end, 2, 19, 4);
    EXPECT_EQ(Bytes(end, end + 2), (Bytes{0x10, 0xEE}));

    std::uint8_t hex[3] = {};
    // The pairs sit at offsets 0, 4 and 8 of the text; the two characters between them are
    // skipped.
    lcd_get_hex_pairs3(hex, "1A..2B..3C");
    EXPECT_EQ(Bytes(hex, hex + 3), (Bytes{0x1A, 0x2B, 0x3C}));
    // Pairs past the end of a short text are stored as 0, replacing the 2B and 3C of the previous
    // call.
    lcd_get_hex_pairs3(hex, "0F");
    EXPECT_EQ(Bytes(hex, hex + 3), (Bytes{0x0F, 0x00, 0x00}));
}

TEST_F(LcdTest, CursorMovesStayWithinTheRow) {
    const Bytes pos_rec = {0x3E, 0x04, 0x01, 0x00, 0, 0, 0, 0};
    lcd_set_cursor(3, 7);
    EXPECT_EQ(lcd_cur->cursor_row, 3);
    EXPECT_EQ(lcd_cur->cursor_col, 7);
    EXPECT_EQ(Bytes(sys_b0_623, sys_b0_623 + 3), (Bytes{0, 3, 7}));
    EXPECT_EQ(sent_bytes(), std::vector<Bytes>{pos_rec});

    struct Case {
        std::uint8_t from, n, dir, to;
    };
    // Direction 0 moves left, 1 moves right and another value such as 2 stays put. The result is
    // clamped, not wrapped: 3 less 5 gives column 1, and 18 plus 5 gives 20.
    for (const Case& c : {Case{3, 5, 0, 1}, Case{18, 5, 1, 20}, Case{9, 2, 0, 7}, Case{9, 2, 1, 11}, Case{9, 2, 2, 9}}) {
        lcd_set_cursor(3, c.from);
        lcd_move_cursor(c.n, c.dir);
        EXPECT_EQ(lcd_cur->cursor_col, c.to) << int(c.from) << " " << int(c.dir);
        EXPECT_EQ(sys_b0_623[2], c.to);
        EXPECT_EQ(lcd_cur->cursor_row, 3);
    }

    sent_records().clear();
    lcd_cursor_reset();
    EXPECT_EQ(Bytes(sys_b0_623, sys_b0_623 + 3), (Bytes{0, 0, 0}));
    // A reset clears the three shared bytes but leaves the record's own column at 9, where the
    // last case put it, and sends the same record as a cursor move.
    EXPECT_EQ(lcd_cur->cursor_col, 9);
    EXPECT_EQ(sent_bytes(), std::vector<Bytes>{pos_rec});
}

TEST_F(LcdTest, CursorModeSetsTheMarkAndTheTerminalColumn) {
    std::uint8_t* term = reinterpret_cast<std::uint8_t*>(term_rec_of(terminal));
    lcd_cursor_mode(2, 5, 'A');
    EXPECT_EQ(lcd_cur->redraw, 'A');
    // Terminal byte 46 holds the cell counted from 0: row 2, column 5 is 20 * 1 + 4 = 24.
    EXPECT_EQ(term[46], 24);
    lcd_cursor_mode_off();
    EXPECT_EQ(lcd_cur->redraw, 'x');
    EXPECT_EQ(term[46], 0);
    lcd_cursor_mode(1, 1, 3);
    lcd_cursor_mode_off_b();
    EXPECT_EQ(lcd_cur->redraw, 'x');
    const Bytes mode = {0x09, 0x04, 0x09, 0x9F, 0, 0, 0, 0};
    const Bytes mode_b = {0x09, 0x04, 0x09, 0x9F, 0x16, 0x07, 0x00, 0x00, 0, 0, 0, 0};
    // All four calls send. The _b variant puts 16 07 00 00 behind the mode bytes, ahead of the
    // four closing zeros.
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{mode, mode, mode, mode_b}));
}

TEST_F(LcdTest, InsertAndDeleteInTheCursorRow) {
    set_row(2, "ABCDEFGH");
    lcd_set_cursor(2, 3);
    // Columns 3 to 6 move one to the right, so F lands on G in column 7 and H stays. The argument
    // is the last column that moves, not the last one written.
    lcd_insert_blank(6);
    EXPECT_EQ(row(2), "AB CDEFH............");
    // Columns 4 to 6 move left over the blank and column 6 gets the filler cell. F in column 7
    // lies past the limit and stays, so a delete does not fully undo an insert with the same
    // argument.
    lcd_delete_char(6);
    EXPECT_EQ(row(2), dots("ABCDE~FH............"));

    // At column 20 nothing spills into row 3.
    set_row(2, "ABCDEFGHIJKLMNOPQRST");
    set_row(3, "");
    lcd_set_cursor(2, 18);
    // R and S move to columns 19 and 20 and T is lost, as its target would be column 21, the first
    // cell of row 3.
    lcd_insert_blank(20);
    EXPECT_EQ(row(2), "ABCDEFGHIJKLMNOPQ RS");
    EXPECT_EQ(row(3), std::string(20, '.'));
}

TEST_F(LcdTest, FixedRecordsAreSentWithTheirExactBytes) {
    struct Case {
        const char* what;
        void (*send)();
        Bytes bytes;
    };
    const Case cases[] = {
        {"flag on", [] { lcd_send_flag_record(1); },
         {0x0B, 0x04, 0xF0, 0x00, 0x0B, 0x04, 0xF1, 0x00, 0x02, 0x48, 0xF2, 0x03, 0x03, 0x00, 0x04, 0x05, 0, 0, 0, 0}},
        {"flag off", [] { lcd_send_flag_record(0); },
         {0x02, 0x48, 0xF2, 0x03, 0x0B, 0x04, 0xF0, 0x00, 0x03, 0x00, 0x04, 0x05, 0, 0, 0, 0}},
        {"region redraw", lcd_send_region_redraw, {0x3F, 0x04, 0x00, 0x61, 0, 0, 0, 0}},
        {"f2 02", lcd_send_f2_02, {0x02, 0x48, 0xF2, 0x02, 0, 0, 0, 0}},
        {"f2 03", lcd_send_f2_03, {0x02, 0x48, 0xF2, 0x03, 0, 0, 0, 0}},
        {"f2 07", lcd_send_f2_07, {0x02, 0x48, 0xF2, 0x07, 0, 0, 0, 0}},
        {"84 00", lcd_send_84_00, {0x02, 0x48, 0x84, 0x00, 0, 0, 0, 0}},
        {"84 02", lcd_send_84_02, {0x02, 0x48, 0x84, 0x02, 0, 0, 0, 0}},
        {"14 80", lcd_send_14_80, {0x14, 0x04, 0x00, 0x80, 0, 0, 0, 0}},
        {"0a 81", lcd_send_0a_81, {0x0A, 0x04, 0x81, 0x00, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        sent_records().clear();
        c.send();
        // One call must give exactly one record, even where it carries several four-byte groups,
        // and the four closing zeros belong to the compared bytes.
        EXPECT_EQ(sent_records(), (std::vector<SentRecord>{{0, c.bytes}})) << c.what;
    }
}

TEST_F(LcdTest, EmptyOperationsChangeNothing) {
    const Bytes before = image_bytes();
    for (void (*op)() : {lcd_after_address, lcd_nop_01, lcd_nop_02, lcd_nop_03, lcd_nop_04, lcd_nop_05, lcd_nop_06,
                         lcd_nop_07, lcd_nop_08, lcd_nop_09, lcd_nop_10, lcd_nop_11})
        op();
    EXPECT_EQ(lcd_ret1(), 1);
    EXPECT_TRUE(same_image(before));
    EXPECT_TRUE(sent_records().empty());
}

// Writes outside rows 1..6 and columns 1..20 land nowhere.
TEST_F(LcdTest, OutOfRangeCellsLeaveTheImageUnchanged) {
    static constexpr std::uint8_t src[] = {0x12, 0x34, 0x56};
    const Bytes before = image_bytes();
    // Cells lie in one run of 20 per row, so an unchecked column 21 of row 2 would hit row 3,
    // column 21 of row 0 would hit row 1, and row 7 would hit the row numbers at byte 160.
    const std::function<void()> writes[] = {
        [] { lcd_puts(0, 1, "X"); },
        [] { lcd_puts(7, 1, "XYZ"); },
        [] { lcd_puts(2, 21, "X"); },
        [] { lcd_putnum(7, 1, 5, 3); },
        [] { lcd_putnum(0, 20, 5, 3); },
        [] { lcd_put3(0, 1, 5); },
        [] { lcd_put2(7, 1, 5); },
        [] { lcd_put3_blank(7, 1, 5); },
        [] { lcd_put2_blank(2, 21, 5); },
        [] { lcd_fill(1, 20, 7, 1); },
        [] { lcd_fill(21, 30, 2, 1); },
        [] { lcd_put_hex_bytes(src, 7, 1, 6); },
        [] { lcd_put_dial_bytes(src, 2, 21, 6); },
        [] { lcd_put_nibble_pairs(src, 0, 1, 6); },
        [] { lcd_put_key_char(0, 1); },
        [] { lcd_put_glyph(7, 1, 0x80EC); },
    };
    for (const auto& w : writes) w();
    EXPECT_TRUE(same_image(before));
}

TEST_F(LcdTest, NothingHappensWithoutAnOpenRecord) {
    lcd_cur = nullptr;
    lcd_open(0);
    lcd_open(649);
    EXPECT_EQ(lcd_cur, nullptr);
    wr16(chan_row() + chan_cur_terminal, 0);
    lcd_open_current();
    EXPECT_EQ(lcd_cur, nullptr);
    // The terminal is put back before the snapshot, so from here on the null lcd_cur alone must
    // stop the calls.
    wr16(chan_row() + chan_cur_terminal, terminal);

    static constexpr std::uint8_t src[] = {0x12, 0x34};
    std::uint8_t dst[2] = {0xEE, 0xEE};
    const Bytes before = image_bytes();
    lcd_puts(2, 1, "X");
    lcd_putnum(2, 1, 5, 3);
    lcd_put3_blank(2, 1, 5);
    lcd_put_digit_dash(1);
    lcd_fill(1, 20, 2, 1);
    lcd_put_hex_bytes(src, 2, 1, 4);
    lcd_put_key_char(2, 1);
    lcd_set_cursor(2, 2);
    lcd_move_cursor(1, 1);
    lcd_cursor_reset();
    lcd_cursor_mode(2, 2, 1);
    lcd_cursor_mode_off();
    lcd_cursor_mode_off_b();
    lcd_insert_blank(5);
    lcd_delete_char(5);
    lcd_get_dial_pairs(dst, 2, 1, 4);
    // Without a record the reader returns 0, the same as for an empty field.
    EXPECT_EQ(lcd_getnum(2, 1, 3), 0);
    EXPECT_TRUE(same_image(before));
    EXPECT_EQ(Bytes(dst, dst + 2), (Bytes{0xEE, 0xEE}));
    EXPECT_TRUE(sent_records().empty());
}

TEST_F(LcdTest, DefaultHooksAreTheEngines) {
    const SCREEN_HOOKS d = screen_hooks_default();
    EXPECT_EQ(d.hook_ret0_b(2, reinterpret_cast<const std::uint8_t*>("12")), 0);
    EXPECT_EQ(d.dial4_lookup_b('1', '2', '3', '4'), 0);
    EXPECT_EQ(d.hook_ret0_09(2, 11), 0);
    // A null entry swapped in takes the engine's operation.
    const SCREEN_HOOKS old = screen_hooks_swap(SCREEN_HOOKS{});
    EXPECT_NE(screen_hooks().term_send_msg, nullptr);
    lcd_send_region_redraw();
    // The send went through the engine's own operation, so the fixture's list of records stays
    // empty.
    EXPECT_TRUE(sent_records().empty());
    screen_hooks_swap(old);
}

}  // namespace
