#pragma once
// Small settings per port and per outside line (handler slots 180, 182, 185,
// 193, 194 and 230):
//   slot 180 (no programme record)  one bit per port in sys_h180 (28 bytes)
//   305   DIL-IN numbers 1..10 that a port may answer off-hook: port_h049
//         bytes 12..21 (byte 11 + entry) of the port's record
//   160   carrier numbers per outside line: trunk_p160, items 1..8
//   167   carrier line-service data per outside line: trunk_h167, items 1..4
//         (bits 4-0 a number, bit 7 a flag)
//   0214  the log of ISDN synchronisation losses per line: trunk_p0214, 50
//         entries of 5 bytes (byte 0 255: empty) and a count at byte 250
//   0026  polarity of the outside lines: bit L - 1 of trunk_p0026
//   769   multi-call targets: sys_h102 from byte 268, five entries of a
//         16-bit storage index and a DIL-IN number
//   280   ports reserved for mobile terminals: trunk_p280, 96 records of a
//         16-bit storage index and two flags (bits 0 and 1 of byte 2)
// Ports are stored as storage indexes; per-port arrays hold index p in
// record p - 1, per-line arrays line L in record L - 1.

#include <cstdint>

#include "engine/prog_table.h"

// Bits of sys_h180 that slot 180 may use: storage indexes 1..216, bytes
// 0..26. Byte 27 is a flag byte of slot 0 and is not the port bitmap's.
inline constexpr std::uint16_t h180_ports = 216;

// The handlers over an explicit record: slot 180 reads no record; slot 185
// variant 0 is 167, 1 is 160; slot 230 variant 0 is 769, 1 is 280. Any other
// variant answers 1.
PROG_SET_RESULT port_bit_set_h180(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_bit_get_h180(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT carrier_item_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT carrier_item_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_entry_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_entry_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h180(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h180(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h182(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h182(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h185(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h185(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h193(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h193(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h194(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h194(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h230(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h230(T_TERM_REC* rec);
