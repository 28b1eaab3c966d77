#pragma once
// Small system settings and preset loads (handler slots 109, 111, 112, 113,
// 114, 116, 117, 119, 140, 146, 206, 208, 210 and 232): system-wide values
// and values of small tables of 2 to 13 entries, the line-or-number entries
// of programme 422, the numbers and key-code pairs of 9210 and 9211, and the
// two programmes that reload preset tables (9361, slot 232). Slots 140 and
// 146 only check their line.
//
// Slots 111, 112, 113, 140, 146 and 232 have no programme record; slot 112
// knows two variants and runs over an explicit record.

#include <cstdint>

#include "engine/prog_table.h"

// Two characters at pos (plus prog_digit_shift), each '0'..'9' or 'A'..'F',
// as one byte, high digit first; 0 when either is any other character.
std::uint8_t fld_get_hex2(const T_TERM_REC* rec, std::uint8_t pos);

// Cores over an explicit record for the slots whose variants no programme
// record names.
PROG_SET_RESULT small_value_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_value_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h109(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h109(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h111(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h111(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h112(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h112(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h113(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h113(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h114(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h114(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h116(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h116(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h117(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h117(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h119(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h119(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h140(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h146(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h146(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h206(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h206(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h208(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h208(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h210(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h210(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h232(T_TERM_REC* rec);
