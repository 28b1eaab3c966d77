/*
 * Stores telephone numbers and codes typed on a programme line, mostly packed two characters to a
 * byte, next to a small kind, flag or count, and shows them again. The slot handlers choose a
 * table by the variant of the current record or by a fixed descriptor. The setters then read fixed
 * positions, refuse fields that do not fit before they write, and compare what was stored with the
 * line. Several programmes use a lone 0, a blank or zeros as a request to clear, and test for it
 * before storing. Getters write the small value, then a comma where there is one, then the number.
 */
#include "engine/handlers/dial_numbers.h"

#include <cstring>

#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/empty.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// The largest maximum passed to the reader is 96, so 255 is free to mean a refused field.
constexpr std::uint8_t invalid8 = 255;

using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;

bool blank_at(const T_TERM_REC* rec, unsigned pos) { return char_at(rec, pos) == ' '; }
// The digit 0 followed by a blank.
bool lone_zero(const T_TERM_REC* rec, unsigned pos) { return char_at(rec, pos) == '0' && blank_at(rec, pos + 1); }
// Digits '0'..'9' from pos, at most n.
std::uint8_t digits_at(const T_TERM_REC* rec, unsigned pos, std::uint8_t n) {
    // Counts the leading run only: "12-4" gives 2. A result of n therefore means at least n
    // digits, not that the number ends there.
    std::uint8_t k = 0;
    while (k < n && char_at(rec, pos + k) >= '0' && char_at(rec, pos + k) <= '9') ++k;
    return k;
}

// Packs n characters from pos into buf: 0, or 2 when they do not read back.
PROG_SET_RESULT pack(const T_TERM_REC* rec, std::uint8_t n, unsigned pos, std::uint8_t* buf) {
    // buf must hold half of n bytes, rounded up: 3 for five or six characters, 6 for twelve. The
    // check compares the stored bytes with the line itself.
    fld_get_dialnum(rec, n, at(pos), buf);
    return fld_cmp_dialnum(rec, n, at(pos), buf);
}

// Zeroes n bytes: 0, or 2 when one reads back non-zero.
PROG_SET_RESULT clear_bytes(std::uint8_t* p, std::size_t n) {
    std::memset(p, 0, n);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != 0) return prog_differs;
    return prog_ok;
}

// One decimal place is written, so v must be 0..9.
void put_digit(T_TERM_REC* rec, std::uint8_t v) { fld_put_num(rec, v, 1, 10); }

// ---- slot 186 ----

constexpr std::uint8_t var_185 = 0;
constexpr std::uint8_t var_h186_b = 1;
constexpr std::uint8_t var_254 = 2;
constexpr std::uint8_t var_161 = 3;
constexpr std::uint8_t var_275 = 4;
constexpr std::uint8_t var_296 = 5;

// 161: sys_h186, 32 records of 4 bytes (entry r at r - 1).
constexpr std::uint8_t p161_entries = 32;
constexpr std::uint8_t p161_digits = 6;
constexpr std::uint8_t category_offset = 4;  // categories 5..8 are stored as 1..4
// One byte of category and six packed characters in three bytes fill the record.
static_assert(image_rec::sys_h186 == 4 && image_count::sys_h186 == p161_entries);

std::uint8_t* p161_record(std::uint8_t n) { return sys_h186 + image_rec::sys_h186 * (n - 1u); }

// Entry 0 is readable here only because it addresses the whole table when clearing: "00,0" wipes
// all 32 records, "05,0" record 5 alone.
PROG_SET_RESULT p161_set(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 0, p161_entries);
    const std::uint8_t category = read_u8(rec, 7, 1, 0, 8);
    if (n == invalid8 || category == invalid8) return prog_invalid;
    const bool no_number = blank_at(rec, 9);
    if (category == 0 && no_number) {
        if (n == 0)
            std::memset(sys_h186, 0, image_size::sys_h186);
        else
            std::memset(p161_record(n), 0, image_rec::sys_h186);
        return prog_ok;
    }
    // What is left is a store, which needs a real entry, a category of 5..8 and a number.
    // Categories 1..4, and 0 with a number, end here.
    if (n == 0 || category <= category_offset || no_number) return prog_invalid;
    std::uint8_t* p = p161_record(n);
    // Category 7 is stored as 3. Keeping 0 out of the stored range lets it mark an empty record.
    p[0] = static_cast<std::uint8_t>(category - category_offset);
    return pack(rec, p161_digits, 9, p + 1);
}

