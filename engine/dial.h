#pragma once
// Packed numbers of the programme line: two characters per byte, one nibble
// each. For each coding a reader packs n characters of the line into a
// buffer, a comparer (the read-back test of a SET) answers 0 when the buffer
// renders to exactly the n characters of the line and 2 otherwise, and a
// writer renders the buffer at write_pos for a GET.
//
//   coding      order        0    1..9  10   11   12   13   14   15
//   dial        high first   ' '  1..9  '0'  '#'  'c'  ','  '-'  '='
//   dial _b     low first    ' '  1..9  '0'  '#'  'c'  ','  '-'  '='
//   key code _c high first   ' '  1..9  '0'  '*'  '#'  -    -    -
//   hex         high first   '0'  1..9  'A'  'B'  'C'  'D'  'E'  'F'
//   pair2       high first   '0'  1..9  -    '#'  'c'  ','  '-'  '='
//
// A field of n characters takes n div 2 whole bytes; for odd n the last
// character goes into the first nibble of byte n div 2 and the other nibble of
// that byte keeps its value. A character outside a coding packs to nibble 0
// (the hex reader takes every character arithmetically), so it never reads
// back as itself; codes marked '-' render as a blank.

#include <cstdint>

#include "engine/term.h"

// ---- dial coding, high nibble first ----
void fld_get_dialnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf);
// 0 when each of the n characters at pos is the character of its nibble
// (nibble 0 as a blank), else 2.
std::uint8_t fld_cmp_dialnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, const std::uint8_t* buf);
// The characters of the nibbles up to the first nibble 0 or n characters.
void fld_put_dialnum(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf);

// ---- dial coding, low nibble first ----
void fld_get_dialnum_b(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf);
std::uint8_t fld_cmp_dialnum_b(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, const std::uint8_t* buf);
void fld_put_dialnum_b(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf);

// ---- key-code coding ('*' 11, '#' 12), high nibble first ----
void fld_get_dialnum_c(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf);
std::uint8_t fld_cmp_dialnum_c(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, const std::uint8_t* buf);
void fld_put_dialnum_c(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf);

// ---- hexadecimal, high nibble first ----
// Characters below 'A' give code - 48, others code - 55 (upper case).
void fld_get_hexnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf);
// 0 when the n characters equal '0'..'9', 'A'..'F' of the nibbles, else 2.
std::uint8_t fld_cmp_hexnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, const std::uint8_t* buf);
// Exactly n characters '0'..'9', 'A'..'F'.
void fld_put_hexnum2(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf);
// The nibbles up to the first nibble 15 or n characters, each as '0' + nibble.
void fld_put_hexnum(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf);

// ---- digit pairs: one byte, two characters, high nibble first ----
void fld_get_pair2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t* byte);
std::uint8_t fld_cmp_pair2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t byte);
void fld_put_pair2(T_TERM_REC* rec, std::uint8_t byte);

// Clears a dial-coded number of n characters: n div 2 whole bytes, and for
// odd n the high nibble of the next byte. 0, or 2 when the cleared area does
// not read back as zero (for odd n: when the low nibble of that byte is set).
std::uint8_t dial_clear_verify(std::uint8_t n, std::uint8_t* buf);

// True when, among the nibbles (dial coding) before the first nibble 0 and
// within the first m, one is 11 or 12. The first argument plays no part.
bool dial_has_star_hash(std::uint16_t unused, std::uint8_t m, const std::uint8_t* packed);
