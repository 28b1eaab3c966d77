#pragma once
// Key-telephone settings and group-port numbers (handler slots 170 to 179).
//
// keyset_p0014 holds one 8-byte record per key telephone port (linear index
// 1..256, record index - 1):
//   byte 0 bits 4..0  9500 (0..31)       byte 1 bits 4..0  9502 (0..31)
//   byte 1 bits 7..5  9501 (0..7)
//   byte 2 high/low   9510 / 9511        byte 3 high/low   9512 / 9513
//   byte 4 high/low   9514 / 9515        byte 5 bits 7..6  9516, 5..4 9517,
//                                        low nibble 9518
//   bytes 6..7        9519, up to 4 dial digits
// The pair (byte 0, byte 1) of a port must be unique among the extension
// ports; port_pair_mark 99 ('c') marks a port whose byte-1 field is not set
// (9502 value 99), which leaves it out of that check.
//
// The ports of groups 8 and 9 (storage indexes 449..576) carry numbers in
// sys_h072 record i - 449: a 9-digit number in bytes 0..3 with bit 7 of byte
// 14 as its flag (9521), up to 5 dial digits in bytes 4..6 (9522) and up to
// 4 in bytes 12..13 (9523); and in sys_h064 record 650 + i - 449 up to 4 dial
// digits (9443). Numbers 9521 and 9522 are unique: setting one takes it from
// the port that held it.
//
// Also here: 742 (low nibble of sys_h138_e per storage index, 1..8), 9520
// (two words of 8 hexadecimal digits in sys_opt_j) and 0014, which hands
// its line to range_prog_d.
//
// Line forms of the port ranges: first port at 4, then either '-' at 8 and
// the value at 9 (one port), or the last port at 8 and the value at 12.

#include <cstdint>

#include "engine/prog_table.h"

// Handlers over an explicit record: slot 172 variants 0..3 (9510..9513),
// slot 173 variants 0..4 (9514..9518) and slot 179 variants 0..3 (9519,
// 9523, 9443, 0014); any other variant answers 1.
PROG_SET_RESULT keyset_nibble_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT keyset_nibble_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT keyset_short_no_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT keyset_short_no_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h170(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h170(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h171(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h171(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h172(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h172(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h173(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h173(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h174(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h174(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h175(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h175(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h176(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h176(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h177(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h177(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h178(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h178(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h179(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h179(T_TERM_REC* rec);
