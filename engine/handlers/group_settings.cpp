/*
 * Sets and shows the settings of the groups, together with some small tables that use the same
 * line layouts. The record's variant selects the target and the field positions, and extra2
 * selects the bit where a setting is a single flag. The setter and getter of a slot share their
 * entry checks and address helpers, so both reach the same byte. Several settings live side by
 * side in one byte, so a write must leave its neighbours' bits alone. Setters check every field
 * before they write, then read the value back and answer prog_differs when it is not there.
 */
#include "engine/handlers/group_settings.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/sysquery.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// The field readers give this, or invalid16 for words, when a field is refused. Ranges must
// therefore stay below these values.
constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;

constexpr std::uint8_t entry_pos = 4;
constexpr std::uint8_t value_pos = 7;
constexpr std::uint8_t group_max = 48;

// Bytes of the group records.
constexpr std::size_t h043_low3_at = 20;     // bits 2-0 (401)
// One byte serves three slots: masks come from variant 4 of slot 162 and variant 9 of slot 165,
// the high nibble from variant 4 of slot 163. An extra2 mask that reached into the high nibble
// would damage the value kept there.
constexpr std::size_t h043_flags_at = 21;    // mask bits (608, 388), high nibble (385)
constexpr std::size_t h043_class_at = 34;    // bits 2-0 (404)
constexpr std::size_t h043_nibble_at = 35;   // low nibble (389)
constexpr std::size_t h043_partner_at = 236; // whole byte (430)
constexpr std::size_t h043_words_a = 2;      // u16 at 2 + 2 x sub (9105)
// The sub number starts at 1, so the words fill bytes 22..33. They begin just past the bytes at 20
// and 21 and end just before the one at 34.
constexpr std::size_t h043_words_b = 20;     // u16 at 20 + 2 x sub (9110)
constexpr std::size_t h163_mask_at = 14;
constexpr std::size_t h163_mixed_at = 15;
constexpr std::size_t h110_mask_at = 2;
// The low nibble holds a value of slot 165, and slot 162 masks bits in the same byte.
constexpr std::size_t m028_flags_at = 33;
// A length in bytes: 16 words of two bytes. It stops short of the flags at byte 33, so clearing
// the words leaves those alone.
constexpr std::size_t m028_words_len = 32;   // the 16 words cleared by 430
constexpr std::size_t m017_rec_size = 2980;  // records of sys_m017, record = group - 1

// These tables are indexed by the group number itself, so group 48 needs a 49th record and record
// 0 is not used here. sys_m017 differs: its first record belongs to group 1.
static_assert(image_count::sys_h043_b > group_max && image_rec::sys_h043_b > h043_partner_at);
static_assert(image_count::sys_h163 > group_max && image_rec::sys_h163 > h163_mixed_at);
static_assert(image_count::sys_h110_b > group_max && image_rec::sys_h110_b > h110_mask_at);
static_assert(image_count::sys_m028 > group_max && image_rec::sys_m028 > m028_flags_at);
static_assert(image_size::sys_m017 >= m017_rec_size * group_max);
static_assert(image_size::sys_m030 >= 175u * (group_max + 1u));

constexpr std::size_t m030_rec_size = 175;

// The four address helpers below do not check the group; callers pass one that has already gone
// through the entry reader.
std::uint8_t* h043(std::uint8_t group, std::size_t at) { return sys_h043_b + image_rec::sys_h043_b * group + at; }
std::uint8_t* h163(std::uint8_t group, std::size_t at) { return sys_h163 + image_rec::sys_h163 * group + at; }
std::uint8_t* m028(std::uint8_t group, std::size_t at) { return sys_m028 + image_rec::sys_m028 * group + at; }
std::uint8_t* m030(std::uint8_t group, std::size_t at) { return sys_m030 + m030_rec_size * group + at; }

// Readers of the line at a position before prog_digit_shift.
std::uint8_t get_u8(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, static_cast<std::uint8_t>(pos + prog_digit_shift), n, min, max);
}
std::uint16_t get_u16(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint16_t min,
                      std::uint16_t max) {
    return fld_get_u16(rec, static_cast<std::uint8_t>(pos + prog_digit_shift), n, min, max);
}
using line_helpers::char_at;

