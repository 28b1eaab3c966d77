/*
 * Switches or shows one flag of an option byte for many programmes that differ only in their
 * record. flag_item_byte turns the record's variant, and for some variants extra1, into the
 * address of the byte, and extra2 selects the bit in it. The setter and the getter both use that
 * lookup, so they agree on the place. Around the plain bit change the setter has extra steps for a
 * few variants, some before the store and some after a successful read-back.
 */
#include "engine/handlers/flag_items.h"

#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/hooks.h"
#include "engine/model.h"
#include "engine/ports.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t value_pos = 4;

// Variants with an action of their own.
constexpr std::uint8_t var_table_x = 9;
constexpr std::uint8_t var_sets_key_result = 11;
constexpr std::uint8_t var_opt_x_24 = 22;
constexpr std::uint8_t var_mark_42 = 26;
constexpr std::uint8_t var_p0008 = 78;
constexpr std::uint8_t var_shows_work_flag = 82;
constexpr std::uint8_t var_p0079 = 95;

constexpr std::uint16_t p0008_locked_terminal = 645;
constexpr std::uint16_t key_result_flag_item = 7;
constexpr std::uint8_t special_shows_c = 21;  // programme 869

}  // namespace

// Variants may share a byte: 28 and 30 both give byte 1 of sys_opt_a, and 63, 64, 65, 97 and 98
// all give its byte 1212. Their records have to differ in extra2 to name different flags. Variants
// 1, 2, 6, 7, 9, 10 and 11 use extra1 as well; for the rest it has no effect.
std::uint8_t* flag_item_byte(std::uint8_t variant, std::uint8_t extra1) {
    switch (variant) {
    case 1: return opt_tbl_b(extra1);
    case 2: return opt_tbl_f(extra1);
    case 3: return sys_p650;
    case 4: return opt_at<2>(sys_h080);
    case 5: return opt_at<0>(sys_opt_c);
    case 6: return opt_tbl_h(extra1);
    case 7: return opt_tbl_d(extra1);
    case 8: return opt_at<12>(sys_h002);
    case 9: return opt_tbl_x(extra1);
    case 10: return opt_tbl_h017(extra1);
    case 11: return opt_tbl_h(extra1);
    case 12: return opt_at<46>(sys_opt_f);
    case 13: return opt_at<8>(sys_opt_j);
    case 14: return opt_at<0>(sys_h003);
    case 15: return opt_at<1>(sys_h003);
    case 16: return opt_at<2>(sys_h003);
    case 17: return opt_at<4>(sys_h003);
    case 19: return opt_at<0>(sys_h010);
    case 20: return opt_at<1>(sys_h010);
    case 21: return opt_at<2>(sys_h010);
    case 22: return opt_at<24>(sys_opt_x);
    case 23: return opt_at<27>(sys_h180);
    case 24: return sys_p852;
    case 25: return opt_at<154>(sys_h138_b);
    case 27: return opt_at<4>(sys_opt_h);
    case 28: return opt_at<1>(sys_opt_a);
    case 29: return opt_at<30>(sys_opt_a);
    case 30: return opt_at<1>(sys_opt_a);
    case 31: return opt_at<1>(sys_opt_b);
    case 32: return opt_at<4>(sys_opt_a);
    case 34: return sys_p9339;
    case 37: return opt_at<48>(sys_opt_a);
    case 41: return opt_at<0>(sys_opt_e);
    case 43: return opt_at<17>(sys_opt_b);
    case 44: return opt_at<0>(sys_opt_e);
    case 45: return opt_at<21614>(net_cfg);
    case 46: return opt_at<3>(sys_opt_e);
    case 48: return opt_at<5>(sys_opt_e);
    case 50: return opt_at<7>(sys_opt_e);
    case 51: return opt_at<5>(sys_h003);
    case 52: return opt_at<3>(sys_h010);
    case 60: return opt_at<2584>(sys_h083_words);
    case 61: return opt_at<17>(sys_opt_k);
    case 62: return opt_at<50>(sys_opt_a);
    case 63: case 64: case 65: return opt_at<1212>(sys_opt_a);
    case 66: return opt_at<1213>(sys_opt_a);
    case 68: return opt_at<1214>(sys_opt_a);
    case 69: return opt_at<4>(sys_opt_a);
    case 70: case 71: return opt_at<0>(sys_opt_l);
    case 72: return opt_at<0>(sys_opt_i);
    case 73: return opt_at<0>(sys_opt_e);
    case 74: case 75: return sys_p9159;
    case 77: return opt_at<0>(sys_opt_i);
    case 78: return sys_p0008;
    case 79: return opt_at<8>(sys_opt_h);
    case 80: return opt_at<18>(sys_opt_j);
    case 81: return sys_p0029;
    case 82: return opt_at<71>(sys_opt_f);
    case 83: return opt_at<5>(sys_opt_e);
    case 84: return opt_at<73>(sys_opt_f);
    case 85: return sys_p0020;
    case 86: return opt_at<78>(sys_opt_e);
    case 87: case 88: return opt_at<19>(sys_opt_j);
    case 89: return opt_at<26>(sys_opt_h);
    case 90: return opt_at<20>(sys_opt_j);
    case 91: return opt_at<3>(sys_opt_g);
    case 92: return opt_at<4>(sys_opt_g);
    case 93: return opt_at<5>(sys_opt_g);
    case 94: return opt_at<15>(sys_opt_g);
    case 95: return opt_at<1>(sys_opt_g);
    case 96: return opt_at<21>(sys_opt_b);
    case 97: case 98: return opt_at<1212>(sys_opt_a);
    case 99: return opt_at<6>(sys_opt_e);
    default: return nullptr;  // 0, 18, 26, 33, 35, 36, 38..40, 42, 47, 49, 53..59, 67, 76, above 99
    }
}

