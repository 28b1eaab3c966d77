/*
 * Serves the one-value settings of slots 16 and 17 in two steps: the dispatched record is turned
 * into a ONE_VALUE descriptor, then a common set or get routine works on that descriptor alone.
 * For slot 16 the descriptor is put together from a target byte, a range and a follow-up action,
 * the last two of which also depend on the programme number in the line. For slot 17 the variant
 * and extra1 settle everything. A set reads and checks the digit, may hand it to a hook, stores
 * it, reads it back and then runs the follow-up. A get only formats what the byte holds.
 */
#include "engine/handlers/one_value.h"

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/hooks.h"
#include "engine/key_entry.h"
#include "image/image.h"

namespace {

// Base position of the value in the line; one_value_set adds prog_digit_shift before it reads
// there.
constexpr std::uint8_t value_pos = 4;

// Programme numbers as prog_code reads them (a leading '0' adds 10000).
constexpr std::uint16_t prog_0608 = 10608;
constexpr std::uint16_t prog_0613 = 10613;
constexpr std::uint16_t prog_0614 = 10614;
constexpr std::uint16_t prog_0638 = 10638;
constexpr std::uint16_t prog_0639 = 10639;
constexpr std::uint16_t prog_712 = 712;
constexpr std::uint16_t prog_9222 = 9222;
constexpr std::uint16_t prog_9240 = 9240;

constexpr std::uint8_t value_one = 1;  // the value that 0101 and 0103 hand to hooks

using Setter = void (*)(std::uint32_t, std::uint8_t*);
using Getter = std::uint8_t (*)(const std::uint8_t*);

// The bytes of sys_opt_a that variants 17 and 18 choose by extra1.
std::uint8_t* opt_a_1221(std::uint8_t n) {
    // A null for extra1 above 1 passes through field() and becomes ONE_VALUE_NONE, so such a
    // record is refused and no address is formed.
    switch (n) {
    case 0: return opt_at<1221>(sys_opt_a);
    case 1: return opt_at<1222>(sys_opt_a);
    default: return nullptr;
    }
}

// A null byte, as the table accessors give for an entry beyond their table, yields the default
// descriptor of kind ONE_VALUE_NONE. The set and get routines test for that kind before they touch
// the byte, so this check is what keeps them from using a null address.
ONE_VALUE field(std::uint8_t* byte, Setter set, Getter get, std::uint8_t min, std::uint8_t max,
                std::uint8_t digits = 1) {
    if (byte == nullptr) return {};
    return {ONE_VALUE_FIELD, byte, digits, min, max, set, get, ONE_VALUE_AFTER_NONE};
}

// Value range of slot 16: some programmes have their own, the others follow
// the variant.
void h016_range(std::uint8_t variant, std::uint16_t prog, std::uint8_t& min, std::uint8_t& max) {
    // The programme number is looked at first and returns early, so its range wins over that of
    // the variant. Variant 3 accepts 0..7 in general, but 0..6 when the line carries 0614.
    min = 0;
    max = 7;
    switch (prog) {
    case prog_0614: case prog_0638: case prog_0639: max = 6; return;
    // Only the lower limit moves: the range becomes 1..7.
    case prog_712: case prog_9222: min = 1; return;
    case prog_9240: max = 3; return;
    default: break;
    }
    switch (variant) {
    case 12: max = 7; break;  // 0101: 8 and 9 refused
    case 16: case 25: max = 1; break;
    case 20: case 23: case 24: max = 5; break;
    case 21: min = 1; max = 4; break;
    case 22: max = 4; break;
    default: break;
    }
}

// The zero limits given here are placeholders; one_value_h016 overwrites them through h016_range.
// Several variants share one byte and differ in the codec alone, such as 17 and 18, or 22 and 24,
// so a store must go through the codec and not write the byte whole.
ONE_VALUE h016_target(const T_PROG_REC& r) {
    const std::uint8_t e = r.extra1;
    switch (r.variant) {
    case 1: return field(opt_at<20>(sys_h002), bf_set_210, bf_get_210, 0, 0);
    case 2: return field(opt_tbl_b(e), bf_set_765, bf_get_765, 0, 0);
    case 3: return field(opt_tbl_b(e), bf_set_210, bf_get_210, 0, 0);
    case 4: return field(opt_tbl_h(e), bf_set_210, bf_get_210, 0, 0);
    case 5: return field(opt_tbl_h(e), bf_set_654, bf_get_654, 0, 0);
    case 7: return field(opt_at<8>(sys_opt_j), bf_set_654, bf_get_654, 0, 0);
    // The whole-byte kinds carry no codec, since store and one_value_get access the byte directly.
    case 12: return {ONE_VALUE_BYTE_P0101, sys_p0101, 1, 0, 0, nullptr, nullptr, ONE_VALUE_AFTER_NONE};
    case 13: return field(opt_at<34>(sys_h002), bf_set_210, bf_get_210, 0, 0);
    case 14: return field(opt_at<1213>(sys_opt_a), bf_set_210, bf_get_210, 0, 0);
    case 16: return {ONE_VALUE_BYTE_P0103, sys_p0103, 1, 0, 0, nullptr, nullptr, ONE_VALUE_AFTER_NONE};
    case 17: return field(opt_a_1221(e), bf_set_lo4, bf_get_lo4, 0, 0);
    case 18: return field(opt_a_1221(e), bf_set_hi4, bf_get_hi4, 0, 0);
    case 19: return field(opt_at<694>(sys_opt_d), bf_set_765, bf_get_765, 0, 0);
    case 20: return field(opt_at<72>(sys_opt_f), bf_set_210, bf_get_210, 0, 0);
    case 21: return field(opt_at<2>(sys_h016), bf_set_210, bf_get_210, 0, 0);
    case 22: return field(opt_at<19>(sys_opt_j), bf_set_210, bf_get_210, 0, 0);
    case 23: return field(opt_at<73>(sys_opt_f), bf_set_765, bf_get_765, 0, 0);
    case 24: return field(opt_at<19>(sys_opt_j), bf_set_765, bf_get_765, 0, 0);
    // The null byte is allowed for this kind because neither store nor one_value_get reads through
    // it.
    case 25: return {ONE_VALUE_CHECKED, nullptr, 1, 0, 0, nullptr, nullptr, ONE_VALUE_AFTER_NONE};
    case 27: return field(opt_at<1214>(sys_opt_a), bf_set_210, bf_get_210, 0, 0);
    // A set for these variants still needs a digit inside the range from h016_range; a digit
    // outside it is refused although nothing would be stored.
    case 6: case 8: case 9: case 10: case 11: case 15: case 26:
        return {ONE_VALUE_SKIPPED, nullptr, 1, 0, 0, nullptr, nullptr, ONE_VALUE_AFTER_NONE};
    default: return {};  // 0, above 27
    }
}

// The same variant can serve programmes with and without a follow-up: variant 5 reinitialises the
// ports for 0608 and 0613 and does nothing more for others. Variants 4, 17 and 18 do so for every
// programme.
ONE_VALUE_AFTER h016_after(std::uint8_t variant, std::uint16_t prog) {
    switch (variant) {
    case 3: return prog == prog_0614 ? ONE_VALUE_AFTER_PORTS : ONE_VALUE_AFTER_NONE;
    case 4: case 17: case 18: return ONE_VALUE_AFTER_PORTS;
    case 5: return prog == prog_0608 || prog == prog_0613 ? ONE_VALUE_AFTER_PORTS : ONE_VALUE_AFTER_NONE;
    case 13: return ONE_VALUE_AFTER_H002_B_IF_OK;
    case 14: return ONE_VALUE_AFTER_PORTS_IF_OK;
    default: return ONE_VALUE_AFTER_NONE;
    }
}

// Stores the value and reads it back: true when it reads back.
bool store(const ONE_VALUE& f, std::uint8_t v, const T_TERM_REC* rec, std::uint8_t pos) {
    switch (f.kind) {
    case ONE_VALUE_FIELD:
        f.set(v, f.byte);
        return f.get(f.byte) == v;
    case ONE_VALUE_BYTE_P0101:
    case ONE_VALUE_BYTE_P0103:
        *f.byte = v;
        return *f.byte == v;
    // The digit is taken from the line again at pos, and not from v, which has served only for the
    // range check. The comparison also runs against the line, with 0 meaning equal.
    case ONE_VALUE_DIAL:
        fld_get_dialnum_b(rec, 1, pos, f.byte);
        return fld_cmp_dialnum_b(rec, 1, pos, f.byte) == 0;
    case ONE_VALUE_PLUS5: {
        // Value 0 stays 0, 1 becomes 6 and 9 becomes 14, so the range 0..9 set by slot 17 keeps
        // the result within a nibble. The comparison is made with the shifted value, not with v.
        const std::uint8_t held = v == 0 ? 0 : static_cast<std::uint8_t>(v + 5);
        bf_set_lo4(held, f.byte);
        return bf_get_lo4(f.byte) == held;
    }
    // Nothing is written for these kinds, so the result counts as a successful read-back.
    case ONE_VALUE_CHECKED:
    case ONE_VALUE_SKIPPED:
    case ONE_VALUE_NONE: break;
    }
    return true;
}

}  // namespace

