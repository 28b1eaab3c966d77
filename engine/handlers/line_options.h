#pragma once
// Line and option settings (handler slots 139, 150, 151, 153, 154, 155 and
// 159): a few option bytes and nibbles, per-item nibbles, small fields of the
// outside lines over line ranges, and an assignment table of 48 entries.
//
// Slots 139, 150 and 151 have no programme record of their own; their
// handlers work all the same.

#include <cstdint>

#include "engine/prog_table.h"

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched). A variant that names no field is refused.
PROG_SET_RESULT line_opt_set_h150(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_opt_get_h150(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_opt_set_h153(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_opt_get_h153(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_opt_set_h154(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_opt_get_h154(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_opt_set_h155(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_opt_get_h155(T_TERM_REC* rec, const T_PROG_REC& r);

// A stored 3-bit field whose value is kept as value + 2, as shown: s - 2 for
// 2..7, s + 6 for 0 and 1.
std::uint8_t line_opt_shown_plus2(std::uint8_t stored);

PROG_SET_RESULT prog_set_h139(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h139(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h150(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h150(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h151(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h151(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h153(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h153(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h154(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h154(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h155(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h155(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h159(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h159(T_TERM_REC* rec);