PROG_SET_RESULT p161_get(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, p161_entries);
    if (n == invalid8) return prog_invalid;
    const std::uint8_t* p = p161_record(n);
    // An empty record is shown as 0, without the offset; a stored 3 is shown as 7.
    put_digit(rec, p[0] == 0 ? 0 : static_cast<std::uint8_t>(p[0] + category_offset));
    prog_line_put(rec, ',');
    fld_put_dialnum(rec, p161_digits, p + 1);
    return prog_ok;
}

// 185 (sys_p185) and variant 1 (sys_h186_b): records of 7 bytes, a
// 12-character number in bytes 0..5 and a value in byte 6.
struct GROUP_NUMBERS {
    // The two programmes differ in table, size and value limit only, so one set and one get
    // routine serve both.
    std::uint8_t* table;
    std::uint8_t entries;
    std::uint8_t value_max;
};
constexpr std::size_t group_rec = 7;
constexpr std::uint8_t group_digits = 12;
static_assert(image_rec::sys_p185 == group_rec && image_count::sys_p185 == 80);
static_assert(image_rec::sys_h186_b == group_rec && image_count::sys_h186_b == 10);

GROUP_NUMBERS group_numbers_of(std::uint8_t variant) {
    // The callers pass only the two group variants, so anything other than var_185 here is
    // var_h186_b.
    if (variant == var_185) return {sys_p185, 80, 16};
    return {sys_h186_b, 10, 96};
}

PROG_SET_RESULT group_number_set(T_TERM_REC* rec, const GROUP_NUMBERS& t) {
    const std::uint8_t n = read_u8(rec, 4, 2, 0, t.entries);
    const std::uint8_t value = read_u8(rec, 7, 2, 0, t.value_max);
    if (n == invalid8 || value == invalid8) return prog_invalid;
    const bool no_number = blank_at(rec, 10);
    // Value 0 with a blank number clears: one record, or with entry 00 the whole table, which is 7
    // * 80 = 560 bytes for 185.
    if (value == 0 && no_number) {
        if (n == 0)
            std::memset(t.table, 0, group_rec * t.entries);
        else
            std::memset(t.table + group_rec * (n - 1u), 0, group_rec);
        return prog_ok;
    }
    // A half-filled line is refused: a value without a number, a number without a value, or either
    // of them for entry 0.
    if (n == 0 || value == 0 || no_number) return prog_invalid;
    // Entry 3 starts at byte 14; the number takes bytes 0..5 of the record and the value byte 6.
    std::uint8_t* p = t.table + group_rec * (n - 1u);
    p[6] = value;
    return pack(rec, group_digits, 10, p);
}

PROG_SET_RESULT group_number_get(T_TERM_REC* rec, const GROUP_NUMBERS& t) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, t.entries);
    if (n == invalid8) return prog_invalid;
    const std::uint8_t* p = t.table + group_rec * (n - 1u);
    fld_put_num(rec, p[6], 2, 10);
    prog_line_put(rec, ',');
    fld_put_dialnum(rec, group_digits, p);
    return prog_ok;
}

// 254 and 275: one outside line when position 7 holds '-', a range of lines
// when position 9 does.
struct LINE_FORM {
    std::uint8_t first = invalid8;
    std::uint8_t last = invalid8;
    unsigned values = 0;  // position of the first value field
};

