#pragma once
// Runs a handler on terminal 1 with a record of the test's own, for the
// variants that no programme record uses.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prog_table.h"
#include "engine/term.h"

// A record with one value field of one digit and no address field.
inline T_PROG_REC one_digit_rec(std::uint8_t slot, std::uint8_t variant, std::uint8_t extra1 = 0,
                                std::uint8_t extra2 = 0, std::uint8_t special_id = 0) {
    return T_PROG_REC{special_id, 0x01, {0x11, 0, 0, 0, 0, 0}, 0, slot, variant, extra1, extra2};
}

// Puts a three-digit line "999=<value>" into terminal 1 and runs set on it.
template <typename Set>
PROG_SET_RESULT call_set(Set set, const T_PROG_REC& r, char value) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, std::string("999=") + value);
    prog_digit_shift = 0;
    return set(rec, r);
}

// Runs get on the line "999=" with the write position after '=' and returns
// what it appended; result receives the handler's answer.
template <typename Get>
std::string call_get(Get get, PROG_SET_RESULT& result) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "999=");
    rec->write_pos = 4;
    prog_digit_shift = 0;
    result = get(rec);
    return std::string(rec->prog_line + 4, rec->write_pos - 4);
}

// Puts a whole line into terminal 1 (a three-digit programme number, so no
// digit shift) and runs set on it.
template <typename Set>
PROG_SET_RESULT call_set_line(Set set, const T_PROG_REC& r, std::string_view line) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    prog_digit_shift = 0;
    return set(rec, r);
}

// Runs get on a whole line with the write position at its end and returns
// what it appended; result receives the handler's answer.
template <typename Get>
std::string call_get_line(Get get, const T_PROG_REC& r, std::string_view line, PROG_SET_RESULT& result) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    rec->write_pos = static_cast<std::uint8_t>(line.size());
    prog_digit_shift = 0;
    result = get(rec, r);
    return std::string(rec->prog_line + line.size(), rec->write_pos - line.size());
}
