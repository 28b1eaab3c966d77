#pragma once
// Dial characters, nibble codes and small number texts of the data store.
// The packed numbers themselves are read by telno_to_ascii and compared by
// telno_cmp (engine/store_services.h).

#include <cstdint>

#include "engine/codes.h"

// The code of dial character c in the 21-row code table (1..9, '0' 10,
// '*' 11, '#' 12, 'P' 13, '-' 14, 'M' 15, 'G'..'K' 16..20); 0 for a blank
// and for any character the table does not hold.
std::uint8_t dial_char_code(char c);

// The dial character of the low / high nibble of a packed byte.
inline char dial_nibble_lo(std::uint8_t packed) { return dial_code_to_char_b(packed); }
inline char dial_nibble_hi(std::uint8_t packed) { return dial_code_hi_to_char_b(packed); }

// The number of up to four leading decimal digits of text; 65535 when the
// text does not start with a digit.
std::uint16_t dec4_to_num(const char* text);

// Two-digit packed BCD of 0..99 (tens in the high nibble); 0 above 99.
std::uint8_t byte_to_bcd(std::uint8_t n);

// True for the characters a stored dial number may hold: '0'..'9', '*',
// '#', 'P', '-' and 'M'.
constexpr bool dial_char_valid(char c) {
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == 'P' || c == '-' || c == 'M';
}

// Packs the first 24 characters of a number text (up to a NUL) into 12
// bytes, first character in the low nibble; a blank and the characters
// after the text pack as nibble 0 (where a reader sees the number end).
// Answers false, leaving out untouched, when the text holds any other
// character that is not a dial character.
bool telno_pack(const char* text, std::uint8_t* out);