bool read_lines(const T_TERM_REC* rec, LINE_FORM& f) {
    // Position 7 tells the forms apart. It holds '-' after a single line, while in a range it is
    // the first character of the second line number and the '-' comes at 9.
    if (char_at(rec, 7) == '-') {
        f.first = fld_get_line2(rec, at(4), 1);
        f.last = f.first;
        f.values = 8;
    } else if (char_at(rec, 9) == '-') {
        f.first = fld_get_line2(rec, at(4), 1);
        // Tested before the second read because the first line takes part in reading the last one.
        if (f.first == invalid8) return false;
        f.last = fld_get_line2(rec, at(7), f.first);
        f.values = 10;
    } else {
        // Without a '-' at either place there is no telling where the values begin.
        return false;
    }
    return f.first != invalid8 && f.last != invalid8;
}

// 254: trunk_p161, 12 bytes per line (line L at L - 1): 11 characters as
// keyed (a blank as 0), then the flag.
constexpr std::size_t p254_rec = 12;
constexpr std::uint8_t p254_chars = 11;
constexpr std::size_t p254_flag = 11;
static_assert(image_rec::trunk_p161 == p254_rec && image_count::trunk_p161 == 96);

std::uint8_t* p254_record(std::uint8_t line) { return trunk_p161 + p254_rec * (line - 1u); }

PROG_SET_RESULT p254_set(T_TERM_REC* rec) {
    LINE_FORM f;
    if (!read_lines(rec, f)) return prog_invalid;
    const std::uint8_t flag = read_u8(rec, f.values, 1, 0, 1);
    if (flag == invalid8) return prog_invalid;
    // The flag takes one position and its separator another, so the number starts at 10 for a
    // single line and at 12 for a range.
    const unsigned num = f.values + 2;
    // Exactly five digits, all zero, mean no number. Asking for up to six tells "00000" from a
    // longer number such as "000001", which is stored as typed.
    const bool zeros = digits_at(rec, num, 6) == 5 && fld_is_nonzero(rec, at(num), 5) == 0;
    PROG_SET_RESULT result = prog_ok;
    for (unsigned line = f.first; line <= f.last; ++line) {
        std::uint8_t* p = p254_record(static_cast<std::uint8_t>(line));
        // The flag is stored even when the number is being cleared.
        p[p254_flag] = flag;
        if (p[p254_flag] != flag) result = prog_differs;
        // All 11 positions are written each time, so a shorter number also overwrites the tail of
        // a longer one before it.
        for (unsigned i = 0; i < p254_chars; ++i) {
            const char c = char_at(rec, num + i);
            const std::uint8_t b = (zeros || c == ' ') ? 0 : static_cast<std::uint8_t>(c);
            p[i] = b;
            if (p[i] != b) result = prog_differs;
        }
    }
    return result;
}

PROG_SET_RESULT p254_get(T_TERM_REC* rec) {
    if (char_at(rec, 7) != '-') return prog_invalid;
    const std::uint8_t line = fld_get_line2(rec, at(4), 1);
    if (line == invalid8) return prog_invalid;
    const std::uint8_t* p = p254_record(line);
    put_digit(rec, p[p254_flag]);
    prog_line_put(rec, ',');
    // A zero byte ends the number; a full one has no terminator and ends at the limit of 11, in
    // front of the flag.
    for (unsigned i = 0; i < p254_chars && p[i] != 0; ++i) prog_line_put(rec, static_cast<char>(p[i]));
    return prog_ok;
}

// 275: trunk_p275, 3 bytes per line (line L at L - 1).
constexpr std::size_t p275_rec = 3;
constexpr std::uint8_t p275_packed = 6;  // characters packed, the last one blank
// One less than is packed, as the sixth nibble belongs to the blank and not to the number.
constexpr std::uint8_t p275_shown = 5;
static_assert(image_rec::trunk_p275 == p275_rec && image_count::trunk_p275 == 96);

std::uint8_t* p275_record(std::uint8_t line) { return trunk_p275 + p275_rec * (line - 1u); }

