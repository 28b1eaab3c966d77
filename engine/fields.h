#pragma once
// Readers and writers of the fields of a programme line.
//
// Readers look at prog_line at a given position (the caller has already
// added prog_digit_shift) and move nothing. Writers append at write_pos
// through prog_line_put and advance it; a character that would reach the
// entry counters is dropped and the line is refused.
//
// The numeric readers read exactly n characters whatever they are: they test
// no character for being a digit, and their sums wrap at the reader's width
// ("999" read by fld_get_u8 is 231). The handler tests the separators at
// their fixed positions and picks a reader wide enough for its field.
// Positions past the text area read as blanks.

#include <cstdint>

#include "engine/term.h"

// The character at a line position; a blank past the text area.
inline char prog_line_char(const T_TERM_REC* rec, unsigned pos) {
    return pos < prog_text_len ? rec->prog_line[pos] : ' ';
}

// ---- character classifiers ----

// '1'..'9' -> 1..9, '0' -> 10, anything else 0.
std::uint8_t key_to_digit(char c);

// Dial-digit code of a key: '1'..'9' -> 1..9, '0' -> 10, '*' -> 11, '#' -> 12,
// anything else 0.
std::uint8_t key_digit_code(char c);

// Number of leading characters '0'..'9' at p, at most n.
std::uint8_t count_digits(const char* p, std::uint8_t n);

// Number of leading characters '0'..'9', '*' or '#' at p, at most n.
std::uint8_t fld_count_dialchars(const char* p, std::uint8_t n);

// Length of the field at pos: up to 16 characters before the first blank.
// All digits: their number (0 at a blank). Otherwise 1 when just one
// character was scanned (a lone '-' or '*'), else 255.
std::uint8_t field_digit_len(const T_TERM_REC* rec, std::uint8_t pos);

// 0..9 -> '0'..'9', above 9 value + 55 ('A'..'F' for 10..15).
char hex_digit_char(std::uint8_t v);

// '0'..'9' -> 0..9, any other character - 55 ('A'..'F' -> 10..15).
std::uint8_t hex_char_value(char c);

// ---- numeric readers ----
// The n characters at pos, most significant first, as a number; the invalid
// value when the sum lies outside min..max.

// Character value c - '0' in 8 bits, sum in 8 bits; invalid 255.
std::uint8_t fld_get_u8(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint8_t min,
                        std::uint8_t max);

// As fld_get_u8, but out of range gives 10 when the field starts with '*',
// 11 when it starts with '#', else 255.
std::uint8_t fld_get_u8_alt(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint8_t min,
                            std::uint8_t max);

// Character value the low four bits of the code (' ' 0, '-' 13), sum in 16
// bits; invalid 65535.
std::uint16_t fld_get_u16(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint16_t min,
                          std::uint16_t max);

// As fld_get_u16 in 32 bits; invalid 0xFFFFFFFF.
std::uint32_t fld_get_u32(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint32_t min,
                          std::uint32_t max);

// ---- writers ----

// n digits of value in base (10 or 16), most significant first, '0'..'9' and
// 'A'..'F'. The value must be below base to the power n.
void fld_put_num(T_TERM_REC* rec, std::uint16_t value, std::uint8_t n, std::uint8_t base);
void fld_put_num32(T_TERM_REC* rec, std::uint32_t value, std::uint8_t n, std::uint8_t base);

// Twelve digits: the octets of addr from bits 31..24 down, three decimal
// digits each (192.168.1.10 -> 192168001010).
void fld_put_ipaddr(T_TERM_REC* rec, std::uint32_t addr);
