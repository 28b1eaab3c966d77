/*
 * Sets and shows the one-digit option settings of slots 4, 8 and 80. Each slot has a function that
 * maps the record's variant, with extra1 or extra2 where needed, to an OPT_FIELD giving the byte,
 * the range and the way the value is held. The set routines read the digit within that range,
 * store it and compare what the byte then holds. Slots 4 and 8 add side effects for a few
 * variants, and those of slot 4 must come before the store because they compare with the old
 * value. All three slots share one routine for showing.
 */
#include "engine/handlers/option_fields.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/hooks.h"
#include "image/image.h"

namespace {

// Base position of the digit; read_value adds prog_digit_shift to it.
constexpr std::uint8_t value_pos = 4;

using Setter = void (*)(std::uint32_t, std::uint8_t*);
using Getter = std::uint8_t (*)(const std::uint8_t*);

// A table entry out of range arrives as null and becomes an empty descriptor, which read_value
// refuses, so store is never reached with a null byte.
OPT_FIELD codec(std::uint8_t* byte, Setter set, Getter get, std::uint8_t min, std::uint8_t max) {
    if (byte == nullptr) return {};
    return {OPT_FIELD_CODEC, byte, min, max, set, get, 0};
}
// There is no null test because the one caller passes an opt_at address, fixed at build time.
OPT_FIELD minus1(std::uint8_t* byte, Setter set, Getter get, std::uint8_t min, std::uint8_t max) {
    return {OPT_FIELD_MINUS1, byte, min, max, set, get, 0};
}
// The range 0..3 doubles as the bound for indexing step_codes in store, so the two must change
// together.
OPT_FIELD steps(std::uint8_t* byte) {
    if (byte == nullptr) return {};
    return {OPT_FIELD_STEPS, byte, 0, 3, nullptr, nullptr, 0};
}
// The value is a choice and not a number to be held: 1 clears the mask bits, 2 sets them.
OPT_FIELD masked(std::uint8_t* byte, std::uint8_t mask) {
    return {OPT_FIELD_MASK, byte, 1, 2, nullptr, nullptr, mask};
}

// 0..3 of programme 0701 as the whole byte.
constexpr std::uint8_t step_codes[4] = {2, 7, 10, 15};

// Programmes with an effect on every port.
constexpr std::uint8_t var_h004_ports_42 = 21;  // 418
constexpr std::uint8_t var_h004_ports_m051 = 27;  // 136
constexpr std::uint8_t var_h008_hook = 42;  // 0093
constexpr std::uint16_t port_records = 640;
constexpr std::size_t port_cfg_mode_at = 42;

// Reads the digit in the field's range; false when invalid or the record
// names no field.
bool read_value(const T_TERM_REC* rec, const OPT_FIELD& f, std::uint8_t& value) {
    // No range in these slots goes above 6, so 255 is free to mark a refused digit. The kind is
    // tested in the same place, so each set routine needs just one check before it uses the field.
    value = fld_get_u8(rec, static_cast<std::uint8_t>(value_pos + prog_digit_shift), 1, f.min, f.max);
    return value != 255 && f.kind != OPT_FIELD_NONE;
}

// Stores the value and reads it back: 0, or 2 on a difference.
PROG_SET_RESULT store(const OPT_FIELD& f, std::uint8_t value) {
    // Every kind reads the byte back after writing, so a write that does not hold is answered with
    // prog_differs and not with success.
    std::uint8_t* b = f.byte;
    switch (f.kind) {
    case OPT_FIELD_CODEC:
        f.set(value, b);
        return f.get(b) == value ? prog_ok : prog_differs;
    case OPT_FIELD_MINUS1:
        // The line counts from 1 and the field from 0: a 4 is held as 3. The read-back is compared
        // with the lowered value.
        f.set(value - 1u, b);
        return f.get(b) == value - 1 ? prog_ok : prog_differs;
    // This kind owns the whole byte: a value of 2 writes 10 over whatever was there.
    case OPT_FIELD_STEPS:
        *b = step_codes[value];
        return *b == step_codes[value] ? prog_ok : prog_differs;
    case OPT_FIELD_MASK:
        // Bits outside the mask survive. With mask 0x04 and byte 0x0F, a 1 gives 0x0B, and a
        // following 2 restores 0x0F.
        if (value == 1)
            *b = static_cast<std::uint8_t>(*b & ~f.mask);
        else
            *b = static_cast<std::uint8_t>(*b | f.mask);
        // Clearing must leave none of the mask bits and setting must leave all of them, which
        // matters when a mask has several bits.
        if (value == 1 ? (*b & f.mask) != 0 : (*b & f.mask) != f.mask) return prog_differs;
        return prog_ok;
    // The digit is accepted and the byte stays untouched.
    case OPT_FIELD_NOTHING:
        return prog_ok;
    case OPT_FIELD_NONE:
        break;
    }
    return prog_invalid;
}

// Lowering 418 resets the low nibble of byte 42 of every port record to 2.
void reset_port_modes() {
    // The high nibble is kept, so 0x37 becomes 0x32.
    for (std::size_t p = 0; p < port_records; ++p) {
        std::uint8_t& b = port_cfg[p * image_rec::port_cfg + port_cfg_mode_at];
        b = static_cast<std::uint8_t>((b & 0xF0) | 2);
    }
}

// Lowering 136 clears bits 2..0 of byte 0 of every port_m051 record.
void clear_port_m051_bits() {
    for (std::size_t p = 0; p < port_records; ++p) port_m051[p * image_rec::port_m051] &= 0xF8;
}

// Both loops index the image arrays without a run-time check and rely on these assertions for
// their bounds.
static_assert(image_count::port_cfg >= port_records && image_rec::port_cfg > port_cfg_mode_at);
static_assert(image_count::port_m051 >= port_records);

}  // namespace

