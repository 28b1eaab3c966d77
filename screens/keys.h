#pragma once
// Key and label screens: the key number, the label of a key's function, the
// number behind a key, the storing of a key assignment typed on row 2, and
// the recording of a key sequence into one of the eight sequence tables of a
// key telephone (keyset_p0034).
//
// A key is a key of the current terminal (its keys through key_data_ptrs).
// In the wide key layout (w = 1) the value columns of row 2 move one column
// to the right. The sequence buffers, the wide-layout flags and the
// extension bit map are runtime state of the screens, outside the image.

#include <cstdint>

#include "engine/labels.h"

// Kinds that the key store writes.
inline constexpr std::uint8_t key_kind_extension = 10;
inline constexpr std::uint8_t key_kind_empty = 12;
inline constexpr std::uint8_t key_kind_code = 13;
inline constexpr std::uint8_t key_kind_sequence = 15;
inline constexpr std::uint8_t key_kind_number = 26;
inline constexpr std::uint8_t key_kind_word = 0xC0;
inline constexpr std::uint8_t key_kind_two_digits = '-';
inline constexpr std::uint8_t key_kind_ext_index = '=';

inline constexpr std::uint8_t keyseq_entries = 16;
inline constexpr std::uint16_t keyseq_terminals = 648;

// ---- layout ----
// The current terminal is of type 11, the screen number is 15 and its
// wide-layout flag is 1 (terminals 257..260 have a flag each, every other
// terminal uses the first).
bool key_wide_layout();
// For a terminal of type 11: its flag = 1 when the screen number is 15 and
// the engine's auxiliary terminal byte is 37 or more, else 0.
void key_wide_layout_update();
std::uint8_t key_wide_flag(std::uint16_t terminal);

// ---- showing ----
// Row 2: the key number's hexadecimal digits (three wide, else two) and
// "KEY:" behind them.
void scr_key_number(std::uint16_t code);
// The label record of feature code 0..999: 400..999 from the hundreds
// tables, below 400 from the base table of the model; null without one.
const T_LABEL_REC* scr_key_label_record(std::uint16_t code);
// Row 3 columns 7..20: the first 14 characters of the label.
void scr_key_label(std::uint16_t code);
// Row 2 columns 11 + w .. 14 + w: the low four digits of (kind & 63) x 256
// + code.
void scr_key_value(std::uint8_t kind, std::uint16_t code);
// Row 2 columns 16 + w .. 19 + w: the number stored for the function code
// (key object, else trunk); nothing when none is stored.
void scr_key_function(std::uint16_t code);

// ---- storing from row 2 (0xA5 in the first column: the empty key, kind 12,
// code 0, and the engine shows the label of function 0) ----
void store_key_number(std::uint16_t key);
void store_key_code(std::uint16_t key);
void store_key_word(std::uint16_t key);
void store_key_two_digits(std::uint16_t key);
void store_key_extension(std::uint16_t key);
// Bit index - 1 of the extension bit map (index 1..640).
bool key_ext_bit(std::uint16_t index);

// Compares the current key of the current terminal (u16 at byte 40 of its
// T_TERM_REC) with (kind, code) and sends one of three fixed records.
void key_compare(std::uint8_t kind, std::uint16_t code, std::uint8_t flag);

// '[' at column 4 of the row, the engine's caption writer, then ']' in the
// first blank or NUL column 5..20 when the '[' is still there.
void scr_key_caption(std::uint8_t row, std::uint8_t* out);

// ---- key sequences ----
// Appends (kind, code) to the buffer of the terminal named by byte 208 of
// the display record, at the count kept in byte 48 of the current terminal's
// T_TERM_REC. Refused (false, nothing changed) when 16 entries are
// collected or no such terminal.
bool keyseq_append(std::uint8_t kind, std::uint16_t code);
// The current key found in the sequence function list: captioned and
// appended with kind 15 and its index.
void keyseq_add_current(std::uint8_t row);
// The key's kind and number appended when the terminal's key class allows
// it; 1 when appended, else 0.
std::uint8_t keyseq_add_key(std::uint8_t row, std::uint16_t key);
// Stores the collected entries into the table chosen by the current key
// (0xB031..0xB034: 0..3, 0xB0BC..0xB0BF: 4..7) of the recorded terminal
// (1..448), zeroes the rest of the table and clears the buffer.
void keyseq_store();
// Entry i of a terminal's buffer (4 bytes: kind, reserved, u16 code); null
// outside.
const std::uint8_t* keyseq_entry(std::uint16_t terminal, std::uint8_t i);

// Clears the runtime state of the key screens.
void key_screens_clear();
