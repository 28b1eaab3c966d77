#pragma once
// Small tables of handler slot 166: each programme has a table of its own,
// chosen by the record's variant (entry records of 160 entries, two tables of
// 4 x 3 values, four-digit numbers of the 20 records in sys_opt_a, the line
// numbers of the groups, a table of four-bit values, a 13-entry table and a
// bitmap per entry). extra2 is the mask of the one flag bit.

#include <cstdint>

#include "engine/prog_table.h"

// The handlers over an explicit record (the slot's handlers pass the record
// being dispatched), so that variants without a programme can be run too.
PROG_SET_RESULT entry_table_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT entry_table_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h166(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h166(T_TERM_REC* rec);