PROG_SET_RESULT p275_set(T_TERM_REC* rec) {
    LINE_FORM f;
    if (!read_lines(rec, f)) return prog_invalid;
    // Must come before the test for a leading 0 below, which would otherwise refuse the clearing
    // line as well.
    if (lone_zero(rec, f.values)) {
        for (unsigned line = f.first; line <= f.last; ++line)
            std::memset(p275_record(static_cast<std::uint8_t>(line)), 0, p275_rec);
        return prog_ok;
    }
    // Past this point a 0 is followed by something else, and a number may not start with it.
    if (char_at(rec, f.values) == '0') return prog_invalid;
    PROG_SET_RESULT result = prog_ok;
    for (unsigned line = f.first; line <= f.last; ++line)
        result = pack(rec, p275_packed, f.values, p275_record(static_cast<std::uint8_t>(line)));
    return result;
}

PROG_SET_RESULT p275_get(T_TERM_REC* rec) {
    if (char_at(rec, 7) != '-') return prog_invalid;
    const std::uint8_t line = fld_get_line2(rec, at(4), 1);
    if (line == invalid8) return prog_invalid;
    fld_put_dialnum(rec, p275_shown, p275_record(line));
    return prog_ok;
}

// 296: sys_p296, entry r (1..2) at r - 1: byte 0 low nibble the count,
// bytes 1..3 five characters.
constexpr std::uint8_t p296_digits = 5;
static_assert(image_rec::sys_p296 == 4 && image_count::sys_p296 == 2);

std::uint8_t* p296_record(std::uint8_t n) { return sys_p296 + image_rec::sys_p296 * (n - 1u); }

PROG_SET_RESULT p296_set(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 1, 1, 2);
    const std::uint8_t count = read_u8(rec, 6, 1, 0, 8);
    if (n == invalid8 || count == invalid8) return prog_invalid;
    std::uint8_t* p = p296_record(n);
    PROG_SET_RESULT result = prog_ok;
    // The high nibble of this byte is no part of the programme and is kept.
    p[0] = static_cast<std::uint8_t>((p[0] & 0xF0) | count);
    if ((p[0] & 0x0F) != count) result = prog_differs;
    // Five characters fill bytes 1 and 2 and the high nibble of byte 3. A '0' is packed as nibble
    // A, so "00000" becomes AA AA A0 and is then wiped. The wipe has to follow the comparison,
    // since zeroed bytes would no longer match the line.
    if (pack(rec, p296_digits, 8, p + 1) != prog_ok) result = prog_differs;
    // Five '0' characters stand for no number.
    if (p[1] == 0xAA && p[2] == 0xAA && p[3] == 0xA0 && clear_bytes(p + 1, 3) != prog_ok) result = prog_differs;
    return result;
}

PROG_SET_RESULT p296_get(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 1, 1, 2);
    if (n == invalid8) return prog_invalid;
    const std::uint8_t* p = p296_record(n);
    put_digit(rec, p[0] & 0x0F);
    prog_line_put(rec, ',');
    fld_put_dialnum(rec, p296_digits, p + 1);
    return prog_ok;
}

// ---- slot 190 ----

constexpr std::size_t carrier_rec = 6;
constexpr std::uint8_t carrier_entries = 16;
constexpr std::uint8_t carrier_digits = 10;
// One byte that holds the kind in its low three bits, then ten characters in five bytes.
static_assert(image_rec::sys_p165 == carrier_rec && image_count::sys_p165 == carrier_entries);
static_assert(image_rec::sys_p165_b == carrier_rec && image_count::sys_p165_b == carrier_entries);

// Null for any other variant; both callers refuse the line on it.
std::uint8_t* carrier_table(std::uint8_t variant) {
    if (variant == 1) return sys_p165;
    if (variant == 2) return sys_p165_b;
    return nullptr;
}

// ---- slots 191 and 229 ----