// Sets (on) or clears the mask bits; 0 when they read back so, else 2.
PROG_SET_RESULT store_mask(std::uint8_t* b, std::uint8_t mask, bool on) {
    *b = static_cast<std::uint8_t>(on ? (*b | mask) : (*b & ~mask));
    return (*b & mask) == (on ? mask : 0) ? prog_ok : prog_differs;
}

// A byte of two nibbles: low = lo, high = hi.
PROG_SET_RESULT store_nibbles(std::uint8_t* b, std::uint8_t lo, std::uint8_t hi) {
    *b = static_cast<std::uint8_t>(hi << 4 | lo);
    // Both values must be at most 15. For lo = 3 and hi = 5 the byte becomes 0x53; nothing of its
    // old content is kept.
    return bf_get_lo4(b) == lo && bf_get_hi4(b) == hi ? prog_ok : prog_differs;
}

void put_hex(T_TERM_REC* rec, std::uint8_t v) { prog_line_put(rec, hex_digit_char(v)); }
void put_sep(T_TERM_REC* rec) { prog_line_put(rec, ','); }

// ---- slot 162 ----

constexpr std::uint8_t var162_h110 = 2;
constexpr std::uint8_t var162_m028 = 3;
constexpr std::uint8_t var162_h043 = 4;
constexpr std::uint8_t entry_p608 = 99;

// The byte of a one-bit group setting; null when the entry or the variant
// names none.
std::uint8_t* bit_byte_162(const T_TERM_REC* rec, const T_PROG_REC& r) {
    std::uint8_t entry = get_u8(rec, entry_pos, 2, 1, group_max);
    // Entry 99 exists for this variant alone and leads to the separate byte sys_p608 in place of a
    // group record. With the other variants 99 stays invalid.
    if (entry == invalid8 && r.variant == var162_h043) entry = get_u8(rec, entry_pos, 2, entry_p608, entry_p608);
    if (entry == invalid8) return nullptr;
    switch (r.variant) {
    case var162_h110: return sys_h110_b + image_rec::sys_h110_b * entry + h110_mask_at;
    case var162_m028: return m028(entry, m028_flags_at);
    case var162_h043: return entry == entry_p608 ? sys_p608 : h043(entry, h043_flags_at);
    default: return nullptr;
    }
}

// ---- slot 163 ----

// The entry field of a variant: digits and range.
struct EntryField {
    // The digit count also moves the rest of the line. After a one-digit entry the values begin at
    // position 6, after a two-digit entry at position 7, so a change here has to be matched in the
    // value positions.
    std::uint8_t digits;
    std::uint8_t min;
    std::uint8_t max;
};

EntryField entry_field_163(std::uint8_t variant) {
    switch (variant) {
    case 12: return {1, 1, 8};
    case 21: return {2, 90, 98};
    case 22: return {2, 0, 48};
    case 23: return {1, 0, 4};
    case 24: return {1, 1, 2};
    case 25: return {2, 1, 11};
    case 26: return {2, 1, 5};
    default: return {2, 1, group_max};
    }
}

// These variants share byte 14 of the sys_h163 record and differ only in extra2, so they need no
// code of their own.
bool is_mask_163(std::uint8_t variant) {
    switch (variant) {
    case 1: case 2: case 5: case 6: case 11: case 20: return true;
    default: return false;
    }
}

// The sys_m030 byte of variants 7, 8 and 9.
std::size_t m030_at(std::uint8_t variant) {
    switch (variant) {
    case 7: return 172;
    case 8: return 174;
    // Variant 9 arrives here, as the callers pass nothing but 7, 8 and 9.
    default: return 171;
    }
}

constexpr std::uint8_t var163_mixed = 3;
constexpr std::uint8_t var163_nibble = 4;
constexpr std::uint8_t var163_class = 10;
constexpr std::uint8_t var163_p9415 = 12;
constexpr std::uint8_t var163_opt_g = 21;
constexpr std::uint8_t var163_opt_e = 22;
constexpr std::uint8_t var163_opt_f = 23;
constexpr std::uint8_t var163_h039 = 24;
constexpr std::uint8_t var163_p9282 = 25;
constexpr std::uint8_t var163_p9283 = 26;

