#pragma once
// Single system settings (handler slots 187, 205 and 231):
//   349   the extension designated for remote operation: sys_opt_a byte 0,
//         bit 6 set when one is designated, bits 5-0 its number 1..48
//   9270  night switching linked to sensor detection, per entry 1..20:
//         byte 57 of the entry's record in sys_opt_a (byte 109 + 58(n - 1)),
//         0 or a number 1..48
//   9627  whether each of four kinds of printing is made: the low nibble of
//         sys_opt_d byte 670 (the high nibble stays)

#include "engine/prog_table.h"

// Slot 205 over an explicit record: variant 1 is 9270, any other answers 1.
PROG_SET_RESULT sensor_night_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sensor_night_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h187(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h187(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h205(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h205(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h231(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h231(T_TERM_REC* rec);
