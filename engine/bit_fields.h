#pragma once
// Per-item on/off settings stored as bitmaps. Bit k of a byte bitmap is bit
// k mod 8 of byte k div 8; bit k of a word bitmap is bit k mod 16 of the
// little-endian word k div 16, which is the same bit in memory.

#include <cstdint>

#include "engine/term.h"

// Value 0 clears bit k, 1 sets it, any other value changes nothing. The
// terminal record plays no part.
void bit_set8(const T_TERM_REC* rec, std::uint8_t k, std::uint8_t value, std::uint8_t* bitmap);
// 0 when bit k equals value, else 2.
std::uint8_t bit_cmp8(std::uint8_t k, std::uint8_t value, const std::uint8_t* bitmap);
// '0' or '1' for bit k at write_pos.
void fld_put_bit8(T_TERM_REC* rec, std::uint8_t k, const std::uint8_t* bitmap);

// The same over a word bitmap.
void bit_set16(const T_TERM_REC* rec, std::uint8_t k, std::uint8_t value, std::uint8_t* bitmap);
std::uint8_t bit_cmp16(std::uint8_t k, std::uint8_t value, const std::uint8_t* bitmap);
void fld_put_bit16(T_TERM_REC* rec, std::uint8_t k, const std::uint8_t* bitmap);