constexpr std::size_t opt_g_base = 6;    // entries 90..98
constexpr std::size_t opt_g_excluded_at = 5;
constexpr std::size_t opt_e_base = 29;   // entries 0..48
constexpr std::size_t opt_f_base = 66;   // entries 0..4
constexpr std::uint8_t p9415_second_bit = 0x10;
constexpr std::uint8_t h039_max = 16;
// The highest entries decide the limits: 98 reaches byte 6 + 8 = 14 of sys_opt_g, and 48 reaches
// byte 29 + 48 = 77 of sys_opt_e.
static_assert(opt_g_base + 8 < image_size::sys_opt_g && opt_e_base + 48 < image_size::sys_opt_e);
static_assert(opt_f_base + 4 < image_size::sys_opt_f && image_size::sys_h039_b >= 8);

// The byte of the small tables of slot 163 for an entry of their range.
std::uint8_t* table_byte_163(std::uint8_t variant, std::uint8_t entry) {
    // The entry is not checked again, so it must come from entry_field_163 for the same variant.
    // Tables whose entries start at 1 or 90 have that first number subtracted, so entry 90 of
    // sys_opt_g is byte 6. An entry of sys_h039_b is four bytes wide: entry 2 covers bytes 4..7.
    switch (variant) {
    case var163_p9415: return sys_p9415 + (entry - 1);
    case var163_opt_g: return sys_opt_g + opt_g_base + (entry - 90);
    case var163_opt_e: return sys_opt_e + opt_e_base + entry;
    case var163_opt_f: return sys_opt_f + opt_f_base + entry;
    case var163_h039: return sys_h039_b + 4 * (entry - 1);
    case var163_p9282: return sys_p9282 + (entry - 1);
    case var163_p9283: return sys_p9283 + (entry - 1);
    default: return nullptr;
    }
}

// The two one-digit values of the nibble variants: positions and ranges.
struct PairFields {
    // The first value goes into the low nibble and the second into the high nibble, so the getter
    // shows them in the order they were keyed.
    std::uint8_t pos1, min1, max1, pos2, min2, max2;
};
PairFields pair_fields_163(std::uint8_t variant) {
    switch (variant) {
    case var163_opt_e: return {7, 0, 6, 9, 0, 6};
    case var163_opt_f: return {6, 0, 6, 8, 0, 6};
    default: return {7, 1, 7, 9, 0, 7};  // 9282, 9283
    }
}

// The four values of 9487: blank third value -> copies of the first two.
bool read_h039_values(const T_TERM_REC* rec, std::uint8_t v[4]) {
    using line_helpers::read_digits_u8;
    v[0] = read_digits_u8(rec, 6, 2, 0, h039_max);
    v[1] = read_digits_u8(rec, 9, 2, 0, h039_max);
    // With a blank at 12 the line counts as two values, and position 15 is not looked at.
    if (char_at(rec, 12) == ' ') {
        v[2] = v[0];
        v[3] = v[1];
    } else {
        // The third and fourth values are two digits each; a blank is no digit.
        v[2] = read_digits_u8(rec, 12, 2, 0, h039_max);
        v[3] = read_digits_u8(rec, 15, 2, 0, h039_max);
    }
    // One value is barred, and it depends on another setting: a high nibble of 3 bars the value 4.
    // The sum runs from 1 to 16, so 0 is never barred. Copied values go through the same test as
    // keyed ones.
    const std::uint8_t excluded = static_cast<std::uint8_t>(bf_get_hi4(sys_opt_g + opt_g_excluded_at) + 1);
    for (int i = 0; i < 4; ++i)
        if (v[i] == invalid8 || v[i] == excluded) return false;
    return true;
}

// ---- slot 164 ----

bool word_value_allowed(std::uint8_t variant, std::uint16_t v) {
    // 0..300 and 901..903 suit every variant. Variant 2 adds 999 and variant 3 adds 904..909, so
    // 905 is good for variant 3 but refused for variants 1 and 2.
    if (v <= 300 || (v >= 901 && v <= 903)) return true;
    if (variant == 2) return v == 999;
    if (variant == 3) return v >= 904 && v <= 909;
    return false;
}

