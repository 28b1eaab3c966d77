/*
 * Stores, clears and renders packed dial numbers held in fixed arrays of the system image. A SET
 * takes the entry from the line, tests the number field for the table's clear form, and otherwise
 * uses store_number, which checks the characters, packs them into the entry and compares the entry
 * with the line. A GET finds the same entry and appends its number to the line. Slot 102 takes its
 * layout and clear forms from dial_table_of by variant; the other slots have fixed layouts.
 * Entries count from 1, so entry 0 has to be handled before an entry address is calculated.
 */
#include "engine/handlers/dial_tables.h"

#include <cstring>

#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/empty.h"
#include "engine/ports_conv.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// Line positions for a three-digit programme number.
constexpr std::uint8_t entry_pos = 4;
// In 142=05-0312 the entry stands at 4 and 5, the '-' at 6 and the number from 7 on.
constexpr std::uint8_t number_pos = 7;       // after a two-digit entry and '-'
constexpr std::uint8_t short_number_pos = 6; // after a one-digit entry and '-'

using line_helpers::at;
using line_helpers::is_digit;

// Exactly n characters '0' from pos, then a character that is no digit.
bool zeros_only(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n) {
    // Counting up to n + 1 digits is what tells an exact run from a longer one: with n = 5,
    // "000000" counts as 6 and is not the clear form.
    return count_digits(rec->prog_line + pos, static_cast<std::uint8_t>(n + 1)) == n &&
           fld_is_nonzero(rec, pos, n) == 0;
}

// A number that merely starts like the form must not clear: "01" fails both single-zero forms on
// its second character. "0-" fails DIAL_CLEAR_ZERO, which wants a blank, but passes
// DIAL_CLEAR_ZERO_NONDIGIT.
bool is_clear_form(const T_TERM_REC* rec, std::uint8_t pos, DIAL_CLEAR_FORM form) {
    const char first = prog_line_char(rec, pos);
    const char next = prog_line_char(rec, pos + 1u);
    switch (form) {
    case DIAL_CLEAR_ZERO: return first == '0' && next == ' ';
    case DIAL_CLEAR_ZERO_NONDIGIT: return first == '0' && !is_digit(next);
    case DIAL_CLEAR_FIVE_ZEROS: return zeros_only(rec, pos, 5);
    case DIAL_CLEAR_SIX_ZEROS: return zeros_only(rec, pos, 6);
    }
    return false;
}

// Zeroes n bytes and reads them back: 0, or 2 when one is not 0.
PROG_SET_RESULT clear_bytes(std::uint8_t* p, std::size_t n) {
    std::memset(p, 0, n);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != 0) return prog_differs;
    return prog_ok;
}

// Packs n characters from pos into buf and reads them back (0 or 2); 1, with
// nothing stored, when a character lies outside the dial coding.
PROG_SET_RESULT store_number(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint8_t* buf) {
    // The check has to come first because the packing writes straight into the entry; a later
    // refusal would already have cost the old number.
    if (!dial_chars_ok(rec, pos, n)) return prog_invalid;
    // The count goes before the position here, the reverse of dial_chars_ok. Both are 8-bit
    // values, so swapping them still compiles.
    fld_get_dialnum(rec, n, pos, buf);
    return fld_cmp_dialnum(rec, n, pos, buf);
}

// n must be at least 1: with 0 the unsigned n - 1u wraps and the address leaves the table. With
// stride 16, entry 3 starts 32 bytes after the first.
std::uint8_t* dial_entry(const DIAL_TABLE& t, std::uint8_t n) { return t.first + t.stride * (n - 1u); }

// Slot 102 variant 4 reads the entry and stores nothing; variant 2 and the
// variants without a table are refused both ways.
constexpr std::uint8_t var_no_store = 4;
constexpr std::uint8_t no_store_entries = 99;

// Slot 108: sys_opt_f bytes 46 + 2n and 47 + 2n for entry n 1..8.
constexpr std::uint8_t h108_entries = 8;
constexpr std::size_t h108_base = 46;
// Entry 8 starts at 46 + 16 = 62 and takes two bytes, so the array needs at least 64.
static_assert(h108_base + 2 * h108_entries + 2 <= image_size::sys_opt_f);

// Slot 101: one number in sys_h101 bytes 0..7.
constexpr std::uint8_t h101_digits = 16;
constexpr std::uint8_t h101_shown = 15;
static_assert(h101_digits / 2 <= image_size::sys_h101);