// The limits are often narrower than the bits could hold, so the range check in read_value is what
// keeps unused codes out. Variants 6 and 7 choose their byte through a table by extra1, while the
// other codec variants have a fixed byte.
OPT_FIELD opt_field_h004(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {OPT_FIELD_NOTHING, sys_h004, 1, 2, nullptr, nullptr, 0};
    case 2: return codec(opt_at<21>(sys_opt_b), bf_set_54, bf_get_54, 0, 2);
    case 3: return codec(opt_at<8>(sys_opt_h), bf_set_32, bf_get_32, 0, 1);  // 2 and 3 refused
    case 4: return codec(opt_at<5>(sys_opt_h), bf_set_32, bf_get_32, 0, 2);
    case 5: return codec(opt_at<1>(sys_opt_h), bf_set_76, bf_get_76, 0, 2);
    case 6: return codec(opt_tbl_dh(r.extra1), bf_set_76, bf_get_76, 0, 2);
    case 7: return codec(opt_tbl_x(r.extra1), bf_set_10, bf_get_10, 0, 2);
    case 9: return codec(opt_at<4>(sys_opt_a), bf_set_10, bf_get_10, 0, 3);
    case 10: return codec(opt_at<1>(sys_opt_a), bf_set_76, bf_get_76, 0, 1);
    case 12: return codec(opt_at<4>(sys_opt_a), bf_set_54, bf_get_54, 0, 2);
    case 13: return codec(opt_at<12>(sys_opt_f), bf_set_54, bf_get_54, 0, 2);
    case 16: return codec(opt_at<7>(sys_opt_e), bf_set_54, bf_get_54, 0, 2);
    case 17: return codec(opt_at<6>(sys_opt_e), bf_set_76, bf_get_76, 0, 1);
    case 18: return codec(opt_at<5>(sys_h003), bf_set_10, bf_get_10, 0, 2);
    case 19: return codec(opt_at<6>(sys_opt_e), bf_set_54, bf_get_54, 0, 2);
    case 21: return codec(opt_at<1213>(sys_opt_a), bf_set_76, bf_get_76, 0, 2);
    case 22: return codec(opt_at<21619>(net_cfg), bf_set_10, bf_get_10, 0, 2);
    case 23: return codec(opt_at<18>(sys_opt_j), bf_set_54, bf_get_54, 0, 1);
    case 24: return codec(opt_at<661>(sys_opt_d), bf_set_10, bf_get_10, 0, 2);
    case 25: return codec(opt_at<18>(sys_opt_j), bf_set_76, bf_get_76, 0, 1);
    case 26: return codec(opt_at<79>(sys_opt_e), bf_set_32, bf_get_32, 0, 2);
    case 27: return codec(opt_at<3>(sys_opt_g), bf_set_54, bf_get_54, 0, 2);
    // The sole field here whose line value is offset from the held one: 1..4 is stored as 0..3.
    case 28: return minus1(opt_at<5>(sys_opt_g), bf_set_21, bf_get_21, 1, 4);
    case 29: return codec(opt_at<0>(sys_opt_i), bf_set_43, bf_get_43, 0, 3);
    case 30: return codec(opt_at<6>(sys_opt_e), bf_set_32, bf_get_32, 0, 1);
    default: return {};  // 0, 8, 11, 14, 15, 20, above 30
    }
}

