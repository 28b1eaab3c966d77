/*
 * Carries out programme lines that store or show system items. A handler finds its target from the
 * address in the line, the variant of the programme record, or both; a set then writes the value
 * and reads it back, while a get puts the stored value on the line. For slots with variants the
 * prog_ handler passes prog_cur_rec() to a sysitem_ function, which does the work. Helpers signal
 * bad input with 255, 0 or a null pointer, which the handlers turn into prog_invalid. Several
 * bytes hold fields of more than one slot, such as the flag byte of a sys_opt_a record (24 and
 * 26), so a field's neighbours must survive its write.
 */
#include "engine/handlers/system_items.h"

#include <cstddef>
#include <cstring>

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/empty.h"
#include "engine/handlers/opt_a_records.h"
#include "engine/handlers/option_bytes.h"
#include "engine/hooks.h"
#include "engine/port_fields.h"
#include "engine/store_services.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// Marks an invalid field in the results of read_u8 and the other readers used here, so a field's
// upper limit must stay below 255.
constexpr std::uint8_t bad = 255;

// Position of a field: its place in a line with a three-digit programme
// number, plus the shift of a four-digit one.
using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;
using line_helpers::verdict;

void put_char(T_TERM_REC* rec, char c) { prog_line_put(rec, c); }
void put_digits(T_TERM_REC* rec, std::uint16_t value, std::uint8_t n) { fld_put_num(rec, value, n, 10); }
void put_hex(T_TERM_REC* rec, std::uint8_t v) { put_char(rec, hex_digit_char(v)); }


bool all_zero(const std::uint8_t* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        if (p[k] != 0) return false;
    return true;
}

// Sets or clears all bits of the mask together; the other bits keep their state, which matters
// where several fields share the byte.
void set_mask(std::uint8_t* b, std::uint8_t mask, bool on) {
    *b = static_cast<std::uint8_t>(on ? (*b | mask) : (*b & ~mask));
}

// ---- slot 20: ten characters per entry 0..9 ----
constexpr std::uint8_t h020_chars = 10;
static_assert(image_rec::sys_h020 == h020_chars && image_count::sys_h020 == 10);
// Null when place 4 does not hold an entry 0..9. Entries count from 0, so entry 9 starts at byte
// 90 of the 100-byte table.
std::uint8_t* h020_record(const T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 0, 9);
    return e == bad ? nullptr : sys_h020 + h020_chars * e;
}

// ---- slot 21: a nibble 0..10 ----
std::uint8_t* h021_byte(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return opt_at<17>(sys_opt_b);
    case 2: return opt_at<0>(sys_p181);  // 505
    case 3: return opt_at<4>(sys_p181);  // 507
    case 4: return opt_at<5>(sys_p181);  // 181
    case 5: return opt_at<50>(sys_opt_a);
    default: return nullptr;
    }
}
// One digit '1'..'9' gives 1..9 and '0' gives 10; the two digits "00" give 0.
std::uint8_t h021_value(const T_TERM_REC* rec) {
    const char first = char_at(rec, 4);
    // A blank right after the first character makes it a one-digit entry. As '0' comes back as 10,
    // a result of 0 can only mean no digit and cannot be mistaken for the 0 of "00".
    if (char_at(rec, 5) == ' ') {
        const std::uint8_t d = key_to_digit(first);
        return d == 0 ? bad : d;
    }
    // The blank at place 6 must close the pair: "00" passes, while "05" and "000" are refused.
    if (first == '0' && char_at(rec, 5) == '0' && char_at(rec, 6) == ' ') return 0;
    return bad;
}

// ---- slot 22: the numbers searched ----
constexpr std::uint8_t h022_max_chars = 4;
constexpr std::uint16_t h022_features = 1000;
constexpr std::uint16_t h022_virtual_first = 100;
constexpr std::uint16_t h022_virtual_last = 195;
// Keeps prog_get_h022 inside its tables: the virtual range ends at index 195, and the twelve bytes
// of sys_p0080 serve the key codes 1..12.
static_assert(image_count::ext_h044 == h022_features && image_count::sys_h044 > h022_virtual_last);
static_assert(image_count::port_ext_no == 640 && image_size::sys_p0080 == 12);
// Packs two keys into one byte, the first in the high nibble: codes 3 and 5 give 0x35. The
// searched tables are compared in this form, two bytes for four places.
std::uint8_t key_pair(char high, char low) {
    return static_cast<std::uint8_t>(key_digit_code(high) << 4 | key_digit_code(low));
}
bool holds(const std::uint8_t* p, std::uint8_t b0, std::uint8_t b1) { return p[0] == b0 && p[1] == b1; }

