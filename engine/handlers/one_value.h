#pragma once
// One-value system settings (handler slots 16 and 17): programmes without an
// address field whose one value field (one digit, or two for a few) is
// stored into a bit field or nibble of a system option byte. The record's
// variant (and for the table variants extra1) chooses the field; for a few
// programmes the number of the line itself chooses the value range and what
// follows the store.

#include <cstdint>

#include "engine/prog_table.h"

enum ONE_VALUE_KIND : std::uint8_t {
    ONE_VALUE_NONE = 0,   // the variant names no field: refused
    ONE_VALUE_FIELD,      // the value in the bits of a field codec
    ONE_VALUE_CHECKED,    // the value is checked and nothing is stored; shows '0'
    ONE_VALUE_SKIPPED,    // the value is checked and nothing is stored; shows nothing
    ONE_VALUE_BYTE_P0101, // the whole byte; a value 1 goes to a hook instead
    ONE_VALUE_BYTE_P0103, // the whole byte; a value 1 goes to two hooks instead
    ONE_VALUE_DIAL,       // one dial digit, low nibble first
    ONE_VALUE_PLUS5,      // a low nibble holding value + 5 (0 as 0)
};

// What runs after the store.
enum ONE_VALUE_AFTER : std::uint8_t {
    ONE_VALUE_AFTER_NONE = 0,
    ONE_VALUE_AFTER_PORTS,         // term_init_ports, whether or not the field read back
    ONE_VALUE_AFTER_PORTS_IF_OK,   // term_init_ports when the field read back
    ONE_VALUE_AFTER_H002_B_IF_OK,  // sys_h002_b byte 1 = 1 when the field read back
};

struct ONE_VALUE {
    ONE_VALUE_KIND kind = ONE_VALUE_NONE;
    std::uint8_t* byte = nullptr;
    std::uint8_t digits = 1;  // width of the value field; two digits show as decimal
    std::uint8_t min = 0;
    std::uint8_t max = 0;
    void (*set)(std::uint32_t, std::uint8_t*) = nullptr;  // ONE_VALUE_FIELD
    std::uint8_t (*get)(const std::uint8_t*) = nullptr;
    ONE_VALUE_AFTER after = ONE_VALUE_AFTER_NONE;
};

// The field of a record of each slot; prog is the programme number of the
// line as prog_code gives it (0614 as 10614).
ONE_VALUE one_value_h016(const T_PROG_REC& r, std::uint16_t prog);
ONE_VALUE one_value_h017(const T_PROG_REC& r);

// The handlers over a field (the slots' handlers pass the field of the record
// being dispatched).
PROG_SET_RESULT one_value_set(T_TERM_REC* rec, const ONE_VALUE& f);
PROG_SET_RESULT one_value_get(T_TERM_REC* rec, const ONE_VALUE& f);

PROG_SET_RESULT prog_set_h016(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h016(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h017(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h017(T_TERM_REC* rec);
