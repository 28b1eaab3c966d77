#pragma once
// Telephone numbers and similar digit strings kept in the dial coding (two
// characters per byte, high nibble first, nibble 0 for no character):
//   slot 181  (no programme) four characters and a kind per entry 1..8
//   slot 186  161 numbers of the other categories, 185 numbers that seize an
//             outside-line group (variant 1, no programme: the same over
//             sys_h186_b), 254 calling and called numbers per outside line
//             (plain characters), 275 own-site number per outside line, 296
//             digit count and site number of the own site's mobile extensions
//   slot 190  165 / 166 carrier identification numbers
//   slot 191  619 forwarding destinations of entries 1..48 (two halves of 12)
//   slot 229  763 outside-line forwarding destinations of entries 1..96
//   slot 204  9141 the extension password per port
// A lone '0' (the digit 0 followed by a blank) is the clear form of most.

#include <cstdint>

#include "engine/prog_table.h"

// Slots 186 and 190 over an explicit record, by variant.
PROG_SET_RESULT dial_number_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT dial_number_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT carrier_number_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT carrier_number_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h181(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h181(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h186(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h186(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h190(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h190(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h191(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h191(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h204(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h204(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h229(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h229(T_TERM_REC* rec);
