#pragma once
// Per-port fields over port ranges (handler slots 70, 72, 74, 75, 76, 77 and
// 79): one setting stored for every port of a range into a field or a bitmap
// of a per-port array, and read back for one port.
//
// Two line forms (positions without prog_digit_shift):
//   slots 70, 74, 76          PPP,-v (single, '-' at 8, value at 9) or
//                             PPP,QQQ-v (value at 12)
//   slots 72, 75, 77, 79      PPP,,NN-v (single, '-' at 11, NN at 9, value
//                             at 12) or PPP,QQQ,NN-v (NN at 12, value at 15)
// A further value starts two positions after a one-digit value, three after
// a two-digit one.

#include <cstdint>

#include "engine/prog_table.h"

// The linear port indexes that come in pairs at the start of each block of
// eight: 8k + 1 and 8k + 2 for k = 0..31.
inline constexpr std::uint8_t port_pair_count = 64;
extern const std::uint16_t port_pair_table[port_pair_count];

// The linear index itself when it is an entry of port_pair_table that the
// configuration has (the small one lacks entries 14, 15, 30, 31 and 46..63),
// else 65535.
std::uint16_t port_in_pair_table(std::uint16_t port);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched).
PROG_SET_RESULT port_field_set_h070(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_get_h070(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_set_h072(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_get_h072(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_set_h074(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_get_h074(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_set_h075(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_get_h075(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_set_h076(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_get_h076(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_set_h077(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_get_h077(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_set_h079(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_field_get_h079(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h070(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h070(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h072(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h072(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h074(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h074(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h075(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h075(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h076(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h076(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h077(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h077(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h079(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h079(T_TERM_REC* rec);