std::uint8_t* word_164(std::uint8_t variant, std::uint8_t entry, std::uint8_t sub) {
    switch (variant) {
    // Here the group counts from 0 but the sub number from 1: group 3, sub 4 lies at 2980 * 2 + 8
    // = 5968, and the first word of a record is not used.
    case 1: return sys_m017 + m017_rec_size * (entry - 1u) + 2u * sub;
    case 2: return h043(entry, h043_words_a + 2u * sub);
    case 3: return h043(entry, h043_words_b + 2u * sub);
    default: return nullptr;
    }
}

// ---- slot 165 ----

constexpr std::uint8_t var165_m028 = 5;
constexpr std::uint8_t var165_low3 = 6;
constexpr std::uint8_t var165_nibble = 7;
constexpr std::uint8_t var165_partner = 8;
constexpr std::uint8_t var165_mask = 9;
constexpr std::uint8_t var165_block = 10;
constexpr std::uint8_t block_max = 99;
static_assert(image_size::sys_p121 > block_max);

std::uint8_t entry_165(const T_TERM_REC* rec, std::uint8_t variant) {
    // For this variant the entry is a block number with 0 as a valid block, not a group, so it
    // must not be used with the group record helpers.
    return variant == var165_block ? get_u8(rec, entry_pos, 2, 0, block_max)
                                   : get_u8(rec, entry_pos, 2, 1, group_max);
}

}  // namespace

// ---- slot 162 ----

PROG_SET_RESULT group_bit_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    std::uint8_t* b = bit_byte_162(rec, r);
    const std::uint8_t v = get_u8(rec, value_pos, 1, 0, 1);
    // A null address covers both a bad entry and an unknown variant. It is tested together with
    // the value, so nothing is written for a faulty line.
    if (b == nullptr || v == invalid8) return prog_invalid;
    return store_mask(b, r.extra2, v == 1);
}

PROG_SET_RESULT group_bit_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t* b = bit_byte_162(rec, r);
    if (b == nullptr) return prog_invalid;
    prog_line_put(rec, (*b & r.extra2) != 0 ? '1' : '0');
    return prog_ok;
}

// ---- slot 163 ----

