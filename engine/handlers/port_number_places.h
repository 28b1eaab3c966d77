#pragma once
// Per-port number fields of port_ext_no_b (handler slots 156, 157 and 158):
// flag bits in byte 8 of a port's record and two places of a short number
// (bytes 4-5 and 6-7). No programme record refers to these slots; slot 158
// only checks its line.
//
// The ports stand at 4 (first) and 8 (last, left out in the single form):
//   156  "156=101,-1"        "156=101,108-1"
//   157  "157=101,,1,0-123"  "157=101,108,1,0-123"   (place, flag, number)
//   158  "158=101,,1-123"    "158=101,108,1-123"     (place, number)
// Positions are counted with prog_digit_shift added.

#include <cstdint>

#include "engine/prog_table.h"

// Slot 156 over an explicit record: extra2 holds the bits of byte 8.
PROG_SET_RESULT port_place_set_h156(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_place_get_h156(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h156(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h156(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h157(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h157(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h158(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h158(T_TERM_REC* rec);
