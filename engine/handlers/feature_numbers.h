#pragma once
// Feature numbers (handler slot 44, programme 0081): the dial number of up
// to four characters ('0'..'9', '*', '#') by which feature f is called, held
// in ext_h044 entry f in the key-code coding. A number assigned here is taken
// away from every other holder (features, ports, virtual extensions);
// feature 999 releases a number from the features only.
//
// The length of a number follows its first character: sys_p0080 byte d - 1
// (d the key code of that character) gives the length - 1 in bits 1..0. Bit 0
// of sys_opt_g byte 1 allows shorter numbers (variable length); features
// 0..99 always need the full length.

#include <cstdint>

#include "engine/prog_table.h"

// True for the features that can carry a number (a fixed list from 0..15
// to 900..947, then 990 and the release feature 999).
bool feature_no_valid(std::uint16_t f);

PROG_SET_RESULT prog_set_h044(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h044(T_TERM_REC* rec);