// Slot 105: sys_h017 bytes 35 + 2n and 36 + 2n for entry n 1..5.
constexpr std::uint8_t h105_entries = 5;
constexpr std::size_t h105_base = 35;
// Entry 5 starts at 35 + 10 = 45 and takes two bytes, so the array needs at least 47.
static_assert(h105_base + 2 * h105_entries + 2 <= image_size::sys_h017);

// Slot 125: entries 1..16 of sys_h125.
constexpr std::uint8_t h125_entries = 16;
static_assert(2 * h125_entries <= image_size::sys_h125);

// Four digits fill exactly the two bytes that the entries of slots 105, 108 and 125 are spaced by;
// a longer number would run into the next entry.
constexpr std::uint8_t four_digits = 4;

std::uint8_t* h108_entry(std::uint8_t n) { return sys_opt_f + h108_base + 2u * n; }
// Entry 0 would address bytes 35 and 36, which lie ahead of the table, so clearing the whole table
// starts from entry 1.
std::uint8_t* h105_entry(std::uint8_t n) { return sys_h017 + h105_base + 2u * n; }
std::uint8_t* h125_entry(std::uint8_t n) { return sys_h125 + 2u * (n - 1u); }

}  // namespace

bool dial_chars_ok(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n) {
    static constexpr char coding[] = " 1234567890#c,-=";
    for (unsigned i = 0; i < n; ++i) {
        const char c = prog_line_char(rec, pos + i);
        // strchr also finds the terminating zero of the coding string, so without the separate
        // test a zero character in the line would be accepted.
        if (c == '\0' || std::strchr(coding, c) == nullptr) return false;
    }
    return true;
}

// The returned pointer leads into the live image, so writing through it changes the stored table.
// Callers must test first for null before using the other fields.
DIAL_TABLE dial_table_of(std::uint8_t variant) {
    using F = DIAL_CLEAR_FORM;
    auto table = [](std::uint8_t* first, std::uint8_t stride, std::uint8_t entries, std::uint8_t digits,
                    std::uint8_t shown, std::uint8_t cleared, F all, F one, bool no_zero = false) {
        return DIAL_TABLE{first, stride, entries, digits, shown, cleared, all, one, no_zero};
    };
    switch (variant) {
    // The two clear forms differ: entry 0 is cleared by a single 0, but entry 5 needs five zeros,
    // and "05-0" stores the one-digit number 0 there.
    case 1: return table(sys_h102_b, 8, 64, 10, 10, 8, DIAL_CLEAR_ZERO, DIAL_CLEAR_FIVE_ZEROS);  // 142
    case 3: return table(sys_h102_f + 4, 6, 32, 12, 12, 6, DIAL_CLEAR_FIVE_ZEROS, DIAL_CLEAR_FIVE_ZEROS);  // 168
    case 5: return table(sys_h102_g, 8, 16, 16, 16, 8, DIAL_CLEAR_SIX_ZEROS, DIAL_CLEAR_SIX_ZEROS);  // 9308
    case 6: return table(sys_h102_c, 8, 60, 16, 16, 8, DIAL_CLEAR_ZERO, DIAL_CLEAR_ZERO);  // 0089
    case 7: return table(sys_h102_d, 8, 80, 16, 16, 8, DIAL_CLEAR_ZERO_NONDIGIT, DIAL_CLEAR_ZERO_NONDIGIT);  // 423
    case 8: return table(sys_h102 + 36, 6, 32, 12, 12, 6, DIAL_CLEAR_ZERO_NONDIGIT, DIAL_CLEAR_ZERO_NONDIGIT);  // 371
    case 9: return table(sys_h102_e, 8, 16, 16, 16, 8, DIAL_CLEAR_SIX_ZEROS, DIAL_CLEAR_SIX_ZEROS);  // 9309
    // Variants 10, 11 and 12 share the 16-byte records of sys_h102_h: bytes 0 to 7, 8 to 12 and 13
    // to 15. Their cleared sizes of 8, 5 and 3 bytes match these parts, so clearing one number
    // keeps the other two of the same record.
    case 10: return table(sys_h102_h, 16, 64, 16, 16, 8, DIAL_CLEAR_ZERO, DIAL_CLEAR_ZERO);  // 272
    case 11: return table(sys_h102_h + 8, 16, 64, 10, 9, 5, DIAL_CLEAR_ZERO, DIAL_CLEAR_ZERO, true);  // 274
    case 12: return table(sys_h102_h + 13, 16, 64, 6, 5, 3, DIAL_CLEAR_ZERO, DIAL_CLEAR_ZERO, true);  // 278
    default: return {};
    }
}

