/*
 * Keeps the kind and parameters of weekly table periods, and three calendar dates. For the
 * periods, the kind picks a rule that says which parameters exist, how large they may be and which
 * nibble holds each; set and get both depend on that rule, so the stored kind is needed to read
 * the rest of an entry. For the dates, the fields are checked as numbers and then stored from the
 * line as digit pairs. Lines are checked in full before the first write, and what is written is
 * read back.
 */
#include "engine/handlers/period_dates.h"

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/week_periods.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t bad = 255;

using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;

// ---- 0097 ----
constexpr std::uint8_t kind_tables = 48;
constexpr std::uint8_t all_tables = 0;
// Day 0 is a real day, so 7 stands for all days, whereas tables and periods count from 1 and leave
// 0 free for that purpose.
constexpr std::uint8_t all_days = 7;
constexpr std::uint8_t all_periods = 0;
constexpr std::uint8_t kind_max = 12;
constexpr std::uint8_t a_pos = 14;
constexpr std::uint8_t b_pos = 17;
constexpr std::size_t kind_at = 4;  // low nibble

// Where a parameter lives in a period entry: byte and nibble.
struct Nibble {
    std::uint8_t byte;
    bool high;
};

// The parameters of a kind: maximum (1..max; 0 when the kind takes none)
// and place.
struct KindRule {
    std::uint8_t a_max;
    Nibble a;
    std::uint8_t b_max;
    Nibble b;
};

// The low nibble of byte 5 holds A for kinds 1..6 but B for kinds 10 and 12, whose A lies in byte
// 6. Kind 10 with A 3 and B 14 thus puts 3 in byte 6 and 14 in byte 5. The maxima 14 and 6 both
// fit a nibble.
KindRule rule_of(std::uint8_t kind) {
    switch (kind) {
    case 1: case 4: return {14, {5, false}, 0, {}};
    case 2: case 3: case 5: case 6: return {14, {5, false}, 14, {5, true}};
    case 7: case 8: return {6, {6, false}, 0, {}};
    case 10: case 12: return {6, {6, false}, 14, {5, false}};
    default: return {0, {}, 0, {}};  // 0, 9, 11 and any kind beyond 12
    }
}

void put_nibble(std::uint8_t* entry, Nibble n, std::uint8_t v) {
    if (n.high) bf_set_hi4(v, entry + n.byte);
    else bf_set_lo4(v, entry + n.byte);
}
std::uint8_t get_nibble(const std::uint8_t* entry, Nibble n) {
    return n.high ? bf_get_hi4(entry + n.byte) : bf_get_lo4(entry + n.byte);
}

// A parameter of two decimal digits 1..max at pos; bad otherwise.
std::uint8_t read_param(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t max) {
    // Both characters must be digits, so a parameter typed as one digit and a blank is refused
    // before its range is looked at.
    if (count_digits(rec->prog_line + at(pos), 2) != 2) return bad;
    return read_u8(rec, pos, 2, 1, max);
}

// ---- 0070 ----
constexpr std::uint8_t date_entries = 3;
constexpr std::size_t date_bytes = 3;
constexpr std::uint8_t date_fields[date_bytes] = {6, 9, 12};  // year, month, day
static_assert(date_entries * date_bytes <= image_size::sys_h035);

// e must be 1..3: entry 1 starts at byte 0 and entry 3 at byte 6. Entry 0 would point before the
// block.
std::uint8_t* date_of(std::uint8_t e) { return sys_h035 + date_bytes * (e - 1u); }

// The day is possible in the month (February 29 only in years divisible by 4).
bool day_fits(std::uint8_t y, std::uint8_t m, std::uint8_t d) {
    // Year 0 counts as divisible by 4, so February 29 is also accepted for a date without a year.
    // The upper limit of 31 for the long months comes from the range of the read, and zero months
    // or days are left to zeros_fit.
    if (m == 2) return d <= 28 || (d == 29 && y % 4 == 0);
    if (m == 4 || m == 6 || m == 9 || m == 11) return d <= 30;
    return true;
}

// All three set, all three clear, or only the year clear.
bool zeros_fit(std::uint8_t y, std::uint8_t m, std::uint8_t d) {
    if (y != 0 && m != 0 && d != 0) return true;
    // A year with month and day both 0 is refused, and so is any date with just one of month and
    // day at 0. The remaining case is a day and month without a year, such as 00, 05, 01.
    if (m == 0 && d == 0) return y == 0;
    return y == 0 && m != 0 && d != 0;
}

}  // namespace

// ---- slot 207: programme 0097 ----

