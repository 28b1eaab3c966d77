#pragma once
// System options and long dial numbers (handler slot 110): 23 programmes
// that store one or two small numbers into the option blocks and a few small
// tables, and two (615, 9113) that store dial numbers of up to 16 digits.
// The record's variant chooses the programme's fields and target.

#include <cstdint>

#include "engine/prog_table.h"

// The handlers over an explicit record (the slot's handlers pass the record
// being dispatched). A variant that names no programme is refused.
PROG_SET_RESULT sys_option_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT sys_option_get(T_TERM_REC* rec, const T_PROG_REC& r);

// The code sets of three programmes: tens-and-units codes (values of 732 and
// 748), unit codes (address of 820) and class codes (address of 9441).
bool code_in_tens_units(std::uint8_t code);
bool code_in_units(std::uint8_t code);
bool code_in_classes(std::uint8_t code);

PROG_SET_RESULT prog_set_h110(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h110(T_TERM_REC* rec);
