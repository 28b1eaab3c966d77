/*
 * Carries out four short programme lines that rewrite many settings directly in the image tables.
 * Each function reads its fields from the terminal record's line and checks them before the writes
 * that depend on them. Port fields pass through port_index_map before they are compared or looped
 * over, and a port's record is then found at the index less one. Where a key or an extension
 * number is replaced, the old content is cleared or purged before the new one is stored, and that
 * order has to be kept.
 */
#include "engine/range_programmes.h"

#include <cstring>

#include "engine/ext_numbers.h"
#include "engine/fields.h"
#include "engine/handlers/key_positions.h"
#include "engine/hooks.h"
#include "engine/labels_keys.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/ports_conv.h"
#include "engine/ports_keys.h"
#include "engine/store_services.h"
#include "image/image.h"

// Literal offsets further down rest on these sizes: port_ext_no[1024] is 4 * 256 and
// port_ext_no_b[2560] is 10 * 256, both the record of port 257. With another record size those
// writes would land in some other port's record.
static_assert(image_rec::port_cfg == 44 && image_rec::port_m051 == 18 && image_rec::port_b0_50 == 8);
static_assert(image_rec::port_h068_e == 5 && image_rec::port_ext_no == 4 && image_rec::port_ext_no_b == 10);
static_assert(image_size::port_p310 == 576u * 640u && image_size::port_h068_b == 6u * 640u);
static_assert(image_size::sys_h102 == 288 && image_size::sys_h102_b == 512);
static_assert(image_size::keyset_buttons == 848u * 448u);