PROG_SET_RESULT prog_set_h207(T_TERM_REC* rec) {
    const std::uint8_t table = read_u8(rec, 4, 2, 0, kind_tables);
    const std::uint8_t day = read_u8(rec, 7, 1, 0, all_days);
    const std::uint8_t period = read_u8(rec, 9, 1, 0, week_periods);
    const std::uint8_t kind = read_u8(rec, 11, 2, 0, kind_max);
    if (table == bad || day == bad || period == bad || kind == bad) return prog_invalid;

    const KindRule rule = rule_of(kind);
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    // A kind without parameters needs a blank where A would stand, so a parameter typed for the
    // wrong kind is refused and not silently dropped. The same goes for B below.
    if (rule.a_max == 0) {
        if (char_at(rec, a_pos) != ' ') return prog_invalid;
    } else {
        a = read_param(rec, a_pos, rule.a_max);
        if (a == bad) return prog_invalid;
        if (rule.b_max == 0) {
            if (char_at(rec, b_pos) != ' ') return prog_invalid;
        } else {
            b = read_param(rec, b_pos, rule.b_max);
            if (b == bad) return prog_invalid;
        }
    }

    // A selector for all becomes the full range and a single choice a range of one, so one set of
    // loops serves both. Table 0, day 7 and period 0 together cover 48 * 7 * 4 = 1344 entries.
    const unsigned t0 = table == all_tables ? 1 : table, t1 = table == all_tables ? kind_tables : table;
    const unsigned d0 = day == all_days ? 0 : day, d1 = day == all_days ? week_days - 1 : day;
    const unsigned p0 = period == all_periods ? 1 : period, p1 = period == all_periods ? week_periods : period;
    for (unsigned t = t0; t <= t1; ++t)
        for (unsigned d = d0; d <= d1; ++d)
            for (unsigned p = p0; p <= p1; ++p) {
                std::uint8_t* e = week_period_entry(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(d),
                                                    static_cast<std::uint8_t>(p));
                bf_set_lo4(kind, e + kind_at);
                // Only the nibbles that the new kind uses are written. The get function goes by
                // the rule of the stored kind, so it does not show a nibble that kind has no use
                // for.
                if (rule.a_max != 0) put_nibble(e, rule.a, a);
                if (rule.b_max != 0) put_nibble(e, rule.b, b);
                // The first entry that reads back differently ends the work, and entries already
                // written keep their new contents.
                if (bf_get_lo4(e + kind_at) != kind || (rule.a_max != 0 && get_nibble(e, rule.a) != a) ||
                    (rule.b_max != 0 && get_nibble(e, rule.b) != b))
                    return prog_differs;
            }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h207(T_TERM_REC* rec) {
    // The selectors for all are outside these ranges, because one line can show just one entry.
    const std::uint8_t table = read_u8(rec, 4, 2, 1, kind_tables);
    const std::uint8_t day = read_u8(rec, 7, 1, 0, week_days - 1);
    const std::uint8_t period = read_u8(rec, 9, 1, 1, week_periods);
    if (table == bad || day == bad || period == bad) return prog_invalid;
    const std::uint8_t* e = week_period_entry(table, day, period);
    const std::uint8_t kind = bf_get_lo4(e + kind_at);
    // A nibble can hold 13 to 15, which the set function refuses; rule_of gives such a kind no
    // parameters, so just the kind and the commas appear.
    const KindRule rule = rule_of(kind);
    fld_put_num(rec, kind, 2, 10);
    prog_line_put(rec, ',');
    if (rule.a_max != 0) fld_put_num(rec, get_nibble(e, rule.a), 2, 10);
    // Both commas are written whatever the kind, so B keeps its place: kind 1 shows the kind, a
    // comma, A and a final comma.
    prog_line_put(rec, ',');
    if (rule.b_max != 0) fld_put_num(rec, get_nibble(e, rule.b), 2, 10);
    return prog_ok;
}

// ---- slot 209: programme 0070 ----

PROG_SET_RESULT prog_set_h209(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 1, date_entries);
    const std::uint8_t y = read_u8(rec, date_fields[0], 2, 0, 99);
    const std::uint8_t m = read_u8(rec, date_fields[1], 2, 0, 12);
    const std::uint8_t d = read_u8(rec, date_fields[2], 2, 0, 31);
    if (e == bad || y == bad || m == bad || d == bad) return prog_invalid;
    // Both tests are needed: day_fits lets a date of zeros through, and zeros_fit does not know
    // the lengths of months.
    if (!day_fits(y, m, d) || !zeros_fit(y, m, d)) return prog_invalid;

    std::uint8_t* date = date_of(e);
    for (std::size_t i = 0; i < date_bytes; ++i) {
        // The digits are taken from the line again because the bytes are BCD: month 12 is kept as
        // hexadecimal 12, not 0C. The numbers read above serve the checks alone.
        fld_get_hexnum(rec, 2, at(date_fields[i]), date + i);
        if (fld_cmp_hexnum(rec, 2, at(date_fields[i]), date + i) != 0) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h209(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 1, date_entries);
    if (e == bad) return prog_invalid;
    const std::uint8_t* date = date_of(e);
    for (std::size_t i = 0; i < date_bytes; ++i) {
        if (i != 0) prog_line_put(rec, ',');
        fld_put_hexnum2(rec, 2, date + i);
    }
    return prog_ok;
}
