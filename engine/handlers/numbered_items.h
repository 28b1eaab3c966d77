#pragma once
// Numbered system items (handler slots 30 to 39 without 34 and 37): two-bit
// fields of a packed row, bits of a mask, dates, a short port list per
// programme, numbers with a value, and single values of which some can only
// be cleared. Slot 33 has no programme record; variant 3 of slots 36, 38
// and 39 neither. The sorted number table of slot 37 is in sorted_numbers.h.

#include <cstdint>

#include "engine/prog_table.h"

// The handlers of the slots whose variant chooses the programme, over an
// explicit record (the slots' handlers pass the record being dispatched).
PROG_SET_RESULT numbered_set_h031(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_get_h031(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_set_h035(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_get_h035(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_set_h036(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_get_h036(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_set_h038(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_get_h038(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_set_h039(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT numbered_get_h039(T_TERM_REC* rec, const T_PROG_REC& r);

// Clears the counters of programme 9504 one field after another, each read
// back at once: sys_h036_b byte 0, its u32 at 1-4 and u16 at 5-6, then
// sys_h036 byte 0, byte 8 and the u16 at 13-14. 0, or 2 at the first field
// that does not read back 0 (the fields behind it stay as they were).
std::uint8_t h036_data_clear();

PROG_SET_RESULT prog_set_h030(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h030(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h031(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h031(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h032(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h032(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h033(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h033(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h035(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h035(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h036(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h036(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h038(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h038(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h039(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h039(T_TERM_REC* rec);
