/*
 * Stores and reads back small system settings, such as dates, ports, dial numbers and flag bits,
 * kept as raw bytes in the image tables. Where a slot has variants, its prog_ entry point passes
 * the record being dispatched to a sysval_ twin, which picks table, offsets and limits by variant.
 * A set handler checks the fields of the terminal's line before it writes, and in many cases reads
 * the bytes back for its result. A get handler writes the value to the same line. Several slots
 * share blocks such as sys_h002 and sys_opt_b, so an offset changed in one slot can run into
 * another's bytes.
 */
#include "engine/handlers/system_values.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/empty.h"
#include "engine/handlers/option_bytes.h"
#include "engine/hooks.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"
#include "platform/settings.h"

namespace {

// The refusal mark of read_u8. The fields read that way here end at 99 or lower, so 255 cannot be
// a real value. A field that may hold 255 has to go through read_u16 instead.
constexpr std::uint8_t bad = 255;
constexpr std::uint16_t bad16 = 65535;

// Position of a field: its place in a line with a three-digit programme
// number, plus the shift of a four-digit one.
using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;
using line_helpers::verdict;

bool digit_at(const T_TERM_REC* rec, std::uint8_t pos) {
    const char c = char_at(rec, pos);
    return c >= '0' && c <= '9';
}
// Positions are passed on unshifted here; at() is applied only where a fld_ or field_ function is
// called. Applying it in both places would shift a four-digit programme's fields twice.
bool digits_at(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n) {
    for (std::uint8_t k = 0; k < n; ++k)
        if (!digit_at(rec, static_cast<std::uint8_t>(pos + k))) return false;
    return true;
}
// n digits as a 16-bit number (a field of three digits may exceed 255); 65535
// when a character is not a digit or the number is outside min..max.
std::uint16_t read_u16(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint16_t min,
                       std::uint16_t max) {
    // The characters are checked first, so a blank or letter is refused whatever fld_get_u16 would
    // make of it.
    return digits_at(rec, pos, n) ? fld_get_u16(rec, at(pos), n, min, max) : bad16;
}
// The length of the value field at pos (field_digit_len).
std::uint8_t value_len(const T_TERM_REC* rec, std::uint8_t pos) { return field_digit_len(rec, at(pos)); }
// The number 0: the single character '0' followed by a blank.
bool number_zero(const T_TERM_REC* rec, std::uint8_t pos) {
    // The blank matters: "0" is the number 0, while "012" is a dial number that begins with 0 and
    // must not be taken for a clear.
    return char_at(rec, pos) == '0' && char_at(rec, static_cast<std::uint8_t>(pos + 1)) == ' ';
}
// Exactly n characters, every one '0'.
bool zeros(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n) {
    // The length has to match as well, so "0000" is not five zeros. Programmes that accept
    // four-digit numbers rely on this to tell the number 0000 from the clear request 00000.
    return value_len(rec, pos) == n && fld_is_nonzero(rec, at(pos), n) == 0;
}

void put_char(T_TERM_REC* rec, char c) { prog_line_put(rec, c); }
void put_digits(T_TERM_REC* rec, std::uint16_t value, std::uint8_t n) { fld_put_num(rec, value, n, 10); }


bool all_zero(const std::uint8_t* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        if (p[k] != 0) return false;
    return true;
}
// Clears n bytes and gives the result of reading them back, for handlers that report whether the
// clear took effect.
PROG_SET_RESULT clear_verify(std::uint8_t* p, std::size_t n) {
    std::memset(p, 0, n);
    return verdict(all_zero(p, n));
}

// Bytes of a dial number of n digits.
constexpr std::size_t dial_bytes(std::uint8_t n) { return (n + 1u) / 2u; }

// Stores a dial number of n digits at pos and compares it back.
PROG_SET_RESULT store_dialnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf) {
    fld_get_dialnum(rec, n, at(pos), buf);
    // The comparison's result is returned as the programme's result, so handlers can return this
    // call directly. The bytes stay written even when the comparison fails.
    return fld_cmp_dialnum(rec, n, at(pos), buf);
}

// ---- slot 50: four tables of value pairs, entries 1..300 ----
constexpr std::uint16_t h050_entries = 300;
constexpr std::uint16_t h050_entries_b = 200;  // entries 1..200 in sys_h050_b
// Three first values followed by three second values, one byte each.
constexpr std::size_t h050_entry = 6;
constexpr std::size_t h050_table_b = h050_entry * h050_entries_b;
// The tables are split over two blocks: entries 1..200 take 1200 bytes per table in sys_h050_b,
// and entries 201..300 take 600 bytes per table in sys_h050.
constexpr std::size_t h050_table = h050_entry * (h050_entries - h050_entries_b);
constexpr std::uint8_t h050_tables = 4;
// Ties the layout to the image: 4 * 1200 and 4 * 600 bytes. Changing an entry count or size
// without the image stops the build.
static_assert(image_size::sys_h050_b == h050_tables * h050_table_b);
static_assert(image_size::sys_h050 == h050_tables * h050_table);

// Entries count from 1 and tables from 0. Table 1, entry 200 lies at 1200 + 6 * 199 = 2394 in
// sys_h050_b, and entry 201 of the same table at 600 in sys_h050. The caller must rule out entry
// 0, because the unsigned e - 1u would wrap.
std::uint8_t* h050_entry_of(std::uint8_t table, std::uint16_t e) {
    if (e <= h050_entries_b) return sys_h050_b + h050_table_b * table + h050_entry * (e - 1u);
    return sys_h050 + h050_table * table + h050_entry * (e - h050_entries_b - 1u);
}