// Refused variants leave before the range and follow-up are worked out. For the rest, h016_range
// must run after h016_target, as it replaces the placeholder limits.
ONE_VALUE one_value_h016(const T_PROG_REC& r, std::uint16_t prog) {
    ONE_VALUE f = h016_target(r);
    if (f.kind == ONE_VALUE_NONE) return f;
    h016_range(r.variant, prog, f.min, f.max);
    f.after = h016_after(r.variant, prog);
    return f;
}

// The ranges are final here and no variant has a follow-up. Variants 1 and 20 reach the same
// nibble of the same table entry but differ in range and width: one digit 0..9 against two digits
// 0..10.
ONE_VALUE one_value_h017(const T_PROG_REC& r) {
    const std::uint8_t e = r.extra1;
    switch (r.variant) {
    case 1: return field(opt_tbl_b(e), bf_set_lo4, bf_get_lo4, 0, 9);
    case 2: return field(opt_tbl_f(e), bf_set_lo4, bf_get_lo4, 0, 9);
    case 3: return field(opt_at<9>(sys_opt_h), bf_set_lo4, bf_get_lo4, 0, 9);
    case 5: return field(opt_at<0>(sys_opt_d), bf_set_lo4, bf_get_lo4, 0, 9);
    case 6: return field(opt_at<14>(sys_opt_h), bf_set_lo4, bf_get_lo4, 0, 9);
    case 7: return field(opt_at<14>(sys_opt_h), bf_set_hi4, bf_get_hi4, 0, 9);
    // The limit 15 needs two digits in the line, hence the explicit width; the default of one
    // would stop at 9.
    case 8: return field(opt_tbl_b(e), bf_set_hi4, bf_get_hi4, 0, 15, 2);
    case 9: return field(opt_tbl_f(e), bf_set_hi4, bf_get_hi4, 0, 9);
    case 10: return {ONE_VALUE_DIAL, opt_at<5>(sys_opt_b), 1, 0, 9, nullptr, nullptr, ONE_VALUE_AFTER_NONE};
    case 11: return field(opt_at<48>(sys_h017), bf_set_hi4, bf_get_hi4, 0, 9);
    case 12: return {ONE_VALUE_PLUS5, opt_at<47>(sys_h017), 1, 0, 9, nullptr, nullptr, ONE_VALUE_AFTER_NONE};
    case 13: return field(opt_at<1>(sys_opt_e), bf_set_lo4, bf_get_lo4, 0, 15, 2);
    case 14: return field(opt_at<0>(sys_opt_l), bf_set_hi4, bf_get_hi4, 0, 9);
    case 15: return field(opt_at<1220>(sys_opt_a), bf_set_lo4, bf_get_lo4, 0, 9);
    case 16: return field(opt_at<1220>(sys_opt_a), bf_set_hi4, bf_get_hi4, 0, 9);
    case 17: return field(opt_at<72>(sys_opt_f), bf_set_hi4, bf_get_hi4, 0, 9);
    case 18: return field(opt_at<1>(sys_opt_f), bf_set_lo4, bf_get_lo4, 0, 9);
    case 19: return field(opt_at<79>(sys_opt_e), bf_set_hi4, bf_get_hi4, 0, 9);
    case 20: return field(opt_tbl_b(e), bf_set_lo4, bf_get_lo4, 0, 10, 2);
    case 21: return field(opt_at<3>(sys_h010), bf_set_hi4, bf_get_hi4, 0, 9);
    default: return {};  // 0 and 4 (their tables are not kept here), above 21
    }
}

