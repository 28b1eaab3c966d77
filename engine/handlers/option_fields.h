#pragma once
// Option fields of several bits (handler slots 4, 8 and 80): programmes that
// store one digit into a field of two to four bits of one option byte. The
// record's variant (and for the table variants extra1) chooses the byte and
// the field; the mask forms of slots 8 and 80 take 1 to clear the bits of
// extra2 and 2 to set them. The line is the programme number, '=' and one
// digit.

#include <cstdint>

#include "engine/prog_table.h"

enum OPT_FIELD_KIND : std::uint8_t {
    OPT_FIELD_NONE = 0,  // the variant names no byte: refused
    OPT_FIELD_CODEC,     // the value in the bits of a field codec
    OPT_FIELD_MINUS1,    // the value - 1 in the bits of a field codec
    OPT_FIELD_STEPS,     // the whole byte: 0, 1, 2, 3 stored as 2, 7, 10, 15
    OPT_FIELD_MASK,      // 1 clears the mask bits, 2 sets them
    OPT_FIELD_NOTHING,   // the value is checked and nothing is stored
};

// Where and how a programme's value is kept.
struct OPT_FIELD {
    OPT_FIELD_KIND kind = OPT_FIELD_NONE;
    std::uint8_t* byte = nullptr;
    std::uint8_t min = 0;  // range of the digit
    std::uint8_t max = 0;
    void (*set)(std::uint32_t, std::uint8_t*) = nullptr;  // OPT_FIELD_CODEC, OPT_FIELD_MINUS1
    std::uint8_t (*get)(const std::uint8_t*) = nullptr;
    std::uint8_t mask = 0;  // OPT_FIELD_MASK
};

// The field of a record of each slot.
OPT_FIELD opt_field_h004(const T_PROG_REC& r);
OPT_FIELD opt_field_h008(const T_PROG_REC& r);
OPT_FIELD opt_field_h080(const T_PROG_REC& r);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched).
PROG_SET_RESULT opt_field_set_h004(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT opt_field_set_h008(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT opt_field_set_h080(T_TERM_REC* rec, const T_PROG_REC& r);
// Appends the field's digit; 1 when the record names no field to show.
PROG_SET_RESULT opt_field_get(T_TERM_REC* rec, const OPT_FIELD& f);

PROG_SET_RESULT prog_set_h004(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h004(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h008(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h008(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h080(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h080(T_TERM_REC* rec);
