/*
 * Stores and shows system options typed as one value, as an entry with a 3-bit value, or as an
 * ordered pair. The prog_set and prog_get functions hand the record being dispatched to a shared
 * core, which turns slot and variant into a target in the option blocks. The set path reads and
 * checks the line first, then writes, then compares what it reads back, so a refused line leaves
 * the options as they were. A variant without a target stores nothing. The get path resolves the
 * same target and appends its value to the line.
 */
#include "engine/handlers/option_values.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/handlers/system_options.h"
#include "engine/hooks.h"
#include "engine/key_entry.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid8 = 255;
// The three-digit reader reports failure with 65535, which leaves 255 usable as a value: 9422
// admits 20..255.
constexpr std::uint16_t invalid16 = 65535;

using line_helpers::at;
using line_helpers::verdict;

constexpr std::uint8_t value_pos = 4;

// The digit count also chooses the display, so a nibble that may hold 10 or more in decimal needs
// digits 2. max must not exceed 15.
OPT_VALUE nibble(OPT_VALUE_CODEC codec, std::uint8_t* byte, std::uint8_t digits, std::uint8_t min,
                 std::uint8_t max, bool init_ports = false) {
    return {codec, byte, digits, min, max, OPT_CHECK_RANGE, init_ports};
}
// The digit count is fixed at 2, so a maximum above 99 could not be typed.
OPT_VALUE whole(std::uint8_t* byte, std::uint8_t min, std::uint8_t max, OPT_VALUE_CHECK check = OPT_CHECK_RANGE) {
    return {OPT_VALUE_BYTE, byte, 2, min, max, check, false};
}

// Variants 0 and 1 share byte 17 of sys_opt_h, and variants 4 and 5 share byte 0 of sys_h106, one
// nibble each. Variants 0, 1, 2, 4 and 5 ask for the port initialisation after the store; 6 and 7
// do not. Variant 3 has no target.
OPT_VALUE h106_value(std::uint8_t variant) {
    switch (variant) {
    case 0: return nibble(OPT_VALUE_LO4, opt_at<17>(sys_opt_h), 1, 0, 8, true);    // 0609
    case 1: return nibble(OPT_VALUE_HI4, opt_at<17>(sys_opt_h), 1, 0, 8, true);    // 0622
    case 2: return nibble(OPT_VALUE_HI4, opt_at<19>(sys_opt_h), 1, 0, 8, true);    // 0623
    case 4: return nibble(OPT_VALUE_LO4, opt_at<0>(sys_h106), 1, 0, 7, true);      // 0626
    case 5: return nibble(OPT_VALUE_HI4, opt_at<0>(sys_h106), 1, 0, 7, true);      // 0627
    case 6: return nibble(OPT_VALUE_LO4, opt_at<16>(sys_opt_k), 1, 0, 8);          // 350
    case 7: return nibble(OPT_VALUE_HI4, opt_at<211>(sys_h008_b), 1, 1, 8);        // 9440
    default: return {};
    }
}

// These are nibbles typed and shown as two decimal digits, because their ranges reach 10 and 15.
OPT_VALUE h121_value(std::uint8_t variant) {
    switch (variant) {
    case 1: return nibble(OPT_VALUE_LO4, opt_at<3>(sys_opt_h), 2, 0, 10);   // 374
    case 2: return nibble(OPT_VALUE_LO4, opt_at<36>(sys_h017), 2, 0, 15);
    case 3: return nibble(OPT_VALUE_LO4, opt_at<5>(sys_opt_a), 2, 0, 10);   // 0088
    default: return {};
    }
}

// Variants 0 and 7 have no target. The range of variant 10 is not consulted, since the group check
// in read_value goes by the model's group codes instead.
OPT_VALUE h123_value(std::uint8_t variant) {
    switch (variant) {
    case 1: return whole(opt_at<11>(sys_opt_h), 0, 20);                     // 302
    case 2: return whole(opt_at<695>(sys_opt_d), 0, 56, OPT_CHECK_CODES);   // 733
    case 3: return whole(opt_at<34>(sys_h017), 0, 18);
    case 4: return whole(opt_at<35>(sys_h017), 0, 18);
    case 5: return whole(opt_at<2>(sys_opt_a), 1, 30);                      // 624
    case 6: return whole(opt_at<125>(sys_h008_b), 1, 72);                   // 9434
    case 8: return whole(opt_at<1219>(sys_opt_a), 0, 30);                   // 9161
    case 9: return whole(opt_at<1>(sys_h039_c), 1, 96);                     // 9117
    case 10: return whole(opt_at<150>(sys_opt_g), 0, 99, OPT_CHECK_GROUP);  // 9215
    case 11: return whole(opt_at<74>(sys_opt_f), 0, 96);                    // 760
    default: return {};
    }
}