namespace {

constexpr std::size_t p310_rec = 576;
constexpr std::size_t keyset_rec = 848;
constexpr std::size_t h068_b_rec = 6;
constexpr std::size_t opt_a_rec = 58;

// The ports that no port number names: passed over by 0012 and 0013.
bool unnumbered(std::uint16_t n) { return n >= 425 && n <= 448; }

// The mask may lie anywhere in the byte, and the caller passes v already shifted into place: mask
// 0x30 with 0x10 stores 1 in bits 4..5.
void set_low_bits(std::uint8_t& b, std::uint8_t mask, std::uint8_t v) {
    b = static_cast<std::uint8_t>((b & ~mask) | (v & mask));
}
void set_bit(std::uint8_t& b, std::uint8_t mask, bool on) {
    b = static_cast<std::uint8_t>(on ? b | mask : b & ~mask);
}

std::uint8_t at(std::uint8_t pos) { return static_cast<std::uint8_t>(pos + prog_digit_shift); }

std::uint16_t port_at(const T_TERM_REC* rec, std::uint8_t pos) {
    return port_index_map(fld_get_port_ext(rec, at(pos)));
}
// Index 0 is refused here. range_prog_c accepts 0 for its range of port numbers, as the order to
// clear keys, and so tests those two against port_none itself.
bool port_ok(std::uint16_t n) { return n != 0 && n != port_none; }

// ---- 0011 ----

constexpr std::uint16_t console = 257;  // the first console terminal
constexpr std::uint8_t fixed_kind = 0x8C;
constexpr std::uint16_t fixed_code = 0x21;
constexpr std::size_t console_map_byte = 664;  // key-map byte of the fixed key's label
constexpr std::uint8_t fixed_feature = 0x5B;

// The console key a takes the fixed function, once, and no other key of the
// console keeps it.
void console_fixed_key(std::uint8_t a) {
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(console, a, &kind, &code);
    // A key that already holds the function is left alone, together with its map byte, so
    // repeating the line changes nothing here. A null kind means there is no such key.
    if (kind == nullptr || (*kind == fixed_kind && rd16(code) == fixed_code)) return;
    // The clear has to come first, or it would wipe the kind and code written next.
    key_label_code_clear(console, a);
    *kind = fixed_kind;
    wr16(code, fixed_code);
    // Key 1 is stored as 128 and key 30 as 157.
    keyset_buttons[keyset_rec * (console - 1u) + console_map_byte] = static_cast<std::uint8_t>(127 + a);
    key_dedupe(nullptr, console, a);
}

// Ringing values of the DIL-IN numbers 91..96 in the port's block.
void p310_dil(std::uint16_t port, std::uint8_t v) {
    // The argument counts records from 0, so 256 means port 257.
    std::uint8_t* block = port_p310 + p310_rec * port;
    for (unsigned k = 90; k <= 95; ++k) {
        block[288 + k] = v;
        // Each number has one byte from 288 on and a pair from 384 on. For k = 95 the pair is
        // bytes 574 and 575, the end of the 576-byte record; a larger k would spill into the next
        // port.
        block[384 + 2 * k] = v;
        block[385 + 2 * k] = v;
    }
}

// Key position b of pattern 1 takes the fixed feature code.
void pattern1_fixed_key(std::uint8_t b) {
    for (std::uint8_t s = 0; s < keypos_places; ++s) {
        // The loop does not stop at the first hit, so b disappears from every place of both lists.
        if (keypos_list[48 + s] == b) keypos_list[48 + s] = 0;
        if (sys_h041[24 + s] == b) sys_h041[24 + s] = 0;
    }
    keypos_p652_b[179 + b] = 0;
    keypos_p652[179 + b] = 0;
    const std::uint8_t old = keypos_p362[179 + b];
    // keycode_unique is asked while the table still holds the old code. An entry of 0 has no code
    // to give up.
    if (old != 0 && keycode_unique(1, b, old) != 0) keycode_user_put(old, 1, false);
    keypos_p362[179 + b] = fixed_feature;
    keycode_user_put(fixed_feature, 1, true);
    hook_nop_i();
    sys_opt_f[74] = fixed_feature;
}

// The first of the four records after the one at byte 268 that names port
// 257 gives it up; the record at 268 takes it.
void h102_console_record() {
    for (std::size_t off = 272; off <= 284; off += 4) {
        if (rd16(sys_h102 + off) != console) continue;
        wr16(sys_h102 + off, 0);
        sys_h102[off + 2] = 0;
        break;
    }
    wr16(sys_h102 + 268, console);
    sys_h102[270] = fixed_feature;
}

constexpr std::uint8_t h102_b_codes[14][2] = {
    {0xA1, 0x7A}, {0xA1, 0x8A}, {0xA5, 0x7A}, {0x1A, 0x70}, {0x11, 0x50}, {0x13, 0}, {0x14, 0},
    {0x15, 0},    {0x16, 0},    {0xA2, 0xA0}, {0xA3, 0xA0}, {0xA4, 0xA0}, {0xA6, 0xA0}, {0x1A, 0x40},
};

// ---- 0013, 0014 ----

constexpr std::uint16_t last_console_key = 130;
// Keys 1..130 of the line are buttons 37..166 of the terminal.
constexpr std::uint16_t console_key_offset = 36;
constexpr std::uint8_t kind_port_no = 10;

// The running port number of 0013 passes over the numbers without a port.
std::uint16_t next_port_no(std::uint16_t r, bool large) {
    // A running count meets a gap at its first number: after 56 comes 57, which becomes 65.
    if (!large) {
        if (r >= 57 && r <= 60) return 65;
        if (r >= 121 && r <= 124) return 129;
        if (r >= 185 && r <= 256) return 257;
        if (r >= 369 && r <= 424) return 449;
    }
    // This jump applies to both configurations.
    return unnumbered(r) ? 449 : r;
}

// The ports that 0014 passes over on the small configuration.
bool small_gap(std::uint16_t n) {
    // Here each port is asked about in turn instead of being jumped over, so the ranges reach to
    // the last port of a gap, such as 64.
    return (n >= 57 && n <= 64) || (n >= 121 && n <= 128) || (n >= 185 && n <= 256) || (n >= 369 && n <= 448);
}

}  // namespace