// Every table ends inside its array.
static_assert(36 + 6 * 32 <= image_size::sys_h102);
static_assert(4 + 6 * 32 <= image_size::sys_h102_f);
// The last number of variant 12 starts at 13 + 16 * 63 = 1021 and ends with byte 1023.
static_assert(13 + 16 * 63 + 3 <= image_size::sys_h102_h);
static_assert(8 * 64 <= image_size::sys_h102_b && 8 * 60 <= image_size::sys_h102_c);
static_assert(8 * 80 <= image_size::sys_h102_d && 8 * 16 <= image_size::sys_h102_e);
static_assert(8 * 16 <= image_size::sys_h102_g);

PROG_SET_RESULT dial_table_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t num = at(number_pos);
    if (r.variant == var_no_store)
        return fld_get_u8(rec, at(entry_pos), 2, 0, no_store_entries) == 255 ? prog_invalid : prog_ok;
    const DIAL_TABLE t = dial_table_of(r.variant);
    if (t.first == nullptr) return prog_invalid;
    // 255 is the reader's refusal, which no entry number can equal because the largest table has
    // 80 entries. The lower limit 0 admits the whole-table form, which GET excludes with a limit
    // of 1.
    const std::uint8_t n = fld_get_u8(rec, at(entry_pos), 2, 0, t.entries);
    if (n == 255) return prog_invalid;

    if (is_clear_form(rec, num, n == 0 ? t.clear_all : t.clear_one)) {
        if (n != 0) return clear_bytes(dial_entry(t, n), t.cleared);
        PROG_SET_RESULT result = prog_ok;
        // The loop goes on after a mismatch so that the remaining entries are still cleared. It
        // steps entry by entry rather than wiping one block, because bytes between the cleared
        // parts can belong to another variant's table.
        for (std::uint8_t e = 1; e <= t.entries; ++e)
            if (clear_bytes(dial_entry(t, e), t.cleared) != prog_ok) result = prog_differs;
        return result;
    }
    // Entry 0 followed by anything but the clear form is refused, which also keeps 0 away from
    // dial_entry below.
    if (n == 0) return prog_invalid;
    // This has to follow the clear test, since the clear form of these tables is itself a 0: "0"
    // clears the entry, while "012" is refused here.
    if (t.no_leading_zero && prog_line_char(rec, num) == '0') return prog_invalid;
    return store_number(rec, num, t.digits, dial_entry(t, n));
}

PROG_SET_RESULT dial_table_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == var_no_store)
        return fld_get_u8(rec, at(entry_pos), 2, 1, no_store_entries) == 255 ? prog_invalid : prog_ok;
    const DIAL_TABLE t = dial_table_of(r.variant);
    if (t.first == nullptr) return prog_invalid;
    const std::uint8_t n = fld_get_u8(rec, at(entry_pos), 2, 1, t.entries);
    if (n == 255) return prog_invalid;
    fld_put_dialnum(rec, t.shown, dial_entry(t, n));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h102(T_TERM_REC* rec) { return dial_table_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h102(T_TERM_REC* rec) { return dial_table_get(rec, prog_cur_rec()); }

// ---- slot 108 (9306) ----

PROG_SET_RESULT prog_set_h108(T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, at(entry_pos), 1, 1, h108_entries);
    if (n == 255) return prog_invalid;
    const std::uint8_t num = at(short_number_pos);
    if (count_digits(rec->prog_line + num, 6) == 5) {
        // A number has at most four digits, so a run of five is reserved for clearing: 00000
        // empties the entry and 12345 is refused instead of being cut to 1234.
        if (fld_is_nonzero(rec, num, 5) != 0) return prog_invalid;
        h108_entry(n)[0] = 0;
        h108_entry(n)[1] = 0;
        return prog_ok;
    }
    return store_number(rec, num, four_digits, h108_entry(n));
}

PROG_SET_RESULT prog_get_h108(T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, at(entry_pos), 1, 1, h108_entries);
    if (n == 255) return prog_invalid;
    fld_put_dialnum(rec, four_digits, h108_entry(n));
    return prog_ok;
}

// ---- slot 101 ----