// Reads the value of a single-value line; 255 when invalid.
std::uint8_t read_value(const T_TERM_REC* rec, const OPT_VALUE& f) {
    const std::uint8_t pos = at(value_pos);
    if (f.check == OPT_CHECK_GROUP) {
        // The group reader is tried first. When it refuses the digits, the second read with the
        // range 0..0 accepts nothing but zero, so any other unknown group still ends as 255.
        const std::uint8_t g = fld_get_group2(rec, pos, 1);
        if (g != invalid8) return g;
        return fld_get_u8(rec, pos, 2, 0, 0);  // "00" names no group
    }
    const std::uint8_t v = fld_get_u8(rec, pos, f.digits, f.min, f.max);
    // The range alone is not enough for these codes: 18 lies within 0..56 but is no tens-and-units
    // code, so it is turned into the same 255 as a failed read.
    if (v != invalid8 && f.check == OPT_CHECK_CODES && !code_in_tens_units(v)) return invalid8;
    return v;
}

// Serves both the read-back after a store and the display. The 0 for OPT_VALUE_NONE is not taken
// for a stored value, because both callers leave before they get here with that codec.
std::uint8_t stored_value(const OPT_VALUE& f) {
    switch (f.codec) {
    case OPT_VALUE_LO4: return bf_get_lo4(f.byte);
    case OPT_VALUE_HI4: return bf_get_hi4(f.byte);
    case OPT_VALUE_BYTE: return bf_get_u8(f.byte);
    case OPT_VALUE_NONE: break;
    }
    return 0;
}

// Must use the same codec as stored_value, otherwise the read-back in opt_value_set would report a
// difference after a good store.
void store_value(const OPT_VALUE& f, std::uint8_t v) {
    switch (f.codec) {
    case OPT_VALUE_LO4: bf_set_lo4(v, f.byte); break;
    case OPT_VALUE_HI4: bf_set_hi4(v, f.byte); break;
    case OPT_VALUE_BYTE: bf_set_u8(v, f.byte); break;
    case OPT_VALUE_NONE: break;
    }
}

// ---- slot 128: bits 2-0 of sys_opt_i bytes 2..17 for entries 1..16 ----

constexpr std::uint8_t h128_entries = 16;
// Entry 16 lies at byte 1 + 16 = 17, so the block needs at least 18 bytes.
static_assert(image_size::sys_opt_i >= 2u + h128_entries);
constexpr std::uint8_t var_9175 = 1;

// entry must be 1..16: entry 1 gives byte 2. Entry 0 means all entries on the line and would point
// at byte 1, which belongs to no entry, so callers expand or refuse it first.
std::uint8_t* h128_byte(std::uint8_t entry) { return sys_opt_i + 1u + entry; }

PROG_SET_RESULT h128_store(std::uint8_t entry, std::uint8_t v) {
    std::uint8_t* b = h128_byte(entry);
    bf_set_210(v, b);
    return verdict(bf_get_210(b) == v);
}

// ---- slot 131: two three-digit values into bytes 1 and 0 ----

struct PAIR_TARGET {
    std::uint8_t* bytes = nullptr;  // byte 1 the first value, byte 0 the second
    std::uint16_t min = 0;
    std::uint16_t max = 0;
    bool second_not_below = false;  // 9422: second >= first; else first >= second
};

// A null bytes pointer marks a variant without a pair. Variant 0 gets one too, which is why the
// slot's handlers deal with the single value before calling this.
PAIR_TARGET h131_pair(std::uint8_t variant) {
    static_assert(image_size::sys_p9146 >= 2 && image_size::sys_p9146_b >= 2 && image_size::sys_h039_d >= 2);
    switch (variant) {
    case 1: return {sys_p9146, 1, 180, false};     // 9146
    case 2: return {sys_p9146_b, 1, 180, false};   // 9170
    case 3: return {sys_h039_d, 20, 255, true};    // 9422
    default: return {};
    }
}
constexpr std::uint8_t var_h131_single = 0;  // one value into sys_opt_x byte 0
constexpr std::uint8_t var_9422 = 3;

}  // namespace

// ---- slots 106, 121, 123, 124: one value ----

OPT_VALUE opt_value_of(const T_PROG_REC& r) {
    // Variants are numbered separately in each slot, so the slot has to be settled first. Slot 124
    // has one target whatever its variant.
    switch (r.slot) {
    case 106: return h106_value(r.variant);
    case 121: return h121_value(r.variant);
    case 123: return h123_value(r.variant);
    case 124: return whole(opt_at<1>(sys_p0086), 1, 18);  // 0087
    default: return {};
    }
}

// Shared by four slots. Line errors are found before the store, and a variant without a target is
// accepted without its value being read.
PROG_SET_RESULT opt_value_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const OPT_VALUE f = opt_value_of(r);
    if (f.codec == OPT_VALUE_NONE) return prog_ok;
    const std::uint8_t v = read_value(rec, f);
    if (v == invalid8) return prog_invalid;
    store_value(f, v);
    // The verdict is taken before the ports are initialised, so it speaks of the store alone. The
    // initialisation runs even when the read-back differs.
    const PROG_SET_RESULT result = verdict(stored_value(f) == v);
    if (f.init_ports) term_init_ports();
    return result;
}

