#pragma once
// Tables addressed by port, outside line or group code:
// - the line numbers of the groups (programme 104, a variant of slot 166):
//   32 records of two bytes from byte 2520 of sys_h083_words, record
//   8 x (tens - 1) + (units - 1) for the group codes 11..18 .. 41..48; a line
//   is held by one byte of the table at most;
// - a byte per port chosen by a sub-field (slot 167, programme 364), over a
//   range of ports;
// - one bit per outside line (slot 168, programme 260), over a range of lines.

#include <cstdint>

#include "engine/prog_table.h"

// Programme 104, called by slot 166.
PROG_SET_RESULT line_group_set(T_TERM_REC* rec);
PROG_SET_RESULT line_group_get(T_TERM_REC* rec);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched), so that variants without a programme can be run too.
PROG_SET_RESULT port_byte_set(T_TERM_REC* rec, const T_PROG_REC& r);  // slot 167
PROG_SET_RESULT port_byte_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h167(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h167(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h168(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h168(T_TERM_REC* rec);
