#pragma once
// Per-port ringing blocks and the copy of one telephone to a range of ports.
//
// port_p310 holds a 576-byte block per port (record p - 1 for storage index
// p): the day ringing value of outside line L at byte L - 1 and its two night
// values at 96 + 2(L - 1); the day value of DIL-IN number D at 288 + (D - 1)
// and its two night values at 384 + 2(D - 1). Slot 183 (310 day, 311 night)
// sets them per outside line, slot 184 (312, 313) per DIL-IN number, both over
// a range of ports.
//
// Slot 217 (0034) copies telephone S to the ports first..last in one of four
// modes: 0 keys, key rows, the byte 8 of port_m051 and the ringing block;
// 1 keys and key rows; 2 the ringing block; 3 the port_m051 byte. Every mode
// records the source and the mode in keyset_p0034_src.

#include <cstdint>

#include "engine/prog_table.h"

// A ringing value: 0, 11..17, 21..27, 31..37, 41..47, 51..56 or 99.
bool ringing_value_ok(std::uint8_t v);

// Slots 183 and 184 over an explicit record (variant 1 day, 2 night).
PROG_SET_RESULT ringing_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT ringing_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h183(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h183(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h184(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h184(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h217(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h217(T_TERM_REC* rec);

// The copies of 0034. first, last and source are linear port indexes; a
// destination whose storage index is no port, or that is the source, is left
// out, and so (keys and key rows always, the others in modes 0 and 1) is one
// whose port kind bits are 1 or 3. keyset_copy_mark records the source itself
// too, whether or not it lies in the range.
void keyset_copy_buttons(std::uint16_t first, std::uint16_t last, std::uint16_t source);
void keyset_copy_rows(std::uint16_t first, std::uint16_t last, std::uint16_t source);
void port_copy_ringing(std::uint16_t first, std::uint16_t last, std::uint16_t source, std::uint8_t mode);
void port_copy_m051_b8(std::uint16_t first, std::uint16_t last, std::uint16_t source, std::uint8_t mode);
void keyset_copy_mark(std::uint16_t first, std::uint16_t last, std::uint16_t source, std::uint8_t mode);