// ---- slot 52 ----
struct DayTime {
    // A null day marks a variant without such fields. The handlers test only this pointer, so the
    // three have to be set together.
    std::uint8_t* day = nullptr;
    std::uint8_t* hour = nullptr;
    std::uint8_t* minute = nullptr;
};
// The byte order differs between the two programmes: 9311 keeps minute, hour, day at rising
// offsets 22 to 24, while 9637 keeps day, hour, minute at 675 to 677.
DayTime h052_day_time(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {opt_at<24>(sys_h002), opt_at<23>(sys_h002), opt_at<22>(sys_h002)};      // 9311
    case 3: return {opt_at<675>(sys_opt_d), opt_at<676>(sys_opt_d), opt_at<677>(sys_opt_d)};  // 9637
    default: return {};
    }
}
constexpr std::uint8_t h052_date = 2;  // 0220

// Expects month 1..12 and day 1..31, which the caller has checked, and rules out only the days a
// month lacks. Leap years go by the two-digit year alone: 29 February passes for 24 and for 00,
// and fails for 23.
bool date_ok(std::uint8_t year, std::uint8_t month, std::uint8_t day) {
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) return false;
    if (month == 2 && (day >= 30 || (day == 29 && year % 4 != 0))) return false;
    return true;
}

// ---- slot 53: tables of numbers by variant ----
struct NumberTable {
    std::uint8_t* base = nullptr;  // null: no table for the variant
    // Distance in bytes from one entry to the next. It may be larger than the number itself, so
    // clearing goes by dial_bytes(digits) and leaves the rest of the record alone.
    std::size_t record = 0;
    std::uint8_t entry_digits = 2;
    // A minimum of 0 lets the set handler see entry 0, the request to clear the whole table. With
    // 1 that request is refused as out of range.
    std::uint8_t entry_min = 0;
    std::uint8_t entry_max = 0;
    std::uint8_t digits = 0;
    bool zero_first = false;  // the number may begin with '0'

    // Entries count from 1, so e must not be 0; the handlers deal with entry 0 before they call
    // this.
    std::uint8_t* entry(std::uint8_t e) const { return base + record * (e - 1u); }
    // The entry starts at position 4 and one separator follows it: two digits fill 4 and 5 and put
    // the number at 7, one digit puts it at 6.
    std::uint8_t number_pos() const { return entry_digits == 2 ? 7 : 6; }
};
// The columns are base, record size, digits of the entry field, lowest and highest entry, digits
// of the number, and whether it may begin with 0. The highest entry also bounds the whole-table
// clear, so it must not exceed the entries that the block holds.
NumberTable h053_table(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {sys_p141_c, image_rec::sys_p141_c, 2, 0, 32, 10, false};      // 141
    case 2: return {sys_h053_b, image_rec::sys_h053_b, 2, 0, 20, 16, true};
    case 3: return {sys_p141_b, image_rec::sys_p141_b, 2, 0, 32, 5, false};       // 162
    case 4: return {trunk_h083_c, image_rec::trunk_h083_c, 2, 0, 96, 4, true};
    case 5: return {sys_p141, 11, 2, 0, 99, 16, true};
    case 6: return {sys_p297, image_rec::sys_p297, 1, 1, 2, 3, false};            // 297
    default: return {};
    }
}
static_assert(image_count::sys_p141_c == 32 && image_rec::sys_p141_c == dial_bytes(10));
static_assert(image_count::sys_p141_b == 32 && image_rec::sys_p141_b == dial_bytes(5));
static_assert(image_count::sys_p297 == 2 && image_rec::sys_p297 == dial_bytes(3));
static_assert(image_count::sys_h053_b == 20 && image_rec::sys_h053_b == dial_bytes(16));
// Only a lower bound here, because the record may hold more than the number. Storing and clearing
// touch its first two bytes.
static_assert(image_count::trunk_h083_c == 96 && image_rec::trunk_h083_c >= dial_bytes(4));
static_assert(image_size::sys_p141 == 11 * 99);

// ---- slot 55: lists of port words ----
struct PortList {
    std::uint8_t* words = nullptr;  // null: no list for the variant
    std::uint8_t index_digits = 1;
    std::uint8_t index_min = 0;
    // Also the number of words in the list, which sets how many bytes a whole-list clear covers.
    std::uint8_t index_max = 0;
    // Turns the port field into a linear number, or port_none when it is refused; to_store then
    // turns that number into the index kept in the list.
    std::uint16_t (*reader)(const T_TERM_REC*, std::uint8_t) = nullptr;
    std::uint16_t (*to_store)(std::uint16_t) = nullptr;
    std::uint8_t port_pos() const { return index_digits == 2 ? 7 : 6; }
};
// The list of 335 fills bytes 36 to 51 of sys_opt_b. The two terminal words that programme 0007
// checks start right behind it at 52, so a longer list would overwrite them.
PortList h055_list(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {opt_at<36>(sys_opt_b), 1, 0, 8, fld_get_port_ext, port_index_map};    // 335
    case 5: return {opt_at<1224>(sys_opt_a), 2, 1, 16, fld_get_port_e, port_index_norm};  // 853
    default: return {};
    }
}
static_assert(36 + 2 * 8 <= image_size::sys_opt_b && 1224 + 2 * 16 <= image_size::sys_opt_a);

