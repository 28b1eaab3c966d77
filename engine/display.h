#pragma once
// The display area of the emulated terminals: the writers that put texts and
// numbers into the T_TERM_REC of the current terminal, the message tables
// and the keypad kana table. Only the terminal display screens use them.
//
// As these writers use a T_TERM_REC: bytes 49..96 are three rows of 16
// characters (row r from byte 49 + 16(r - 1)), byte 46 the start column of
// the shown message, byte 48 the write position, byte 42 the display mode
// (low nibble) and text variant (high nibble), bytes 38, 39, 44 and the u16
// at 40 display work values, bytes 14 and 15 display kind and sub-kind. The
// length of the shown message is byte 174 of the terminal's display record
// (term_b0_620).
//
// Every writer first points term_cur at the record of the current terminal
// (the served terminal of the running task's channel row) and does nothing
// when that number names no terminal.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/term.h"

// The record of the current terminal, also left in term_cur; null (term_cur
// unchanged) when the channel names no terminal.
T_TERM_REC* term_disp_cur();

// ---- message tables ----
// A message row: length (up to 48), start column in the display area, text.
struct T_MSG_ROW {
    std::uint8_t len;
    std::uint8_t col;
    char text[50];
};
static_assert(sizeof(T_MSG_ROW) == 52);
using T_MSG_ENTRY = std::array<T_MSG_ROW, 2>;  // row 0 Japanese, row 1 English

// For half-width kana displays, for full-width displays, and the short table.
extern const std::array<T_MSG_ENTRY, 256> msg_table_half;
extern const std::array<T_MSG_ENTRY, 256> msg_table_full;
extern const std::array<T_MSG_ENTRY, 18> msg_table_short;

// 1 when bit 7 of byte 12 of sys_opt_h (the display language) is set.
std::uint8_t disp_lang_is_alt();

// ---- display control ----
// Clears bytes 38..41, 42..43, 44, 46 and 48, the message length, the
// picked-item byte (31) of the terminal's term_line record and the 48
// display characters.
void term_clear_display();
// Clear, terminal hook, then flags (byte 3), kind and sub-kind.
void term_disp_start(std::uint8_t kind, std::uint8_t flags, std::uint8_t sub_kind);
// Clear; byte 42 = mode in the low nibble, disp_lang_is_alt in the high one.
void term_disp_mode_set(std::uint8_t mode);
// Shows the message, then sets the display kind and sub-kind.
void term_disp_message_mode(std::uint8_t message, std::uint8_t kind, std::uint8_t sub_kind);
// The hardware's permission test: never allowed on the PC.
std::uint8_t term_disp_allowed(std::uint16_t port);

// Copies message m (table by the terminal's display kind, row by language)
// into the display area at its start column; byte 46 = start column, the
// message length recorded.
void term_show_message(std::uint8_t m);
void term_show_message_k(std::uint8_t m);  // from the full-width table
void term_show_message_s(std::uint8_t m);  // from the short table; m < 18

// ---- numbers ----
// Scratch digits m..0 as '0'..'9' right-aligned on byte 63 / 79 (m above 7
// writes digit 0 alone), then the unit mark at byte 64 / 80: 0x5C when the
// text variant is 1, else 0xF1.
void term_put_digit_row_a(std::uint8_t m);
void term_put_digit_row_b(std::uint8_t m);
// '=' at byte 57 / 56 / 55 (row 1) or 73 / 72 (row 2), the rest of the row
// blank, and up to 6 / 7 / 8 / 6 / 7 digits of n ending at byte 63 / 79.
// With more digits: message 110 (row 1) or 165 (row 2) when the overflow
// flag is set, else the lowest digits.
void term_put_num_at57(std::uint32_t n, std::uint8_t overflow_flag);
void term_put_num_at56(std::uint32_t n, std::uint8_t overflow_flag);
void term_put_num_at55(std::uint32_t n, std::uint8_t overflow_flag);
void term_put_num_at73(std::uint32_t n, std::uint8_t overflow_flag);
void term_put_num_at72(std::uint32_t n, std::uint8_t overflow_flag);
// Up to four digits right-aligned at bytes 76..79 ("**" at 78..79 for more),
// '%' at byte 80.
void term_put_percent(std::uint32_t n);
// The four dial characters of port n's extension number (port_ext_no) at
// the start of display row 1..3; 0 (nothing written) when its first byte is
// below 16, else 1.
std::uint8_t term_put_code4(std::uint16_t n, std::uint8_t row);

