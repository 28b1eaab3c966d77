#pragma once
// Small system tables (handler slots 10, 11, 14, 15, 18 and 19): a single
// small value chosen by the record's variant (slot 10), or one entry of a
// short fixed table addressed by a one-digit item at position 4 with the
// value from position 6 (the other slots).

#include <cstddef>
#include <cstdint>

#include "engine/prog_table.h"

// The digit class of each first dial code (sys_p0080, low two bits: length
// - 1); the entries of the codes 1..7 are copied into sys_opt_x from byte 17.
inline constexpr std::uint8_t p0080_copied = 7;
inline constexpr std::size_t opt_x_p0080_at = 17;

enum SMALL_VALUE_KIND : std::uint8_t {
    SMALL_VALUE_NONE = 0,  // the variant names no field: refused
    SMALL_VALUE_CODEC,     // the value in the bits of a field codec
    SMALL_VALUE_BITS40,    // bits 4-0, bits 7-5 kept
};

// The field of a slot 10 record.
struct SMALL_VALUE {
    SMALL_VALUE_KIND kind = SMALL_VALUE_NONE;
    std::uint8_t* byte = nullptr;
    std::uint8_t digits = 1;  // two digits are read and shown as decimal
    std::uint8_t min = 0;
    std::uint8_t max = 0;
    void (*set)(std::uint32_t, std::uint8_t*) = nullptr;
    std::uint8_t (*get)(const std::uint8_t*) = nullptr;
};
SMALL_VALUE small_value_h010(const T_PROG_REC& r);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched). Slot 10 calls term_init_ports after a store of 0610
// that read back (told by the programme number of the line).
PROG_SET_RESULT small_set_h010(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_get_h010(T_TERM_REC* rec, const T_PROG_REC& r);
// The row of sys_h018 that a slot 18 variant keys (its first byte); null for
// a variant without one.
std::uint8_t* small_row_h018(std::uint8_t variant);
PROG_SET_RESULT small_set_h018(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT small_get_h018(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h010(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h010(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h011(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h011(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h014(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h014(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h015(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h015(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h018(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h018(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h019(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h019(T_TERM_REC* rec);
