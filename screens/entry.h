#pragma once
// The digit entry field: a run of columns of one row in which the user types
// a number. Empty positions show 0xA5; the cursor follows the digits and the
// left and right keys; delete and clear keys empty positions; the confirm
// key turns the dots into blanks and shows in row 3 the name that belongs to
// the typed number. Soft-key glyphs in row 6 follow the state of the field.
//
// One field per terminal in entry_fields (record terminal - 1): row, first
// column, cursor position within the field, length. The field of the
// current terminal is edited in the open display record.

#include <cstdint>

// Keys of the field (besides the digit keys 0x30..0x39).
inline constexpr std::uint16_t entry_key_left = 0x110;
inline constexpr std::uint16_t entry_key_right = 0x111;
inline constexpr std::uint16_t entry_key_confirm = 0x112;
inline constexpr std::uint16_t entry_key_clear = 0x140;
inline constexpr std::uint16_t entry_key_delete = 0xB056;

// Results of entry_key.
inline constexpr std::uint8_t entry_emptied = 0;
inline constexpr std::uint8_t entry_handled = 1;
inline constexpr std::uint8_t entry_leave = 2;
inline constexpr std::uint8_t entry_confirmed = 3;

struct T_ENTRY_FIELD {
    std::uint8_t row;
    std::uint8_t col;
    std::uint8_t pos;
    std::uint8_t len;
};
static_assert(sizeof(T_ENTRY_FIELD) == 4);

// The field record of terminal t (1..648); null for any other number.
T_ENTRY_FIELD* entry_field_of(std::uint16_t terminal);

// Sets the current terminal's field; the position is the first blank or
// 0xA5 position, else the last; sets the cursor there. A row outside 1..6,
// a column outside 1..20 or a length of 0 sets nothing; a field that would
// run past column 20 ends there.
void entry_open(std::uint8_t row, std::uint8_t col, std::uint8_t len);
// Handles the current key: 0 field cleared or emptied back to its start, 1
// key handled or ignored, 2 left key on an empty field (leave it), 3
// confirmed.
std::uint8_t entry_key();
void entry_dots_to_blanks();
// Row 3 = 20 blanks, then the name of the typed digits (read from row 2,
// from column 1 on screen 62 items 3 and 11, else from column 4).
void entry_show_name();
// The three-digit check by the cursor column; 1 allowed, 0 refused.
std::uint8_t entry_digit_allowed();
void entry_key_digit(std::uint8_t* out);
void entry_key_code(std::uint8_t* out);