// ---- slot 57: six-digit numbers of entries 1..300 ----
constexpr std::uint16_t p9320_entries_b = 200;
constexpr std::uint8_t p9320_digits = 6;
static_assert(image_count::sys_p9320_b == p9320_entries_b && image_count::sys_p9320 == 100);
static_assert(image_rec::sys_p9320_b == dial_bytes(p9320_digits) && image_rec::sys_p9320 == dial_bytes(p9320_digits));
// Split like the tables of slot 50: entry 200 is the last in sys_p9320_b, and entry 201 is the
// first in sys_p9320. Entries count from 1.
std::uint8_t* p9320_entry(std::uint16_t e) {
    if (e <= p9320_entries_b) return sys_p9320_b + image_rec::sys_p9320_b * (e - 1u);
    return sys_p9320 + image_rec::sys_p9320 * (e - p9320_entries_b - 1u);
}

// ---- slot 58: two numbers per outside line in sys_h023 ----
constexpr std::size_t h361_at = 3196;
constexpr std::size_t h361_record = 12;
// Six bytes hold the 11 digits of one number, so a record is the number of sub-field 1 followed by
// that of sub-field 2.
constexpr std::size_t h361_half = 6;
constexpr std::uint8_t h361_lines = 96;
constexpr std::uint8_t h361_digits = 11;
static_assert(h361_at + h361_record * h361_lines <= image_size::sys_h023);
std::uint8_t* h361_record_of(std::uint8_t line) { return sys_h023 + h361_at + h361_record * (line - 1u); }

// ---- slot 61: programme 0007 ----
// The word for reset in half-width katakana, code page 932.
constexpr std::uint8_t reset_word[4] = {0xD8, 0xBE, 0xAF, 0xC4};
constexpr std::uint16_t reset_terminal = 645;
// The cast to unsigned is needed because char may be signed; bytes such as 0xD8 would then be
// negative and never equal the table's values.
bool reset_word_at(const T_TERM_REC* rec) {
    for (std::uint8_t k = 0; k < sizeof reset_word; ++k)
        if (static_cast<std::uint8_t>(char_at(rec, static_cast<std::uint8_t>(4 + k))) != reset_word[k]) return false;
    return true;
}

// ---- slot 62 (no programme) ----
constexpr std::size_t h083_number_at = 3;
constexpr std::uint8_t h083_digits = 10;
// The ten digits take five bytes, 3 to 7 of the record, so the record must be at least eight bytes
// long.
static_assert(image_rec::trunk_h083 >= h083_number_at + dial_bytes(h083_digits));
// Variant 3 uses bytes 0 to 7 and variant 1 bytes 8 and 9, so the two numbers sit side by side
// without overlapping.
static_assert(image_size::sys_h017 >= 10);
// A single '0' or 'B'.
bool clear_mark(const T_TERM_REC* rec) {
    const char c = char_at(rec, 4);
    return (c == '0' || c == 'B') && char_at(rec, 5) == ' ';
}

// ---- slot 63 ----
struct WordAndBits {
    std::uint8_t* word = nullptr;
    std::uint8_t* bits = nullptr;
};
// Word and bit byte lie apart in sys_h002, and the bytes between them belong partly to other
// programmes, such as the number of 9300 at 13 to 18.
WordAndBits h063_fields(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {opt_at<8>(sys_h002), opt_at<19>(sys_h002)};   // 9337
    case 2: return {opt_at<10>(sys_h002), opt_at<25>(sys_h002)};  // 9639
    default: return {};
    }
}
constexpr std::uint8_t h063_flag = 0x04;

// ---- slot 64 ----
constexpr std::uint8_t h064_digits = 4;
// Each number takes two bytes at its offset. Null means that the variant names no programme, and
// both handlers refuse it.
std::uint8_t* h064_number(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return opt_at<0>(sys_h064);  // 0000
    case 2: return opt_at<4>(sys_h064);  // 0083
    default: return nullptr;
    }
}

// ---- slot 65 ----
constexpr std::uint8_t p9300_digits = 11;
constexpr std::uint8_t p164_digits = 4;
constexpr std::uint8_t p163_digits = 5;
// Beginnings that programme 9300 refuses.
constexpr const char* p9300_refused[] = {"00", "0120", "070", "080", "090", "0990"};
// True when the whole prefix matches from pos on; what follows it does not matter.
bool begins_with(const T_TERM_REC* rec, std::uint8_t pos, const char* prefix) {
    for (std::uint8_t k = 0; prefix[k] != '\0'; ++k)
        if (char_at(rec, static_cast<std::uint8_t>(pos + k)) != prefix[k]) return false;
    return true;
}

// ---- slot 66 ----
constexpr std::uint32_t six_digits_max = 999999;
// Gives null for variants 1 and 2 as well, since those keep a 32-bit number and are handled before
// this is asked.
std::uint8_t* h066_byte(const T_PROG_REC& r) {
    switch (r.variant) {
    case 3: return opt_at<0>(sys_p0998);
    case 4: return opt_at<0>(sys_p0997);
    case 5: return opt_at<0>(sys_p0996);
    default: return nullptr;
    }
}

}  // namespace

// ---- slot 50: programmes 9321..9324 (table = variant - 1) ----
// Entry 1..300 and sub-field 1..3: the first value in byte sub - 1 and the
// second in byte sub + 2 of the entry. Entry, sub-field and values all 0
// clear the variant's table.

