#pragma once
// Small helpers the handlers share for reading a programme line. Positions are
// given as in a line with a three-digit programme number; the shift of a
// four-digit number is added here.

#include <cstdint>

#include "engine/fields.h"
#include "engine/prog_table.h"
#include "engine/term.h"

namespace line_helpers {

inline std::uint8_t at(unsigned pos) { return static_cast<std::uint8_t>(pos + prog_digit_shift); }

inline char char_at(const T_TERM_REC* rec, unsigned pos) { return prog_line_char(rec, at(pos)); }

// fld_get_u8 at a shifted position: n digits in min..max, else 255.
inline std::uint8_t read_u8(const T_TERM_REC* rec, unsigned pos, std::uint8_t n, std::uint8_t min,
                            std::uint8_t max) {
    return fld_get_u8(rec, at(pos), n, min, max);
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Exactly n digits at a shifted position, in min..max; else 255. A value
// field keyed shorter than its width leaves blanks behind its digits, which
// fld_get_u8 would read as digits.
inline std::uint8_t read_digits_u8(const T_TERM_REC* rec, unsigned pos, std::uint8_t n, std::uint8_t min,
                                   std::uint8_t max) {
    for (unsigned i = 0; i < n; ++i)
        if (!is_digit(char_at(rec, pos + i))) return 255;
    return read_u8(rec, pos, n, min, max);
}

// The answer of a SET after its read-back.
inline PROG_SET_RESULT verdict(bool same) { return same ? prog_ok : prog_differs; }

}  // namespace line_helpers
