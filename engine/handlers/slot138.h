#pragma once
// Handler slot 138: 43 programmes with little in common share the slot, each
// with a SET and a GET routine of its own. The slot's handlers only dispatch
// on the record's variant (byte 10) through the table of
// engine/handlers/slot138_variants.inc, one line per variant.

#include <cstdint>

#include "engine/prog_table.h"

// Variants 0..46 have a line in the table; any other variant is refused.
inline constexpr std::uint8_t h138_variant_count = 47;

// The routine of a variant, run on rec; 1 for a variant outside the table.
PROG_SET_RESULT h138_set_variant(T_TERM_REC* rec, std::uint8_t variant);
PROG_SET_RESULT h138_get_variant(T_TERM_REC* rec, std::uint8_t variant);

PROG_SET_RESULT prog_set_h138(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138(T_TERM_REC* rec);
