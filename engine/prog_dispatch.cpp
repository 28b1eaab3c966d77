// Lookup of a programme number in prog_def_table and dispatch to its slot.

#include <cstdio>

#include "engine/prog_table.h"

namespace {

// Start index and record count of each group, found by walking the table:
// a group runs up to its end record, the next starts right behind it.
struct GroupWalk {
    std::uint16_t start[prog_group_count] = {};
    std::uint16_t count[prog_group_count] = {};
    std::uint16_t after[prog_group_count] = {};  // index behind the group's end record
};

// If group 0 had three entries, its end record would be index 3, giving start 0, count 3 and after
// 4, and group 1 would start at 4. Should the table run out early, the remaining groups get count
// 0.
GroupWalk walk_groups() {
    GroupWalk w;
    std::uint16_t i = 0;
    for (std::uint16_t g = 0; g < prog_group_count; ++g) {
        w.start[g] = i;
        while (i < prog_record_count && prog_def_table[i].special_id != prog_end_mark) ++i;
        w.count[g] = static_cast<std::uint16_t>(i - w.start[g]);
        if (i < prog_record_count) ++i;
        w.after[g] = i;
    }
    return w;
}

// Built at the first call and kept, so a later change to prog_def_table would not be seen.
const GroupWalk& groups() {
    static const GroupWalk w = walk_groups();
    return w;
}

// Digit value of a character, -1 for anything else.
int digit(char c) { return (c >= '0' && c <= '9') ? c - '0' : -1; }

// Index of entry nn of group g, or not_found.
std::uint16_t in_group(int g, int nn, std::uint16_t not_found) {
    if (g < 0 || nn < 0) return not_found;
    const GroupWalk& w = groups();
    // An entry number at or beyond the count is a miss, which keeps the result off the end record
    // and out of the next group.
    if (nn >= w.count[g]) return not_found;
    return static_cast<std::uint16_t>(w.start[g] + nn);
}

// Publishes the programme index and digit shift first, since code run by a handler may read them
// as globals, as range3_check does with the shift. The slot then picks the handler from the table
// given, which is the one difference between prog_set and prog_get.
PROG_SET_RESULT dispatch(T_TERM_REC* rec, const PROG_HANDLER* table) {
    prog_cur_index = prog_index_of_line(rec);
    prog_digit_shift = prog_is_4digit(rec);
    const std::uint8_t slot = prog_def_table[prog_cur_index].slot;
    if (slot >= prog_slot_count) return prog_invalid;
    // Cleared right before the handler runs, so a mark left by an earlier line cannot spoil this
    // one.
    prog_line_overflow = 0;
    PROG_SET_RESULT result = table[slot](rec);
    // Overflow demotes success alone; any other result of the handler is passed on as it is.
    if (prog_line_overflow != 0 && result == prog_ok) result = prog_invalid;
    return result;
}

}  // namespace

// The result doubles as the shift of field positions: a four-digit number pushes the fields one
// place to the right.
std::uint8_t prog_is_4digit(const T_TERM_REC* rec) {
    return (rec->prog_line[0] == '0' || rec->prog_line[0] == '9') ? 1 : 0;
}

namespace {

// The lookup of a programme number by its leading characters.
std::uint16_t index_of_number(const char* line) {
    const int d0 = digit(line[0]), d1 = digit(line[1]), d2 = digit(line[2]);
    if (line[0] != '0' && line[0] != '9') {
        if (d0 < 1 || d0 > 8 || d1 < 0 || d2 < 0) return prog_not_found;
        if (d0 == 7 && d1 == 7 && d2 == 1) return prog_not_found;
        // "123" is entry 23 of group 10, and "899" asks for entry 99 of group 17.
        return in_group(9 + d0, d1 * 10 + d2, prog_not_found);
    }
    const int d3 = digit(line[3]);
    if (d1 < 0 || d2 < 0 || d3 < 0) return prog_not_found;
    const int nn = d2 * 10 + d3;
    if (line[0] == '0') return in_group(d1, nn, prog_not_found);
    switch (d1) {
    case 1: return in_group(18, nn, prog_not_found);
    // Twenty entries go to a group: "9234" has d2 / 2 = 1, so it is entry 34 - 20 = 14 of group
    // 20.
    case 2: return in_group(19 + d2 / 2, nn - 20 * (d2 / 2), prog_not_found);
    case 3: return in_group(24, nn, prog_not_found);
    case 4:
        if (d2 <= 7) return in_group(25, nn, prog_not_found);
        if (d2 == 8) return in_group(26, nn - 80, prog_not_found);
        return in_group(27, nn - 90, prog_not_found);
    case 5: return d2 <= 4 ? in_group(28, nn, prog_not_found) : prog_not_found;
    case 6: return in_group(29, nn, prog_not_found);
    default: return prog_not_found;
    }
}

// The index of every number, found once: 3-digit numbers 100..899 by their
// digits, 4-digit ones from 0000 and 9000 at 1000 + their last four digits
// less the thousands ("0123" at 1123, "9123" at 2123). The terminal looks
// its programme up on nearly every key.
struct NumberIndex {
    std::uint16_t index[3000] = {};
};

NumberIndex make_number_index() {
    NumberIndex n;
    char line[5] = {};
    // Three-character texts with a leading 0 or 9 fail on their fourth character, the NUL, so
    // indexes 0..99 and 900..999 hold prog_not_found; prog_index_of_line does not ask for them.
    for (int v = 0; v < 1000; ++v) {
        std::snprintf(line, sizeof line, "%03d", v);
        n.index[v] = index_of_number(line);
        std::snprintf(line, sizeof line, "0%03d", v);
        n.index[1000 + v] = index_of_number(line);
        std::snprintf(line, sizeof line, "9%03d", v);
        n.index[2000 + v] = index_of_number(line);
    }
    return n;
}

const NumberIndex& number_index() {
    static const NumberIndex n = make_number_index();
    return n;
}

}  // namespace