// ---- texts ----
// Up to 20 bytes of the port's name (port_m070) from display column col;
// full-width terminals take the second text when it is not empty.
void term_put_name(std::uint16_t port, std::uint8_t col, std::uint8_t len);
// Function number v (packed decimal): its three digits from byte 56 and 10
// characters of its label from byte 72 (73 for number 0 on a terminal whose
// term_line kind is 12), in the text variant of byte 42, from the table of
// its range for the terminal's display; 700..799 only on full-width
// terminals. Returns v; 0 above 999 and for 97..399, writing nothing.
std::uint16_t term_show_key_label(std::uint16_t v);
// Up to len bytes (at most 21) of the reading of phone-book row r, or of its
// name when the reading is empty, from display column col, NUL shown as ' ';
// 0 (nothing written) when both are empty, else 1.
std::uint8_t term_put_reading(std::uint16_t row, std::uint8_t len, std::uint8_t col);
// ':' at byte 52, then 6 + 6 bytes of buf as hexadecimal pairs at bytes
// 53.. and 69..; and the reverse.
void term_put_hex12(const std::uint8_t* buf);
void term_get_hex12(std::uint8_t* buf);
// len characters from display column col: hexadecimal pairs of buf from byte
// 0 / byte 6, one hexadecimal character per byte (low nibbles), or the bytes
// themselves with NUL shown as ' '.
void term_put_hex_a(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len);
void term_put_hex_b(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len);
void term_put_hexlow(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len);
void term_put_text(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len);

// ---- keypad kana ----
// Row d (0..10) for key d: "[", the digit, "]", a blank, then the ten
// characters that key d cycles through in text entry; row 10 repeats row 0.
extern const std::array<std::array<char, 14>, 11> kana_table;
// Character i (0..9) of key d; ' ' for d > 10 or i > 9.
char kana_char_of(std::uint8_t d, std::uint8_t i);
// The 14 characters of row d at bytes 65..78.
void term_put_kana_row(std::uint8_t d);

// ---- terminal pointers ----
extern std::uint8_t* term_line_cur;  // term_line record of the selected terminal
void term_line_select(std::uint16_t terminal);
void term_select_cur(std::uint16_t terminal);  // term_line_cur and term_cur
// Low byte of the auxiliary hook's 255.
std::uint8_t term_aux_byte(std::uint16_t a, std::uint16_t b);

// ---- display records of the screens ----
// T_LCD_REC: the 210-byte display record of one terminal, a view on a record
// of term_b0_620 (terminal t at record t - 1). Rows and columns count from 1;
// the character of row r, column c is rows[r - 1][c - 1]. Multi-byte fields
// are kept as bytes and read through rd16/wr16.
inline constexpr std::uint8_t lcd_rows = 6;
inline constexpr std::uint8_t lcd_cols = 20;
inline constexpr std::uint8_t lcd_list_slots = 20;

struct T_LCD_REC {
    std::uint8_t list_top[lcd_list_slots];  // 0: per list slot k at k - 1, the item shown in the first list row
    std::uint8_t list_row[lcd_list_slots];  // 20: per list slot k at k - 1, the row of the list cursor (0 none)
    std::uint8_t rows[lcd_rows][lcd_cols];  // 40: the six text rows
    std::uint8_t row_order[lcd_rows];       // 160: logical row shown by physical row 1..6
    std::uint8_t cursor_row;                // 166: 1..6, 0 none
    std::uint8_t cursor_col;                // 167: 1..20, 0 none
    std::uint8_t item_no[2];                // 168: u16 screen item number
    std::uint8_t w170[2];                   // 170: cleared on open
    std::uint8_t screen_no[2];              // 172: u16 screen number
    std::uint8_t redraw;                    // 174: 'x' after a full redraw, else the cursor mode; the engine's message length
    std::uint8_t work[20];                  // 175..194: work area
    std::uint8_t b195;                      // 195: kept on open
    std::uint8_t w196[2];                   // 196: cleared on open
    std::uint8_t key_form;                  // 198: key-code form flag
    std::uint8_t b199[5];                   // 199..203: cleared on open
    std::uint8_t w204[2];                   // 204
    std::uint8_t w206[2];                   // 206
    std::uint8_t keyseq_terminal[2];        // 208: u16 terminal whose key sequence is recorded
};
static_assert(sizeof(T_LCD_REC) == 210);
static_assert(alignof(T_LCD_REC) == 1);
static_assert(offsetof(T_LCD_REC, list_row) == 20);
static_assert(offsetof(T_LCD_REC, rows) == 40);
static_assert(offsetof(T_LCD_REC, row_order) == 160);
static_assert(offsetof(T_LCD_REC, cursor_row) == 166);
static_assert(offsetof(T_LCD_REC, item_no) == 168);
static_assert(offsetof(T_LCD_REC, screen_no) == 172);
static_assert(offsetof(T_LCD_REC, redraw) == 174);
static_assert(offsetof(T_LCD_REC, work) == 175);
static_assert(offsetof(T_LCD_REC, w196) == 196);
static_assert(offsetof(T_LCD_REC, key_form) == 198);
static_assert(offsetof(T_LCD_REC, w204) == 204);
static_assert(offsetof(T_LCD_REC, keyseq_terminal) == 208);

// The display record of the current screen; null until a screen opens one.
// Only the screens' open operations set it.
extern T_LCD_REC* lcd_cur;

// Bytes 1 and 2 (cursor row and column) of the message parameter block
// sys_b0_623 = a, b.
void msg_cursor_set(std::uint8_t a, std::uint8_t b);
