/*
 * Stores and shows system options whose programme lines carry one or two numbers. form_of
 * describes the line of a variant: place, length and limits of the numbers A and B. sys_option_set
 * reads both by that form and hands them to store, which writes the option and reports on it;
 * sys_option_get reads just the address fields and lets render show the stored value. The two
 * handlers at the end supply prog_cur_rec() as the record. A new variant needs a case in form_of,
 * store and render alike, with matching bytes and bits.
 */
#include "engine/handlers/system_options.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/opt_a_records.h"
#include "engine/key_entry.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

using line_helpers::at;
using line_helpers::verdict;

void put_digit(T_TERM_REC* rec, unsigned v) { prog_line_put(rec, hex_digit_char(static_cast<std::uint8_t>(v))); }
void put_dec2(T_TERM_REC* rec, unsigned v) { fld_put_num(rec, static_cast<std::uint16_t>(v), 2, 10); }

// Both ends belong to the range.
struct CodeRange {
    std::uint8_t first;
    std::uint8_t last;
};

template <std::size_t N>
bool in_ranges(const CodeRange (&ranges)[N], std::uint8_t code) {
    for (const CodeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

constexpr CodeRange tens_units_codes[] = {{0, 0}, {11, 17}, {21, 27}, {31, 37}, {41, 47}, {51, 56}};
// Differs from the list above by having 99 in place of 0. The gaps count: 18 and 57 are in neither
// list.
constexpr CodeRange unit_codes[] = {{11, 17}, {21, 27}, {31, 37}, {41, 47}, {51, 56}, {99, 99}};
constexpr CodeRange class_codes[] = {{20, 20}, {30, 30}, {40, 41}, {50, 50}, {90, 99}};

// How a field of the line is read.
enum class Check : std::uint8_t {
    none,        // no such field: reads as 0
    range,       // digits, min..max
    tens_units,  // two digits, a tens-and-units code
    units,       // two digits, a unit code
    classes,     // two digits, a class code
    group,       // two digits, a group code of the model or "00"
};

// The value 255 means invalid in read_field, so max must stay below it. A default Field takes
// nothing from the line.
struct Field {
    Check check = Check::none;
    std::uint8_t pos = 0;
    std::uint8_t digits = 0;
    std::uint8_t min = 0;
    std::uint8_t max = 0;
};

// The fields of a programme: A (the entry or first number), B (the value or
// second number); addr of them are address fields, which the GET reads.
struct Form {
    std::uint8_t addr = 0;
    Field a;
    Field b;
    std::uint8_t get_b_min = 0;  // the GET's minimum of B when B is an address
};

constexpr Field rng(std::uint8_t pos, std::uint8_t digits, std::uint8_t min, std::uint8_t max) {
    return {Check::range, pos, digits, min, max};
}
constexpr Field code(Check check, std::uint8_t pos) { return {check, pos, 2, 0, 99}; }

// Variants.
enum : std::uint8_t {
    // Values of the programme record's variant; they select the case in form_of, store and render.
    v341 = 1, v314 = 4, v9103 = 13, v9271 = 14, v9252 = 17, v615 = 18, v9307 = 19, v820 = 20,
    v821 = 21, v9272 = 22, v9441 = 23, v9113 = 26, v103 = 28, v0021 = 30, v9275 = 31, v9227 = 32,
    v732 = 35, v0621 = 36, v9635 = 37, v0022 = 38, v752 = 39, v753 = 40, v748 = 41,
};

// B stands at 6 behind a one-digit A, at 7 behind a two-digit one, and at 4 when there is no A. An
// unknown variant returns false, which both entry points answer with prog_invalid.
bool form_of(std::uint8_t variant, Form& f) {
    switch (variant) {
    case v341: f = {0, rng(4, 1, 1, 2), rng(6, 1, 0, 7)}; break;
    case v314: f = {1, rng(4, 1, 1, 3), rng(6, 2, 1, 10)}; break;
    case v9103: f = {1, rng(4, 2, 1, 48), rng(7, 1, 0, 1)}; break;
    case v9271: f = {1, rng(4, 2, 1, 20), rng(7, 1, 0, 6)}; break;
    case v9252: f = {0, {}, rng(4, 1, 0, 3)}; break;
    // Number 0 stands for all twenty when a set clears them; a get must name a single one, hence
    // its minimum of 1.
    case v615: f = {2, rng(4, 2, 1, 48), rng(7, 2, 0, 20), 1}; break;
    case v9307: f = {0, rng(4, 1, 0, 2), rng(6, 2, 0, 15)}; break;
    case v820: f = {1, code(Check::units, 4), rng(7, 1, 0, 9)}; break;
    case v821: f = {1, rng(4, 2, 1, 20), rng(7, 1, 0, 9)}; break;
    case v9272: f = {1, rng(4, 2, 1, 20), rng(7, 1, 0, 7)}; break;
    case v9441: f = {1, code(Check::classes, 4), rng(7, 1, 1, 4)}; break;
    case v9113: f = {2, rng(4, 2, 1, 48), rng(7, 1, 0, 7), 1}; break;
    case v103: f = {0, rng(4, 1, 0, 9), rng(6, 1, 0, 2)}; break;
    case v0021: f = {1, rng(4, 1, 1, 4), rng(6, 1, 0, 1)}; break;
    case v9275: f = {1, rng(4, 2, 1, 20), rng(7, 1, 0, 1)}; break;
    case v9227: f = {1, rng(4, 1, 1, 2), rng(6, 1, 0, 1)}; break;
    case v732: f = {1, rng(4, 1, 1, 3), code(Check::tens_units, 6)}; break;
    case v0621: f = {1, rng(4, 1, 1, 2), rng(6, 1, 0, 7)}; break;
    case v9635: f = {0, rng(4, 1, 0, 1), rng(6, 1, 0, 1)}; break;
    case v0022: f = {0, code(Check::group, 4), rng(7, 1, 1, 4)}; break;
    case v752: f = {1, rng(4, 1, 1, 6), rng(6, 1, 0, 7)}; break;
    case v753: f = {1, rng(4, 1, 1, 6), rng(6, 1, 0, 3)}; break;
    case v748: f = {1, rng(4, 1, 1, 8), code(Check::tens_units, 6)}; break;
    default: return false;
    }
    return true;
}

// The field's value; 255 when invalid.
std::uint8_t read_field(const T_TERM_REC* rec, const Field& f, std::uint8_t min) {
    const std::uint8_t pos = at(f.pos);
    switch (f.check) {
    case Check::none: return 0;
    case Check::range: return fld_get_u8(rec, pos, f.digits, min, f.max);
    case Check::group:
        // "00" is accepted as 0 here, before fld_get_group2 decides about other digits.
        if (prog_line_char(rec, pos) == '0' && prog_line_char(rec, pos + 1u) == '0') return 0;
        return fld_get_group2(rec, pos, 0);
    default: break;
    }
    const std::uint8_t v = fld_get_u8(rec, pos, 2, 0, 99);
    if (v == 255) return 255;
    // Only the three code checks get this far, so the last branch is the class list.
    const bool in = f.check == Check::tens_units ? code_in_tens_units(v)
                    : f.check == Check::units    ? code_in_units(v)
                                                 : code_in_classes(v);
    return in ? v : 255;
}

// ---- targets ----

std::uint8_t* h043_c_record(std::uint8_t e) { return sys_h043_c + image_rec::sys_h043_c * (e - 1u); }

// Dial numbers of 16 digits in 8 bytes.
constexpr std::uint8_t dial_digits = 16;
constexpr std::size_t dial_bytes = 8;
constexpr std::uint8_t p615_numbers = 20;
constexpr std::uint8_t p9113_numbers = 7;

// Entry e is record e, without subtracting 1. The numbers lie 10 bytes apart but fill 8: number 1
// starts at byte 36, number 20 at 226. n must be at least 1.
std::uint8_t* p615_number(std::uint8_t e, std::uint8_t n) {
    return sys_h043_b + image_rec::sys_h043_b * e + 36 + 10 * (n - 1u);
}
// Seven numbers of 8 bytes put the entries 56 bytes apart. Entry 1 has number 1 at byte 149 and
// number 7 at 197; entry 2 goes on at 205.
std::uint8_t* p9113_number(std::uint8_t e, std::uint8_t n) { return sys_m038 + 141 + 56 * (e - 1u) + 8u * n; }
static_assert(image_count::sys_h043_b == 49 && 36 + 10 * 19 + dial_bytes <= image_rec::sys_h043_b);
// The last number, entry 48 number 7, starts at byte 2829 and ends exactly with the table.
static_assert(141 + 56 * 47 + 8 * 7 + dial_bytes == image_size::sys_m038);

// Mask bits of a byte: 1 sets them, 0 clears them.
PROG_SET_RESULT set_mask(std::uint8_t* b, std::uint8_t mask, std::uint8_t value) {
    *b = static_cast<std::uint8_t>(value == 1 ? (*b | mask) : (*b & ~mask));
    // With a mask of several bits all of them must have changed; a mask set only in part counts as
    // failed.
    return verdict((*b & mask) == (value == 1 ? mask : 0));
}
// Shows 1 only if all bits of the mask are set.
void put_mask(T_TERM_REC* rec, const std::uint8_t* b, std::uint8_t mask) {
    put_digit(rec, (*b & mask) == mask ? 1 : 0);
}

// The content at place 10 is either a dial number or a lone '0'. The blank behind the '0' is what
// makes it lone, so a number that begins with 0 is still stored.
PROG_SET_RESULT set_615(const T_TERM_REC* rec, std::uint8_t e, std::uint8_t n) {
    const std::uint8_t pos = at(10);
    if (prog_line_char(rec, pos) == '0' && prog_line_char(rec, pos + 1u) == ' ') {
        // A lone '0' clears: number 0 all twenty numbers, else that one.
        const std::uint8_t first = n == 0 ? 1 : n;
        const std::uint8_t last = n == 0 ? p615_numbers : n;
        // One loop serves both cases: n = 0 runs over 1..20, n = 7 over 7..7.
        for (std::uint8_t k = first; k <= last; ++k) std::memset(p615_number(e, k), 0, dial_bytes);
        return prog_ok;
    }
    if (n == 0) return prog_invalid;
    std::uint8_t* number = p615_number(e, n);
    fld_get_dialnum(rec, dial_digits, pos, number);
    return fld_cmp_dialnum(rec, dial_digits, pos, number);
}

// Content starts at place 9, as n has one digit here. The lone '0' is recognised by the digit
// count, so "01" is stored as a number.
PROG_SET_RESULT set_9113(const T_TERM_REC* rec, std::uint8_t e, std::uint8_t n) {
    const std::uint8_t pos = at(9);
    if (count_digits(rec->prog_line + pos, dial_digits) == 1 && prog_line_char(rec, pos) == '0') {
        // A lone '0' clears: number 0 numbers 1..7, else that one.
        const std::uint8_t first = n == 0 ? 1 : n;
        const std::uint8_t last = n == 0 ? p9113_numbers : n;
        for (std::uint8_t k = first; k <= last; ++k) {
            std::uint8_t* number = p9113_number(e, k);
            // Each byte is checked as soon as it is cleared, and the first failure ends the whole
            // clearing.
            for (std::size_t i = 0; i < dial_bytes; ++i) {
                number[i] = 0;
                if (number[i] != 0) return prog_differs;
            }
        }
        return prog_ok;
    }
    // Number 0 is good for clearing only. Without this test p9113_number would give number 7 of
    // the entry before.
    if (n == 0) return prog_invalid;
    std::uint8_t* number = p9113_number(e, n);
    fld_get_dialnum(rec, dial_digits, pos, number);
    return fld_cmp_dialnum(rec, dial_digits, pos, number);
}

// 9227: entries 1 and 2 exclude each other.
constexpr std::uint8_t p9227_entry1_bit = 0x01;
constexpr std::uint8_t p9227_entry2_bit = 0x10;

// a and b have passed read_field, so the cases use them as indexes without a further range check.
PROG_SET_RESULT store(T_TERM_REC* rec, const T_PROG_REC& r, std::uint8_t a, std::uint8_t b) {
    switch (r.variant) {
    case v341: {
        // Bit 3 holds a less one and bits 2-0 hold b: a = 2 with b = 5 makes the low nibble binary
        // 1101.
        std::uint8_t* p = sys_opt_b + 23;
        *p = static_cast<std::uint8_t>((*p & ~0x08) | (a - 1) << 3);
        bf_set_210(b, p);
        return verdict(((*p >> 3) & 1) == a - 1 && bf_get_210(p) == b);
    }
    case v314:
        // Bytes 0..2 of the same table that holds the numbers of p9113_number from byte 149 on.
        sys_m038[a - 1] = b;
        return verdict(sys_m038[a - 1] == b);
    case v9103: return set_mask(sys_p9103 + (a - 1), r.extra2, b);
    case v9271: {
        std::uint8_t* p = opt_a_rec_byte(a, opt_a_pair_at);
        // Bits 6-4 of this byte belong to v9272, so each of the two cases must keep to its own
        // field.
        bf_set_210(b, p);
        return verdict(bf_get_210(p) == b);
    }
    case v9252:
        bf_set_10(b, sys_opt_e + 10);
        return verdict(bf_get_10(sys_opt_e + 10) == b);
    case v615: return set_615(rec, a, b);
    case v9307:
        bf_set_76(a, sys_opt_e + 0);
        bf_set_lo4(b, sys_opt_b + 10);
        // A and B went into different bytes, and both must read back.
        return verdict(bf_get_76(sys_opt_e + 0) == a && bf_get_lo4(sys_opt_b + 10) == b);
    case v820:
        // The code itself is the index, so code 11 uses byte 11 and the bytes between the code
        // ranges are not reached from here.
        bf_set_lo4(b, sys_p820 + a);
        return verdict(bf_get_lo4(sys_p820 + a) == b);
    case v821: {
        std::uint8_t* p = opt_a_rec_byte(a, opt_a_digit_at);
        bf_set_lo4(b, p);
        return verdict(bf_get_lo4(p) == b);
    }
    case v9272: {
        std::uint8_t* p = opt_a_rec_byte(a, opt_a_pair_at);
        bf_set_654(b, p);
        return verdict(bf_get_654(p) == b);
    }
    case v9441: {
        // Class code 20 falls on byte 651 and 99 on byte 730.
        std::uint8_t* p = sys_h110 + 631 + a;
        bf_set_210(b, p);
        return verdict(bf_get_210(p) == b);
    }
    case v9113: return set_9113(rec, a, b);
    case v103: {
        std::uint8_t* p = sys_opt_e + 28;
        const std::uint8_t dial = a == 0 ? 10 : a;  // the dial code of the digit
        // With 0 stored as 10, a high nibble of 0 stays free to mean that no digit is set; render
        // shows nothing for it.
        bf_set_hi4(dial, p);
        bf_set_10(b, p);
        return verdict(bf_get_hi4(p) == dial && bf_get_10(p) == b);
    }
    case v0021:
        bit_set8(rec, static_cast<std::uint8_t>(a - 1), b, sys_h110_c);
        return bit_cmp8(static_cast<std::uint8_t>(a - 1), b, sys_h110_c);
    case v9275: return set_mask(opt_a_rec_byte(a, opt_a_mask_at), r.extra2, b);
    case v9227: {
        std::uint8_t* p = sys_opt_f + 11;
        // Only switching on is refused while the other entry is on. To change over, the active one
        // has to be set to 0 first.
        if (b == 1 && a == 1 && (*p & p9227_entry2_bit) != 0) return prog_invalid;
        if (b == 1 && a == 2 && (*p & p9227_entry1_bit) != 0) return prog_invalid;
        if (a == 1) {
            bf_set_10(b, p);
            return verdict(bf_get_10(p) == b);
        }
        bf_set_54(b, p);
        return verdict(bf_get_54(p) == b);
    }
    case v732:
        // Bytes 671..673; v9635 keeps its flags in 674, right after them.
        sys_opt_d[670 + a] = b;
        return verdict(sys_opt_d[670 + a] == b);
    case v0621: {
        std::uint8_t* p = sys_opt_h + 27;
        if (a == 1)
            bf_set_654(b, p);
        else
            bf_set_210(b, p);
        // Runs with the new value already stored. The read-back follows it, so the verdict
        // reflects the byte as this call leaves it.
        term_init_ports();
        return verdict((a == 1 ? bf_get_654(p) : bf_get_210(p)) == b);
    }
    case v9635: {
        std::uint8_t* p = sys_opt_d + 674;
        // A goes into bit 0 and B into bit 1 of one byte. Both are written before either is
        // compared, and the first result other than 0 is returned.
        bit_set8(rec, 0, a, p);
        bit_set8(rec, 1, b, p);
        const std::uint8_t first = bit_cmp8(0, a, p);
        return first != 0 ? first : bit_cmp8(1, b, p);
    }
    case v0022:
        // A may be 0, from "00". B is stored less one so that 1..4 fit into the two bits 4-3.
        sys_opt_g[0] = a;
        bf_set_43(b - 1u, sys_opt_g + 1);
        return verdict(sys_opt_g[0] == a && bf_get_43(sys_opt_g + 1) == b - 1);
    case v752: {
        // The record is shared with v753: this case uses bits 2-0 of byte 1, the other bits 7-6 of
        // byte 0.
        std::uint8_t* p = h043_c_record(a) + 1;
        bf_set_210(b, p);
        return verdict(bf_get_210(p) == b);
    }
    case v753: {
        std::uint8_t* p = h043_c_record(a);
        bf_set_76(b, p);
        return verdict(bf_get_76(p) == b);
    }
    case v748:
        sys_p748[a - 1] = b;
        return verdict(sys_p748[a - 1] == b);
    default: return prog_invalid;
    }
}

// Cases whose form has no address ignore a and b, which are then 0. Values that store keeps less
// one get the 1 back here.
void render(T_TERM_REC* rec, const T_PROG_REC& r, std::uint8_t a, std::uint8_t b) {
    switch (r.variant) {
    case v341:
        put_digit(rec, ((sys_opt_b[23] >> 3) & 1) + 1u);
        prog_line_put(rec, ',');
        put_digit(rec, bf_get_210(sys_opt_b + 23));
        break;
    case v314: put_dec2(rec, sys_m038[a - 1]); break;
    case v9103: put_mask(rec, sys_p9103 + (a - 1), r.extra2); break;
    case v9271: put_digit(rec, bf_get_210(opt_a_rec_byte(a, opt_a_pair_at))); break;
    case v9252: put_digit(rec, bf_get_10(sys_opt_e + 10)); break;
    // b is at least 1 thanks to get_b_min, which p615_number relies on.
    case v615: fld_put_dialnum(rec, dial_digits, p615_number(a, b)); break;
    case v9307:
        put_digit(rec, bf_get_76(sys_opt_e + 0));
        prog_line_put(rec, ',');
        put_dec2(rec, bf_get_lo4(sys_opt_b + 10));
        break;
    case v820: put_digit(rec, bf_get_lo4(sys_p820 + a)); break;
    case v821: put_digit(rec, bf_get_lo4(opt_a_rec_byte(a, opt_a_digit_at))); break;
    case v9272: put_digit(rec, bf_get_654(opt_a_rec_byte(a, opt_a_pair_at))); break;
    case v9441: put_digit(rec, bf_get_210(sys_h110 + 631 + a)); break;
    case v9113: fld_put_dialnum(rec, dial_digits, p9113_number(a, b)); break;
    case v103:
        fld_put_dialnum(rec, 1, sys_opt_e + 28);  // the high nibble; nothing for 0
        prog_line_put(rec, ',');
        put_digit(rec, bf_get_10(sys_opt_e + 28));
        break;
    case v0021: fld_put_bit8(rec, static_cast<std::uint8_t>(a - 1), sys_h110_c); break;
    case v9275: put_mask(rec, opt_a_rec_byte(a, opt_a_mask_at), r.extra2); break;
    case v9227: put_digit(rec, a == 1 ? bf_get_10(sys_opt_f + 11) : bf_get_54(sys_opt_f + 11)); break;
    case v732: put_dec2(rec, sys_opt_d[670 + a]); break;
    case v0621: put_digit(rec, a == 1 ? bf_get_654(sys_opt_h + 27) : bf_get_210(sys_opt_h + 27)); break;
    case v9635:
        fld_put_bit8(rec, 0, sys_opt_d + 674);
        prog_line_put(rec, ',');
        fld_put_bit8(rec, 1, sys_opt_d + 674);
        break;
    case v0022:
        put_dec2(rec, sys_opt_g[0]);
        prog_line_put(rec, ',');
        put_digit(rec, bf_get_43(sys_opt_g + 1) + 1u);
        break;
    case v752: put_digit(rec, bf_get_210(h043_c_record(a) + 1)); break;
    case v753: put_digit(rec, bf_get_76(h043_c_record(a))); break;
    case v748: put_dec2(rec, sys_p748[a - 1]); break;
    default: break;
    }
}

}  // namespace

bool code_in_tens_units(std::uint8_t code) { return in_ranges(tens_units_codes, code); }
bool code_in_units(std::uint8_t code) { return in_ranges(unit_codes, code); }
bool code_in_classes(std::uint8_t code) { return in_ranges(class_codes, code); }

PROG_SET_RESULT sys_option_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    Form f;
    if (!form_of(r.variant, f)) return prog_invalid;
    // Both fields must be valid before store runs, so a refused number leaves the option as it
    // was.
    const std::uint8_t a = read_field(rec, f.a, f.a.min);
    if (a == 255) return prog_invalid;
    const std::uint8_t b = read_field(rec, f.b, f.b.min);
    if (b == 255) return prog_invalid;
    return store(rec, r, a, b);
}

PROG_SET_RESULT sys_option_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    Form f;
    if (!form_of(r.variant, f)) return prog_invalid;
    // Fields beyond f.addr are not read at all, so a missing value cannot make a get fail; the 0
    // is a mere filler for render.
    const std::uint8_t a = f.addr >= 1 ? read_field(rec, f.a, f.a.min) : 0;
    const std::uint8_t b = f.addr >= 2 ? read_field(rec, f.b, f.get_b_min) : 0;
    if (a == 255 || b == 255) return prog_invalid;
    render(rec, r, a, b);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h110(T_TERM_REC* rec) { return sys_option_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h110(T_TERM_REC* rec) { return sys_option_get(rec, prog_cur_rec()); }
