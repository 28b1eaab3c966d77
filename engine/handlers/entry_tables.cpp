/*
 * Reads and writes small numbered tables of the system image, with the variant of the programme
 * record choosing the table. For the tables handled here, SET and GET share one locating function
 * that turns the entry fields of the line into an address, so both reach the same place. SET then
 * parses the value, refuses bad input before writing, writes, and reads back to answer ok or
 * differs. GET appends the stored value to the line. Locating functions report a refused entry
 * with a null pointer, which has to be tested before use.
 */
#include "engine/handlers/entry_tables.h"

#include "engine/bit_fields.h"
#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/opt_a_records.h"
#include "engine/handlers/port_line_tables.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// The 8-bit and 16-bit field readers return these values for a field they refuse, so a range
// passed to them must end below.
constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;

constexpr std::uint8_t var_pairs = 4;       // 9318
constexpr std::uint8_t var_h166_b = 5;      // 9303
constexpr std::uint8_t var_h166 = 6;        // 9304
constexpr std::uint8_t var_codes = 10;      // 9274
constexpr std::uint8_t var_line_groups = 12;  // 104
constexpr std::uint8_t var_nibbles = 13;    // 745
constexpr std::uint8_t var_p9203 = 22;      // 9203
constexpr std::uint8_t var_bitmaps = 23;    // no programme

constexpr std::size_t h132_first_at = 14;
constexpr std::size_t h132_second_at = 15;
constexpr std::uint8_t code_digits = 4;
// Byte 228 is also where the 32 six-byte entries that dial_table_of places at byte 36 of sys_h102
// end (36 + 192), so neither table can grow or move without the other.
constexpr std::size_t h102_bitmaps_at = 228;  // 16-bit bitmaps of entries 1..20
static_assert(image_rec::sys_h132_c > h132_second_at);
static_assert(h102_bitmaps_at + 2 * 20 <= image_size::sys_h102);

// Adds prog_digit_shift itself, so callers pass positions for a three-digit programme number.
// Passing a position that already went through at() would shift it twice.
std::uint8_t get_u8(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, static_cast<std::uint8_t>(pos + prog_digit_shift), n, min, max);
}
using line_helpers::at;
using line_helpers::char_at;

// ---- 9318: two values of the 160 records of sys_h132_c ----

std::uint8_t* h132_record(const T_TERM_REC* rec) {
    // three digits: the 16-bit reader, so that no value above 255 wraps into range
    const std::uint16_t entry = fld_get_u16(rec, at(4), 3, 1, image_count::sys_h132_c);
    // Entries count from 1, so entry 160 is the record at index 159. Null means the entry was
    // refused.
    return entry == invalid16 ? nullptr : sys_h132_c + image_rec::sys_h132_c * (entry - 1u);
}

PROG_SET_RESULT set_pairs(const T_TERM_REC* rec) {
    std::uint8_t* r = h132_record(rec);
    const std::uint8_t first = get_u8(rec, 8, 2, 0, 99);
    // The second value may be left out and then equals the first: 10 alone stores 10 and 10, while
    // 10,20 stores 10 and 20.
    std::uint8_t second = first;
    if (char_at(rec, 11) != ' ') {
        // A second value needs both of its digits; a lone digit followed by a blank is refused.
        if (char_at(rec, 12) == ' ') return prog_invalid;
        second = get_u8(rec, 11, 2, 0, 99);
    }
    // All three fields are judged together before the first write, so a bad second value cannot
    // leave a half-changed record.
    if (r == nullptr || first == invalid8 || second == invalid8) return prog_invalid;
    r[h132_second_at] = second;
    r[h132_first_at] = first;
    return r[h132_first_at] == first && r[h132_second_at] == second ? prog_ok : prog_differs;
}

PROG_SET_RESULT get_pairs(T_TERM_REC* rec) {
    const std::uint8_t* r = h132_record(rec);
    if (r == nullptr) return prog_invalid;
    fld_put_num(rec, r[h132_first_at], 2, 10);
    prog_line_put(rec, ',');
    fld_put_num(rec, r[h132_second_at], 2, 10);
    return prog_ok;
}

// ---- 9303, 9304: 4 records of 3 values ----