PROG_SET_RESULT opt_value_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const OPT_VALUE f = opt_value_of(r);
    if (f.codec == OPT_VALUE_NONE) return prog_ok;
    // One hexadecimal digit can show whatever a nibble holds, even a stored 12 that lies outside
    // the programme's range.
    if (f.digits == 1)
        prog_line_put(rec, hex_digit_char(stored_value(f)));
    else
        fld_put_num(rec, stored_value(f), 2, 10);
    return prog_ok;
}

// The eight functions for slots 106 to 124 have just two bodies, because the record itself carries
// the slot that opt_value_of needs.
PROG_SET_RESULT prog_set_h106(T_TERM_REC* rec) { return opt_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h106(T_TERM_REC* rec) { return opt_value_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h121(T_TERM_REC* rec) { return opt_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h121(T_TERM_REC* rec) { return opt_value_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h123(T_TERM_REC* rec) { return opt_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h123(T_TERM_REC* rec) { return opt_value_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h124(T_TERM_REC* rec) { return opt_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h124(T_TERM_REC* rec) { return opt_value_get(rec, prog_cur_rec()); }

// ---- slot 128 ----

PROG_SET_RESULT opt_entry_set_h128(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t entry = fld_get_u8(rec, at(4), 2, 0, h128_entries);
    const std::uint8_t v = fld_get_u8(rec, at(7), 1, 0, 7);
    // The line is checked before the variant, so bad digits are refused even for a variant that
    // stores nothing.
    if (entry == invalid8 || v == invalid8) return prog_invalid;
    if (r.variant != var_9175) return prog_ok;
    if (entry != 0) return h128_store(entry, v);
    // Entry 0 writes the value to entries 1..16 in turn. The first mismatch ends the loop, and the
    // entries before it keep the new value.
    for (std::uint8_t e = 1; e <= h128_entries; ++e)
        if (h128_store(e, v) != prog_ok) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT opt_entry_get_h128(T_TERM_REC* rec, const T_PROG_REC& r) {
    // The range starts at 1 here, because entry 0 stands for 16 values that may differ and cannot
    // be shown as one digit.
    const std::uint8_t entry = fld_get_u8(rec, at(4), 2, 1, h128_entries);
    if (entry == invalid8) return prog_invalid;
    if (r.variant != var_9175) return prog_ok;
    prog_line_put(rec, hex_digit_char(bf_get_210(h128_byte(entry))));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h128(T_TERM_REC* rec) { return opt_entry_set_h128(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h128(T_TERM_REC* rec) { return opt_entry_get_h128(rec, prog_cur_rec()); }

// ---- slot 131 ----

PROG_SET_RESULT opt_pair_set_h131(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == var_h131_single) {
        std::uint8_t* b = opt_at<0>(sys_opt_x);
        const std::uint16_t v = fld_get_u16(rec, at(4), 3, 1, 180);
        if (v == invalid16) return prog_invalid;
        // The value is at most 180 at this point, so the cast to a byte loses nothing.
        bf_set_u8(static_cast<std::uint8_t>(v), b);
        return verdict(bf_get_u8(b) == v);
    }
    const PAIR_TARGET t = h131_pair(r.variant);
    if (t.bytes == nullptr) return prog_ok;
    const std::uint16_t first = fld_get_u16(rec, at(4), 3, t.min, t.max);
    const std::uint16_t second = fld_get_u16(rec, at(8), 3, t.min, t.max);
    if (first == invalid16 || second == invalid16) return prog_invalid;
    // Equal values pass under either rule. For 9146 the pair 100 and 50 is taken and 50 and 100
    // refused; for 9422 it is the other way round.
    if (t.second_not_below ? second < first : first < second) return prog_invalid;
    // Both values are checked before the first write, so a refused line cannot leave half a pair.
    // A mismatch on byte 1 does end the store before byte 0 is written.
    bf_set_u8(static_cast<std::uint8_t>(first), t.bytes + 1);
    if (bf_get_u8(t.bytes + 1) != first) return prog_differs;
    bf_set_u8(static_cast<std::uint8_t>(second), t.bytes);
    if (bf_get_u8(t.bytes) != second) return prog_differs;
    // Reached only after both bytes have read back correctly. The second value, which is the
    // higher one or equal, is passed first.
    if (r.variant == var_9422) hook_nop_07(second, first);
    return prog_ok;
}

PROG_SET_RESULT opt_pair_get_h131(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == var_h131_single) {
        fld_put_num(rec, bf_get_u8(opt_at<0>(sys_opt_x)), 3, 10);
        return prog_ok;
    }
    const PAIR_TARGET t = h131_pair(r.variant);
    if (t.bytes == nullptr) return prog_ok;
    // Byte 1 holds the first value, so showing it before byte 0 gives the order in which the pair
    // was typed.
    fld_put_num(rec, t.bytes[1], 3, 10);
    prog_line_put(rec, ',');
    fld_put_num(rec, t.bytes[0], 3, 10);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h131(T_TERM_REC* rec) { return opt_pair_set_h131(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h131(T_TERM_REC* rec) { return opt_pair_get_h131(rec, prog_cur_rec()); }