PROG_SET_RESULT group_field_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const EntryField ef = entry_field_163(r.variant);
    // The same call opens group_field_get, so a line that can be set can also be asked for by the
    // same entry.
    const std::uint8_t entry = get_u8(rec, entry_pos, ef.digits, ef.min, ef.max);
    if (entry == invalid8) return prog_invalid;

    if (is_mask_163(r.variant)) {
        // The line uses 1 and 2 where the store has a bit: 2 sets it, 1 clears it. The getter
        // turns the bit back into 1 or 2.
        const std::uint8_t v = get_u8(rec, value_pos, 1, 1, 2);
        if (v == invalid8) return prog_invalid;
        return store_mask(h163(entry, h163_mask_at), r.extra2, v == 2);
    }
    switch (r.variant) {
    case var163_mixed: {
        const std::uint8_t v1 = get_u8(rec, value_pos, 1, 1, 2);
        const std::uint8_t v2 = get_u8(rec, 9, 1, 0, 3);
        if (v1 == invalid8 || v2 == invalid8) return prog_invalid;
        std::uint8_t* b = h163(entry, h163_mixed_at);
        // Flag and number share the byte. extra2 must lie outside bits 2-0, because the number is
        // written second and would overwrite a flag placed there. The flag is verified before that
        // second write.
        PROG_SET_RESULT result = store_mask(b, r.extra2, v1 == 2);
        bf_set_210(v2, b);
        if (bf_get_210(b) != v2) result = prog_differs;
        return result;
    }
    case var163_nibble: {
        const std::uint8_t v = get_u8(rec, value_pos, 1, 0, 9);
        if (v == invalid8) return prog_invalid;
        // The mask bits of slots 162 and 165 are in this byte too, so only the high nibble may be
        // replaced. The range 0..9 fits into its four bits.
        std::uint8_t* b = h043(entry, h043_flags_at);
        bf_set_hi4(v, b);
        return bf_get_hi4(b) == v ? prog_ok : prog_differs;
    }
    case 7:
    case 8:
    case 9: {
        const std::uint8_t v = get_u8(rec, value_pos, 1, 1, 6);
        if (v == invalid8) return prog_invalid;
        std::uint8_t* b = m030(entry, m030_at(r.variant));
        bf_set_210(v, b);
        return bf_get_210(b) == v ? prog_ok : prog_differs;
    }
    case var163_class: {
        const std::uint8_t a = get_u8(rec, value_pos, 1, 0, 1);
        const std::uint8_t c = get_u8(rec, 9, 1, 0, 1);
        const std::uint8_t d = get_u8(rec, 11, 1, 0, 1);
        if (a == invalid8 || c == invalid8 || d == invalid8) return prog_invalid;
        // Three yes/no fields become one three-bit number, the first field being the lowest bit:
        // 1, 0, 1 gives 1 + 0 + 4 = 5.
        const auto v = static_cast<std::uint8_t>(a + 2 * c + 4 * d);
        std::uint8_t* b = h043(entry, h043_class_at);
        bf_set_210(v, b);
        return bf_get_210(b) == v ? prog_ok : prog_differs;
    }
    case var163_p9415: {
        const std::uint8_t a = get_u8(rec, 6, 1, 0, 7);
        const std::uint8_t c = get_u8(rec, 8, 1, 0, 1);
        if (a == invalid8 || c == invalid8) return prog_invalid;
        std::uint8_t* b = table_byte_163(r.variant, entry);
        bf_set_210(a, b);
        // The number sits in bits 2-0 and the flag in bit 0x10, so the two writes do not disturb
        // each other. A failure of either one must end up in the result.
        PROG_SET_RESULT result = store_mask(b, p9415_second_bit, c == 1);
        if (bf_get_210(b) != a) result = prog_differs;
        return result;
    }
    case var163_opt_g: {
        const std::uint8_t v = get_u8(rec, value_pos, 1, 0, 2);
        if (v == invalid8) return prog_invalid;
        // The largest value, 2, fits into the two low bits that are used for it; the rest of the
        // byte is not part of this setting.
        std::uint8_t* b = table_byte_163(r.variant, entry);
        bf_set_10(v, b);
        return bf_get_10(b) == v ? prog_ok : prog_differs;
    }
    case var163_opt_e:
    case var163_opt_f:
    case var163_p9282:
    case var163_p9283: {
        const PairFields pf = pair_fields_163(r.variant);
        const std::uint8_t lo = get_u8(rec, pf.pos1, 1, pf.min1, pf.max1);
        const std::uint8_t hi = get_u8(rec, pf.pos2, 1, pf.min2, pf.max2);
        if (lo == invalid8 || hi == invalid8) return prog_invalid;
        // The pair makes up the whole byte, so both fields must be good before it is replaced;
        // storing one alone is not possible this way.
        return store_nibbles(table_byte_163(r.variant, entry), lo, hi);
    }
    case var163_h039: {
        std::uint8_t v[4];
        if (!read_h039_values(rec, v)) return prog_invalid;
        std::uint8_t* b = table_byte_163(r.variant, entry);
        PROG_SET_RESULT result = prog_ok;
        // A byte that does not read back does not stop the loop: the remaining values are still
        // stored, and the result reports the difference.
        for (int i = 0; i < 4; ++i) {
            b[i] = v[i];
            if (b[i] != v[i]) result = prog_differs;
        }
        return result;
    }
    default:
        return prog_ok;  // no target: the entry is checked and nothing is stored
    }
}