PROG_SET_RESULT flag_item_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    hook_ret0_msg(6, rec);
    const std::uint8_t value = fld_get_u8(rec, value_pos + prog_digit_shift, 1, 0, 1);
    if (value == 255) return prog_invalid;

    // This variant has no byte in flag_item_byte, so it must be handled before the lookup, which
    // would refuse it. It accepts 1 alone, and flag_item_get refuses it altogether.
    if (r.variant == var_mark_42) {
        if (value != 1) return prog_invalid;
        sys_b0_42[0] = 255;
        return prog_ok;
    }
    std::uint8_t* byte = flag_item_byte(r.variant, r.extra1);
    if (byte == nullptr) return prog_invalid;
    if (r.variant == var_p0008) {
        // The terminal that keys 0008 may not change it, and the value it
        // already has is refused.
        if (rd16(chan_row() + chan_key_terminal) == p0008_locked_terminal) return prog_invalid;
        // The comparison looks at bit 0, whatever mask the record holds.
        if (value == (*byte & 1)) return prog_invalid;
    }
    // This is written before the flag changes, so it stays in place even when the read-back below
    // fails.
    if (r.variant == var_sets_key_result) wr16(chan_row() + chan_key_result, key_result_flag_item);

    const std::uint8_t mask = r.extra2;
    if (value == 1)
        *byte = static_cast<std::uint8_t>(*byte | mask);
    else
        *byte = static_cast<std::uint8_t>(*byte & ~mask);

    // Read back in eight bits: every bit of the mask cleared, or every bit set.
    const std::uint8_t all_set = static_cast<std::uint8_t>(~mask | *byte);
    // With mask 0x18, a byte of 0x58 gives 0xE7 | 0x58 = 0xFF and passes, while 0x48 gives 0xEF
    // and is reported as different. The cast to eight bits matters because ~mask is an int with
    // its upper bits set, which would never equal 255.
    if (value == 0 ? (*byte & mask) != 0 : all_set != 255) return prog_differs;

    // Reached only after a good read-back, so a failed change does not set this mark.
    if (r.variant == var_table_x || r.variant == var_opt_x_24) sys_b0_355[0] = 255;
    // This variant's byte, byte 1 of sys_opt_g, is also the one whose bit 0 lets the handlers of
    // programmes 0081 and 0082 accept shorter numbers.
    if (r.variant == var_p0079) {
        hook_nop_d();
        if (get_cur_task() < 64) {
            hook_nop_40();
            hook_nop_41();
        }
    }
    return prog_ok;
}

PROG_SET_RESULT flag_item_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t* byte = flag_item_byte(r.variant, r.extra1);
    if (byte == nullptr) return prog_invalid;
    // With a mask of several bits, one set bit is enough to show 1, although the setter insists on
    // all of them.
    prog_line_put(rec, (*byte & r.extra2) != 0 ? '1' : '0');
    // The last decimal digit of engine_work_flags follows the flag: a value of 27 with the flag on
    // gives "1-7".
    if (r.variant == var_shows_work_flag) {
        prog_line_put(rec, '-');
        fld_put_num(rec, engine_work_flags % 10, 1, 10);
    }
    // The letter depends on special_id and not on the variant, so it comes last, after whatever
    // the variant has put on the line.
    if (r.special_id == special_shows_c) prog_line_put(rec, 'c');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h000(T_TERM_REC* rec) { return flag_item_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h000(T_TERM_REC* rec) { return flag_item_get(rec, prog_cur_rec()); }