struct FORWARD_TABLE {
    std::uint8_t entries;
    // 619 needs two digits for 14 destinations, 763 one digit for 3. That moves the fields behind
    // it by one, which is why their positions are kept per table.
    std::uint8_t dest_digits;
    // Also sets how many bytes the clearing of a whole entry covers.
    std::uint8_t dest_max;
    unsigned half_pos;
    unsigned number_pos;
    // Hides that one table is indexed by the entry and the other by entry - 1.
    std::uint8_t* (*record)(std::uint8_t entry);
};
constexpr std::size_t fwd_first = 2;  // byte of destination 1
constexpr std::size_t fwd_dest = 12;  // bytes per destination
// A destination holds up to 24 characters in two halves of 12, and one line carries one half.
constexpr std::size_t fwd_half = 6;
constexpr std::uint8_t fwd_digits = 12;
constexpr std::size_t m030_rec = 175;
static_assert(image_size::sys_m030 == m030_rec * 49);
// The destinations of 619 end at 2 + 12 * 14 = 170, in front of the last five bytes of the record,
// which are not touched here. For 763 they end at 38 of 42.
static_assert(fwd_first + fwd_dest * 14 <= m030_rec);
static_assert(image_rec::trunk_h143 == 42 && image_count::trunk_h143 == 96);
static_assert(fwd_first + fwd_dest * 3 <= image_rec::trunk_h143);

// 619: record r of sys_m030 (record 0 unused); 763: record r - 1 of trunk_h143.
std::uint8_t* m030_record(std::uint8_t n) { return sys_m030 + m030_rec * n; }
std::uint8_t* h143_record(std::uint8_t n) { return trunk_h143 + image_rec::trunk_h143 * (n - 1u); }

constexpr FORWARD_TABLE fwd_619{48, 2, 14, 10, 12, m030_record};
constexpr FORWARD_TABLE fwd_763{96, 1, 3, 9, 11, h143_record};

// Destination 0, half 0 and a lone 0 clear all destinations of the entry. A destination with half
// 1 and a lone 0 clears that destination. Other accepted lines store one half of a number, for
// which neither the destination nor the half may be 0.
PROG_SET_RESULT forward_set(T_TERM_REC* rec, const FORWARD_TABLE& t) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, t.entries);
    const std::uint8_t d = read_u8(rec, 7, t.dest_digits, 0, t.dest_max);
    const std::uint8_t half = read_u8(rec, t.half_pos, 1, 0, 2);
    if (n == invalid8 || d == invalid8 || half == invalid8) return prog_invalid;
    std::uint8_t* first = t.record(n) + fwd_first;
    const bool zero = lone_zero(rec, t.number_pos);
    if (d == 0 && half == 0 && zero) return clear_bytes(first, fwd_dest * t.dest_max);
    // Both halves go: destination 3 covers bytes 26..37 of the record.
    if (d != 0 && half == 1 && zero) return clear_bytes(first + fwd_dest * (d - 1u), fwd_dest);
    if (d == 0 || half == 0) return prog_invalid;
    std::uint8_t* dest = first + fwd_dest * (d - 1u);
    if (half == 1) {
        fld_get_dialnum(rec, fwd_digits, at(t.number_pos), dest);
        // A new first half discards the second half of the old number, which would otherwise stay
        // attached to the new one. The outcome is kept until the number has been compared, and a
        // mismatch of the number takes precedence.
        const PROG_SET_RESULT cleared = clear_bytes(dest + fwd_half, fwd_half);
        const PROG_SET_RESULT result = fld_cmp_dialnum(rec, fwd_digits, at(t.number_pos), dest);
        return result != prog_ok ? result : cleared;
    }
    // The second half follows only a full first half (its twelfth digit set).
    if ((dest[fwd_half - 1] & 0x0F) == 0) return prog_invalid;
    // Here a lone 0 is an ordinary digit, not a request to clear: the twenty-four characters may
    // well continue with a 0.
    return pack(rec, fwd_digits, t.number_pos, dest + fwd_half);
}

