#pragma once
// Flag items (handler slot 0): programmes that switch one bit of one option
// byte on (1) or off (0). The record names the bit: the variant (and for the
// table variants extra1) chooses the byte, extra2 is the mask. The line is
// the programme number, '=' and one digit.

#include <cstdint>

#include "engine/prog_table.h"

// The byte that a flag item of this variant and extra1 switches; null when
// the variant names no byte (among them variant 26, which sets no bit) or
// extra1 lies beyond the variant's table.
std::uint8_t* flag_item_byte(std::uint8_t variant, std::uint8_t extra1);

// The handlers over an explicit record (the slot's handlers pass the record
// being dispatched).
PROG_SET_RESULT flag_item_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT flag_item_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h000(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h000(T_TERM_REC* rec);