PROG_SET_RESULT prog_set_h101(T_TERM_REC* rec) {
    const std::uint8_t num = at(entry_pos);
    // Exactly five zeros clear the number. "0000012" is a longer run of digits and is stored as a
    // number.
    if (zeros_only(rec, num, 5)) return clear_bytes(sys_h101, h101_digits / 2);
    return store_number(rec, num, h101_digits, sys_h101);
}

PROG_SET_RESULT prog_get_h101(T_TERM_REC* rec) {
    fld_put_dialnum(rec, h101_shown, sys_h101);
    return prog_ok;
}

// ---- slot 105 ----

PROG_SET_RESULT prog_set_h105(T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, at(entry_pos), 2, 0, h105_entries);
    if (n == 255) return prog_invalid;
    const std::uint8_t num = at(number_pos);
    const std::uint8_t len = field_digit_len(rec, num);
    if (len == 255) return prog_invalid;
    const char first = prog_line_char(rec, num);
    if (n == 0) {
        if (len != 1 || first != '0') return prog_invalid;
        // The entries lie next to each other, so one run of 10 bytes from entry 1 clears them all.
        return clear_bytes(h105_entry(1), 2u * h105_entries);
    }
    // A single B clears an entry just as a single 0 does. It has to be tested before the next
    // line, which refuses every first character above '9'.
    if (len == 1 && (first == '0' || first == 'B')) return clear_bytes(h105_entry(n), 2);
    // dial_chars_ok would let 'c' and '=' through; both sort above '9', so this test keeps them
    // out of the first place.
    if (first > '9') return prog_invalid;
    return store_number(rec, num, four_digits, h105_entry(n));
}

PROG_SET_RESULT prog_get_h105(T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, at(entry_pos), 2, 1, h105_entries);
    if (n == 255) return prog_invalid;
    fld_put_dialnum(rec, four_digits, h105_entry(n));
    return prog_ok;
}

// ---- slot 125 ----

PROG_SET_RESULT prog_set_h125(T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, at(entry_pos), 2, 0, h125_entries);
    const std::uint8_t num = at(number_pos);
    const std::uint8_t first = fld_get_u8(rec, num, 1, 0, 7);
    if (n == 255 || first == 255) return prog_invalid;
    const std::uint8_t len = count_digits(rec->prog_line + num, four_digits);
    const bool single_zero = len == 1 && first == 0;
    // The numbering plan gives the length of the numbers that begin with a
    // digit by the dial code of that digit ('0' is code 10).
    const std::uint8_t plan_len =
        static_cast<std::uint8_t>(dial_digit_class(key_to_digit(prog_line_char(rec, num))) + 1u);
    // If the class of the first digit is 2, the number must have three digits. A single 0 is
    // exempt because it is the clear form, not a number.
    if (len != plan_len && !single_zero) return prog_invalid;
    if (single_zero) {
        if (n == 0)
            std::memset(sys_h125, 0, 2u * h125_entries);
        else
            std::memset(h125_entry(n), 0, 2);
        return prog_ok;
    }
    if (n == 0) return prog_invalid;
    // The single 0 was dealt with above, so a longer number starting with 0 is refused and stored
    // numbers begin with 1 to 7.
    if (len > 1 && first == 0) return prog_invalid;
    // store_number makes the same check, but by then the target and any duplicates have been
    // overwritten, so a bad character must be caught here.
    if (!dial_chars_ok(rec, num, four_digits)) return prog_invalid;

    std::uint8_t* entry = h125_entry(n);
    // The number is packed into the target entry first to obtain the two bytes that the search for
    // duplicates compares.
    fld_get_dialnum(rec, four_digits, num, entry);
    // The copies are needed because the loop also zeroes the target; comparing with the entry
    // itself would then miss duplicates in later entries.
    const std::uint8_t b0 = entry[0];
    const std::uint8_t b1 = entry[1];
    for (std::uint8_t e = 1; e <= h125_entries; ++e) {
        std::uint8_t* other = h125_entry(e);
        // The target matches too and is emptied along with the duplicates. If entry 2 holds 123
        // and 123 is set in entry 5, both are zeroed here and the store below fills entry 5 again.
        if (other[0] == b0 && other[1] == b1) std::memset(other, 0, 2);
    }
    return store_number(rec, num, four_digits, entry);
}

PROG_SET_RESULT prog_get_h125(T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, at(entry_pos), 2, 1, h125_entries);
    if (n == 255) return prog_invalid;
    fld_put_dialnum(rec, four_digits, h125_entry(n));
    return prog_ok;
}