// Shows one half, so a long number takes two lines. Destination 2, half 2 starts at 2 + 12 + 6 =
// 20 in the record.
PROG_SET_RESULT forward_get(T_TERM_REC* rec, const FORWARD_TABLE& t) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, t.entries);
    const std::uint8_t d = read_u8(rec, 7, t.dest_digits, 1, t.dest_max);
    const std::uint8_t half = read_u8(rec, t.half_pos, 1, 1, 2);
    if (n == invalid8 || d == invalid8 || half == invalid8) return prog_invalid;
    fld_put_dialnum(rec, fwd_digits, t.record(n) + fwd_first + fwd_dest * (d - 1u) + fwd_half * (half - 1u));
    return prog_ok;
}

// ---- slot 181 ----

constexpr std::size_t h181_rec = 3;
constexpr std::uint8_t h181_entries = 8;
constexpr std::uint8_t h181_digits = 4;
// The kind sits in the low two bits of byte 2, behind the four packed digits in bytes 0 and 1.
constexpr std::uint8_t h181_kind_mask = 0x03;
static_assert(image_size::sys_h181 == h181_rec * h181_entries);

std::uint8_t* h181_record(std::uint8_t n) { return sys_h181 + h181_rec * (n - 1u); }

// ---- slot 204 ----

// sys_h064 record p + 1 for storage index p.
std::uint8_t* password_record(const T_TERM_REC* rec) {
    // The port goes through two steps, from the line to a port and from the port to its storage
    // index, and either may end in 0 or port_none. The final bound keeps s + 1 at 777 or below,
    // the last record of the table.
    const std::uint16_t port = fld_get_port_ext(rec, at(4));
    if (port == 0 || port == port_none) return nullptr;
    const std::uint16_t s = port_index_map(port);
    if (s == 0 || s == port_none || s + 1u >= image_count::sys_h064) return nullptr;
    return sys_h064 + image_rec::sys_h064 * (s + 1u);
}
// Four characters take the first two bytes of the four-byte record.
constexpr std::uint8_t password_digits = 4;
static_assert(image_rec::sys_h064 == 4 && image_count::sys_h064 == 778);

}  // namespace

