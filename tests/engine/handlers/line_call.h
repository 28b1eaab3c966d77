#pragma once
// Runs a handler core on terminal 1 with a line and a record of the test's
// own (for the slots and variants that no programme record uses). Positions
// are those of a three-digit programme number (no shift).

#include <string>
#include <string_view>

#include "engine/prog_table.h"
#include "engine/term.h"
#include "tests/engine/handlers/direct_call.h"

// The same runners as call_set_line / call_get_line, under the names these
// tests use.
template <typename Core>
PROG_SET_RESULT line_set(Core core, const T_PROG_REC& r, std::string_view line) {
    return call_set_line(core, r, line);
}

template <typename Core>
std::string line_get(Core core, const T_PROG_REC& r, std::string_view line, PROG_SET_RESULT& result) {
    return call_get_line(core, r, line, result);
}

// A record of the given slot and variant (the cores read nothing else).
inline T_PROG_REC variant_rec(std::uint8_t slot, std::uint8_t variant) {
    return T_PROG_REC{0, 0, {0, 0, 0, 0, 0, 0}, 0, slot, variant, 0, 0};
}

// Adapts a handler that reads no record to the core form.
template <PROG_SET_RESULT (*Handler)(T_TERM_REC*)>
PROG_SET_RESULT no_rec(T_TERM_REC* rec, const T_PROG_REC&) {
    return Handler(rec);
}
