#pragma once
// System items of handler slots 20 to 29 and 34: single digits and nibbles
// (slots 21, 29), a line or an 11-digit number (23), flag bits of the
// numbered sys_opt_a records and of terminals (24), three time windows per
// port (25), fields of the sys_opt_a records (26, 28), the reverse look-up
// of a number (22) and read-only displays (34). Slots 20 and 27 have no
// programme record; they keep their handlers.
//
// Handlers whose slot knows several variants run over an explicit record;
// the slot's handlers pass the record being dispatched.

#include "engine/prog_table.h"

PROG_SET_RESULT sysitem_set_h021(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_get_h021(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_set_h024(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_get_h024(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_set_h025(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_get_h025(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_set_h026(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_get_h026(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_set_h029(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_get_h029(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sysitem_get_h034(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h020(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h020(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h021(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h021(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h022(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h023(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h023(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h024(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h024(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h025(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h025(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h026(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h026(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h027(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h027(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h028(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h028(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h029(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h029(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h034(T_TERM_REC* rec);