PROG_SET_RESULT sysval_set_h050(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant < 1 || r.variant > h050_tables) return prog_invalid;
    const std::uint8_t table = static_cast<std::uint8_t>(r.variant - 1);
    // The lower limits are 0 here, unlike in the get handler, so that the all-zero clear line can
    // be read at all.
    const std::uint16_t e = read_u16(rec, 4, 3, 0, h050_entries);
    const std::uint8_t sub = read_u8(rec, 8, 1, 0, 3);
    // Read as 16 bits because 255 is a valid value here and is also the refusal mark of read_u8.
    // The limit keeps the value within the one byte it is stored in.
    const std::uint16_t first = read_u16(rec, 10, 3, 0, 255);
    const std::uint16_t second = read_u16(rec, 14, 3, 0, 255);
    if (e == bad16 || sub == bad || first == bad16 || second == bad16) return prog_invalid;
    if (e == 0 && sub == 0 && first == 0 && second == 0) {
        // A table has a part in each block, so both must be cleared; the other three tables stay
        // as they are.
        std::memset(sys_h050_b + h050_table_b * table, 0, h050_table_b);
        std::memset(sys_h050 + h050_table * table, 0, h050_table);
        return prog_ok;
    }
    // Entry 0 or sub-field 0 is allowed only in the full clear line. Past this point both are at
    // least 1, which the address arithmetic below needs.
    if (e == 0 || sub == 0) return prog_invalid;
    std::uint8_t* p = h050_entry_of(table, e);
    // With sub-field 2 and the values 120 and 45, byte 1 of the entry becomes 120 and byte 4
    // becomes 45.
    p[sub - 1] = static_cast<std::uint8_t>(first);
    p[sub + 2] = static_cast<std::uint8_t>(second);
    return verdict(p[sub - 1] == first && p[sub + 2] == second);
}

PROG_SET_RESULT sysval_get_h050(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant < 1 || r.variant > h050_tables) return prog_invalid;
    // Entry 0 and sub-field 0 have nothing to show, so reading starts at 1.
    const std::uint16_t e = read_u16(rec, 4, 3, 1, h050_entries);
    const std::uint8_t sub = read_u8(rec, 8, 1, 1, 3);
    if (e == bad16 || sub == bad) return prog_invalid;
    const std::uint8_t* p = h050_entry_of(static_cast<std::uint8_t>(r.variant - 1), e);
    put_digits(rec, p[sub - 1], 3);
    put_char(rec, ',');
    put_digits(rec, p[sub + 2], 3);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h050(T_TERM_REC* rec) { return sysval_set_h050(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h050(T_TERM_REC* rec) { return sysval_get_h050(rec, prog_cur_rec()); }

// ---- slot 52: day and time 9311 (1), 9637 (3); the date 0220 (2) ----

PROG_SET_RESULT sysval_set_h052(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == h052_date) {
        const std::uint8_t year = read_u8(rec, 4, 2, 0, 99);
        const std::uint8_t month = read_u8(rec, 7, 2, 1, 12);
        const std::uint8_t day = read_u8(rec, 10, 2, 1, 31);
        // date_ok is asked last, since it relies on the ranges that the three reads have checked.
        if (year == bad || month == bad || day == bad || !date_ok(year, month, day)) return prog_invalid;
        static constexpr std::uint8_t places[3] = {4, 7, 10};
        // Year, month and day go to bytes 0, 1 and 2 of sys_p0220. All three are written before
        // any is compared, so a failed comparison leaves the new date in place.
        for (std::uint8_t k = 0; k < 3; ++k) fld_get_hexnum(rec, 2, at(places[k]), sys_p0220 + k);
        for (std::uint8_t k = 0; k < 3; ++k) {
            const std::uint8_t back = fld_cmp_hexnum(rec, 2, at(places[k]), sys_p0220 + k);
            // A comparison result other than 0 is a mismatch and is handed on unchanged as the
            // answer.
            if (back != 0) return back;
        }
        return prog_ok;
    }

    const DayTime t = h052_day_time(r);
    if (t.day == nullptr) return prog_invalid;
    // The day stops at 28, a day that every month has. Day 0 is the request to clear.
    const std::uint8_t day = read_u8(rec, 4, 2, 0, 28);
    if (day == bad) return prog_invalid;
    if (day == 0) {
        // Day 0 must stand alone. A line that still carries a time is refused, not half obeyed.
        if (char_at(rec, 7) != ' ') return prog_invalid;
        *t.day = *t.hour = *t.minute = 0;
        return verdict(*t.day == 0 && *t.hour == 0 && *t.minute == 0);
    }
    const std::uint8_t hour = read_u8(rec, 7, 2, 0, 23);
    const std::uint8_t minute = read_u8(rec, 10, 2, 0, 59);
    // Nothing is written before all three values are valid, so a refused line leaves the old day
    // and time complete.
    if (hour == bad || minute == bad) return prog_invalid;
    *t.day = day;
    *t.hour = hour;
    *t.minute = minute;
    return verdict(*t.day == day && *t.hour == hour && *t.minute == minute);
}

PROG_SET_RESULT sysval_get_h052(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == h052_date) {
        for (std::uint8_t k = 0; k < 3; ++k) {
            if (k != 0) put_char(rec, ',');
            fld_put_hexnum2(rec, 2, sys_p0220 + k);
        }
        return prog_ok;
    }
    const DayTime t = h052_day_time(r);
    if (t.day == nullptr) return prog_invalid;
    put_digits(rec, *t.day, 2);
    // A cleared setting is shown as 00 alone, the same form that the set handler accepts for
    // clearing.
    if (*t.day != 0) {
        put_char(rec, ',');
        put_digits(rec, *t.hour, 2);
        put_char(rec, ',');
        put_digits(rec, *t.minute, 2);
    }
    return prog_ok;
}

