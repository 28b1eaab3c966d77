#pragma once
// Settings per entry 1..48 of the answering, forwarding and ACD features:
//   slot 189  601 the mode of the answering function with up to two values
//   slot 188  616 (per item 1..20) and 614 (per partner class 1..30): the
//             same mode scheme in the group records of sys_h043_b
//   slot 192  flags and a time over a range of entries (623, 9102, 9182,
//             765, 9118, by variant)
//   slots 218, 219, 221  435, 436 and 9155 over a range of entries
//   slot 220  one digit per entry (437, 439, 440, 442, 444, by variant)
//
// Mode scheme: the modes 1, 4, 10 and 12 take one value, 2, 3, 5 and 6 two,
// 7, 8, 9 and 11 (and 0 where allowed) none; a value is two digits 1..14.

#include <cstdint>

#include "engine/prog_table.h"

// Values taken by an answering mode: 0, 1 or 2; 255 for a mode outside 0..12.
std::uint8_t answer_mode_values(std::uint8_t mode);

// Slots 188, 192 and 220 over an explicit record, by variant.
PROG_SET_RESULT answer_class_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT answer_class_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT entry_flags_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT entry_flags_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT acd_digit_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT acd_digit_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h188(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h188(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h189(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h189(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h192(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h192(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h218(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h218(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h219(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h219(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h220(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h220(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h221(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h221(T_TERM_REC* rec);