// Many variants are different fields of one byte, such as 34 and 35 in byte 658 of sys_opt_d, so
// each must write through its own codec.
OPT_FIELD opt_field_h008(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return codec(opt_tbl_b(r.extra1), bf_set_10, bf_get_10, 0, 3);
    case 2: return codec(opt_tbl_b(r.extra1), bf_set_54, bf_get_54, 0, 3);
    case 3: return codec(opt_tbl_b(r.extra1), bf_set_32, bf_get_32, 0, 3);
    case 4: return codec(opt_tbl_b(r.extra1), bf_set_54, bf_get_54, 0, 3);
    case 5: return codec(opt_tbl_b(r.extra1), bf_set_43, bf_get_43, 0, 3);
    case 6: return steps(opt_tbl_b(r.extra1));
    case 7: return codec(opt_at<7>(sys_opt_b), bf_set_76, bf_get_76, 0, 3);
    case 8: return codec(opt_tbl_f(r.extra1), bf_set_54, bf_get_54, 0, 3);
    case 9: return codec(opt_tbl_f(r.extra1), bf_set_32, bf_get_32, 0, 3);
    case 10: return codec(opt_tbl_f(r.extra1), bf_set_210, bf_get_210, 0, 6);
    case 12: return codec(opt_tbl_h(r.extra1), bf_set_76, bf_get_76, 0, 3);
    case 13: return codec(opt_tbl_h(r.extra1), bf_set_54, bf_get_54, 0, 3);
    case 14: return codec(opt_tbl_x(r.extra1), bf_set_10, bf_get_10, 0, 3);
    case 15: return codec(opt_at<0>(sys_opt_c), bf_set_54, bf_get_54, 0, 3);
    case 16: return codec(opt_at<1>(sys_opt_f), bf_set_54, bf_get_54, 0, 3);
    case 17: return codec(opt_at<4>(sys_opt_f), bf_set_76, bf_get_76, 0, 3);
    // The bits come from extra2 of the record, which lets one variant serve several options of the
    // same byte.
    case 20: return masked(opt_at<18>(sys_opt_j), r.extra2);
    case 21: return codec(opt_at<3>(sys_h003), bf_set_lo4, bf_get_lo4, 0, 3);
    case 24: return codec(opt_at<48>(sys_opt_a), bf_set_10, bf_get_10, 0, 3);
    case 25: return codec(opt_at<2>(sys_opt_e), bf_set_654, bf_get_654, 0, 5);
    case 26: return codec(opt_at<4>(sys_opt_e), bf_set_10, bf_get_10, 0, 3);
    case 27: return codec(opt_at<7>(sys_opt_e), bf_set_210, bf_get_210, 1, 2);  // 1..5 read, 3..5 refused
    case 28: return codec(opt_at<28>(sys_opt_b), bf_set_76, bf_get_76, 0, 3);
    case 29: return codec(opt_at<210>(sys_h008_b), bf_set_10, bf_get_10, 0, 3);
    case 31: return codec(opt_at<661>(sys_opt_d), bf_set_43, bf_get_43, 0, 3);
    case 32: return codec(opt_at<659>(sys_opt_d), bf_set_76, bf_get_76, 0, 3);
    case 33: return codec(opt_at<17>(sys_opt_d), bf_set_76, bf_get_76, 0, 3);
    case 34: return codec(opt_at<658>(sys_opt_d), bf_set_43, bf_get_43, 0, 3);
    case 35: return codec(opt_at<658>(sys_opt_d), bf_set_21, bf_get_21, 0, 3);
    case 36: return codec(opt_at<694>(sys_opt_d), bf_set_21, bf_get_21, 0, 3);
    case 37: return codec(opt_at<26>(sys_opt_h), bf_set_10, bf_get_10, 0, 3);
    case 38: return masked(opt_at<5>(sys_opt_e), r.extra2);
    case 39: return codec(opt_at<0>(sys_h008), bf_set_32, bf_get_32, 0, 3);
    case 40: return masked(opt_at<1>(sys_opt_g), r.extra2);
    case 41: return masked(opt_at<1>(sys_opt_g), r.extra2);
    case 42: return codec(opt_at<17>(sys_opt_k), bf_set_76, bf_get_76, 1, 2);
    default: return {};  // 0, 11, 18, 19, 22, 23, 30, above 42
    }
}

