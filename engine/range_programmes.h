#pragma once
// Programmes that change many settings from one short line. Their SET
// handlers pass the line on:
//   0011  a fixed set of settings for two numbers a and b (0..30);
//   0012  resets the records of a range of ports;
//   0013  lays consecutive port numbers onto the keys of the console
//         terminals 257..260, from a key number on;
//   0014  gives a range of ports consecutive extension numbers.
// The lines of 0011 and 0012 have passed the confirmation check of the key
// entry before they arrive here. All four programmes have four-digit
// numbers: every position below is the line position plus prog_digit_shift.
//
// Port n below is a storage index (port_index_map of the port field); the
// per-port arrays hold port n in their record n - 1.

#include <cstdint>

#include "engine/term.h"

// Programme 0011.
void range_prog_a(T_TERM_REC* rec);
// Programme 0012.
void range_prog_b(T_TERM_REC* rec);
// Programme 0013: 0 applied, 1 invalid line (nothing written).
std::uint8_t range_prog_c(T_TERM_REC* rec);
// Programme 0014: 0 applied, 1 invalid line (nothing written).
std::uint8_t range_prog_d(T_TERM_REC* rec);

// Number of leading digits of a two-byte packed number (high nibble first):
// 0 when the high nibble of b0 is 0, 1 when its low nibble is, 2 and 3 for
// the nibbles of b1, else 4.
std::uint8_t nibble_pair_class(std::uint8_t b0, std::uint8_t b1);
