#pragma once
// Checks over port fields: the line of three ports and a digit, and the
// pair-value duplicate checks of the key telephones.

#include <cstdint>

#include "engine/term.h"

// Reads a line of a first and an optional last port (address fields) and a
// third port and a digit 0..3 (values), all ports by fld_get_port_std:
//   position 11 '-':  first at 4, last at 8, third at 12, digit at 16;
//   otherwise:        position 8 must be '-'; first at 4, no last (last =
//                     first), third at 9, digit at 13.
// Positions are without prog_digit_shift, which is added here. Invalid
// (true) for a port 0 or 65535, a bad digit, first > last, and, by the
// port kind bits of the ports' storage indexes, a kind of 1 or 3 among the
// first, last and third port (digit 0 or 1) or on the third (digit 2 or 3).
// Valid: false with the outs filled (each may be null).
bool range3_check(const T_TERM_REC* rec, std::uint16_t* first, std::uint16_t* last, std::uint16_t* third,
                  std::uint8_t* digit);
bool range3_check_line(const T_TERM_REC* rec);

// Pair values of keyset_p0014: the low five bits of bytes 1 and 0 of the
// record of linear index i - 1; port_pair_mark 'c' leaves a port out.
//
// True when another extension port (1..256 large; 1..56, 65..120, 129..184
// small) has b1 in byte 1 and v in byte 0.
bool port_dup_check(std::uint16_t port, std::uint8_t b1, std::uint8_t v);
// The same while ports first..last are being set: every port 1..424 except
// 257..260 (and the small configuration's gaps) is looked at; a port of the
// range set before this one (first <= i <= port, i <= last) matches on b1
// alone when the current programme's slot is 170.
bool port_dup_check_range(std::uint16_t port, std::uint8_t b1, std::uint8_t v, std::uint16_t first,
                          std::uint16_t last);
