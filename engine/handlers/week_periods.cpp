/*
 * Stores, clears and shows weekly time periods held as 8-byte entries in sys_p0096. The setter
 * parses table, day and period, then either clears the selection or checks two times and a kind
 * and writes them. Both ways go through each_selected, which turns the "all" keys into ranges and
 * hands every entry address to a callback. The getter accepts one exact entry and prints its
 * digits. Times stay separate decimal digits from the line to the image, so nothing is converted
 * on the way.
 */
#include "engine/handlers/week_periods.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid8 = 255;
constexpr std::uint8_t all_tables = 0;
constexpr std::uint8_t last_table = 49;
constexpr std::uint8_t table_49_key = 99;  // table 49 is keyed as 99
constexpr std::uint8_t all_days = 7;
constexpr std::uint8_t all_periods = 0;

constexpr std::size_t day_bytes = 32;
constexpr std::size_t period_bytes = 8;
// A table is 7 days x 32 bytes, a day 4 periods x 8 bytes. The image has one record more than
// there are tables because tables are indexed by their number, which leaves record 0 unused here.
static_assert(image_rec::sys_p0096 == week_days * day_bytes && image_count::sys_p0096 == week_tables + 1);

// Bytes of a period entry: minutes and hours as two BCD digits each.
constexpr std::size_t start_minute_at = 0;
constexpr std::size_t start_hour_at = 1;
constexpr std::size_t end_minute_at = 2;
constexpr std::size_t end_hour_at = 3;
constexpr std::size_t kind_at = 7;  // bits 1-0

using line_helpers::at;
using line_helpers::char_at;

std::uint8_t digit(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t max) {
    return fld_get_u8(rec, at(pos), 1, 0, max);
}

// The table at 4..5: min..48, or 99 for table 49; 255 when invalid.
std::uint8_t read_table(const T_TERM_REC* rec, std::uint8_t min) {
    // The setter passes min 0 to allow "all tables", the getter 1. Keying 49 itself is refused: it
    // is above 48 and is not 99.
    const std::uint8_t t = fld_get_u8(rec, at(4), 2, min, 48);
    if (t != invalid8) return t;
    return fld_get_u8(rec, at(4), 2, table_49_key, table_49_key) == table_49_key ? last_table : invalid8;
}

// A time as its four digits.
struct Time {
    std::uint8_t hour_tens, hour_units, minute_tens, minute_units;
    // With the digit limits of read_time this can be 0..29; times_ok removes the hours that do not
    // exist. Meaningful only after valid(), as a failed digit is 255.
    std::uint8_t hour() const { return static_cast<std::uint8_t>(hour_tens * 10 + hour_units); }
    std::uint8_t minute() const { return static_cast<std::uint8_t>(minute_tens * 10 + minute_units); }
    bool valid() const {
        return hour_tens != invalid8 && hour_units != invalid8 && minute_tens != invalid8 && minute_units != invalid8;
    }
};

Time read_time(const T_TERM_REC* rec, std::uint8_t pos) {
    // The limits hold per digit (2, 9, 5, 9), so minutes cannot pass 59. "0730" becomes 0, 7, 3,
    // 0.
    return Time{digit(rec, pos, 2), digit(rec, static_cast<std::uint8_t>(pos + 1), 9),
                digit(rec, static_cast<std::uint8_t>(pos + 2), 5), digit(rec, static_cast<std::uint8_t>(pos + 3), 9)};
}

// Start not after end, both within 00:00..24:00.
bool times_ok(const Time& start, const Time& end) {
    if (start.hour() > end.hour()) return false;
    if (start.hour() == end.hour() && end.minute() < start.minute()) return false;
    // Hour 24 is allowed for the end as 24:00 exactly: 08:00 to 24:00 passes, 08:00 to 24:30 does
    // not. A start at hour 24 gets here only with an end hour at least as high, so 24:00 to 24:00
    // is the one such pair that passes.
    if (start.hour() > 23 || end.hour() > 23) return end.hour() == 24 && end.minute() == 0;
    return true;
}

// Tens go to the high four bits, units to the low four: minute 45 is stored as 0x45.
void put_bcd(std::uint8_t* b, std::uint8_t tens, std::uint8_t units) {
    bf_set_hi4(tens, b);
    bf_set_lo4(units, b);
}
bool bcd_is(const std::uint8_t* b, std::uint8_t tens, std::uint8_t units) {
    return bf_get_hi4(b) == tens && bf_get_lo4(b) == units;
}

