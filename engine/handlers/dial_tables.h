#pragma once
// Dial-number tables: programmes that keep telephone numbers of up to 16
// digits in numbered entries, packed two dial digits per byte, high nibble
// first (handler slots 101, 102, 105, 108 and 125). Each has a clear form
// that empties one entry or, with entry 0, the whole table.
//
// Slot 102 serves ten tables, one per variant. Its line is the programme
// number, '=', a two-digit entry, '-' and the number.

#include <cstdint>

#include "engine/prog_table.h"

// How a slot 102 programme spells "clear" in its number field.
enum DIAL_CLEAR_FORM : std::uint8_t {
    DIAL_CLEAR_ZERO,           // the single digit 0 followed by a blank
    DIAL_CLEAR_ZERO_NONDIGIT,  // the single digit 0 followed by a non-digit
    DIAL_CLEAR_FIVE_ZEROS,     // exactly five '0' followed by a non-digit
    DIAL_CLEAR_SIX_ZEROS,      // exactly six '0' followed by a non-digit
};

// The table of one slot 102 variant.
struct DIAL_TABLE {
    std::uint8_t* first = nullptr;  // entry 1; null: the variant has no table
    std::uint8_t stride = 0;        // bytes from one entry to the next
    std::uint8_t entries = 0;
    std::uint8_t digits = 0;   // digit places packed by SET
    std::uint8_t shown = 0;    // digits rendered by GET
    std::uint8_t cleared = 0;  // bytes an entry's clear form empties
    DIAL_CLEAR_FORM clear_all = DIAL_CLEAR_ZERO;  // with entry 0
    DIAL_CLEAR_FORM clear_one = DIAL_CLEAR_ZERO;  // with entry 1..entries
    bool no_leading_zero = false;  // a number may not begin with '0'
};

// The table of a variant (no table for variants 2, 4 and those without one).
DIAL_TABLE dial_table_of(std::uint8_t variant);

// True when each of the n characters from pos is a blank or a character of
// the dial coding ('0'..'9', '#', 'c', ',', '-', '='), so that the packed
// number reads back as keyed.
bool dial_chars_ok(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n);

// Slot 102 over an explicit record (the slot's handlers pass the record being
// dispatched).
PROG_SET_RESULT dial_table_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT dial_table_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h102(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h102(T_TERM_REC* rec);
// 9306: entries 1..8 of four digits in sys_opt_f bytes 48..63.
PROG_SET_RESULT prog_set_h108(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h108(T_TERM_REC* rec);
// No programme: one number of 16 digits in sys_h101 bytes 0..7.
PROG_SET_RESULT prog_set_h101(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h101(T_TERM_REC* rec);
// No programme: entries 1..5 of four digits in sys_h017 bytes 37..46.
PROG_SET_RESULT prog_set_h105(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h105(T_TERM_REC* rec);
// No programme: entries 1..16 of four digits in sys_h125, each number held
// once and as long as the numbering plan makes numbers of its first digit.
PROG_SET_RESULT prog_set_h125(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h125(T_TERM_REC* rec);
