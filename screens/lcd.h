#pragma once
// The display record of the screens and the primitives that write it: a
// screen opens the record of its terminal (lcd_open_current, lcd_open), then
// writes texts and numbers at rows 1..6 and columns 1..20, reads numbers back,
// moves the cursor and sends fixed control records to the terminal.
//
// Every character goes through one checked cell: a row outside 1..6 or a
// column outside 1..20 is written nowhere, and a read there ends the field
// being read. Before a record is open nothing is written at all.
//
// Characters are code page 932 bytes, one per column; a two-byte character
// takes two columns. 0xA5 ('･') marks an unfilled digit position. Terminal
// glyphs are two-byte codes with the lead byte 0x80, written lead byte first.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/display.h"

inline constexpr std::uint8_t lcd_dot = 0xA5;      // unfilled digit position
inline constexpr std::uint8_t lcd_redraw_mark = 'x';

// ---- the current terminal and key (channel row of the running task) ----
std::uint16_t scr_cur_terminal();
std::uint16_t scr_cur_key();

// ---- the record ----
// The terminal (1..648) of the open record; 0 before one is open.
std::uint16_t lcd_terminal();
// The term_line record of that terminal; null before a record is open.
std::uint8_t* lcd_term_line();
// Byte 46 of that terminal's T_TERM_REC (the start column of the shown
// message) = v.
void lcd_set_term_cursor(std::uint8_t v);
// Row r column c of the open record; null outside 1..6 / 1..20 or before a
// record is open.
std::uint8_t* lcd_cell(std::uint8_t row, std::uint8_t col);
// Writes b there; nothing outside.
void lcd_put(std::uint8_t row, std::uint8_t col, std::uint8_t b);
// Writes a two-byte glyph (lead byte first) at col and col + 1.
void lcd_put_glyph(std::uint8_t row, std::uint8_t col, std::uint16_t glyph);
// Writes n bytes of text from col on (NUL bytes included).
void lcd_put_bytes(std::uint8_t row, std::uint8_t col, const std::uint8_t* text, std::size_t n);
// The u16 screen number (byte 172) and screen item number (byte 168); 0
// before a record is open.
std::uint16_t lcd_screen_no();
std::uint16_t lcd_item_no();
void lcd_set_item_no(std::uint16_t v);

// Points lcd_cur at the record of the current terminal / of terminal t
// (1..648) and clears it: list state, rows (NUL), cursor, the u16 fields
// 168, 170, 172, the work area and bytes 196..209; the row order becomes
// 1..6 and bytes 0..2 of the message parameter block 0. The redraw mark
// (174) and byte 195 keep their values. Nothing happens for a terminal
// outside 1..648.
void lcd_open_current();
void lcd_open(std::uint16_t terminal);

// ---- writing ----
// Copies the NUL-terminated text from col on; stops at its NUL or where the
// next column would be past 20. Returns the byte that did not fit, 0 when
// the whole text fitted. Nothing is padded.
std::uint8_t lcd_puts(std::uint8_t row, std::uint8_t col, const char* text);
// value as width decimal digits with leading zeros, units in column
// col + width - 1; higher digits are dropped.
void lcd_putnum(std::uint8_t row, std::uint8_t col, std::uint16_t value, std::uint8_t width);
// Three / two digits with leading zeros; nothing above 999 / 99.
void lcd_put3(std::uint8_t row, std::uint8_t col, std::uint16_t value);
void lcd_put2(std::uint8_t row, std::uint8_t col, std::uint16_t value);
// Three / two columns with leading blanks instead of zeros (the units digit
// always); nothing when row or col is 0, and lcd_put2_blank nothing from 100.
void lcd_put3_blank(std::uint8_t row, std::uint8_t col, std::uint16_t value);
void lcd_put2_blank(std::uint8_t row, std::uint8_t col, std::uint16_t value);
// Row 2: column 1 = '0' + (value & 15), column 2 = '-'.
void lcd_put_digit_dash(std::uint8_t value);
// Columns from..to of the row: 0xA5 when mode is nonzero, else ' '.
void lcd_fill(std::uint8_t from, std::uint8_t to, std::uint8_t row, std::uint8_t mode);
// The character of the current key: '#', '*', the digits, 'M' (0xB03A),
// 'P' (0xB03C), '-' (0xB058), '?' for any other key.
char lcd_key_char(std::uint16_t key);
void lcd_put_key_char(std::uint8_t row, std::uint8_t col);
// n characters from col: the hexadecimal / dial characters of the high and
// low nibble of each source byte (an odd n takes only the high nibble of the
// last byte). The dial form stops at a byte below 16 or an empty low nibble.
void lcd_put_hex_bytes(const std::uint8_t* src, std::uint8_t row, std::uint8_t col, std::uint8_t n);
void lcd_put_dial_bytes(const std::uint8_t* src, std::uint8_t row, std::uint8_t col, std::uint8_t n);
// The same loop through the engine's nibble-pair converters, which answer 0.
void lcd_put_nibble_pairs(const std::uint8_t* src, std::uint8_t row, std::uint8_t col, std::uint8_t n);

