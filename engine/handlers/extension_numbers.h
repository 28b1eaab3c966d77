#pragma once
// Extension numbers, unit information and terminal flags (handler slots 94,
// 96, 97, 98 and 99).
//
//   0082 (94)  the extension number of a port 'GNN' or of virtual extension
//              '0NN' (01..96): up to four digits whose length follows the
//              first digit (sys_p0080); a number given to one holder is taken
//              from every other; address 999 takes a number from all ports
//              and virtual extensions.
//   0207 (96)  the unit fitted in a slot, read only.
//   0301 (97)  a flag of the records of sys_p0301, single entry or range.
//   0211 (98)  two flag bits, read only, and 0302 (99) one flag bit, of the
//              terminal that sys_p0303 names for entry 1..28.

#include <cstdint>

#include "engine/prog_table.h"

// The word of sys_p0303 that holds the terminal number of entry 1..28 of
// 0211 and 0302; null for any other entry.
std::uint8_t* term_entry_word(std::uint8_t entry);

PROG_SET_RESULT prog_set_h094(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h094(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h096(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h097(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h097(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h098(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h099(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h099(T_TERM_REC* rec);

// The cores of 0301 over an explicit record (its byte 12 is the mask).
PROG_SET_RESULT line_flag_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_flag_get(T_TERM_REC* rec, const T_PROG_REC& r);
