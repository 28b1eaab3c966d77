#pragma once
// Programmes that set several values in one line (654, 894, 0709, 9197, 750)
// and short port lists (0098, 9414): handler slots 234 and 239 to 243.

#include <cstdint>

#include "engine/prog_table.h"

// Slot 234 over an explicit record: variant 1 the outside lines of 654,
// variant 0 the ports of 894; any other variant is refused.
PROG_SET_RESULT multi_set_h234(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT multi_get_h234(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h234(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h234(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h239(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h239(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h240(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h240(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h241(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h241(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h242(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h242(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h243(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h243(T_TERM_REC* rec);