// The same variant must lead to the same table here and in dial_number_get, or a value would be
// stored in one place and shown from another. An unknown variant is refused.
PROG_SET_RESULT dial_number_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_185:
    case var_h186_b: return group_number_set(rec, group_numbers_of(r.variant));
    case var_254: return p254_set(rec);
    case var_161: return p161_set(rec);
    case var_275: return p275_set(rec);
    case var_296: return p296_set(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT dial_number_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_185:
    case var_h186_b: return group_number_get(rec, group_numbers_of(r.variant));
    case var_254: return p254_get(rec);
    case var_161: return p161_get(rec);
    case var_275: return p275_get(rec);
    case var_296: return p296_get(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT carrier_number_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    std::uint8_t* table = carrier_table(r.variant);
    if (table == nullptr) return prog_invalid;
    const std::uint8_t n = read_u8(rec, 4, 2, 1, carrier_entries);
    // The kind must be 1..4 even on a clearing line, where it is then not used.
    const std::uint8_t kind = read_u8(rec, 7, 1, 1, 4);
    if (n == invalid8 || kind == invalid8) return prog_invalid;
    std::uint8_t* p = table + carrier_rec * (n - 1u);
    // A number needs at least three digits at its start. Anything shorter is accepted only as a
    // lone 0, which clears; "12" is refused.
    if (digits_at(rec, 9, 3) < 3) {
        if (!lone_zero(rec, 9)) return prog_invalid;
        std::memset(p + 1, 0, carrier_rec - 1);
        // Clearing resets the kind to 0, a value that cannot be typed, and leaves the upper five
        // bits of the byte as they were.
        p[0] = static_cast<std::uint8_t>(p[0] & ~0x07u);
        return prog_ok;
    }
    p[0] = static_cast<std::uint8_t>((p[0] & ~0x07u) | kind);
    PROG_SET_RESULT result = (p[0] & 0x07) != kind ? prog_differs : prog_ok;
    // The number is packed whether or not the kind read back, and a mismatch of either is
    // reported.
    if (pack(rec, carrier_digits, 9, p + 1) != prog_ok) result = prog_differs;
    return result;
}

PROG_SET_RESULT carrier_number_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t* table = carrier_table(r.variant);
    if (table == nullptr) return prog_invalid;
    const std::uint8_t n = read_u8(rec, 4, 2, 1, carrier_entries);
    if (n == invalid8) return prog_invalid;
    const std::uint8_t* p = table + carrier_rec * (n - 1u);
    put_digit(rec, p[0] & 0x07);
    prog_line_put(rec, ',');
    fld_put_dialnum(rec, carrier_digits, p + 1);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h186(T_TERM_REC* rec) { return dial_number_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h186(T_TERM_REC* rec) { return dial_number_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h190(T_TERM_REC* rec) { return carrier_number_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h190(T_TERM_REC* rec) { return carrier_number_get(rec, prog_cur_rec()); }
// Slots 191 and 229 each serve one programme, so the descriptor is fixed and the current record is
// not consulted.
PROG_SET_RESULT prog_set_h191(T_TERM_REC* rec) { return forward_set(rec, fwd_619); }
PROG_SET_RESULT prog_get_h191(T_TERM_REC* rec) { return forward_get(rec, fwd_619); }
PROG_SET_RESULT prog_set_h229(T_TERM_REC* rec) { return forward_set(rec, fwd_763); }
PROG_SET_RESULT prog_get_h229(T_TERM_REC* rec) { return forward_get(rec, fwd_763); }

PROG_SET_RESULT prog_set_h181(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 1, 1, h181_entries);
    const std::uint8_t kind = read_u8(rec, 6, 1, 0, 3);
    if (n == invalid8 || kind == invalid8) return prog_invalid;
    std::uint8_t* p = h181_record(n);
    const bool zeros = fld_is_nonzero(rec, at(8), h181_digits) == 0;
    // Kind and number have to agree: kind 0 goes with a number of zeros and clears, kinds 1..3
    // need a number that is not all zeros.
    if (kind == 0) {
        if (!zeros) return prog_invalid;
        p[0] = 0;
        p[1] = 0;
        // The upper six bits of byte 2 are outside this programme and survive both clearing and
        // storing.
        p[2] = static_cast<std::uint8_t>(p[2] & ~h181_kind_mask);
        return (p[0] | p[1] | (p[2] & h181_kind_mask)) != 0 ? prog_invalid : prog_ok;
    }
    if (zeros) return prog_invalid;
    fld_get_dialnum(rec, h181_digits, at(8), p);
    p[2] = static_cast<std::uint8_t>((p[2] & ~h181_kind_mask) | kind);
    // Compares bytes 0 and 1 with the line; the kind in byte 2 needs its own test below.
    PROG_SET_RESULT result = fld_cmp_dialnum(rec, h181_digits, at(8), p);
    if ((p[2] & h181_kind_mask) != kind) result = prog_differs;
    return result;
}

PROG_SET_RESULT prog_get_h181(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 1, 1, h181_entries);
    if (n == invalid8) return prog_invalid;
    const std::uint8_t* p = h181_record(n);
    put_digit(rec, p[2] & h181_kind_mask);
    prog_line_put(rec, ',');
    fld_put_dialnum(rec, h181_digits, p);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h204(T_TERM_REC* rec) {
    std::uint8_t* p = password_record(rec);
    if (p == nullptr) return prog_invalid;
    // Whatever the comparison returns other than prog_ok is reported as prog_differs; prog_invalid
    // is left to a port that has no record.
    return pack(rec, password_digits, 8, p) != prog_ok ? prog_differs : prog_ok;
}

PROG_SET_RESULT prog_get_h204(T_TERM_REC* rec) {
    const std::uint8_t* p = password_record(rec);
    if (p == nullptr) return prog_invalid;
    fld_put_dialnum(rec, password_digits, p);
    return prog_ok;
}