// Order matters: the descriptor is checked, then the value, then the hook cases, and only then is
// anything stored. Any refusal therefore leaves the setting as it was.
PROG_SET_RESULT one_value_set(T_TERM_REC* rec, const ONE_VALUE& f) {
    if (f.kind == ONE_VALUE_NONE) return prog_invalid;
    const auto pos = static_cast<std::uint8_t>(value_pos + prog_digit_shift);
    const std::uint8_t v = fld_get_u8(rec, pos, f.digits, f.min, f.max);
    // 255 marks a refused value and cannot collide with a real one, as the ranges built for both
    // slots end at 15 or lower.
    if (v == 255) return prog_invalid;
    // The early return leaves the byte unchanged and skips the read-back and the follow-up.
    if (f.kind == ONE_VALUE_BYTE_P0101 && v == value_one) {
        hook_nop_10();
        return prog_ok;
    }
    // Under variant 16's own range of 0..1, a 1 goes to the hooks and 0 is the one value that
    // reaches the byte.
    if (f.kind == ONE_VALUE_BYTE_P0103 && v == value_one) {
        hook_nop_09();
        hook_nop_08(21, 0, 0, 0, 0);
        return prog_ok;
    }
    // The store comes before the follow-up, which may depend on whether the value read back. A
    // plain ONE_VALUE_AFTER_PORTS runs even on a mismatch, and the caller still gets prog_differs.
    const bool same = store(f, v, rec, pos);
    switch (f.after) {
    case ONE_VALUE_AFTER_PORTS: term_init_ports(); break;
    case ONE_VALUE_AFTER_PORTS_IF_OK:
        if (same) term_init_ports();
        break;
    case ONE_VALUE_AFTER_H002_B_IF_OK:
        if (same) *opt_at<1>(sys_h002_b) = 1;
        break;
    case ONE_VALUE_AFTER_NONE: break;
    }
    return same ? prog_ok : prog_differs;
}