OPT_FIELD opt_field_h080(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return masked(opt_at<2>(sys_h080), r.extra2);
    case 2: return masked(opt_at<8>(sys_opt_h), r.extra2);
    default: return {};
    }
}

PROG_SET_RESULT opt_field_set_h004(T_TERM_REC* rec, const T_PROG_REC& r) {
    const OPT_FIELD f = opt_field_h004(r);
    std::uint8_t value = 0;
    if (!read_value(rec, f, value)) return prog_invalid;
    // The old value is read through f.get, which is null for a field of kind OPT_FIELD_NOTHING, so
    // other kinds must not enter here.
    if (f.kind == OPT_FIELD_CODEC) {
        const std::uint8_t held = f.get(f.byte);
        // Runs only when the value falls, for example from 2 to 1; the same or a higher value
        // leaves the port records alone. It must precede the store, after which the old value is
        // gone.
        if (r.variant == var_h004_ports_42 && held > value) reset_port_modes();
        // Fires for the steps 2 to 1, 2 to 0 and 1 to 0. Any other held value leaves the ports as
        // they are.
        if (r.variant == var_h004_ports_m051 && ((held == 2 && value <= 1) || (held == 1 && value == 0)))
            clear_port_m051_bits();
    }
    return store(f, value);
}

PROG_SET_RESULT opt_field_set_h008(T_TERM_REC* rec, const T_PROG_REC& r) {
    const OPT_FIELD f = opt_field_h008(r);
    std::uint8_t value = 0;
    if (!read_value(rec, f, value)) return prog_invalid;
    const PROG_SET_RESULT result = store(f, value);
    // The hook waits for a successful read-back, so a failed store does not trigger it.
    if (result == prog_ok && r.variant == var_h008_hook && value == 2) hook_ret0_10(0, 0, 37, 648, 0);
    return result;
}

PROG_SET_RESULT opt_field_set_h080(T_TERM_REC* rec, const T_PROG_REC& r) {
    const OPT_FIELD f = opt_field_h080(r);
    std::uint8_t value = 0;
    if (!read_value(rec, f, value)) return prog_invalid;
    return store(f, value);
}

// Each kind undoes what store did, and the result is put in the line as one character. Range
// limits are not applied, so a held value that a set would refuse is still shown.
PROG_SET_RESULT opt_field_get(T_TERM_REC* rec, const OPT_FIELD& f) {
    const std::uint8_t* b = f.byte;
    std::uint8_t shown = 0;
    switch (f.kind) {
    case OPT_FIELD_CODEC: shown = f.get(b); break;
    case OPT_FIELD_MINUS1: shown = static_cast<std::uint8_t>(f.get(b) + 1); break;
    case OPT_FIELD_STEPS:
        // A byte of 10 shows 2. A byte that matches none of the four codes keeps the initial 0 and
        // so looks the same as the code 2.
        for (std::uint8_t v = 0; v < 4; ++v)
            if (*b == step_codes[v]) shown = v;
        break;
    // One set bit of the mask is enough to show 2, whereas a set to 2 counts as done only when all
    // of them are on.
    case OPT_FIELD_MASK: shown = (*b & f.mask) != 0 ? 2 : 1; break;
    // A field that stores nothing accepts a set but has no value to show, so the get is refused.
    case OPT_FIELD_NOTHING:
    case OPT_FIELD_NONE: return prog_invalid;
    }
    prog_line_put(rec, hex_digit_char(shown));
    return prog_ok;
}

// The set side needs a routine per slot because of the side effects; the get side passes each
// slot's descriptor to the shared routine.
PROG_SET_RESULT prog_set_h004(T_TERM_REC* rec) { return opt_field_set_h004(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h004(T_TERM_REC* rec) { return opt_field_get(rec, opt_field_h004(prog_cur_rec())); }
PROG_SET_RESULT prog_set_h008(T_TERM_REC* rec) { return opt_field_set_h008(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h008(T_TERM_REC* rec) { return opt_field_get(rec, opt_field_h008(prog_cur_rec())); }
PROG_SET_RESULT prog_set_h080(T_TERM_REC* rec) { return opt_field_set_h080(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h080(T_TERM_REC* rec) { return opt_field_get(rec, opt_field_h080(prog_cur_rec())); }