std::uint8_t* h166_byte(const T_TERM_REC* rec, std::uint8_t variant) {
    const std::uint8_t entry = get_u8(rec, 4, 1, 1, 4);
    const std::uint8_t sub = get_u8(rec, 6, 1, 1, 3);
    if (entry == invalid8 || sub == invalid8) return nullptr;
    std::uint8_t* table = variant == var_h166_b ? sys_h166_b : sys_h166;
    // The address below uses a literal 3 and the readers above use fixed limits; these checks stop
    // the build if the record layout no longer agrees with them.
    static_assert(image_rec::sys_h166 == 3 && image_count::sys_h166 == 4);
    static_assert(image_rec::sys_h166_b == 3 && image_count::sys_h166_b == 4);
    // Entry 2, value 3 is byte 3 * 1 + 2 = 5, and the highest pair, 4 and 3, is byte 11.
    return table + 3 * (entry - 1u) + (sub - 1u);
}

// ---- 9274: four-digit numbers of the sys_opt_a records ----

std::uint8_t* code_word(const T_TERM_REC* rec) {
    const std::uint8_t entry = get_u8(rec, 4, 2, 1, opt_a_rec_count);
    const std::uint8_t sub = get_u8(rec, 7, 1, 1, 3);
    if (entry == invalid8 || sub == invalid8) return nullptr;
    return opt_a_code_word(entry, sub);
}

// ---- 745: eight four-bit values per record of sys_p745 ----

struct Nibble {
    std::uint8_t* byte = nullptr;
    bool high = false;
};

// The line gives the value number first and the record second, the reverse of the other tables
// here: n picks one of eight values and sub one of nine records.
Nibble p745_nibble(const T_TERM_REC* rec) {
    const std::uint8_t n = get_u8(rec, 4, 1, 1, 8);
    const std::uint8_t sub = get_u8(rec, 6, 1, 1, 9);
    if (n == invalid8 || sub == invalid8) return {};
    std::uint8_t* r = sys_p745 + image_rec::sys_p745 * (sub - 1u);
    // Two values share a byte, the odd one in the low half: values 1 and 2 are the low and high
    // half of byte 0, values 7 and 8 those of byte 3.
    if (n % 2 == 1) return {r + (n + 1) / 2 - 1, false};
    return {r + n / 2 - 1, true};
}

std::uint8_t nibble_of(const Nibble& x) { return x.high ? bf_get_hi4(x.byte) : bf_get_lo4(x.byte); }

PROG_SET_RESULT set_nibble(const T_TERM_REC* rec) {
    const Nibble x = p745_nibble(rec);
    const std::uint8_t v = get_u8(rec, 8, 1, 1, 4);
    if (x.byte == nullptr || v == invalid8) return prog_invalid;
    if (x.high)
        bf_set_hi4(v, x.byte);
    else
        bf_set_lo4(v, x.byte);
    return nibble_of(x) == v ? prog_ok : prog_differs;
}

// ---- 9203: a value and a flag per record of sys_p9203 ----

std::uint8_t* p9203_record(const T_TERM_REC* rec) {
    const std::uint8_t entry = get_u8(rec, 4, 2, 1, image_count::sys_p9203);
    return entry == invalid8 ? nullptr : sys_p9203 + image_rec::sys_p9203 * (entry - 1u);
}

// The value sits in the high half of byte 1 and the flag in byte 0, under a mask that the
// programme record supplies.
PROG_SET_RESULT set_p9203(const T_TERM_REC* rec, std::uint8_t mask) {
    std::uint8_t* r = p9203_record(rec);
    const std::uint8_t v = get_u8(rec, 7, 2, 2, 16);
    const std::uint8_t flag = get_u8(rec, 10, 1, 0, 1);
    if (r == nullptr || v == invalid8 || flag == invalid8) return prog_invalid;
    // Stored one lower so that the top value fits four bits: 16 is kept as 15 and 2 as 1. GET adds
    // the 1 back.
    bf_set_hi4(v - 1u, r + 1);
    // Changes just the bits of the mask and keeps the rest of byte 0.
    r[0] = static_cast<std::uint8_t>(flag == 1 ? (r[0] | mask) : (r[0] & ~mask));
    const bool same = bf_get_hi4(r + 1) == v - 1 && (r[0] & mask) == (flag == 1 ? mask : 0);
    return same ? prog_ok : prog_differs;
}

