#pragma once
// System option values (handler slots 106, 121, 123, 124, 128 and 131): a
// single value of one or two digits into a nibble or a byte of the option
// blocks, a 3-bit value for one or all of 16 entries, and pairs of
// three-digit values with an order rule.
//
// The value of a single-value programme stands at position 4 (plus
// prog_digit_shift); the record's slot and variant choose its target.

#include <cstdint>

#include "engine/prog_table.h"

// How a single value is kept in its byte.
enum OPT_VALUE_CODEC : std::uint8_t {
    OPT_VALUE_NONE = 0,  // the variant names no target: nothing stored, answer 0
    OPT_VALUE_LO4,       // low nibble
    OPT_VALUE_HI4,       // high nibble
    OPT_VALUE_BYTE,      // the whole byte
};

// How a single value is checked beyond its digits and range.
enum OPT_VALUE_CHECK : std::uint8_t {
    OPT_CHECK_RANGE = 0,  // min..max
    OPT_CHECK_CODES,      // min..max and a tens-and-units code (0, 11..17, ... 51..56)
    OPT_CHECK_GROUP,      // a group code of the model, or "00"
};

// The target of a single-value record (slots 106, 121, 123 and 124).
struct OPT_VALUE {
    OPT_VALUE_CODEC codec = OPT_VALUE_NONE;
    std::uint8_t* byte = nullptr;
    std::uint8_t digits = 1;      // 1: shown as one hexadecimal digit; 2: two decimal digits
    std::uint8_t min = 0;
    std::uint8_t max = 0;
    OPT_VALUE_CHECK check = OPT_CHECK_RANGE;
    bool init_ports = false;      // term_init_ports follows the store
};
OPT_VALUE opt_value_of(const T_PROG_REC& r);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched); the single-value cores serve slots 106, 121, 123 and 124.
PROG_SET_RESULT opt_value_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT opt_value_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT opt_entry_set_h128(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT opt_entry_get_h128(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT opt_pair_set_h131(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT opt_pair_get_h131(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h106(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h106(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h121(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h121(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h123(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h123(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h124(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h124(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h128(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h128(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h131(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h131(T_TERM_REC* rec);
