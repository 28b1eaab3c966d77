#pragma once
// Small tables of three-digit values and numbers (handler slots 127, 132 and
// 133): the 160 records of sys_h132_c (two values, an eleven-digit number and
// three words), the word groups of sys_h132, the small value tables of
// sys_h132_b and the twelve-character names of sys_m020.

#include <cstdint>

#include "engine/prog_table.h"

// Slot 132 over an explicit record (the slot's handlers pass the record being
// dispatched); a variant that names no table is refused.
PROG_SET_RESULT value_table_set_h132(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT value_table_get_h132(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h127(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h127(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h132(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h132(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h133(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h133(T_TERM_REC* rec);