std::uint8_t nibble_pair_class(std::uint8_t b0, std::uint8_t b1) {
    // The first zero nibble ends the number: 0x19 0x10 gives 3 and 0x80 0x00 gives 1, the same
    // counts that range_prog_a passes to keyfunc_purge with those bytes.
    if ((b0 >> 4) == 0) return 0;
    if ((b0 & 0x0F) == 0) return 1;
    if ((b1 >> 4) == 0) return 2;
    if ((b1 & 0x0F) == 0) return 3;
    return 4;
}

void range_prog_a(T_TERM_REC* rec) {
    std::uint8_t a = fld_get_u8(rec, at(4), 2, 0, 30);
    std::uint8_t b = fld_get_u8(rec, at(7), 2, 0, 30);
    // A line that did not pass the check sets no key.
    if (a == 255 || b == 255) a = b = 0;

    for (unsigned i = 0; i <= 6; ++i) set_low_bits(sys_p0080[i], 0x03, 2);
    set_low_bits(sys_p0080[7], 0x03, 0);
    set_low_bits(sys_p0080[8], 0x03, 0);

    // Only this block needs both numbers. The steps before and after it run for every line, even
    // one whose numbers were set to 0 above.
    if (a != 0 && b != 0) {
        console_fixed_key(a);
        keyfunc_purge(0x19, 0x10, 3, 3);
        sys_h044[380] = 0x19;
        sys_h044[381] = 0x10;
        // Ports 257 and 1..4 get 27, ports 258..260 get 99.
        p310_dil(256, 27);
        for (std::uint16_t p = 257; p <= 259; ++p) p310_dil(p, 99);
        for (std::uint16_t p = 0; p <= 3; ++p) p310_dil(p, 27);
        pattern1_fixed_key(b);
        h102_console_record();
    }

    keyfunc_purge(0x80, 0x00, 1, 3);
    ext_h044[780] = 0x80;
    ext_h044[781] = 0x00;
    // Entries are two bytes wide, so these two lines empty entries 600..615 and 700..715. The
    // bytes 780 and 781 written just above are entry 390 and stay.
    std::memset(ext_h044 + 2 * 600, 0, 2 * 16);
    std::memset(ext_h044 + 2 * 700, 0, 2 * 16);

    keyfunc_purge(0x90, 0x00, 1, 3);
    port_ext_no[1024] = 0x90;
    port_ext_no[1025] = 0x00;
    hook_nop_i();
    hook_nop_40();
    hook_nop_41();
    port_ext_no_b[2560] = 0x90;
    port_ext_no_b[2561] = 0x00;

    // Records 448..543 belong to ports 449..544. Their numbers differ in length, so the digit
    // count is worked out from the bytes; two zero bytes mean there is nothing to purge.
    for (std::uint16_t p = 448; p <= 543; ++p) {
        const std::uint8_t b0 = port_ext_no[4u * p];
        const std::uint8_t b1 = port_ext_no[4u * p + 1];
        if (b0 != 0 || b1 != 0) keyfunc_purge(b0, b1, nibble_pair_class(b0, b1), 3);
    }

    // Fourteen records of 8 bytes make up the 112 cleared here. Only bytes 0 and 1 are filled
    // again, so bytes 2..7 of each record stay 0.
    std::memset(sys_h102_b + 72, 0, 112);
    for (std::size_t i = 0; i < 14; ++i) {
        sys_h102_b[72 + 8 * i] = h102_b_codes[i][0];
        sys_h102_b[73 + 8 * i] = h102_b_codes[i][1];
    }

    set_bit(sys_opt_d[659], 0x10, true);

    // These records are ports 1..8 and 257..260.
    for (std::uint16_t p : {0, 1, 2, 3, 4, 5, 6, 7, 256, 257, 258, 259}) {
        port_h068_b[h068_b_rec * p] = 1;
        std::uint8_t& m = port_m051[image_rec::port_m051 * p + 16];
        // Bit 0 is cleared and bits 4..6 become 1; bits 1..3 and 7 are kept.
        m = static_cast<std::uint8_t>((m & ~0x71) | 0x10);
    }

    set_low_bits(sys_opt_i[9], 0x07, 3);

    for (std::size_t i = 0; i <= 12; ++i) {
        // Each 64-byte record names the port twice, 32 bytes apart.
        wr16(sys_opt_c + 14 + 64 * i, console);
        wr16(sys_opt_c + 46 + 64 * i, console);
    }

    // Only one of the 20 option records holds the mode 4: record 0 takes it.
    for (std::size_t r = 1; r <= 19; ++r) {
        std::uint8_t& mode = sys_opt_a[102 + opt_a_rec * r];
        if ((mode & 0x07) != 4) continue;
        set_low_bits(mode, 0x07, 0);
        break;
    }
    set_low_bits(sys_opt_a[102], 0x07, 4);
    set_bit(sys_opt_h[8], 0x01, true);
    set_low_bits(sys_h002[19], 0x07, 1);
}

