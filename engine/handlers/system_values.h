#pragma once
// System items of handler slots 50 to 67: tables of numbers (slots 53, 57,
// 58, 64, 65), lists of ports (55, 56), a 300-entry table of value pairs
// (50), dates and times (52), small numbers and flags (54, 63, 66), the
// system clear programme 0007 (61) and a read-only terminal display (67).
// Slot 62 has no programme record; it keeps its handlers.
//
// Handlers whose slot knows several variants run over an explicit record;
// the slot's handlers pass the record being dispatched.

#include <cstdint>
#include <optional>

#include "engine/prog_table.h"

PROG_SET_RESULT sysval_set_h050(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h050(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h052(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h052(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h053(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h053(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h055(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h055(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h056(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h056(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h061(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h062(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h062(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h063(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h063(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h064(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h064(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h065(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h065(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_set_h066(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysval_get_h066(T_TERM_REC* rec, const T_PROG_REC& r);

// The acceptance value of programme 0999 from the settings; none when the
// setting is not exactly six decimal digits.
std::optional<std::uint32_t> reset_acceptance_value();

PROG_SET_RESULT prog_set_h050(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h050(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h052(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h052(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h053(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h053(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h054(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h054(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h055(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h055(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h056(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h056(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h057(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h057(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h058(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h058(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h061(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h062(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h062(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h063(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h063(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h064(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h064(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h065(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h065(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h066(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h066(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h067(T_TERM_REC* rec);
