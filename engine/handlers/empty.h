#pragma once
// The empty handlers and the small routines shared by several slots.

#include <cstdint>

#include "engine/prog_table.h"

// Answers 0 (stored / valid address, nothing appended); reads and changes nothing.
PROG_SET_RESULT prog_nop_ok(T_TERM_REC* rec);
// Answers 1 (invalid); reads and changes nothing. Both halves of slot 60.
PROG_SET_RESULT prog_nop_invalid(T_TERM_REC* rec);
// Stands in both tables for a slot whose handlers are not written yet: 1.
PROG_SET_RESULT prog_not_built(T_TERM_REC* rec);

// Slot 51: no programme uses it; both halves behave as prog_nop_ok.
PROG_SET_RESULT prog_set_h051(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h051(T_TERM_REC* rec);

// Clears both halves of ext_numtbl, bytes 0..38 of sys_p0081 and sys_b2_7.
void term_tables_clear();

// 1 when any of the n characters of prog_line from pos on (pos already
// including prog_digit_shift) is not '0' / not a blank; 0 otherwise and for
// n = 0. Only the line's text area is looked at.
std::uint8_t fld_is_nonzero(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n);
std::uint8_t fld_is_nonblank(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n);