// ---- slot 23 ----
constexpr std::size_t h023_number_at = 6;
constexpr std::uint8_t h023_digits = 11;
constexpr std::size_t h023_number_bytes = 6;
// Eleven digits at two per byte need five and a half bytes, so six are kept.
static_assert(h023_number_at + h023_number_bytes <= image_size::sys_h023);

// ---- slot 24: one flag bit ----
constexpr std::uint8_t p0303_mask = 0x80;
constexpr std::size_t p0303_words_at = 190;  // entry e at byte 190 + 2e
constexpr std::uint8_t p0303_entries = 32;
// Entry numbers start at 1, which puts the first word at byte 192 and the last, entry 32, at 254
// and 255.
static_assert(p0303_words_at + 2u * p0303_entries + 2 <= image_size::sys_p0303);

// Where a flag lives and where its new value stands in the line. That place varies because the
// address ahead of it has one digit or two.
struct FlagBit {
    std::uint8_t* byte = nullptr;  // null: invalid address or variant
    std::uint8_t value_pos = 0;
};
// Serves both the set and the get; the bit itself stays in r.extra2. A well-formed address that
// leads to no record also ends in a null byte.
FlagBit h024_bit(const T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_a_rec_count);
        return {e == bad ? nullptr : opt_a_flags(e), 7};
    }
    // Variants 2 and 3 take bytes 0 and 1 of the same record. Byte 0 also carries the value of
    // slot 27 in bits 7-5.
    case 2:
    case 3: {
        const std::uint8_t e = read_u8(rec, 4, 1, 1, 3);
        if (e == bad) return {};
        return {sys_h024 + image_rec::sys_h024 * (e - 1u) + (r.variant - 2u), 6};
    }
    case 4: {
        // The target byte belongs to a terminal record, so a programme record with another mask is
        // refused before it can touch a different flag there.
        if (r.extra2 != p0303_mask) return {};
        const std::uint8_t e = read_u8(rec, 4, 2, 1, p0303_entries);
        if (e == bad) return {};
        // The word names a terminal; one outside 1..648 names no record.
        T_TERM_REC* t = term_rec_of(rd16(sys_p0303 + p0303_words_at + 2u * e));
        return {t == nullptr ? nullptr : &t->term_flags, 7};
    }
    default: return {};
    }
}

// ---- slot 25: three time windows per port ----
constexpr std::size_t p9297_ports = 256;
constexpr std::size_t p9297_flags_at = 12;
static_assert(image_count::sys_p9297 == p9297_ports && image_rec::sys_p9297 == 13);
static_assert(image_count::sys_p9297_b == 168 && image_rec::sys_p9297_b == 13);

// Ports run on across two tables: 1..256 in the first, 257..424 in the second, so port 257 is
// record 0 of sys_p9297_b. The port must be at least 1, since 0 would land outside the table.
std::uint8_t* p9297_record(std::uint16_t port) {
    if (port <= p9297_ports) return sys_p9297 + image_rec::sys_p9297 * (port - 1u);
    return sys_p9297_b + image_rec::sys_p9297_b * (port - p9297_ports - 1u);
}

// A time kept as separate digits, the form put_bcd takes; hour() and minute() join them for
// comparing.
struct Clock {
    std::uint8_t hour_tens, hour_units, minute_tens, minute_units;
    std::uint8_t hour() const { return static_cast<std::uint8_t>(hour_tens * 10 + hour_units); }
    std::uint8_t minute() const { return static_cast<std::uint8_t>(minute_tens * 10 + minute_units); }
};
// Four digits HHMM, each read alone with its own limit; valid false when one
// is out of range or the time is past 23:59.
struct ClockField {
    Clock c{};
    bool valid = false;
};
ClockField read_clock(const T_TERM_REC* rec, std::uint8_t pos) {
    ClockField f;
    f.c.hour_tens = read_u8(rec, pos, 1, 0, 2);
    f.c.hour_units = read_u8(rec, static_cast<std::uint8_t>(pos + 1), 1, 0, 9);
    f.c.minute_tens = read_u8(rec, static_cast<std::uint8_t>(pos + 2), 1, 0, 5);
    f.c.minute_units = read_u8(rec, static_cast<std::uint8_t>(pos + 3), 1, 0, 9);
    // The digits are tested first, because hour() on a 255 would give a meaningless number. The
    // tens limit of 2 still lets 24..29 through, which the hour test stops: 2359 passes, 2400 does
    // not.
    f.valid = f.c.hour_tens != bad && f.c.hour_units != bad && f.c.minute_tens != bad && f.c.minute_units != bad &&
              f.c.hour() <= 23;
    return f;
}

// The checked content of a SET line. Both ports are inclusive, and they are equal when the line
// names a single one.
struct Window {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    Clock start{}, end{};
    std::uint8_t flag1 = 0, flag2 = 0;
};
struct WindowPlaces {
    std::uint8_t start, end, flag1, flag2;
};
constexpr WindowPlaces single_places{9, 14, 19, 21};
// The second port at 8..10 pushes the '-' and all later fields on by three: start moves from 9 to
// 12, flag2 from 21 to 24.
constexpr WindowPlaces range_places{12, 17, 22, 24};