PROG_SET_RESULT group_field_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const EntryField ef = entry_field_163(r.variant);
    const std::uint8_t entry = get_u8(rec, entry_pos, ef.digits, ef.min, ef.max);
    if (entry == invalid8) return prog_invalid;

    if (is_mask_163(r.variant)) {
        put_hex(rec, (*h163(entry, h163_mask_at) & r.extra2) != 0 ? 2 : 1);
        return prog_ok;
    }
    switch (r.variant) {
    case var163_mixed: {
        const std::uint8_t* b = h163(entry, h163_mixed_at);
        put_hex(rec, (*b & r.extra2) != 0 ? 2 : 1);
        put_sep(rec);
        put_hex(rec, bf_get_210(b));
        return prog_ok;
    }
    case var163_nibble: put_hex(rec, bf_get_hi4(h043(entry, h043_flags_at))); return prog_ok;
    case 7:
    case 8:
    case 9: put_hex(rec, bf_get_210(m030(entry, m030_at(r.variant)))); return prog_ok;
    case var163_class: {
        // The reverse of the packing in the setter: a stored 5 is shown as 1,0,1.
        const std::uint8_t v = bf_get_210(h043(entry, h043_class_at));
        put_hex(rec, v & 1);
        put_sep(rec);
        put_hex(rec, (v >> 1) & 1);
        put_sep(rec);
        put_hex(rec, (v >> 2) & 1);
        return prog_ok;
    }
    case var163_p9415: {
        const std::uint8_t* b = table_byte_163(r.variant, entry);
        put_hex(rec, bf_get_210(b));
        put_sep(rec);
        put_hex(rec, (*b & p9415_second_bit) != 0 ? 1 : 0);
        return prog_ok;
    }
    case var163_opt_g: put_hex(rec, bf_get_10(table_byte_163(r.variant, entry))); return prog_ok;
    case var163_opt_e:
    case var163_opt_f:
    case var163_p9282:
    case var163_p9283: {
        const std::uint8_t* b = table_byte_163(r.variant, entry);
        // The low nibble comes first because the setter took it from the first field of the line.
        put_hex(rec, bf_get_lo4(b));
        put_sep(rec);
        put_hex(rec, bf_get_hi4(b));
        return prog_ok;
    }
    case var163_h039: {
        const std::uint8_t* b = table_byte_163(r.variant, entry);
        // All four values are shown, even if the line that set them left out the last two and had
        // them copied.
        for (int i = 0; i < 4; ++i) {
            if (i > 0) put_sep(rec);
            fld_put_num(rec, b[i], 2, 10);
        }
        return prog_ok;
    }
    default:
        return prog_invalid;  // no target: nothing to show
    }
}

// ---- slot 164 ----

PROG_SET_RESULT group_word_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t entry = get_u8(rec, entry_pos, 2, 1, group_max);
    const std::uint8_t sub = get_u8(rec, value_pos, 1, 1, 6);
    const std::uint16_t v = get_u16(rec, 9, 3, 0, 999);
    // The permitted values depend on the variant, so the plain range 0..999 of the reader is not
    // enough: 500 is read without complaint and refused here.
    if (entry == invalid8 || sub == invalid8 || v == invalid16 || !word_value_allowed(r.variant, v))
        return prog_invalid;
    std::uint8_t* w = word_164(r.variant, entry, sub);
    // A variant without words can still pass the value test with a number up to 300, so the
    // address needs its own check before the write.
    if (w == nullptr) return prog_invalid;
    bf_set_u16(v, w);
    return bf_get_u16(w) == v ? prog_ok : prog_differs;
}

PROG_SET_RESULT group_word_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t entry = get_u8(rec, entry_pos, 2, 1, group_max);
    const std::uint8_t sub = get_u8(rec, value_pos, 1, 1, 6);
    // The value position is left unread, as the line asks for the word instead of giving it.
    if (entry == invalid8 || sub == invalid8) return prog_invalid;
    const std::uint8_t* w = word_164(r.variant, entry, sub);
    if (w == nullptr) return prog_invalid;
    fld_put_num(rec, bf_get_u16(w), 3, 10);
    return prog_ok;
}

// ---- slot 165 ----