PROG_SET_RESULT prog_set_h052(T_TERM_REC* rec) { return sysval_set_h052(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h052(T_TERM_REC* rec) { return sysval_get_h052(rec, prog_cur_rec()); }

// ---- slot 53: numbers per entry 141 (1), 162 (3), 297 (6) ----
// The number 0 clears the entry, or with entry 0 the whole table.

PROG_SET_RESULT sysval_set_h053(T_TERM_REC* rec, const T_PROG_REC& r) {
    const NumberTable t = h053_table(r);
    if (t.base == nullptr) return prog_invalid;
    const std::uint8_t e = read_u8(rec, 4, t.entry_digits, t.entry_min, t.entry_max);
    if (e == bad) return prog_invalid;
    const std::uint8_t pos = t.number_pos();
    const std::size_t bytes = dial_bytes(t.digits);
    // Has to come before the leading-zero check below, which would otherwise refuse the clear
    // request in tables whose numbers may not begin with 0.
    if (number_zero(rec, pos)) {
        if (e == 0) {
            // Only the number's bytes are cleared. In variant 5, records are 11 bytes apart and
            // the 16 digits fill 8, so the last 3 bytes of each record keep their contents.
            for (std::uint8_t k = 1; k <= t.entry_max; ++k) std::memset(t.entry(k), 0, bytes);
        } else {
            std::memset(t.entry(e), 0, bytes);
        }
        return prog_ok;
    }
    // Entry 0 names the whole table and is good only for clearing; a number cannot be stored in
    // every entry at once.
    if (e == 0) return prog_invalid;
    if (!t.zero_first && char_at(rec, pos) == '0') return prog_invalid;
    return store_dialnum(rec, t.digits, pos, t.entry(e));
}

PROG_SET_RESULT sysval_get_h053(T_TERM_REC* rec, const T_PROG_REC& r) {
    const NumberTable t = h053_table(r);
    if (t.base == nullptr) return prog_invalid;
    // Starts at 1 whatever entry_min says, as entry 0 is not a stored entry.
    const std::uint8_t e = read_u8(rec, 4, t.entry_digits, 1, t.entry_max);
    if (e == bad) return prog_invalid;
    fld_put_dialnum(rec, t.digits, t.entry(e));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h053(T_TERM_REC* rec) { return sysval_set_h053(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h053(T_TERM_REC* rec) { return sysval_get_h053(rec, prog_cur_rec()); }

// ---- slot 54: programme 9314, a number 0..9999 ----

PROG_SET_RESULT prog_set_h054(T_TERM_REC* rec) {
    const std::uint16_t v = read_u16(rec, 4, 4, 0, 9999);
    if (v == bad16) return prog_invalid;
    // Bytes 6 and 7 of sys_h002, directly before the word of programme 9337 at 8.
    std::uint8_t* w = opt_at<6>(sys_h002);
    wr16(w, v);
    return verdict(rd16(w) == v);
}

PROG_SET_RESULT prog_get_h054(T_TERM_REC* rec) {
    put_digits(rec, rd16(opt_at<6>(sys_h002)), 4);
    return prog_ok;
}

// ---- slot 55: lists of ports 335 (1), 853 (5) ----
// The port's storage index per list entry; for 335, index 0 with port '000'
// clears the whole list.

PROG_SET_RESULT sysval_set_h055(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PortList l = h055_list(r);
    if (l.words == nullptr) return prog_invalid;
    const std::uint8_t index = read_u8(rec, 4, l.index_digits, l.index_min, l.index_max);
    const std::uint16_t linear = l.reader(rec, at(l.port_pos()));
    if (index == bad || linear == port_none) return prog_invalid;
    // Reached only for 335, since the index of 853 starts at 1. A port other than 000 with index 0
    // is refused, so a mistyped index cannot wipe the list.
    if (index == 0) {
        if (linear != 0) return prog_invalid;
        // Two bytes per word: 16 bytes for the eight ports of 335.
        return clear_verify(l.words, 2u * l.index_max);
    }
    const std::uint16_t port = l.to_store(linear);
    // The conversion can refuse a port that the reader accepted, so it is tested before anything
    // is written.
    if (port == port_none) return prog_invalid;
    // Index 3 of 335 gives 2 * 2 = 4, the word at bytes 40 and 41 of sys_opt_b.
    std::uint8_t* w = l.words + 2u * (index - 1u);
    wr16(w, port);
    return verdict(rd16(w) == port);
}

PROG_SET_RESULT sysval_get_h055(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PortList l = h055_list(r);
    if (l.words == nullptr) return prog_invalid;
    const std::uint8_t index = read_u8(rec, 4, l.index_digits, 1, l.index_max);
    if (index == bad) return prog_invalid;
    fld_put_port(rec, rd16(l.words + 2u * (index - 1u)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h055(T_TERM_REC* rec) { return sysval_set_h055(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h055(T_TERM_REC* rec) { return sysval_get_h055(rec, prog_cur_rec()); }

// ---- slot 56: programme 850 (variant 2), one port of the groups 1..4 ----
// The other variants that the slot once served name no word here: they
// answer 1.

PROG_SET_RESULT sysval_set_h056(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != 2) return prog_invalid;
    const std::uint16_t linear = fld_get_port_e(rec, at(4));
    // The reader's range is cut to 256 here, the highest linear number this programme accepts.
    if (linear == port_none || linear > 256) return prog_invalid;
    const std::uint16_t port = port_index_norm(linear);
    std::uint8_t* w = opt_at<6>(sys_opt_h);
    wr16(w, port);
    return verdict(rd16(w) == port);
}

PROG_SET_RESULT sysval_get_h056(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != 2) return prog_invalid;
    fld_put_port(rec, rd16(opt_at<6>(sys_opt_h)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h056(T_TERM_REC* rec) { return sysval_set_h056(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h056(T_TERM_REC* rec) { return sysval_get_h056(rec, prog_cur_rec()); }

// ---- slot 57: programme 9320, six-digit numbers of entries 1..300 ----

PROG_SET_RESULT prog_set_h057(T_TERM_REC* rec) {
    const std::uint16_t e = read_u16(rec, 4, 3, 0, 300);
    // A missing number is refused at once, so an unfinished line neither clears nor stores
    // anything.
    if (e == bad16 || char_at(rec, 8) == ' ') return prog_invalid;
    const bool zero = number_zero(rec, 8);
    if (e == 0) {
        // Entry 0 goes only with the number 0, and then both blocks are cleared.
        if (!zero) return prog_invalid;
        std::memset(sys_p9320_b, 0, image_size::sys_p9320_b);
        std::memset(sys_p9320, 0, image_size::sys_p9320);
        return prog_ok;
    }
    std::uint8_t* p = p9320_entry(e);
    if (zero) return clear_verify(p, dial_bytes(p9320_digits));
    return store_dialnum(rec, p9320_digits, 8, p);
}

PROG_SET_RESULT prog_get_h057(T_TERM_REC* rec) {
    const std::uint16_t e = read_u16(rec, 4, 3, 1, 300);
    if (e == bad16) return prog_invalid;
    const std::uint8_t* p = p9320_entry(e);
    // A first byte of 0 counts as an empty entry: nothing is written to the line, and the answer
    // is still prog_ok.
    if (p[0] != 0) fld_put_dialnum(rec, p9320_digits, p);
    return prog_ok;
}

// ---- slot 58: programme 361, two numbers per line ----
// Five zeros clear: sub-field 1 the whole record (line 0: every record),
// sub-field 2 its own half. Sub-field 2 takes a number only while sub-field 1
// holds one.

PROG_SET_RESULT prog_set_h058(T_TERM_REC* rec) {
    const std::uint8_t line = read_u8(rec, 4, 2, 0, h361_lines);
    const std::uint8_t sub = read_u8(rec, 7, 1, 1, 2);
    if (line == bad || sub == bad) return prog_invalid;
    if (zeros(rec, 9, 5)) {
        if (line == 0) {
            // Clearing every line is offered only through sub-field 1, which empties both halves.
            if (sub == 2) return prog_invalid;
            std::memset(sys_h023 + h361_at, 0, h361_record * h361_lines);
        } else if (sub == 1) {
            // Both halves go together; clearing only the first would leave a second number without
            // the first one it depends on.
            std::memset(h361_record_of(line), 0, h361_record);
        } else {
            std::memset(h361_record_of(line) + h361_half, 0, h361_half);
        }
        return prog_ok;
    }
    if (line == 0) return prog_invalid;
    std::uint8_t* record = h361_record_of(line);
    // A first byte of 0 means that sub-field 1 is empty, so numbers have to be entered in the
    // order 1, then 2.
    if (sub == 2 && record[0] == 0) return prog_invalid;
    return store_dialnum(rec, h361_digits, 9, record + h361_half * (sub - 1u));
}

PROG_SET_RESULT prog_get_h058(T_TERM_REC* rec) {
    const std::uint8_t line = read_u8(rec, 4, 2, 1, h361_lines);
    const std::uint8_t sub = read_u8(rec, 7, 1, 1, 2);
    if (line == bad || sub == bad) return prog_invalid;
    fld_put_dialnum(rec, h361_digits, h361_record_of(line) + h361_half * (sub - 1u));
    return prog_ok;
}

// ---- slot 61: programme 0007, the system clear (variant 0) ----
// Only the two terminals named in sys_opt_b may clear; the line carries the
// word of the question asked (clear or reset) and the answer. Reset itself
// is carried out by the data store; terminal 645 may ask for it too.

PROG_SET_RESULT sysval_set_h061(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Other variants are answered with prog_ok and change nothing.
    if (r.variant != 0) return prog_ok;
    const std::uint16_t terminal = rd16(chan_row() + chan_key_terminal);
    const bool allowed = terminal == rd16(opt_at<52>(sys_opt_b)) || terminal == rd16(opt_at<54>(sys_opt_b));
    // The condition reads as (terminal 645 and the reset word) ? ok : invalid. So this terminal
    // can ask for a reset but gets no further, to the clear below.
    if (!allowed) return terminal == reset_terminal && reset_word_at(rec) ? prog_ok : prog_invalid;
    // Must come before the answer is looked at; otherwise a reset line with 1 at position 16 would
    // also run the clear below.
    if (reset_word_at(rec)) return prog_ok;
    // Any answer other than 1 leaves everything as it is and still returns prog_ok.
    if (char_at(rec, 16) == '1') {
        std::memset(sys_p0007, 255, 3);
        sys_p0007[3] = 0;
        term_tables_clear();
    }
    return prog_ok;
}
static_assert(image_size::sys_p0007 == 4);

PROG_SET_RESULT prog_set_h061(T_TERM_REC* rec) { return sysval_set_h061(rec, prog_cur_rec()); }

// ---- slot 62 (no programme) ----
// Variant 1: up to 4 digits in bytes 8-9 of sys_h017 (five zeros clear);
// variant 2: 9 or 10 digits in bytes 3-7 of the trunk_h083 record extra1;
// variant 3: up to 16 digits in bytes 0-7 of sys_h017. A single '0' or 'B'
// clears the numbers of variants 2 and 3.

PROG_SET_RESULT sysval_set_h062(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t len = value_len(rec, 4);
    switch (r.variant) {
    case 1: {
        std::uint8_t* p = opt_at<8>(sys_h017);
        // Four zeros are a number like any other and are stored; only five zeros clear. They are
        // tested first because the length check would refuse them.
        if (zeros(rec, 4, 5)) {
            std::memset(p, 0, 2);
            return prog_ok;
        }
        if (len < 1 || len > 4) return prog_invalid;
        return store_dialnum(rec, 4, 4, p);
    }
    case 2: {
        // The record number comes from the programme record, not from the line, and counts from 0,
        // unlike the entries that users type.
        if (r.extra1 >= image_count::trunk_h083) return prog_invalid;
        std::uint8_t* p = trunk_h083 + image_rec::trunk_h083 * r.extra1 + h083_number_at;
        if (clear_mark(rec)) {
            std::memset(p, 0, dial_bytes(h083_digits));
            return prog_ok;
        }
        if (len != 9 && len != 10) return prog_invalid;
        return store_dialnum(rec, h083_digits, 4, p);
    }
    case 3: {
        std::uint8_t* p = opt_at<0>(sys_h017);
        // Must precede the length check: a single 0 has a length that passes here and would be
        // stored as a number.
        if (clear_mark(rec)) {
            std::memset(p, 0, 8);
            return prog_ok;
        }
        if (len < 1 || len > 16) return prog_invalid;
        return store_dialnum(rec, 16, 4, p);
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT sysval_get_h062(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1:
        // As in slot 57, a first byte of 0 means that no number is set, and the line stays without
        // one. Variant 2 has no case here, so its number can be set but not read.
        if (sys_h017[8] != 0) fld_put_dialnum(rec, 4, opt_at<8>(sys_h017));
        return prog_ok;
    case 3:
        if (sys_h017[0] != 0) fld_put_dialnum(rec, 16, opt_at<0>(sys_h017));
        return prog_ok;
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h062(T_TERM_REC* rec) { return sysval_set_h062(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h062(T_TERM_REC* rec) { return sysval_get_h062(rec, prog_cur_rec()); }

// ---- slot 63: programmes 9337 (1) and 9639 (2) ----
// A word 1..999, a flag in bit 2 and a selector in bits 1-0 of another byte;
// the value 0 alone clears all three.

PROG_SET_RESULT sysval_set_h063(T_TERM_REC* rec, const T_PROG_REC& r) {
    const WordAndBits f = h063_fields(r);
    if (f.word == nullptr) return prog_invalid;
    const std::uint16_t v = read_u16(rec, 4, 3, 0, 999);
    if (v == bad16) return prog_invalid;
    // The value is read as three digits, so the clear line is 000 followed by a blank. The mask
    // 0xF8 below drops the flag and selector and keeps the upper five bits.
    if (v == 0 && char_at(rec, 8) == ' ') {
        wr16(f.word, 0);
        *f.bits &= 0xF8;
        return verdict(rd16(f.word) == 0 && (*f.bits & 0x07) == 0);
    }
    const std::uint8_t flag = read_u8(rec, 8, 1, 0, 1);
    const std::uint8_t selector = read_u8(rec, 10, 1, 0, 2);
    // 0 together with a flag or selector is refused, so a stored word of 0 comes only from the
    // clear form.
    if (v == 0 || flag == bad || selector == bad) return prog_invalid;
    wr16(f.word, v);
    *f.bits = static_cast<std::uint8_t>(flag == 1 ? (*f.bits | h063_flag) : (*f.bits & ~h063_flag));
    // Flag and selector share the byte with other bits, so each is changed on its own and the rest
    // are kept.
    bf_set_10(selector, f.bits);
    return verdict(rd16(f.word) == v && ((*f.bits & h063_flag) != 0) == (flag == 1) && bf_get_10(f.bits) == selector);
}

PROG_SET_RESULT sysval_get_h063(T_TERM_REC* rec, const T_PROG_REC& r) {
    const WordAndBits f = h063_fields(r);
    if (f.word == nullptr) return prog_invalid;
    put_digits(rec, rd16(f.word), 3);
    put_char(rec, ',');
    put_char(rec, (*f.bits & h063_flag) != 0 ? '1' : '0');
    put_char(rec, ',');
    put_digits(rec, bf_get_10(f.bits), 1);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h063(T_TERM_REC* rec) { return sysval_set_h063(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h063(T_TERM_REC* rec) { return sysval_get_h063(rec, prog_cur_rec()); }

// ---- slot 64: programmes 0000 (1) and 0083 (2), four digits or "00" ----

PROG_SET_RESULT sysval_set_h064(T_TERM_REC* rec, const T_PROG_REC& r) {
    std::uint8_t* p = h064_number(r);
    if (p == nullptr) return prog_invalid;
    const std::uint8_t len = value_len(rec, 4);
    // Two zeros clear, but four zeros pass the length check below and are stored as a number.
    if (len == 2 && zeros(rec, 4, 2)) {
        std::memset(p, 0, 2);
        return verdict(all_zero(p, 2));
    }
    if (len != h064_digits) return prog_invalid;
    return store_dialnum(rec, h064_digits, 4, p);
}

PROG_SET_RESULT sysval_get_h064(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t* p = h064_number(r);
    if (p == nullptr) return prog_invalid;
    // Both bytes are tested, so a number such as 0012 is still shown when only one of them is 0.
    if (!all_zero(p, 2)) fld_put_dialnum(rec, h064_digits, p);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h064(T_TERM_REC* rec) { return sysval_set_h064(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h064(T_TERM_REC* rec) { return sysval_get_h064(rec, prog_cur_rec()); }

// ---- slot 65: programmes 9300 (1), 164 (2), 163 (3) ----

PROG_SET_RESULT sysval_set_h065(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: {
        // The number has to begin with 0 and must not begin with a refused prefix: 03 passes,
        // while 0120 is turned away. The checks come before the store, so a refused number leaves
        // the old one untouched.
        if (char_at(rec, 4) != '0') return prog_invalid;
        for (const char* prefix : p9300_refused)
            if (begins_with(rec, 4, prefix)) return prog_invalid;
        const PROG_SET_RESULT back = store_dialnum(rec, p9300_digits, 4, opt_at<13>(sys_h002));
        // The two bits are set only once the number has been stored and compared equal; the other
        // bits of both bytes are kept.
        if (back == prog_ok) {
            *opt_at<5>(sys_h053) |= 0x01;
            *opt_at<32>(sys_b0_607) |= 0x01;
        }
        return back;
    }
    case 2: {
        const std::uint8_t len = value_len(rec, 4);
        // One to four digits are stored, zeros included, so 0000 is a number here and clearing
        // takes five zeros.
        if (len >= 1 && len < 5) return store_dialnum(rec, p164_digits, 4, opt_at<0>(sys_p163));
        if (!zeros(rec, 4, 5)) return prog_invalid;
        std::memset(sys_p163, 0, dial_bytes(p164_digits));
        return prog_ok;
    }
    case 3: {
        std::uint8_t* p = opt_at<41>(sys_opt_a);
        // Tested before the leading-zero refusal on the way to the store, which would otherwise
        // reject the clear request as well.
        if (number_zero(rec, 4)) {
            std::memset(p, 0, dial_bytes(p163_digits));
            return prog_ok;
        }
        if (char_at(rec, 4) == '0') return prog_invalid;
        return store_dialnum(rec, p163_digits, 4, p);
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT sysval_get_h065(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: fld_put_dialnum(rec, p9300_digits, opt_at<13>(sys_h002)); return prog_ok;
    case 2: fld_put_dialnum(rec, p164_digits, opt_at<0>(sys_p163)); return prog_ok;
    case 3: fld_put_dialnum(rec, p163_digits, opt_at<41>(sys_opt_a)); return prog_ok;
    default: return prog_invalid;
    }
}
// The 11 digits take bytes 13 to 18 of sys_h002; byte 19 right behind them holds the flag and
// selector of 9337.
static_assert(13 + dial_bytes(p9300_digits) <= image_size::sys_h002);
static_assert(image_size::sys_p163 == dial_bytes(p164_digits));

PROG_SET_RESULT prog_set_h065(T_TERM_REC* rec) { return sysval_set_h065(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h065(T_TERM_REC* rec) { return sysval_get_h065(rec, prog_cur_rec()); }

// ---- slot 66: 9336 (1), 0999 (2), 0998 (3), 0997 (4), 0996 (5) ----

std::optional<std::uint32_t> reset_acceptance_value() {
    // The setting counts only when it is exactly six digits; any other text, the empty one
    // included, gives no value. Leading zeros must be written out: 004210 gives 4210, but 4210 is
    // refused for its length.
    const std::string v = setting(settings_key::kEngine, settings_key::kResetAcceptance);
    if (v.size() != 6) return std::nullopt;
    std::uint32_t n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return n;
}

PROG_SET_RESULT sysval_set_h066(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1:
    case 2: {
        // 9336 takes each character's low four bits as its digit; 0999 takes
        // digits only, and of the values other than 0 only the acceptance value.
        const std::uint32_t v = (r.variant == 2 && !digits_at(rec, 4, 6))
                                    ? 0xFFFFFFFFu
                                    : fld_get_u32(rec, at(4), 6, 0, six_digits_max);
        // The refusal mark lies far above 999999, so it cannot be mistaken for an entered number.
        if (v == 0xFFFFFFFFu) return prog_invalid;
        // An absent acceptance value is unequal to every number, so without a usable setting 0999
        // accepts only 0.
        if (r.variant == 2 && v != 0 && reset_acceptance_value() != v) return prog_invalid;
        std::uint8_t* w = r.variant == 1 ? opt_at<0>(sys_h002) : opt_at<0>(sys_h066);
        wr32(w, v);
        return verdict(rd32(w) == v);
    }
    default: {
        std::uint8_t* b = h066_byte(r);
        const std::uint8_t v = read_u8(rec, 4, 1, 0, 1);
        // Checked before the write below, because variants without a byte of their own arrive here
        // with a null pointer.
        if (b == nullptr || v == bad) return prog_invalid;
        *b = v;
        // Called only when 0998 is switched on, after the byte has been stored.
        if (r.variant == 3 && v == 1) hook_nop_06();
        return verdict(*b == v);
    }
    }
}

PROG_SET_RESULT sysval_get_h066(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: fld_put_num32(rec, rd32(opt_at<0>(sys_h002)), 6, 10); return prog_ok;
    case 2: fld_put_num32(rec, rd32(opt_at<0>(sys_h066)), 6, 10); return prog_ok;
    default: {
        const std::uint8_t* b = h066_byte(r);
        if (b == nullptr) return prog_invalid;
        put_digits(rec, *b, 1);
        return prog_ok;
    }
    }
}

PROG_SET_RESULT prog_set_h066(T_TERM_REC* rec) { return sysval_set_h066(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h066(T_TERM_REC* rec) { return sysval_get_h066(rec, prog_cur_rec()); }

// ---- slot 67: programme 0208, whether a port's terminal is free ----

PROG_SET_RESULT prog_get_h067(T_TERM_REC* rec) {
    const std::uint16_t port = port_index_norm(fld_get_port_std(rec, at(4)));
    // Port numbers are checked before the lookup, and a port without a terminal record is refused
    // instead of being reported as busy.
    const T_TERM_REC* t = port == port_none ? nullptr : term_rec_of(port);
    if (t == nullptr) return prog_invalid;
    // Nothing is read from the option tables here: the answer is 1 when the terminal's type is 0
    // and the top two bits of term_flags are clear, and 0 otherwise.
    put_char(rec, term_type_of(t) == 0 && (t->term_flags & 0xC0) == 0 ? '1' : '0');
    return prog_ok;
}