// A port of the line, 1..424; 0 for '000' or no port.
std::uint16_t h025_port(const T_TERM_REC* rec, std::uint8_t pos) {
    // The fld_ readers take the real place in the line, hence at(), while read_u8 and char_at are
    // given the unshifted one. Turning port_none into 0 leaves callers one value to test.
    const std::uint16_t p = fld_get_port_std(rec, at(pos));
    return p == port_none ? 0 : p;
}

// The port or ports and the window of a SET line; false when anything is invalid.
bool h025_read(const T_TERM_REC* rec, Window& w) {
    WindowPlaces places{};
    // The place of the '-' tells the two forms apart: at 8 one port stands before it, at 11 two.
    if (char_at(rec, 8) == '-') {
        w.first = w.last = h025_port(rec, 4);
        places = single_places;
    } else if (char_at(rec, 11) == '-') {
        w.first = h025_port(rec, 4);
        w.last = h025_port(rec, 8);
        places = range_places;
    } else {
        return false;
    }
    // A descending range is refused here, so the loop in sysitem_set_h025 runs at least once.
    if (w.first == 0 || w.last == 0 || w.first > w.last) return false;
    const ClockField start = read_clock(rec, places.start);
    const ClockField end = read_clock(rec, places.end);
    w.flag1 = read_u8(rec, places.flag1, 1, 0, 1);
    w.flag2 = read_u8(rec, places.flag2, 1, 0, 1);
    if (!start.valid || !end.valid || w.flag1 == bad || w.flag2 == bad) return false;
    w.start = start.c;
    w.end = end.c;
    if (w.start.hour() > w.end.hour()) return false;
    // Hours decide first, minutes only when the hours are equal. Equal times pass; 0830 to 0815
    // does not, and neither does 2200 to 0600, so a window cannot run past midnight.
    return !(w.start.hour() == w.end.hour() && w.start.minute() > w.end.minute());
}

// One byte per two-digit number, tens in the high nibble: 4 and 5 are stored as 0x45.
void put_bcd(std::uint8_t* b, std::uint8_t tens, std::uint8_t units) {
    bf_set_hi4(tens, b);
    bf_set_lo4(units, b);
}
bool bcd_is(const std::uint8_t* b, std::uint8_t tens, std::uint8_t units) {
    return bf_get_hi4(b) == tens && bf_get_lo4(b) == units;
}

// ---- slot 28: sub-fields of the sys_opt_a records ----
constexpr std::uint8_t opt_a_number_digits = 16;
constexpr std::uint8_t group_max = 48;

// ---- slot 29 ----
struct Nibble {
    std::uint8_t* byte = nullptr;
    bool high = false;
};
// Variant 4 is missing here because both handlers deal with it before they call this; unknown
// variants give a null byte.
Nibble h029_nibble(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {opt_at<6>(sys_opt_b), true};  // 115
    case 2: return {opt_at<0>(sys_p186), false};  // 186
    default: return {};
    }
}
constexpr std::uint8_t h029_v4 = 4;  // 9438: bits 2-0 of sys_h008_b byte 211

// ---- slot 34 ----
constexpr std::size_t h083_b_record = 11;
static_assert(image_size::trunk_h083_b == h083_b_record * 96);
constexpr std::size_t term_port_word_at = 10;
constexpr std::size_t m028_flags_at = 32;
// Groups index sys_m028 by their own number, without subtracting 1, so group 48 needs a 49th
// record.
static_assert(image_count::sys_m028 > group_max && image_rec::sys_m028 > m028_flags_at);
constexpr std::uint8_t flag_entries = 10;
static_assert(image_size::sys_flag_bytes == flag_entries);

// get_sys_flag_b serves entry 2 with n = 1 and entries 4..10 with n = entry - 2, so 4 gives 2 and
// 10 gives 8. Entry 3 interrupts that row with a source of its own. The caller limits entry to
// 1..10.
std::int8_t sys_flag(std::uint8_t entry) {
    switch (entry) {
    case 1: return get_sys_flag_a(entry);
    case 2: return get_sys_flag_b(1);
    case 3: return get_sys_flag_c(entry);
    default: return get_sys_flag_b(static_cast<std::uint8_t>(entry - 2));  // entries 4..10: n = 2..8
    }
}

}  // namespace

// ---- slot 20 (no programme): ten characters per entry ----

