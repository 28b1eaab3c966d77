#pragma once
// Paired port rows (handler slot 49, programme 830): 99 rows, each of which
// attaches a first port to one of four places of a second port, with a
// one-bit mode. The relation is kept in four spots that a store keeps
// consistent: the row (sys_h049), the first port's port_cfg record (partner
// word at byte 30; byte 32 bits 3..2 the mode, bits 1..0 the place - 1), the
// second port's places 1..4 (port_h049 words at bytes 22..28), and the key
// of the first port's telephone that showed the relation. Conflicting older
// rows are dissolved first.
//
// Ports are storage indexes; per-port records are record p - 1.

#include <cstdint>

#include "engine/prog_table.h"

inline constexpr std::uint8_t keyrow_count = 99;

// For a row 1..99 in use whose first port p has a partner: clears place
// (bits 1..0 of p's port_cfg byte 32) + 1 of the partner in port_h049.
// Nothing for any other row.
void keyrow_clear_entry(std::uint8_t row);

PROG_SET_RESULT prog_set_h049(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h049(T_TERM_REC* rec);