// Runs f on each selected period entry.
template <typename F>
void each_selected(std::uint8_t table, std::uint8_t day, std::uint8_t period, F f) {
    // Each key becomes an inclusive range, a single value being a range of one. The keys must have
    // been checked already, because f is given the entry address without a null test.
    const std::uint8_t t0 = table == all_tables ? 1 : table;
    const std::uint8_t t1 = table == all_tables ? last_table : table;
    const std::uint8_t d0 = day == all_days ? 0 : day;
    const std::uint8_t d1 = day == all_days ? week_days - 1 : day;
    const std::uint8_t p0 = period == all_periods ? 1 : period;
    const std::uint8_t p1 = period == all_periods ? week_periods : period;
    for (unsigned t = t0; t <= t1; ++t)
        for (unsigned d = d0; d <= d1; ++d)
            for (unsigned p = p0; p <= p1; ++p)
                f(week_period_entry(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(d),
                                    static_cast<std::uint8_t>(p)));
}

}  // namespace

std::uint8_t* week_period_entry(std::uint8_t table, std::uint8_t day, std::uint8_t period) {
    if (table < 1 || table > last_table || day >= week_days || period < 1 || period > week_periods) return nullptr;
    // The table number is not reduced by one, the period is. Table 2, day 3, period 4 is at 448 +
    // 96 + 24 = 568.
    return sys_p0096 + image_rec::sys_p0096 * table + day_bytes * day + period_bytes * (period - 1u);
}

PROG_SET_RESULT prog_set_h103(T_TERM_REC* rec) {
    const std::uint8_t table = read_table(rec, 0);
    const std::uint8_t day = fld_get_u8(rec, at(7), 1, 0, all_days);
    const std::uint8_t period = fld_get_u8(rec, at(9), 1, 0, week_periods);
    if (table == invalid8 || day == invalid8 || period == invalid8) return prog_invalid;

    // The blank at 13 tells the clear form from a start time such as 0000, which has a digit
    // there.
    if (char_at(rec, 11) == '0' && char_at(rec, 12) == '0' && char_at(rec, 13) == ' ') {
        each_selected(table, day, period, [](std::uint8_t* e) {
            e[start_minute_at] = e[start_hour_at] = e[end_minute_at] = e[end_hour_at] = 0;
            // Sets bits 1-0 only. The clear form does not compare what it wrote and answers
            // prog_ok.
            bf_set_10(1, e + kind_at);
        });
        return prog_ok;
    }
    // A time may go to all tables or all days at once, but it has to name one period.
    if (period == all_periods) return prog_invalid;

    const Time start = read_time(rec, 11);
    const Time end = read_time(rec, 16);
    const std::uint8_t kind = fld_get_u8(rec, at(21), 1, 1, 2);
    // valid() must come before times_ok, which computes with the digits.
    if (!start.valid() || !end.valid() || kind == invalid8 || !times_ok(start, end)) return prog_invalid;

    bool equal = true;
    each_selected(table, day, period, [&](std::uint8_t* e) {
        put_bcd(e + start_minute_at, start.minute_tens, start.minute_units);
        put_bcd(e + start_hour_at, start.hour_tens, start.hour_units);
        put_bcd(e + end_minute_at, end.minute_tens, end.minute_units);
        put_bcd(e + end_hour_at, end.hour_tens, end.hour_units);
        bf_set_10(kind, e + kind_at);
        // The comparison runs for each entry; one mismatch spoils the result but the other
        // selected entries are still written.
        if (!bcd_is(e + start_minute_at, start.minute_tens, start.minute_units) ||
            !bcd_is(e + start_hour_at, start.hour_tens, start.hour_units) ||
            !bcd_is(e + end_minute_at, end.minute_tens, end.minute_units) ||
            !bcd_is(e + end_hour_at, end.hour_tens, end.hour_units) || bf_get_10(e + kind_at) != kind)
            equal = false;
    });
    return equal ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h103(T_TERM_REC* rec) {
    const std::uint8_t table = read_table(rec, 1);
    // Day 7 (all days) and period 0 are refused here, so the address below lies inside the table
    // and is not null.
    const std::uint8_t day = fld_get_u8(rec, at(7), 1, 0, week_days - 1);
    const std::uint8_t period = fld_get_u8(rec, at(9), 1, 1, week_periods);
    if (table == invalid8 || day == invalid8 || period == invalid8) return prog_invalid;
    const std::uint8_t* e = week_period_entry(table, day, period);
    const auto nibbles = [rec](std::uint8_t b) {
        prog_line_put(rec, hex_digit_char(bf_get_hi4(&b)));
        prog_line_put(rec, hex_digit_char(bf_get_lo4(&b)));
    };
    // Minutes are stored before hours, but the line shows HHMM, hence the swapped order.
    nibbles(e[start_hour_at]);
    nibbles(e[start_minute_at]);
    prog_line_put(rec, ',');
    nibbles(e[end_hour_at]);
    nibbles(e[end_minute_at]);
    prog_line_put(rec, ',');
    prog_line_put(rec, hex_digit_char(bf_get_10(e + kind_at)));
    return prog_ok;
}