// ---- no programme: a 16-bit bitmap per entry of sys_h102 ----

struct BitOf {
    std::uint8_t* bitmap = nullptr;
    std::uint8_t bit = 0;
};

BitOf h102_bit(const T_TERM_REC* rec) {
    const std::uint8_t entry = get_u8(rec, 4, 1, 1, 20);
    const std::uint8_t bit = get_u8(rec, 6, 2, 1, 15);
    if (entry == invalid8 || bit == invalid8) return {};
    // Each entry takes two bytes, so entry 3 starts at byte 228 + 4 = 232. The bit number is
    // passed on as keyed, from 1 to 15.
    return {sys_h102 + h102_bitmaps_at + 2u * (entry - 1u), bit};
}

}  // namespace

PROG_SET_RESULT entry_table_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_pairs: return set_pairs(rec);
    case var_h166_b:
    case var_h166: {
        std::uint8_t* b = h166_byte(rec, r.variant);
        const std::uint8_t v = get_u8(rec, 8, 2, 0, 99);
        if (b == nullptr || v == invalid8) return prog_invalid;
        bf_set_u8(v, b);
        return bf_get_u8(b) == v ? prog_ok : prog_differs;
    }
    case var_codes: {
        std::uint8_t* w = code_word(rec);
        if (w == nullptr) return prog_invalid;
        // The fld_ routines take the position as it is, so at() is needed here, unlike in the
        // calls of get_u8.
        fld_get_dialnum_c(rec, code_digits, at(9), w);
        return fld_cmp_dialnum_c(rec, code_digits, at(9), w);
    }
    case var_line_groups: return line_group_set(rec);
    case var_nibbles: return set_nibble(rec);
    // The mask must come from the same programme record in SET and GET, or GET would show a
    // different flag from the one stored.
    case var_p9203: return set_p9203(rec, r.extra2);
    case var_bitmaps: {
        const BitOf b = h102_bit(rec);
        const std::uint8_t flag = get_u8(rec, 9, 1, 0, 1);
        if (b.bitmap == nullptr || flag == invalid8) return prog_invalid;
        bit_set8(rec, b.bit, flag, b.bitmap);
        return bit_cmp8(b.bit, flag, b.bitmap);
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT entry_table_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_pairs: return get_pairs(rec);
    case var_h166_b:
    case var_h166: {
        const std::uint8_t* b = h166_byte(rec, r.variant);
        if (b == nullptr) return prog_invalid;
        fld_put_num(rec, bf_get_u8(b), 2, 10);
        return prog_ok;
    }
    case var_codes: {
        const std::uint8_t* w = code_word(rec);
        if (w == nullptr) return prog_invalid;
        fld_put_dialnum_c(rec, code_digits, w);
        return prog_ok;
    }
    case var_line_groups: return line_group_get(rec);
    case var_nibbles: {
        const Nibble x = p745_nibble(rec);
        if (x.byte == nullptr) return prog_invalid;
        // One character is enough, since four bits give at most 15.
        prog_line_put(rec, hex_digit_char(nibble_of(x)));
        return prog_ok;
    }
    case var_p9203: {
        const std::uint8_t* p = p9203_record(rec);
        if (p == nullptr) return prog_invalid;
        // Undoes the offset of set_p9203, so a stored 15 is shown as 16.
        fld_put_num(rec, static_cast<std::uint16_t>(bf_get_hi4(p + 1) + 1), 2, 10);
        prog_line_put(rec, ',');
        prog_line_put(rec, (p[0] & r.extra2) != 0 ? '1' : '0');
        return prog_ok;
    }
    case var_bitmaps: {
        const BitOf b = h102_bit(rec);
        if (b.bitmap == nullptr) return prog_invalid;
        fld_put_bit8(rec, b.bit, b.bitmap);
        return prog_ok;
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h166(T_TERM_REC* rec) { return entry_table_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h166(T_TERM_REC* rec) { return entry_table_get(rec, prog_cur_rec()); }