void range_prog_b(T_TERM_REC* rec) {
    const std::uint16_t first = port_at(rec, 4);
    const std::uint16_t last = port_at(rec, 8);
    const std::uint8_t f1 = fld_get_u8(rec, at(12), 1, 0, 1);
    const std::uint8_t f2 = fld_get_u8(rec, at(14), 1, 0, 1);
    // A line that did not pass the check changes nothing.
    if (!port_ok(first) || !port_ok(last) || last < first || f1 == 255 || f2 == 255) return;

    for (std::uint16_t n = first; n <= last; ++n) {
        // A range of 420..450 therefore changes 420..424, 449 and 450.
        if (unnumbered(n)) continue;
        const std::size_t p = n - 1u;
        std::uint8_t* cfg = port_cfg + image_rec::port_cfg * p;
        std::uint8_t* m051 = port_m051 + image_rec::port_m051 * p;
        set_low_bits(cfg[34], 0x07, 1);
        set_low_bits(cfg[35], 0x07, 1);
        set_bit(port_h068_e[image_rec::port_h068_e * p], 0x02, f2 != 0);
        std::memset(port_p310 + p310_rec * p, 0, p310_rec);
        set_bit(m051[0], 0x10, false);
        set_bit(cfg[33], 0x40, true);
        // Ports from 257 on keep this bit whatever f1 says.
        if (n < 257) set_bit(cfg[0], 0x04, f1 != 0);
        set_low_bits(m051[6], 0x30, 0x10);
        port_b0_50[image_rec::port_b0_50 * p + 3] = 31;
    }
}

std::uint8_t range_prog_c(T_TERM_REC* rec) {
    // Second console port left out: the line is one field shorter.
    const bool one_console = prog_line_char(rec, at(12)) == '-';
    const std::uint16_t first = port_index_map(fld_get_port_5xx(rec, at(4)));
    std::uint16_t last = first;
    // With one port the key field fills positions 9..11 and a separator follows at 12. With two
    // ports the key field itself begins at 12, so a digit stands there.
    std::uint8_t key_pos = 9;
    if (!one_console) {
        last = port_index_map(fld_get_port_5xx(rec, at(8)));
        key_pos = 12;
    }
    const std::uint16_t key = fld_get_u16(rec, at(key_pos), 3, 1, last_console_key);
    const std::uint16_t low = port_at(rec, static_cast<std::uint8_t>(key_pos + 4));
    const std::uint16_t high = port_at(rec, static_cast<std::uint8_t>(key_pos + 8));
    if (!port_ok(first) || !port_ok(last) || key == 65535 || low == port_none || high == port_none) return 1;
    // Two zeros are a valid range and clear keys; a zero on one side only is refused.
    if (first > last || low > high || (low == 0) != (high == 0)) return 1;

    const bool large = is_board_b() != 0;
    for (std::uint16_t t = first; t <= last; ++t) {
        // The count starts again for each terminal, so all of them get the same layout.
        std::uint16_t r = low;
        for (std::uint16_t k = key; k <= last_console_key; ++k) {
            const auto button = static_cast<std::uint16_t>(k + console_key_offset);
            std::uint8_t* kind = nullptr;
            std::uint8_t* code = nullptr;
            key_data_ptrs(t, button, &kind, &code);
            if (low == 0) {
                // Keys with another function are left as they are.
                if (*kind == kind_port_no) key_label_code_clear(t, button);
                continue;
            }
            r = next_port_no(r, large);
            // On the small configuration, low 55 and high 66 fill four keys with 55, 56, 65 and
            // 66; then 67 ends the row and later keys keep their content. The test follows the
            // jump because the jump itself can pass high.
            if (r > high) break;
            key_label_code_clear(t, button);
            *kind = kind_port_no;
            wr16(code, r);
            ++r;
        }
    }
    return 0;
}