// Limits and follow-up play no part here, so a held value outside the range for a set is still
// shown.
PROG_SET_RESULT one_value_get(T_TERM_REC* rec, const ONE_VALUE& f) {
    switch (f.kind) {
    case ONE_VALUE_NONE: return prog_invalid;
    case ONE_VALUE_CHECKED: prog_line_put(rec, '0'); break;
    case ONE_VALUE_SKIPPED:
        // The position is passed over: the character there stays.
        prog_line_put(rec, prog_line_char(rec, rec->write_pos));
        break;
    case ONE_VALUE_BYTE_P0101:
    case ONE_VALUE_BYTE_P0103: prog_line_put(rec, hex_digit_char(*f.byte)); break;
    case ONE_VALUE_DIAL: fld_put_dialnum_b(rec, 1, f.byte); break;
    case ONE_VALUE_PLUS5: {
        // Undoes the shift made in store: 0 shows '0', 6 shows '1' and 14 shows '9'. The nibbles
        // 1..5 and 15 match no value and leave a blank.
        const std::uint8_t held = bf_get_lo4(f.byte);
        char c = ' ';
        if (held == 0) c = '0';
        else if (held >= 6 && held <= 14) c = static_cast<char>('0' + held - 5);
        prog_line_put(rec, c);
        break;
    }
    case ONE_VALUE_FIELD:
        // Two-digit fields go out as a number because their values reach 10 or 15; the others take
        // a single character.
        if (f.digits == 2)
            fld_put_num(rec, f.get(f.byte), 2, 10);
        else
            prog_line_put(rec, hex_digit_char(f.get(f.byte)));
        break;
    }
    return prog_ok;
}

// The programme number is read from the line on each call, because one record variant can serve
// programmes with different ranges.
PROG_SET_RESULT prog_set_h016(T_TERM_REC* rec) {
    return one_value_set(rec, one_value_h016(prog_cur_rec(), prog_code(rec, 4, 0)));
}
PROG_SET_RESULT prog_get_h016(T_TERM_REC* rec) {
    return one_value_get(rec, one_value_h016(prog_cur_rec(), prog_code(rec, 4, 0)));
}
PROG_SET_RESULT prog_set_h017(T_TERM_REC* rec) { return one_value_set(rec, one_value_h017(prog_cur_rec())); }
PROG_SET_RESULT prog_get_h017(T_TERM_REC* rec) { return one_value_get(rec, one_value_h017(prog_cur_rec())); }