PROG_SET_RESULT prog_set_h020(T_TERM_REC* rec) {
    // Place 4 holds the entry and places 6..15 its ten characters, which are stored as they stand.
    std::uint8_t* p = h020_record(rec);
    if (p == nullptr) return prog_invalid;
    for (std::uint8_t k = 0; k < h020_chars; ++k)
        p[k] = static_cast<std::uint8_t>(char_at(rec, static_cast<std::uint8_t>(6 + k)));
    // Compared in a second pass once all ten are stored, so a character disturbed by a later write
    // shows up too. A mismatch leaves the new text in place.
    for (std::uint8_t k = 0; k < h020_chars; ++k)
        if (p[k] != static_cast<std::uint8_t>(char_at(rec, static_cast<std::uint8_t>(6 + k)))) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h020(T_TERM_REC* rec) {
    const std::uint8_t* p = h020_record(rec);
    if (p == nullptr) return prog_invalid;
    // The field has a fixed width and no end mark, so all ten bytes are put.
    for (std::uint8_t k = 0; k < h020_chars; ++k) put_char(rec, static_cast<char>(p[k]));
    return prog_ok;
}

// ---- slot 21: programmes 505, 507 and 181 ----

PROG_SET_RESULT sysitem_set_h021(T_TERM_REC* rec, const T_PROG_REC& r) {
    std::uint8_t* b = h021_byte(r);
    const std::uint8_t v = h021_value(rec);
    // Target and value are both settled before the write, so a refused line changes nothing.
    if (b == nullptr || v == bad) return prog_invalid;
    // Variant 5 takes only 0..3 and 10, thus the entries "00", '1', '2', '3' and '0'.
    if (r.variant == 5 && v >= 4 && v <= 9) return prog_invalid;
    bf_set_lo4(v, b);
    return verdict(bf_get_lo4(b) == v);
}

PROG_SET_RESULT sysitem_get_h021(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t* b = h021_byte(r);
    if (b == nullptr) return prog_invalid;
    const std::uint8_t v = bf_get_lo4(b);
    // Undoes h021_value: stored 0 shows as "00" and stored 10 as a single '0', so what is shown
    // can be entered again.
    if (v == 0) {
        put_char(rec, '0');
        put_char(rec, '0');
    } else {
        put_hex(rec, v == 10 ? 0 : v);
    }
    return prog_ok;
}

PROG_SET_RESULT prog_set_h021(T_TERM_REC* rec) { return sysitem_set_h021(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h021(T_TERM_REC* rec) { return sysitem_get_h021(rec, prog_cur_rec()); }

// ---- slot 22: programme 0206, the holder of a number ----
// The number's length must match its first digit's class (or be shorter
// where sys_opt_g allows); the first holder found is shown as a programme
// and its address, none as 999.

PROG_SET_RESULT prog_get_h022(T_TERM_REC* rec) {
    const std::uint8_t count = fld_count_dialchars(rec->prog_line + at(4), h022_max_chars);
    const std::uint8_t d = key_digit_code(char_at(rec, 4));
    if (d == 0) return prog_invalid;
    // The low two bits of the first digit's byte hold the length less one: 0 means one digit, 3
    // means four. The refusal of d = 0 must stay ahead of this, since d - 1 is the index.
    const std::uint8_t expected = static_cast<std::uint8_t>((sys_p0080[d - 1] & 0x03) + 1);
    const bool shorter_ok = (*opt_at<1>(sys_opt_g) & 0x01) != 0;
    if (shorter_ok ? count > expected : count != expected) return prog_invalid;

    // All four places are packed and compared, so a short number does not match a longer one that
    // merely begins with it.
    const std::uint8_t b0 = key_pair(char_at(rec, 4), char_at(rec, 5));
    const std::uint8_t b1 = key_pair(char_at(rec, 6), char_at(rec, 7));
    for (std::uint16_t e = 0; e < h022_features; ++e) {
        if (!holds(ext_h044 + 2u * e, b0, b1)) continue;
        put_digits(rec, 81, 4);
        put_char(rec, ',');
        put_digits(rec, e, 3);
        return prog_ok;
    }
    // Index 100 is shown as 1 and index 195 as 96.
    for (std::uint16_t e = h022_virtual_first; e <= h022_virtual_last; ++e) {
        if (!holds(sys_h044 + 2u * e, b0, b1)) continue;
        put_digits(rec, 82, 4);
        put_char(rec, ',');
        put_digits(rec, static_cast<std::uint16_t>(e - h022_virtual_first + 1), 3);
        return prog_ok;
    }
    // Record r belongs to port r + 1, which is put by fld_put_port and not as a plain count.
    for (std::uint16_t r = 0; r < image_count::port_ext_no; ++r) {
        if (!holds(port_ext_no + image_rec::port_ext_no * r, b0, b1)) continue;
        put_digits(rec, 82, 4);
        put_char(rec, ',');
        fld_put_port(rec, static_cast<std::uint16_t>(r + 1));
        return prog_ok;
    }
    // Finding no holder is a valid answer, so the result is still prog_ok.
    put_digits(rec, 999, 3);
    return prog_ok;
}

// ---- slot 23: programme 0086, a line or an 11-digit number ----

PROG_SET_RESULT prog_set_h023(T_TERM_REC* rec) {
    const std::uint8_t selector = read_u8(rec, 4, 1, 1, 2);
    if (selector == bad) return prog_invalid;
    std::uint8_t* number = sys_h023 + h023_number_at;
    std::uint8_t* line_byte = opt_at<0>(sys_p0086);
    if (selector == 1) {
        if (field_digit_len(rec, at(6)) != 2) return prog_invalid;
        const std::uint8_t line = fld_get_line2(rec, at(6), 0);
        if (line == bad) return prog_invalid;
        *line_byte = line;
        std::memset(number, 0, h023_number_bytes);
        // The verdict covers the cleared number too: leftovers there count as a failed write.
        return verdict(*line_byte == line && all_zero(number, h023_number_bytes));
    }
    fld_get_dialnum(rec, h023_digits, at(6), number);
    *line_byte = 0;
    // The compare judges the number alone. If it succeeds but the line byte did not clear, the
    // result still becomes prog_differs.
    const PROG_SET_RESULT r = fld_cmp_dialnum(rec, h023_digits, at(6), number);
    return *line_byte == 0 ? r : prog_differs;
}

// Shows the half that the selector names, whether or not it is the one set last.
PROG_SET_RESULT prog_get_h023(T_TERM_REC* rec) {
    const std::uint8_t selector = read_u8(rec, 4, 1, 1, 2);
    if (selector == bad) return prog_invalid;
    if (selector == 1) put_digits(rec, *opt_at<0>(sys_p0086), 2);
    else fld_put_dialnum(rec, h023_digits, sys_h023 + h023_number_at);
    return prog_ok;
}

// ---- slot 24: programmes 9261 (variant 1) and 0303 (4) ----
// The flag bit is extra2: in a numbered record of sys_opt_a, or in the flag
// byte of the terminal that sys_p0303 names for the entry.

PROG_SET_RESULT sysitem_set_h024(T_TERM_REC* rec, const T_PROG_REC& r) {
    // The target comes first because it also tells, through value_pos, where the new value stands.
    const FlagBit f = h024_bit(rec, r);
    if (f.byte == nullptr) return prog_invalid;
    const std::uint8_t v = read_u8(rec, f.value_pos, 1, 0, 1);
    if (v == bad) return prog_invalid;
    set_mask(f.byte, r.extra2, v == 1);
    // Both sides are reduced to on or off, so the compare works for whichever bit extra2 names.
    return verdict(((*f.byte & r.extra2) != 0) == (v == 1));
}

PROG_SET_RESULT sysitem_get_h024(T_TERM_REC* rec, const T_PROG_REC& r) {
    const FlagBit f = h024_bit(rec, r);
    if (f.byte == nullptr) return prog_invalid;
    put_char(rec, (*f.byte & r.extra2) != 0 ? '1' : '0');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h024(T_TERM_REC* rec) { return sysitem_set_h024(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h024(T_TERM_REC* rec) { return sysitem_get_h024(rec, prog_cur_rec()); }

// ---- slot 25: programmes 9297, 9298, 9299 (window = variant 0..2) ----
// Each window of a port: start and end as packed decimal minute and hour
// bytes at 4w..4w + 3, and two flags in bits 2w and 2w + 1 of byte 12. Over a
// range the ports are written in ascending order; the first that does not
// read back stops the range with 2.

PROG_SET_RESULT sysitem_set_h025(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Also keeps offsets and shifts inside the 13-byte record: window 2 ends at byte 11 and uses
    // bits 4 and 5 of byte 12.
    if (r.variant > 2) return prog_invalid;
    Window w;
    // The whole line is checked before the first write, so a bad time or flag changes no port of
    // the range.
    if (!h025_read(rec, w)) return prog_invalid;
    const unsigned at4 = 4u * r.variant;
    // Window 1, for example, uses bytes 4..7 and the bits 0x04 and 0x08 of byte 12.
    const std::uint8_t bit1 = static_cast<std::uint8_t>(1u << (2u * r.variant));
    const std::uint8_t bit2 = static_cast<std::uint8_t>(bit1 << 1);
    for (std::uint16_t port = w.first; port <= w.last; ++port) {
        std::uint8_t* p = p9297_record(port);
        std::uint8_t* flags = p + p9297_flags_at;
        set_mask(flags, bit1, w.flag1 == 1);
        set_mask(flags, bit2, w.flag2 == 1);
        // Minutes go ahead of hours in the record: 08:30 is stored as 0x30, then 0x08.
        put_bcd(p + at4, w.start.minute_tens, w.start.minute_units);
        put_bcd(p + at4 + 1, w.start.hour_tens, w.start.hour_units);
        put_bcd(p + at4 + 2, w.end.minute_tens, w.end.minute_units);
        put_bcd(p + at4 + 3, w.end.hour_tens, w.end.hour_units);
        const bool back = ((*flags & bit1) != 0) == (w.flag1 == 1) && ((*flags & bit2) != 0) == (w.flag2 == 1) &&
                          bcd_is(p + at4, w.start.minute_tens, w.start.minute_units) &&
                          bcd_is(p + at4 + 1, w.start.hour_tens, w.start.hour_units) &&
                          bcd_is(p + at4 + 2, w.end.minute_tens, w.end.minute_units) &&
                          bcd_is(p + at4 + 3, w.end.hour_tens, w.end.hour_units);
        // Ports already written keep the new window; nothing is rolled back.
        if (!back) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT sysitem_get_h025(T_TERM_REC* rec, const T_PROG_REC& r) {
    // A get shows one port, so only the form with '-' at place 8 is accepted, not a range.
    if (r.variant > 2 || char_at(rec, 8) != '-') return prog_invalid;
    const std::uint16_t port = h025_port(rec, 4);
    if (port == 0) return prog_invalid;
    const std::uint8_t* p = p9297_record(port) + 4u * r.variant;
    // Starts from the record again, as p has already moved on to the window. The shift brings the
    // window's two flags down to bits 0 and 1.
    const std::uint8_t flags = p9297_record(port)[p9297_flags_at] >> (2u * r.variant);
    // Hours before minutes, the reverse of the stored order: bytes 0x30 0x08 0x00 0x17 come out as
    // 0830,1700. The comma follows p because the start's minutes are put from there.
    for (const std::uint8_t* b : {p + 1, p, p + 3, p + 2}) {
        put_hex(rec, bf_get_hi4(b));
        put_hex(rec, bf_get_lo4(b));
        if (b == p) put_char(rec, ',');
    }
    put_char(rec, ',');
    put_char(rec, (flags & 0x01) != 0 ? '1' : '0');
    put_char(rec, ',');
    put_char(rec, (flags & 0x02) != 0 ? '1' : '0');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h025(T_TERM_REC* rec) { return sysitem_set_h025(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h025(T_TERM_REC* rec) { return sysitem_get_h025(rec, prog_cur_rec()); }

// ---- slot 26: programmes 9260 (1), 9262 (2), 9267 (3), 9265 (4) ----

PROG_SET_RESULT sysitem_set_h026(T_TERM_REC* rec, const T_PROG_REC& r) {
    // All variants share this layout: the record number at place 4 and the value at place 7. The
    // variant only picks the field inside the record.
    const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_a_rec_count);
    if (e == bad) return prog_invalid;
    switch (r.variant) {
    case 1: {
        const std::uint8_t v = read_u8(rec, 7, 1, 0, 4);
        if (v == bad) return prog_invalid;
        // Values 3 and 4 move the first record that holds them on: to 1, or
        // to 0 for the records 2..4.
        if (v == 3 || v == 4) {
            // The whole byte is compared and replaced. If record 5 holds 3 when 3 is entered, it
            // gets 1; record 3 would get 0. The hit may be the addressed entry itself, which
            // receives its value again after the loop.
            for (std::uint8_t k = 1; k <= opt_a_rec_count; ++k) {
                std::uint8_t* kind = opt_a_kind(k);
                if (*kind != v) continue;
                *kind = (k >= 2 && k <= 4) ? 0 : 1;
                break;
            }
        }
        std::uint8_t* b = opt_a_kind(e);
        bf_set_210(v, b);
        return verdict(bf_get_210(b) == v);
    }
    case 2: {
        // The limit of 20 fits into the five low bits; the upper three keep their content.
        const std::uint8_t v = read_u8(rec, 7, 2, 0, 20);
        if (v == bad) return prog_invalid;
        std::uint8_t* b = opt_a_count(e);
        *b = static_cast<std::uint8_t>((*b & 0xE0) | v);
        return verdict((*b & 0x1F) == v);
    }
    case 3:
    case 4: {
        const std::uint8_t v = read_u8(rec, 7, 1, 0, 3);
        if (v == bad) return prog_invalid;
        // Bits 5-4 for variant 3 and 7-6 for variant 4 lie in the byte that variant 1 of slot 24
        // also changes, so it must not be stored whole.
        std::uint8_t* b = opt_a_flags(e);
        if (r.variant == 3) bf_set_54(v, b);
        else bf_set_76(v, b);
        return verdict((r.variant == 3 ? bf_get_54(b) : bf_get_76(b)) == v);
    }
    default: return prog_invalid;
    }
}

// Uses the same accessors and bit positions as the set; a field moved in one has to move in the
// other.
PROG_SET_RESULT sysitem_get_h026(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_a_rec_count);
    if (e == bad) return prog_invalid;
    switch (r.variant) {
    case 1: put_hex(rec, bf_get_210(opt_a_kind(e))); break;
    case 2: put_digits(rec, *opt_a_count(e) & 0x1F, 2); break;
    case 3: put_hex(rec, bf_get_54(opt_a_flags(e))); break;
    case 4: put_hex(rec, bf_get_76(opt_a_flags(e))); break;
    default: return prog_invalid;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_set_h026(T_TERM_REC* rec) { return sysitem_set_h026(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h026(T_TERM_REC* rec) { return sysitem_get_h026(rec, prog_cur_rec()); }

// ---- slot 27 (no programme): bits 7-5 of byte 0 of a sys_h024 record ----

PROG_SET_RESULT prog_set_h027(T_TERM_REC* rec) {
    // Four records can be addressed here, but only 1..3 in slot 24. The write must spare bits 4-0,
    // because variant 2 of that slot uses the same byte.
    const std::uint8_t e = read_u8(rec, 4, 1, 1, 4);
    const std::uint8_t v = read_u8(rec, 6, 1, 0, 5);
    if (e == bad || v == bad) return prog_invalid;
    std::uint8_t* b = sys_h024 + image_rec::sys_h024 * (e - 1u);
    bf_set_765(v, b);
    return verdict(bf_get_765(b) == v);
}

PROG_SET_RESULT prog_get_h027(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 1, 4);
    if (e == bad) return prog_invalid;
    put_hex(rec, bf_get_765(sys_h024 + image_rec::sys_h024 * (e - 1u)));
    return prog_ok;
}

// ---- slot 28: programme 9263, the sub-fields of a sys_opt_a record ----
// Sub-fields 1..3 hold numbers of 16 dial digits ("000" clears); 4..6 a
// port, or a group 1..48 or 0 ("999") marked by bit 7 of the group byte.

PROG_SET_RESULT prog_set_h028(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_a_rec_count);
    const std::uint8_t sub = read_u8(rec, 7, 1, 1, 6);
    if (e == bad || sub == bad) return prog_invalid;
    // Sub-fields 1..3 return inside this block, so the code after it deals with 4..6 only.
    if (sub <= 3) {
        std::uint8_t* number = opt_a_number(e, sub);
        // Exactly three digits, all zero, mean clear; "00" or "0001" is stored as a number
        // instead.
        if (field_digit_len(rec, at(9)) == 3 && fld_is_nonzero(rec, at(9), 3) == 0) {
            std::memset(number, 0, opt_a_number_len);
            return verdict(all_zero(number, opt_a_number_len));
        }
        fld_get_dialnum(rec, opt_a_number_digits, at(9), number);
        return fld_cmp_dialnum(rec, opt_a_number_digits, at(9), number);
    }

    // A port or group takes exactly three characters: places 10 and 11 must be filled and 12
    // blank.
    if (char_at(rec, 10) == ' ' || char_at(rec, 11) == ' ' || char_at(rec, 12) != ' ') return prog_invalid;
    std::uint8_t* word = opt_a_port_word(e, sub);
    std::uint8_t* group = opt_a_group_byte(e, sub);
    // Either step may end in port_none: reading the line, or mapping the result to the port number
    // that is stored.
    const std::uint16_t linear = fld_get_port_ext(rec, at(9));
    const std::uint16_t port = linear == port_none ? port_none : port_index_map(linear);
    // Tried before the group, so digits that name a valid port are stored as a port. Clearing the
    // group byte removes the mark by which prog_get_h028 tells the two apart.
    if (port != port_none) {
        wr16(word, port);
        *group = 0;
        return verdict(rd16(word) == port && *group == 0);
    }
    std::uint8_t g = bad;
    if (count_digits(rec->prog_line + at(9), 3) == 3) {
        // "000" and "049" to "998" leave g invalid and are refused.
        const std::uint16_t n = fld_get_u16(rec, at(9), 3, 0, 999);
        if (n == 999) g = 0;
        else if (n >= 1 && n <= group_max) g = static_cast<std::uint8_t>(n);
    }
    if (g == bad) return prog_invalid;
    // Group 48 is stored as 0xB0 and group 0 as 0x80; the mark keeps the latter distinct from the
    // 0 of the port case.
    const std::uint8_t marked = static_cast<std::uint8_t>(opt_a_group_mark | g);
    *group = marked;
    wr16(word, 0);
    return verdict(*group == marked && rd16(word) == 0);
}

PROG_SET_RESULT prog_get_h028(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_a_rec_count);
    const std::uint8_t sub = read_u8(rec, 7, 1, 1, 6);
    if (e == bad || sub == bad) return prog_invalid;
    if (sub <= 3) {
        fld_put_dialnum(rec, opt_a_number_digits, opt_a_number(e, sub));
        return prog_ok;
    }
    const std::uint8_t g = *opt_a_group_byte(e, sub);
    if ((g & opt_a_group_mark) == 0) {
        fld_put_port(rec, rd16(opt_a_port_word(e, sub)));
    } else {
        // Drops the mark; six bits are enough for 48. Group 0 shows as 999, the entry that set it.
        const std::uint8_t n = g & 0x3F;
        put_digits(rec, n == 0 ? 999 : n, 3);
    }
    return prog_ok;
}

// ---- slot 29: programmes 115 (1), 186 (2), 9438 (4) ----

PROG_SET_RESULT sysitem_set_h029(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Here 1..6 go into three bits as they are, unlike the nibbles below.
    if (r.variant == h029_v4) {
        const std::uint8_t v = read_u8(rec, 4, 1, 1, 6);
        if (v == bad) return prog_invalid;
        std::uint8_t* b = opt_at<211>(sys_h008_b);
        bf_set_210(v, b);
        return verdict(bf_get_210(b) == v);
    }
    const Nibble n = h029_nibble(r);
    const std::uint8_t v = read_u8(rec, 4, 2, 1, 16);
    if (n.byte == nullptr || v == bad) return prog_invalid;
    // Stored less one, because 16 would not fit into a nibble: 1..16 become 0..15.
    const std::uint8_t stored = static_cast<std::uint8_t>(v - 1);
    if (n.high) bf_set_hi4(stored, n.byte);
    else bf_set_lo4(stored, n.byte);
    return verdict((n.high ? bf_get_hi4(n.byte) : bf_get_lo4(n.byte)) == stored);
}

PROG_SET_RESULT sysitem_get_h029(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == h029_v4) {
        put_digits(rec, bf_get_210(opt_at<211>(sys_h008_b)), 1);
        return prog_ok;
    }
    const Nibble n = h029_nibble(r);
    if (n.byte == nullptr) return prog_invalid;
    // Gives back the 1 that the set took off, so a nibble of 0 shows as 1.
    put_digits(rec, static_cast<std::uint16_t>((n.high ? bf_get_hi4(n.byte) : bf_get_lo4(n.byte)) + 1), 2);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h029(T_TERM_REC* rec) { return sysitem_set_h029(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h029(T_TERM_REC* rec) { return sysitem_get_h029(rec, prog_cur_rec()); }

// ---- slot 34: read-only displays 0209 (1), 0210 (2), 0215 (3), 0221 (4), 9485 (5) ----

PROG_SET_RESULT sysitem_get_h034(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: {
        const std::uint8_t line = fld_get_line2(rec, at(4), 1);
        if (line == bad) return prog_invalid;
        put_hex(rec, bf_get_lo4(trunk_h083_b + h083_b_record * (line - 1u)));
        return prog_ok;
    }
    case 2: {
        const std::uint8_t line = fld_get_line2(rec, at(4), 1);
        if (line == bad) return prog_invalid;
        // The line's port names a terminal; one outside 1..648 names no record.
        const T_TERM_REC* t = term_rec_of(rd16(line_port_no + 2u * (line - 1u)));
        if (t == nullptr) return prog_invalid;
        // The port shown is the word inside the terminal's record, not the line's port that led to
        // it.
        fld_put_port(rec, rd16(reinterpret_cast<const std::uint8_t*>(t) + term_port_word_at));
        return prog_ok;
    }
    case 3: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, group_max);
        if (e == bad) return prog_invalid;
        const std::uint8_t b = sys_m028[image_rec::sys_m028 * e + m028_flags_at];
        // Two values come from one byte: bit 6, then the number in bits 1-0. A byte of 0x42 shows
        // as 1,2.
        put_char(rec, (b & 0x40) != 0 ? '1' : '0');
        put_char(rec, ',');
        put_digits(rec, b & 0x03, 1);
        return prog_ok;
    }
    case 4: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, flag_entries);
        if (e == bad) return prog_invalid;
        put_digits(rec, static_cast<std::uint8_t>(sys_flag(e)), 1);
        return prog_ok;
    }
    case 5: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, 16);
        // The nibble holds an entry less one, so 0..15 stands for 1..16; the entry it names cannot
        // be shown.
        if (e == bad || e == bf_get_hi4(opt_at<5>(sys_opt_g)) + 1) return prog_invalid;
        // The display is the opposite of the hook's answer: true gives '0'.
        put_char(rec, hook_ret1_05(e) ? '0' : '1');
        return prog_ok;
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_get_h034(T_TERM_REC* rec) { return sysitem_get_h034(rec, prog_cur_rec()); }