std::uint8_t range_prog_d(T_TERM_REC* rec) {
    const bool one_port = prog_line_char(rec, at(8)) == '-';
    const std::uint16_t first = port_at(rec, 4);
    const std::uint16_t last = one_port ? first : port_at(rec, 8);
    if (!port_ok(first) || !port_ok(last) || first > last) return 1;

    // An empty second port leaves just its separator at position 8, which moves the number from 12
    // to 9.
    const std::uint8_t pos = at(one_port ? 9 : 12);
    const char* text = rec->prog_line + pos;
    const std::uint8_t d = count_digits(text, 4);
    // A number without digits has no leading digit to follow.
    if (d == 0) return 1;
    const std::uint8_t f = key_to_digit(text[0]);
    const unsigned length = dial_digit_class(f) + 1u;
    const bool variable = (sys_opt_g[1] & 1) != 0;
    // The leading digit fixes the length: class 2 asks for 3 digits. With the option bit set,
    // fewer digits are accepted as well, but not more.
    if (variable ? d > length : d != length) return 1;

    std::uint32_t v = digits_to_num(text, d);
    const bool large = is_board_b() != 0;
    for (std::uint16_t n = first; n <= last; ++n) {
        // A port passed over uses up no number, since v is raised only at the end of the loop
        // body.
        if (!large && small_gap(n)) continue;
        // The last d digits of v, packed high nibble first.
        const std::uint32_t bcd = num_to_bcd8(v);
        std::uint8_t nib[4] = {0, 0, 0, 0};
        // For v = 205 and d = 3 the shifts are 8, 4 and 0, which pick 2, 0 and 5; the fourth
        // nibble stays 0.
        for (std::uint8_t i = 0; i < d; ++i)
            nib[i] = keychar_to_code(static_cast<char>('0' + (bcd >> (4 * (d - 1 - i)) & 0x0F)));
        const auto b0 = static_cast<std::uint8_t>(nib[0] << 4 | nib[1]);
        const auto b1 = static_cast<std::uint8_t>(nib[2] << 4 | nib[3]);
        // The numbers have run into another leading digit.
        if ((b0 >> 4) != f) break;
        keyfunc_purge(b0, b1, d, 3);
        port_ext_no[image_rec::port_ext_no * (n - 1u)] = b0;
        port_ext_no[image_rec::port_ext_no * (n - 1u) + 1] = b1;
        // Both index updates run after port_ext_no has the new number and before port_ext_no_b
        // gets it.
        num_index_update_b(n);
        num_index_update(n);
        port_ext_no_b[image_rec::port_ext_no_b * (n - 1u)] = b0;
        port_ext_no_b[image_rec::port_ext_no_b * (n - 1u) + 1] = b1;
        ++v;
    }
    hook_nop_40();
    hook_nop_41();
    return 0;
}
