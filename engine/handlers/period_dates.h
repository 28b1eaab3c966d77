#pragma once
// Period kinds of the weekly time tables and calendar dates (handler slots
// 207 and 209).
//
//   0097 (207)  a kind 0..12 and up to two parameters for each period of the
//               weekly tables of sys_p0096: table 1..48 (0 all), day 0..6
//               (7 all), period 1..4 (0 all). In a period entry byte 4 low
//               nibble the kind, byte 5 low nibble parameter A (kinds 1..6)
//               or B (kinds 10, 12), byte 5 high nibble B (kinds 2, 3, 5, 6),
//               byte 6 low nibble A (kinds 7, 8, 10, 12).
//   0070 (209)  three dates, year, month and day as BCD bytes, entry e at
//               bytes 3(e - 1).. of sys_h035.

#include <cstdint>

#include "engine/prog_table.h"

PROG_SET_RESULT prog_set_h207(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h207(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h209(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h209(T_TERM_REC* rec);
