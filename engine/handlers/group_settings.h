#pragma once
// Settings of the 48 groups (handler slots 162 to 165): fields of the group
// records that several arrays hold side by side, and a few small tables whose
// entries are addressed the same way. The first address field is the entry
// (usually a group 1..48) at position 4; the record's variant picks the
// array, the field and the form of the value; extra2 is the mask of the
// one-bit settings.

#include <cstdint>

#include "engine/prog_table.h"

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched), so that variants without a programme can be run too.
PROG_SET_RESULT group_bit_set(T_TERM_REC* rec, const T_PROG_REC& r);        // slot 162
PROG_SET_RESULT group_bit_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT group_field_set(T_TERM_REC* rec, const T_PROG_REC& r);      // slot 163
PROG_SET_RESULT group_field_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT group_word_set(T_TERM_REC* rec, const T_PROG_REC& r);       // slot 164
PROG_SET_RESULT group_word_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT group_value_set(T_TERM_REC* rec, const T_PROG_REC& r);      // slot 165
PROG_SET_RESULT group_value_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h162(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h162(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h163(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h163(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h164(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h164(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h165(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h165(T_TERM_REC* rec);
