/*
 * Edits a terminal's display record in place and signals that terminal with constant control
 * records. Opening aims the shared pointer lcd_cur at one record, and the cell writers, readers
 * and cursor functions then work on that record until another is opened, so an open must come
 * first. Text and numbers pass through lcd_put and lcd_cell, which do the bounds checking, and
 * change memory without sending anything. The cursor functions store their state first and then
 * call lcd_send, which hands the record to the term_send_msg hook.
 */
#include "screens/lcd.h"

#include <cstring>

#include "engine/codes.h"
#include "engine/hooks.h"
#include "engine/sysquery_screens.h"
#include "engine/term.h"
#include "image/image.h"
#include "screens/screen_hooks.h"

// Keeps one display record per terminal, so the range check in open_record also bounds the index
// into term_b0_620.
static_assert(image_count::term_b0_620 == term_count);

namespace {

// clang-format off
constexpr std::uint8_t rec_cursor_pos[]    = {0x3E, 0x04, 0x01, 0x00, 0, 0, 0, 0};
// Like the other records here, it is made of four-byte groups and ends in four zero bytes;
// lcd_send passes a bare pointer with no length.
constexpr std::uint8_t rec_cursor_mode[]   = {0x09, 0x04, 0x09, 0x9F, 0, 0, 0, 0};
// Begins with the same group as rec_cursor_mode and adds a second one before the zero group.
constexpr std::uint8_t rec_cursor_mode_b[] = {0x09, 0x04, 0x09, 0x9F, 0x16, 0x07, 0x00, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_region_redraw[] = {0x3F, 0x04, 0x00, 0x61, 0, 0, 0, 0};
constexpr std::uint8_t rec_flag_on[]  = {0x0B, 0x04, 0xF0, 0x00, 0x0B, 0x04, 0xF1, 0x00,
                                         0x02, 0x48, 0xF2, 0x03, 0x03, 0x00, 0x04, 0x05, 0, 0, 0, 0};
// Not a mirror of rec_flag_on: the F2 group comes before the F0 group here, and there is no F1
// group.
constexpr std::uint8_t rec_flag_off[] = {0x02, 0x48, 0xF2, 0x03, 0x0B, 0x04, 0xF0, 0x00,
                                         0x03, 0x00, 0x04, 0x05, 0, 0, 0, 0};
constexpr std::uint8_t rec_f2_02[] = {0x02, 0x48, 0xF2, 0x02, 0, 0, 0, 0};
constexpr std::uint8_t rec_f2_03[] = {0x02, 0x48, 0xF2, 0x03, 0, 0, 0, 0};
constexpr std::uint8_t rec_f2_07[] = {0x02, 0x48, 0xF2, 0x07, 0, 0, 0, 0};
constexpr std::uint8_t rec_84_00[] = {0x02, 0x48, 0x84, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_84_02[] = {0x02, 0x48, 0x84, 0x02, 0, 0, 0, 0};
constexpr std::uint8_t rec_14_80[] = {0x14, 0x04, 0x00, 0x80, 0, 0, 0, 0};
constexpr std::uint8_t rec_0a_81[] = {0x0A, 0x04, 0x81, 0x00, 0, 0, 0, 0};
// clang-format on

// Byte 46 of a T_TERM_REC: the start column of the shown message.
constexpr std::size_t term_cursor_at = 46;

// Zero has to be refused as well as large values, because lcd_cell subtracts 1 to get the array
// index.
bool in_rows(std::uint8_t row) { return row >= 1 && row <= lcd_rows; }
bool in_cols(std::uint8_t col) { return col >= 1 && col <= lcd_cols; }

// The byte of a cell, or -1 outside.
int cell_value(std::uint8_t row, std::uint8_t col) {
    // The int result keeps -1 apart from every stored byte, 0xFF included. Since -1 is also below
    // '0', lcd_getnum ends at the edge without a test of its own.
    const std::uint8_t* c = lcd_cell(row, col);
    return c != nullptr ? *c : -1;
}

// A terminal outside the range returns before lcd_cur is touched, so the record opened earlier
// stays the target of later writes. Opening sends nothing to the terminal.
void open_record(std::uint16_t terminal) {
    if (terminal < 1 || terminal > term_count) return;
    // Terminals count from 1 and records from 0; lcd_terminal reverses this calculation.
    lcd_cur = reinterpret_cast<T_LCD_REC*>(term_b0_620 + image_rec::term_b0_620 * (terminal - 1u));
    T_LCD_REC& r = *lcd_cur;
    std::memset(r.list_top, 0, sizeof r.list_top);
    std::memset(r.list_row, 0, sizeof r.list_row);
    std::memset(r.rows, 0, sizeof r.rows);
    for (std::uint8_t i = 0; i < lcd_rows; ++i) r.row_order[i] = static_cast<std::uint8_t>(i + 1);
    r.cursor_row = 0;
    r.cursor_col = 0;
    wr16(r.item_no, 0);
    wr16(r.w170, 0);
    wr16(r.screen_no, 0);
    std::memset(r.work, 0, sizeof r.work);
    // Clears from w196 to the end of the record, so a field added behind w196 is cleared on
    // opening too.
    std::memset(r.w196, 0, image_rec::term_b0_620 - offsetof(T_LCD_REC, w196));
    // This block is shared, not part of the record; without the reset the cursor of the previous
    // screen would remain in it.
    std::memset(sys_b0_623, 0, 3);
}

char hex_char(std::uint8_t code) { return dial_code_to_hexchar(code); }

}  // namespace

// ---- the current terminal and key ----

std::uint16_t scr_cur_terminal() { return rd16(chan_row() + chan_cur_terminal); }
std::uint16_t scr_cur_key() { return rd16(chan_row() + chan_key_code); }

// ---- the record ----

std::uint16_t lcd_terminal() {
    // The record holds no terminal number, so it is derived from the distance to the start of the
    // table: an offset of two record sizes gives 2 + 1 = terminal 3. lcd_cur must therefore point
    // into term_b0_620.
    if (lcd_cur == nullptr) return 0;
    const auto at = static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(lcd_cur) - term_b0_620);
    return static_cast<std::uint16_t>(at / image_rec::term_b0_620 + 1);
}

std::uint8_t* lcd_term_line() {
    const std::uint16_t t = lcd_terminal();
    return t != 0 ? term_line + image_rec::term_line * (t - 1u) : nullptr;
}

// Follows the open record, not scr_cur_terminal; the two can differ after lcd_open with another
// terminal.
void lcd_set_term_cursor(std::uint8_t v) {
    if (T_TERM_REC* rec = term_rec_of(lcd_terminal())) reinterpret_cast<std::uint8_t*>(rec)[term_cursor_at] = v;
}

// Turns 1-based screen positions into 0-based indexes. The pointer leads into the live record, so
// writing through it changes the screen contents directly.
std::uint8_t* lcd_cell(std::uint8_t row, std::uint8_t col) {
    if (lcd_cur == nullptr || !in_rows(row) || !in_cols(col)) return nullptr;
    return &lcd_cur->rows[row - 1][col - 1];
}

void lcd_put(std::uint8_t row, std::uint8_t col, std::uint8_t b) {
    if (std::uint8_t* c = lcd_cell(row, col)) *c = b;
}

// Glyph 0x8041 puts 0x80 at col and 0x41 at col + 1. A whole glyph needs col to be 19 or less,
// since each half is bounds-checked separately.
void lcd_put_glyph(std::uint8_t row, std::uint8_t col, std::uint16_t glyph) {
    lcd_put(row, col, static_cast<std::uint8_t>(glyph >> 8));
    lcd_put(row, static_cast<std::uint8_t>(col + 1), static_cast<std::uint8_t>(glyph));
}

void lcd_put_bytes(std::uint8_t row, std::uint8_t col, const std::uint8_t* text, std::size_t n) {
    if (text == nullptr) return;
    for (std::size_t i = 0; i < n && col + i <= lcd_cols; ++i) lcd_put(row, static_cast<std::uint8_t>(col + i), text[i]);
}

std::uint16_t lcd_screen_no() { return lcd_cur != nullptr ? rd16(lcd_cur->screen_no) : 0; }
std::uint16_t lcd_item_no() { return lcd_cur != nullptr ? rd16(lcd_cur->item_no) : 0; }
void lcd_set_item_no(std::uint16_t v) {
    if (lcd_cur != nullptr) wr16(lcd_cur->item_no, v);
}

void lcd_open_current() { open_record(scr_cur_terminal()); }
void lcd_open(std::uint16_t terminal) { open_record(terminal); }

// ---- writing ----

std::uint8_t lcd_puts(std::uint8_t row, std::uint8_t col, const char* text) {
    if (text == nullptr) return 0;
    // Wider than a byte so that the column cannot wrap back to the start of the row. With col 18,
    // "ABCD" fills columns 18 to 20 and the function returns 'D'.
    unsigned c = col;
    for (const char* p = text; *p != 0; ++p, ++c) {
        if (c > lcd_cols) return static_cast<std::uint8_t>(*p);
        lcd_put(row, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(*p));
    }
    return 0;
}

// Works from the units leftwards: 1234 with width 3 shows "234". Digits beyond the row are dropped
// but still divided out, so 123 at column 19 leaves '1' and '2' in their proper places.
void lcd_putnum(std::uint8_t row, std::uint8_t col, std::uint16_t value, std::uint8_t width) {
    unsigned v = value;
    for (unsigned i = width; i > 0; --i) {
        const unsigned c = col + i - 1u;
        // The test comes before the narrowing cast, which would otherwise bring a column above 255
        // back onto the screen.
        if (c <= 255) lcd_put(row, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>('0' + v % 10));
        v /= 10;
    }
}

void lcd_put3(std::uint8_t row, std::uint8_t col, std::uint16_t value) {
    if (value <= 999) lcd_putnum(row, col, value, 3);
}

void lcd_put2(std::uint8_t row, std::uint8_t col, std::uint16_t value) {
    if (value <= 99) lcd_putnum(row, col, value, 2);
}

// Unlike lcd_put2_blank it has no upper limit and drops the thousands: 1005 shows as two blanks
// and "5".
void lcd_put3_blank(std::uint8_t row, std::uint8_t col, std::uint16_t value) {
    if (row == 0 || col == 0) return;
    const unsigned h = value / 100 % 10;
    const unsigned t = value / 10 % 10;
    lcd_put(row, col, h != 0 ? static_cast<std::uint8_t>('0' + h) : ' ');
    // The tens digit is blanked only when the hundreds digit is zero too, so 105 keeps its inner
    // zero while 7 becomes two blanks and "7".
    lcd_put(row, static_cast<std::uint8_t>(col + 1), h != 0 || t != 0 ? static_cast<std::uint8_t>('0' + t) : ' ');
    lcd_put(row, static_cast<std::uint8_t>(col + 2), static_cast<std::uint8_t>('0' + value % 10));
}

void lcd_put2_blank(std::uint8_t row, std::uint8_t col, std::uint16_t value) {
    if (row == 0 || col == 0 || value >= 100) return;
    const unsigned t = value / 10;
    lcd_put(row, col, t != 0 ? static_cast<std::uint8_t>('0' + t) : ' ');
    lcd_put(row, static_cast<std::uint8_t>(col + 1), static_cast<std::uint8_t>('0' + value % 10));
}

void lcd_put_digit_dash(std::uint8_t value) {
    // The mask keeps the low four bits, so 23 shows '7'. Just the results 0 to 9 are digits; 10 to
    // 15 give the characters ':' to '?'.
    lcd_put(2, 1, static_cast<std::uint8_t>('0' + (value & 15)));
    lcd_put(2, 2, '-');
}

void lcd_fill(std::uint8_t from, std::uint8_t to, std::uint8_t row, std::uint8_t mode) {
    // The unsigned counter lets the loop end even when to is 255.
    for (unsigned c = from; c <= to && c <= lcd_cols; ++c) lcd_put(row, static_cast<std::uint8_t>(c), mode != 0 ? lcd_dot : ' ');
}

char lcd_key_char(std::uint16_t key) {
    if (key == 0x23) return '#';
    if (key == 0x2A) return '*';
    if (key >= 0x30 && key <= 0x39) return static_cast<char>(key);
    if (key == key_code_m) return 'M';
    if (key == key_code_p) return 'P';
    if (key == key_code_dash) return '-';
    return '?';
}

void lcd_put_key_char(std::uint8_t row, std::uint8_t col) {
    lcd_put(row, col, static_cast<std::uint8_t>(lcd_key_char(scr_cur_key())));
}

void lcd_put_hex_bytes(const std::uint8_t* src, std::uint8_t row, std::uint8_t col, std::uint8_t n) {
    if (src == nullptr) return;
    for (unsigned i = 0; i < n && col + i <= lcd_cols; ++i) {
        // n counts characters, not bytes: n = 5 reads three source bytes, so src must hold n / 2
        // rounded up.
        const std::uint8_t b = src[i / 2];
        lcd_put(row, static_cast<std::uint8_t>(col + i), static_cast<std::uint8_t>(hex_char(i % 2 == 0 ? b >> 4 : b)));
    }
}

void lcd_put_dial_bytes(const std::uint8_t* src, std::uint8_t row, std::uint8_t col, std::uint8_t n) {
    if (src == nullptr) return;
    for (unsigned i = 0; i < n && col + i <= lcd_cols; ++i) {
        const std::uint8_t b = src[i / 2];
        // A zero nibble ends the number, and a zero high nibble hides the low one as well. Bytes
        // 0x12 0x30 with n = 4 fill three columns; the remaining column keeps its old contents.
        if (i % 2 == 0 && b < 16) return;
        if (i % 2 == 1 && (b & 15) == 0) return;
        const char c = i % 2 == 0 ? dial_code_hi_to_char(b) : dial_code_to_char(b);
        lcd_put(row, static_cast<std::uint8_t>(col + i), static_cast<std::uint8_t>(c));
    }
}

void lcd_put_nibble_pairs(const std::uint8_t* src, std::uint8_t row, std::uint8_t col, std::uint8_t n) {
    if (src == nullptr) return;
    for (unsigned i = 0; i < n && col + i <= lcd_cols; ++i) {
        const std::uint8_t b = src[i / 2];
        // The converters' answers are stored as they come, without conversion to a character; an
        // answer of 0 leaves NUL, as in a freshly opened row.
        const std::uint8_t c = i % 2 == 0 ? static_cast<std::uint8_t>(hook_false_02(b)) : hook_nibble_test(b);
        lcd_put(row, static_cast<std::uint8_t>(col + i), c);
    }
}

// ---- reading ----

std::uint16_t lcd_getnum(std::uint8_t row, std::uint8_t col, std::uint8_t count) {
    std::uint16_t value = 0;
    for (unsigned i = 0; i < count && col + i <= 255; ++i) {
        const int c = cell_value(row, static_cast<std::uint8_t>(col + i));
        if (c < '0' || c > '9') break;
        // The cast reduces the value at every step: "65537" reaches 6553 x 10 + 7 and comes back
        // as 1.
        value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
    }
    return value;
}

void lcd_get_dial_pairs(std::uint8_t* dst, std::uint8_t row, std::uint8_t col, std::uint8_t n) {
    if (dst == nullptr) return;
    // An odd n is rounded up and reads one column more: n = 3 from column 5 packs columns 5 to 8
    // into two bytes.
    const unsigned bytes = (n + 1u) / 2u;
    for (unsigned i = 0; i < bytes; ++i) {
        const unsigned c = col + 2u * i;
        const int hi = c <= 255 ? cell_value(row, static_cast<std::uint8_t>(c)) : -1;
        // Past the row end the remaining destination bytes keep their old values, so the caller
        // should preset dst when the field may be cut off.
        if (hi < 0) return;
        const int lo = c + 1 <= 255 ? cell_value(row, static_cast<std::uint8_t>(c + 1)) : -1;
        dst[i] = static_cast<std::uint8_t>(dial_char_to_code_hi(static_cast<char>(hi)) |
                                           (lo < 0 ? 0 : dial_char_to_code(static_cast<char>(lo))));
        if (lo < 0) return;
    }
}

void lcd_get_hex_pairs3(std::uint8_t* dst, std::string_view text) {
    if (dst == nullptr) return;
    auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    // The two characters after each pair are skipped: "12--34--56" gives 0x12, 0x34, 0x56. All
    // three bytes are written even for a short text.
    for (std::size_t k = 0; k < 3; ++k)
        dst[k] = static_cast<std::uint8_t>(hexchar_to_code_hi(at(4 * k)) | hexchar_to_code(at(4 * k + 1)));
}

// ---- cursor ----

void lcd_set_cursor(std::uint8_t row, std::uint8_t col) {
    if (lcd_cur == nullptr) return;
    lcd_cur->cursor_row = row;
    lcd_cur->cursor_col = col;
    // The record sent next is a constant without row or column, so the position has to be stored
    // before it goes out.
    msg_cursor_set(row, col);
    lcd_send(rec_cursor_pos);
}

void lcd_move_cursor(std::uint8_t n, std::uint8_t dir) {
    if (lcd_cur == nullptr) return;
    // Signed, so that a move past the left edge goes negative and is caught: column 3 minus 5 is
    // -2 and becomes 1.
    int col = lcd_cur->cursor_col;
    if (dir == 0) {
        col -= n;
        if (col < 1) col = 1;
    } else if (dir == 1) {
        col += n;
        if (col > lcd_cols) col = lcd_cols;
    }
    lcd_set_cursor(lcd_cur->cursor_row, static_cast<std::uint8_t>(col));
}

// The record's own cursor_row and cursor_col stay as they are, so a later lcd_move_cursor
// continues from the old position.
void lcd_cursor_reset() {
    if (lcd_cur == nullptr) return;
    msg_cursor_set(0, 0);
    lcd_send(rec_cursor_pos);
}

void lcd_cursor_mode(std::uint8_t row, std::uint8_t col, std::uint8_t mode) {
    if (lcd_cur == nullptr) return;
    lcd_cur->redraw = mode;
    // Counts cells from zero across the rows: row 2, column 5 gives 20 + 4 = 24.
    lcd_set_term_cursor(static_cast<std::uint8_t>((row - 1) * lcd_cols + col - 1));
    lcd_send(rec_cursor_mode);
}

void lcd_cursor_mode_off() {
    if (lcd_cur == nullptr) return;
    // Position 0 alone would also mean row 1, column 1; the mark in redraw tells the off state
    // apart.
    lcd_cur->redraw = lcd_redraw_mark;
    lcd_set_term_cursor(0);
    lcd_send(rec_cursor_mode);
}

void lcd_cursor_mode_off_b() {
    if (lcd_cur == nullptr) return;
    lcd_cur->redraw = lcd_redraw_mark;
    lcd_set_term_cursor(0);
    lcd_send(rec_cursor_mode_b);
}

void lcd_insert_blank(std::uint8_t col) {
    if (lcd_cur == nullptr) return;
    const std::uint8_t row = lcd_cur->cursor_row;
    const std::uint8_t from = lcd_cur->cursor_col;
    // Refuses the 0, 0 cursor of a freshly opened record. It also guarantees from >= 1, which lets
    // the unsigned downward loop below end.
    if (lcd_cell(row, from) == nullptr) return;
    // Runs from right to left so that no character is overwritten before it is copied. "ABCDEF"
    // with the cursor at 3 and col 5 becomes "AB CDE".
    for (unsigned c = col < lcd_cols ? col : lcd_cols; c >= from; --c)
        lcd_put(row, static_cast<std::uint8_t>(c + 1), *lcd_cell(row, static_cast<std::uint8_t>(c)));
    lcd_put(row, from, ' ');
}

void lcd_delete_char(std::uint8_t col) {
    if (lcd_cur == nullptr) return;
    const std::uint8_t row = lcd_cur->cursor_row;
    const std::uint8_t from = lcd_cur->cursor_col;
    if (lcd_cell(row, from) == nullptr) return;
    // Runs from left to right for the same reason. "ABCDEF" with the cursor at 3 and col 5 becomes
    // "ABDE", the unfilled mark, then "F".
    for (unsigned c = from + 1u; c <= col && c <= lcd_cols; ++c)
        lcd_put(row, static_cast<std::uint8_t>(c - 1), *lcd_cell(row, static_cast<std::uint8_t>(c)));
    lcd_put(row, col, lcd_dot);
}

// ---- fixed control records ----

void lcd_send(const std::uint8_t* record) { screen_hooks().term_send_msg(record); }

// Any nonzero flag selects the on record, not just 1.
void lcd_send_flag_record(std::uint8_t flag) { lcd_send(flag != 0 ? rec_flag_on : rec_flag_off); }
void lcd_send_region_redraw() { lcd_send(rec_region_redraw); }
void lcd_send_f2_02() { lcd_send(rec_f2_02); }
void lcd_send_f2_03() { lcd_send(rec_f2_03); }
void lcd_send_f2_07() { lcd_send(rec_f2_07); }
void lcd_send_84_00() { lcd_send(rec_84_00); }
void lcd_send_84_02() { lcd_send(rec_84_02); }
void lcd_send_14_80() { lcd_send(rec_14_80); }
void lcd_send_0a_81() { lcd_send(rec_0a_81); }

// ---- operations that do nothing ----

void lcd_after_address() {}
void lcd_nop_01() {}
void lcd_nop_02() {}
void lcd_nop_03() {}
void lcd_nop_04() {}
void lcd_nop_05() {}
void lcd_nop_06() {}
void lcd_nop_07() {}
void lcd_nop_08() {}
void lcd_nop_09() {}
void lcd_nop_10() {}
void lcd_nop_11() {}
std::uint8_t lcd_ret1() { return 1; }