std::uint16_t prog_index_of_line(const T_TERM_REC* rec) {
    const char* line = rec->prog_line;
    // Characters below '0' wrap to large unsigned values, so the single test against 9 catches
    // both sides and keeps the index within 0..2999.
    const auto d = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); };
    const unsigned d1 = d(line[1]), d2 = d(line[2]);
    if (d1 > 9 || d2 > 9) return prog_not_found;
    if (line[0] == '0' || line[0] == '9') {
        const unsigned d3 = d(line[3]);
        if (d3 > 9) return prog_not_found;
        return number_index().index[(line[0] == '0' ? 1000u : 2000u) + d1 * 100 + d2 * 10 + d3];
    }
    const unsigned d0 = d(line[0]);
    if (d0 > 9) return prog_not_found;
    return number_index().index[d0 * 100 + d1 * 10 + d2];
}

PROG_SET_RESULT prog_set(T_TERM_REC* rec) { return dispatch(rec, prog_set_handlers); }
PROG_SET_RESULT prog_get(T_TERM_REC* rec) { return dispatch(rec, prog_get_handlers); }

// Numbers its groups differently from index_of_number: here "123" is entry 23 of group 1 and "345"
// entry 45 of group 2, because a leading 2 is refused and higher digits move down by one.
std::uint16_t get_prog_row(const char* text) {
    // The text up to its NUL, at most 5 bytes; missing characters read as NUL.
    const std::uint16_t not_found = groups().after[18];
    if (text == nullptr) return not_found;
    char t[5] = {};
    for (int i = 0; i < 5 && text[i] != '\0'; ++i) t[i] = text[i];
    if (t[0] != '9') {
        const int d0 = digit(t[0]), nn1 = digit(t[1]), nn2 = digit(t[2]);
        if (d0 < 0 || d0 == 2 || nn1 < 0 || nn2 < 0) return not_found;
        const int g = d0 <= 1 ? d0 : d0 - 1;
        return in_group(g, nn1 * 10 + nn2, not_found);
    }
    const int d1 = digit(t[1]), tens = digit(t[2]), ones = digit(t[3]);
    if (d1 < 0 || tens < 0 || ones < 0) return not_found;
    const int nn = tens * 10 + ones;
    switch (d1) {
    case 1: return in_group(8, nn, not_found);
    // As in the other lookup twenty entries share a group, but "9234" is entry 14 of group 10
    // here.
    case 2: return in_group(9 + tens / 2, nn - 20 * (tens / 2), not_found);
    case 3: return in_group(14, nn, not_found);
    case 4:
        if (tens <= 3) return in_group(15, nn, not_found);
        if (tens == 8) return in_group(16, nn - 80, not_found);
        if (tens == 9) return in_group(17, nn - 90, not_found);
        return not_found;
    case 5: return tens < 4 ? in_group(18, nn, not_found) : not_found;
    default: return not_found;
    }
}

std::uint32_t get_paramsu(const char* text) { return prog_addr_count(prog_def_table[get_prog_row(text)]); }

// Returns the full value count even when fewer lengths were written, as the loop also stops at the
// size of the span and at six.
std::uint32_t get_datlenmax(const char* text, std::span<std::uint32_t> lengths) {
    const T_PROG_REC& r = prog_def_table[get_prog_row(text)];
    const std::uint32_t n = prog_value_count(r);
    for (std::uint32_t i = 0; i < n && i < lengths.size() && i < 6; ++i) lengths[i] = r.digits[i] & 0x0F;
    return n;
}

std::uint32_t prog_value_count_of(std::uint32_t number) {
    char text[16];
    // 5 becomes "005" and asks for entry 5 of group 0; 9123 keeps its four digits and asks for
    // entry 23 of group 8.
    std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(number));
    return prog_value_count(prog_def_table[get_prog_row(text)]);
}

// Counts every percent sign, so "%d%%" gives 3; the two unnamed arguments play no part.
std::int32_t fmt_count_specs(const void*, const char* format, const void*) {
    std::int32_t n = 0;
    if (format == nullptr) return 0;
    for (const char* p = format; *p != '\0'; ++p)
        if (*p == '%') ++n;
    return n;
}
