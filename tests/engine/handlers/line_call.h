#pragma once
// Runs a handler core on terminal 1 with a line and a record of the test's
// own (for the slots and variants that no programme record uses). Positions
// are those of a three-digit programme number (no shift).

#include <string>
#include <string_view>

#include "engine/prog_table.h"
#include "engine/term.h"

template <typename Core>
PROG_SET_RESULT line_set(Core core, const T_PROG_REC& r, std::string_view line) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    prog_digit_shift = 0;
    return core(rec, r);
}

// Runs the GET core on the line (the address part) with the write position
// at its end; returns what the core appended.
template <typename Core>
std::string line_get(Core core, const T_PROG_REC& r, std::string_view line, PROG_SET_RESULT& result) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    rec->write_pos = static_cast<std::uint8_t>(line.size());
    prog_digit_shift = 0;
    result = core(rec, r);
    return std::string(rec->prog_line + line.size(), rec->write_pos - line.size());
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