// ---- reading ----
// Up to count decimal digits from col on, most significant first, ending at
// the first other character; wraps at 65536.
std::uint16_t lcd_getnum(std::uint8_t row, std::uint8_t col, std::uint8_t count);
// Packs ceil(n / 2) bytes from pairs of dial characters (high nibble
// first); a character outside the dial table gives 0. Stops at the end of
// the row, storing the half-read byte.
void lcd_get_dial_pairs(std::uint8_t* dst, std::uint8_t row, std::uint8_t col, std::uint8_t n);
// Three bytes from the hexadecimal pairs at text offsets 0-1, 4-5 and 8-9;
// characters beyond the text count as 0.
void lcd_get_hex_pairs3(std::uint8_t* dst, std::string_view text);

// ---- cursor ----
// Record cursor and message block bytes 1, 2 = row, col; sends the cursor
// position record.
void lcd_set_cursor(std::uint8_t row, std::uint8_t col);
// dir 0: n columns left, not below 1; dir 1: n right, not past 20; other
// dir: stays. Then lcd_set_cursor in the record's cursor row.
void lcd_move_cursor(std::uint8_t n, std::uint8_t dir);
// Message block bytes 1, 2 = 0; sends the cursor position record.
void lcd_cursor_reset();
// Byte 174 = mode; byte 46 of the terminal's T_TERM_REC = (row - 1) x 20 +
// col - 1; sends the cursor mode record. The _off forms put 'x' and 0, the
// _b form sends the variant record.
void lcd_cursor_mode(std::uint8_t row, std::uint8_t col, std::uint8_t mode);
void lcd_cursor_mode_off();
void lcd_cursor_mode_off_b();
// In the cursor row: columns cursor..col move one right (column col + 1 is
// lost) and the cursor column becomes ' ' / columns cursor + 1..col move
// one left and column col becomes 0xA5.
void lcd_insert_blank(std::uint8_t col);
void lcd_delete_char(std::uint8_t col);

// ---- fixed control records ----
void lcd_send_flag_record(std::uint8_t flag);
void lcd_send_region_redraw();
// One fixed one-command record each, named by its bytes.
void lcd_send_f2_02();  // 02 48 F2 02
void lcd_send_f2_03();  // 02 48 F2 03
void lcd_send_f2_07();  // 02 48 F2 07
void lcd_send_84_00();  // 02 48 84 00
void lcd_send_84_02();  // 02 48 84 02
void lcd_send_14_80();  // 14 04 00 80
void lcd_send_0a_81();  // 0A 04 81 00
// Sends a record through term_send_msg.
void lcd_send(const std::uint8_t* record);

// ---- operations that do nothing ----
// The unit information screen calls lcd_after_address after the address.
void lcd_after_address();
void lcd_nop_01();
void lcd_nop_02();
void lcd_nop_03();
void lcd_nop_04();
void lcd_nop_05();
void lcd_nop_06();
void lcd_nop_07();
void lcd_nop_08();
void lcd_nop_09();
void lcd_nop_10();
void lcd_nop_11();
// Answers 1 and does nothing else.
std::uint8_t lcd_ret1();
