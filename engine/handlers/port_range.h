#pragma once
// Shared helpers of the programmes that store one setting over a range of
// ports: a first port at position 4 and a last port that is either left out
// (the single form, told by a '-' at a fixed position) or keyed in full at
// position 8 (the range form). Positions here are without prog_digit_shift.

#include <cstddef>
#include <cstdint>

#include "engine/fields.h"
#include "engine/port_fields.h"
#include "engine/prog_table.h"
#include "engine/term.h"

using PORT_READER = std::uint16_t (*)(const T_TERM_REC*, std::uint8_t);
using PORT_INDEX = std::uint16_t (*)(std::uint16_t);

inline constexpr std::uint8_t port_first_pos = 4;
inline constexpr std::uint8_t port_last_pos = 8;
// Record sizes of the per-port arrays that the image declares as plain bytes.
inline constexpr std::size_t port_h068_b_rec = 6;
inline constexpr std::size_t port_h068_d_rec = 5;

// The line position p of the programme being handled.
inline std::uint8_t line_pos(std::uint8_t p) { return static_cast<std::uint8_t>(p + prog_digit_shift); }

// True when the line holds '-' at position p: the single form.
inline bool line_dash_at(const T_TERM_REC* rec, std::uint8_t p) { return prog_line_char(rec, line_pos(p)) == '-'; }

// A first and a last port as the reader returned them (0 for '000', 65535
// for a port it rejects). The single form repeats the first port.
struct PORT_RANGE {
    std::uint16_t first = port_none;
    std::uint16_t last = port_none;
    bool single = true;
};

// Reads the range; the single form when the line holds '-' at single_dash.
inline PORT_RANGE read_port_range(const T_TERM_REC* rec, PORT_READER reader, std::uint8_t single_dash) {
    PORT_RANGE r;
    r.first = reader(rec, line_pos(port_first_pos));
    r.single = line_dash_at(rec, single_dash);
    r.last = r.single ? r.first : reader(rec, line_pos(port_last_pos));
    return r;
}

// A port the reader accepted (not 0, not 65535).
inline bool port_named(std::uint16_t p) { return p != 0 && p != port_none; }

// Both ports named and in ascending order.
inline bool port_range_ok(const PORT_RANGE& r) { return port_named(r.first) && port_named(r.last) && r.first <= r.last; }

// The record of storage index i (1-based) of an array of n records of
// rec_size bytes, or null outside the array.
inline std::uint8_t* port_record(std::uint8_t* array, std::size_t rec_size, std::size_t n, std::uint16_t i) {
    if (i == 0 || i > n) return nullptr;
    return array + rec_size * (i - 1u);
}