PROG_SET_RESULT group_value_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t entry = entry_165(rec, r.variant);
    if (entry == invalid8) return prog_invalid;
    switch (r.variant) {
    case var165_m028: {
        const std::uint8_t v = get_u8(rec, value_pos, 1, 0, 9);
        if (v == invalid8) return prog_invalid;
        std::uint8_t* b = m028(entry, m028_flags_at);
        // Only the low nibble may change, since slot 162 keeps mask bits in this byte.
        bf_set_lo4(v, b);
        return bf_get_lo4(b) == v ? prog_ok : prog_differs;
    }
    case var165_low3: {
        const std::uint8_t v = get_u8(rec, value_pos, 1, 1, 2);
        if (v == invalid8) return prog_invalid;
        std::uint8_t* b = h043(entry, h043_low3_at);
        bf_set_210(v, b);
        return bf_get_210(b) == v ? prog_ok : prog_differs;
    }
    case var165_nibble: {
        // Two digits are read because the range goes up to 10, which still fits into the nibble.
        // The getter prints two digits to match, so 7 comes back as 07.
        const std::uint8_t v = get_u8(rec, value_pos, 2, 0, 10);
        if (v == invalid8) return prog_invalid;
        std::uint8_t* b = h043(entry, h043_nibble_at);
        bf_set_lo4(v, b);
        return bf_get_lo4(b) == v ? prog_ok : prog_differs;
    }
    case var165_partner: {
        const std::uint8_t v = get_u8(rec, value_pos, 2, 1, group_max);
        if (v == invalid8) return prog_invalid;
        std::uint8_t* b = h043(entry, h043_partner_at);
        PROG_SET_RESULT result = prog_ok;
        // A new partner makes the 16 words of the group's sys_m028 record void, so they are
        // cleared; keying the partner already stored leaves them as they are. The comparison needs
        // the old value and must therefore come before bf_set_u8.
        if (bf_get_u8(b) != v) {
            std::uint8_t* words = m028(entry, 0);
            for (std::size_t i = 0; i < m028_words_len; ++i) words[i] = 0;
            for (std::size_t i = 0; i < m028_words_len; ++i)
                if (words[i] != 0) result = prog_differs;
        }
        bf_set_u8(v, b);
        // A word that failed to clear is reported even when the partner itself was stored
        // correctly.
        return bf_get_u8(b) == v ? result : prog_differs;
    }
    case var165_mask: {
        const std::uint8_t v = get_u8(rec, value_pos, 1, 0, 1);
        if (v == invalid8) return prog_invalid;
        return store_mask(h043(entry, h043_flags_at), r.extra2, v == 1);
    }
    case var165_block: {
        const std::uint8_t v = get_u8(rec, value_pos, 2, 0, 99);
        // Values 0..20 and 99 are accepted, so 21 is refused. The value tests stand first, so
        // tel_block_is_empty is asked only about a line that is otherwise good, and a block that
        // is not empty keeps its value.
        if (v == invalid8 || (v > 20 && v != 99) || !tel_block_is_empty(entry)) return prog_invalid;
        std::uint8_t* b = sys_p121 + entry;
        bf_set_u8(v, b);
        if (bf_get_u8(b) != v) return prog_differs;
        // The flag follows the stored value, so it is updated only after the byte has read back
        // correctly.
        tel_block_flag(entry, v);
        return prog_ok;
    }
    default:
        return prog_invalid;
    }
}

PROG_SET_RESULT group_value_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t entry = entry_165(rec, r.variant);
    if (entry == invalid8) return prog_invalid;
    switch (r.variant) {
    case var165_m028: put_hex(rec, bf_get_lo4(m028(entry, m028_flags_at))); return prog_ok;
    case var165_low3: put_hex(rec, bf_get_210(h043(entry, h043_low3_at))); return prog_ok;
    case var165_nibble: fld_put_num(rec, bf_get_lo4(h043(entry, h043_nibble_at)), 2, 10); return prog_ok;
    case var165_partner: fld_put_num(rec, bf_get_u8(h043(entry, h043_partner_at)), 2, 10); return prog_ok;
    // The same byte as variant 4 of slot 162, with extra2 naming the bit; any set bit of the mask
    // shows as 1.
    case var165_mask: prog_line_put(rec, (*h043(entry, h043_flags_at) & r.extra2) != 0 ? '1' : '0'); return prog_ok;
    case var165_block: fld_put_num(rec, bf_get_u8(sys_p121 + entry), 2, 10); return prog_ok;
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h162(T_TERM_REC* rec) { return group_bit_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h162(T_TERM_REC* rec) { return group_bit_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h163(T_TERM_REC* rec) { return group_field_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h163(T_TERM_REC* rec) { return group_field_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h164(T_TERM_REC* rec) { return group_word_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h164(T_TERM_REC* rec) { return group_word_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h165(T_TERM_REC* rec) { return group_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h165(T_TERM_REC* rec) { return group_value_get(rec, prog_cur_rec()); }
