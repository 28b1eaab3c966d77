#pragma once
// Small system settings (handler slots 2, 3, 5, 6, 9, 12, 40, 45, 46, 48, 81
// and 82): flags and small numbers of the option blocks, a port per entry of
// short lists, a table of two-bit fields, a few dial numbers and per-port
// texts. Slot 47 has nothing to do and answers 1 in both directions (the
// empty handler).
//
// Handlers whose slot knows several variants run over an explicit record;
// the slot's handlers pass the record being dispatched.

#include <cstdint>

#include "engine/prog_table.h"

PROG_SET_RESULT small_set_h003(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_get_h003(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_set_h009(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_get_h009(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_set_h040(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_get_h040(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_set_h045(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_get_h045(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_set_h046(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_get_h046(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_set_h082(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_get_h082(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h002(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h002(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h003(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h003(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h005(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h005(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h006(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h006(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h009(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h009(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h012(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h012(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h040(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h040(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h045(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h045(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h046(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h046(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h048(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h048(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h081(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h081(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h082(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h082(T_TERM_REC* rec);
