/*
 * Gives fixed answers for handler slots that have nothing to store, wipes a group of image tables,
 * and tests stretches of the line for characters other than '0' or blank.
 */
#include "engine/handlers/empty.h"

#include <cstring>

#include "image/image.h"

PROG_SET_RESULT prog_nop_ok(T_TERM_REC*) { return prog_ok; }
PROG_SET_RESULT prog_nop_invalid(T_TERM_REC*) { return prog_invalid; }
PROG_SET_RESULT prog_not_built(T_TERM_REC*) { return prog_invalid; }

PROG_SET_RESULT prog_set_h051(T_TERM_REC* rec) { return prog_nop_ok(rec); }
PROG_SET_RESULT prog_get_h051(T_TERM_REC* rec) { return prog_nop_ok(rec); }

namespace {
constexpr std::size_t numtbl_half = 6948;  // 641 + 1096 entries of 4 bytes
constexpr std::size_t p0081_cleared = 39;  // byte 39 keeps its value

std::uint8_t any_char_not(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, char c) {
    // Positions at or past the end of the text area are skipped, so a stretch wholly outside it
    // answers 0, as if it held nothing but the wanted character.
    for (unsigned k = 0; k < n && pos + k < prog_text_len; ++k)
        if (rec->prog_line[pos + k] != c) return 1;
    return 0;
}
}  // namespace

// The two halves must cover ext_numtbl exactly, or term_tables_clear would leave a rest uncleared
// or write past its end.
static_assert(image_size::ext_numtbl == 2 * numtbl_half);
static_assert(image_size::sys_p0081 > p0081_cleared);

void term_tables_clear() {
    std::memset(ext_numtbl, 0, numtbl_half);
    std::memset(ext_numtbl + numtbl_half, 0, numtbl_half);
    std::memset(sys_p0081, 0, p0081_cleared);
    std::memset(sys_b2_7, 0, image_size::sys_b2_7);
}

std::uint8_t fld_is_nonzero(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n) {
    return any_char_not(rec, pos, n, '0');
}

std::uint8_t fld_is_nonblank(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n) {
    return any_char_not(rec, pos, n, ' ');
}
