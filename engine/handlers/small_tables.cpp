/*
 * Sets and shows small values held in the option blocks and system tables of the image. A set
 * handler reads its fields from the line, answers prog_invalid before it stores anything if one of
 * them is out of range, then writes, reads the bytes back and answers prog_differs when they do
 * not hold the value. The matching get handler finds the same byte through the same helper and
 * appends the value to the line. Slots 10 and 18 choose their field by the variant of the record
 * handed in, the rest by the item digit alone.
 */
#include "engine/handlers/small_tables.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/hooks.h"
#include "engine/key_entry.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t value_pos = 4;  // slot 10
constexpr std::uint8_t item_pos = 4;   // the other slots
// Item digit at 4, value from 6: the character between them at position 5 is not looked at by the
// handlers here.
constexpr std::uint8_t item_value_pos = 6;

constexpr std::uint16_t prog_0610 = 10610;  // as prog_code reads it

using line_helpers::at;

using Setter = void (*)(std::uint32_t, std::uint8_t*);
using Getter = std::uint8_t (*)(const std::uint8_t*);

// Fills in a one-digit value. The set and get given here must be a matching pair, because
// small_set_h010 compares what get returns with what set was given.
SMALL_VALUE codec(std::uint8_t* byte, Setter set, Getter get, std::uint8_t min, std::uint8_t max) {
    return {SMALL_VALUE_CODEC, byte, 1, min, max, set, get};
}

// ---- slots 11 and 14: items 1..8 over the four records of sys_opt_f ----

// sys_opt_f bytes 14..37: four records of 6 bytes for items 1..8 of
// programmes 9224 (ports) and 9225 (flags).
constexpr std::size_t item_rec_at = 14;
// One record serves two items. Item 3 has k = 2 and its record at byte 26: flag bit 1 of byte 28,
// port in bytes 30 and 31. Item 7 shares that record with flag bit 0 of byte 28 and its port in
// bytes 26 and 27.
constexpr std::size_t item_rec_size = 6;
constexpr std::uint8_t item_count = 8;
constexpr std::size_t item_flags_at = 2;    // bit 1: item k + 1, bit 0: item k + 5
constexpr std::size_t item_port_lo_at = 4;  // u16, item k + 1
constexpr std::size_t item_port_hi_at = 0;  // u16, item k + 5
static_assert(item_rec_at + 4 * item_rec_size <= image_size::sys_opt_f);

// Needs an item of 1..8. An item of 0 would wrap k to 255 and point far beyond the four records,
// so callers test for 255 from the field reader first.
std::uint8_t* item_rec(std::uint8_t item) {
    const std::uint8_t k = item <= 4 ? item - 1 : item - 5;
    return sys_opt_f + item_rec_at + item_rec_size * k;
}
std::uint8_t item_flag_mask(std::uint8_t item) { return item <= 4 ? 0x02 : 0x01; }

// ---- slot 15: five records of ten characters ----

constexpr std::uint8_t h015_records = 5;
constexpr std::uint8_t h015_chars = 10;
// Ten characters are stored per record but eight are shown.
constexpr std::uint8_t h015_shown = 8;
static_assert(image_count::sys_h015 == h015_records && image_rec::sys_h015 >= h015_chars);

// ---- slot 18: four rows of ten one-hot bytes ----

constexpr std::uint8_t h018_row_len = 10;
static_assert(image_size::sys_h018 == 4 * h018_row_len);

// The byte of an item digit: '1'..'9' bytes 0..8, '0' byte 9.
std::uint8_t row_byte_of(std::uint8_t item) { return item == 0 ? 9 : item - 1; }

// ---- slot 19: the twelve keys of programme 0080 ----

constexpr std::uint8_t p0080_keys = 12;
static_assert(image_size::sys_p0080 == p0080_keys);
// The copied entries take bytes 17..23 of sys_opt_x; this keeps them inside the block.
static_assert(opt_x_p0080_at + p0080_copied <= image_size::sys_opt_x);
constexpr std::uint8_t msg_buffer_len = 64;

// The entry of the item key: '1'..'9' 0..8, '0' 9, '*' 10, '#' 11; 255 invalid.
std::uint8_t p0080_entry(const T_TERM_REC* rec) {
    // The plain digits come back as 0..9 and the two extra keys as 10 and 11, beyond the range
    // asked for, so 255 is the one value to refuse.
    const std::uint8_t v = fld_get_u8_alt(rec, at(item_pos), 1, 0, 9);
    if (v == 255) return 255;
    // Must come before the general case: 0 - 1 would wrap to 255, which callers take as invalid.
    if (v == 0) return 9;
    if (v <= 9) return static_cast<std::uint8_t>(v - 1);
    return v;  // 10 for '*', 11 for '#'
}

}  // namespace

// ---- slot 10 ----

SMALL_VALUE small_value_h010(const T_PROG_REC& r) {
    // Variants 2 and 5 have no field and end in the default, whose empty SMALL_VALUE has the kind
    // SMALL_VALUE_NONE.
    switch (r.variant) {
    case 1: return codec(opt_at<12>(sys_h002), bf_set_210, bf_get_210, 0, 4);
    case 3: return codec(opt_at<2>(sys_opt_h), bf_set_210, bf_get_210, 0, 4);
    case 4: return codec(opt_at<18>(sys_opt_h), bf_set_654, bf_get_654, 0, 4);
    // The one field of two digits. It has no codec, so set and get stay null and callers must
    // branch on the kind before using them.
    case 6: return {SMALL_VALUE_BITS40, opt_at<2>(sys_opt_e), 2, 0, 20, nullptr, nullptr};
    case 7: return codec(opt_at<3>(sys_opt_e), bf_set_210, bf_get_210, 0, 4);
    // The only range that does not start at 0: 0, 1 and 2 are refused here.
    case 8: return codec(opt_at<1>(sys_h010), bf_set_lo4, bf_get_lo4, 3, 8);
    case 9: return codec(opt_at<1215>(sys_opt_a), bf_set_210, bf_get_210, 0, 4);
    default: return {};
    }
}

PROG_SET_RESULT small_set_h010(T_TERM_REC* rec, const T_PROG_REC& r) {
    // The struct is a copy, but its byte pointer leads into the image, so the store below changes
    // the live setting.
    const SMALL_VALUE f = small_value_h010(r);
    if (f.kind == SMALL_VALUE_NONE) return prog_invalid;
    const std::uint8_t v = fld_get_u8(rec, at(value_pos), f.digits, f.min, f.max);
    if (v == 255) return prog_invalid;
    bool same = false;
    // The maximum of 20 fits five bits, so the value cannot spill into bits 7-5. With 0xA0 stored,
    // keying 20 gives 0xB4, and the comparison looks at the low five bits alone.
    if (f.kind == SMALL_VALUE_BITS40) {
        *f.byte = static_cast<std::uint8_t>((*f.byte & 0xE0) | v);
        same = (*f.byte & 0x1F) == v;
    } else {
        f.set(v, f.byte);
        same = f.get(f.byte) == v;
    }
    if (!same) return prog_differs;
    // The programme number is taken from the line and not from r, so a caller passing an explicit
    // record must still have the matching number in the line.
    if (prog_code(rec, 4, 0) == prog_0610) term_init_ports();
    return prog_ok;
}

PROG_SET_RESULT small_get_h010(T_TERM_REC* rec, const T_PROG_REC& r) {
    const SMALL_VALUE f = small_value_h010(r);
    // The stored bits are shown without a range check, so a loaded image can show a value that the
    // set direction would refuse.
    switch (f.kind) {
    case SMALL_VALUE_NONE: return prog_invalid;
    case SMALL_VALUE_BITS40: fld_put_num(rec, *f.byte & 0x1F, 2, 10); break;
    case SMALL_VALUE_CODEC: prog_line_put(rec, hex_digit_char(f.get(f.byte))); break;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_set_h010(T_TERM_REC* rec) { return small_set_h010(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h010(T_TERM_REC* rec) { return small_get_h010(rec, prog_cur_rec()); }

// ---- slot 11: one flag per item ----

PROG_SET_RESULT prog_set_h011(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(item_pos), 1, 1, item_count);
    const std::uint8_t v = fld_get_u8(rec, at(item_value_pos), 1, 0, 1);
    if (item == 255 || v == 255) return prog_invalid;
    // A reference into the image. Items 2 and 6 both land on byte 22, with masks 0x02 and 0x01, so
    // the update must go through the mask to keep the other item's flag.
    std::uint8_t& flags = item_rec(item)[item_flags_at];
    const std::uint8_t mask = item_flag_mask(item);
    if (v == 1)
        flags = static_cast<std::uint8_t>(flags | mask);
    else
        flags = static_cast<std::uint8_t>(flags & ~mask);
    return ((flags & mask) != 0) == (v == 1) ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h011(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(item_pos), 1, 1, item_count);
    if (item == 255) return prog_invalid;
    prog_line_put(rec, (item_rec(item)[item_flags_at] & item_flag_mask(item)) != 0 ? '1' : '0');
    return prog_ok;
}

// ---- slot 14: one port per item ----

PROG_SET_RESULT prog_set_h014(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(item_pos), 1, 1, item_count);
    const std::uint16_t linear = fld_get_port(rec, at(item_value_pos));
    if (item == 255 || linear == port_none) return prog_invalid;
    // Stored words hold the normalised form, so both the search for duplicates and the read-back
    // compare p. The keyed form is kept for the test of '000'.
    const std::uint16_t p = port_index_norm(linear);
    std::uint8_t* word = item_rec(item) + item_port_hi_at;
    // The item's own word is skipped, so keying its present port again is accepted. Items 5..8 are
    // neither checked nor compared with. A duplicate is refused before wr16, which leaves the old
    // port in place.
    if (item <= 4) {
        // Items 1..4 hold four different ports; '000' may stand in several.
        if (linear != 0)
            for (std::uint8_t m = 1; m <= 4; ++m)
                if (m != item && rd16(item_rec(m) + item_port_lo_at) == p) return prog_invalid;
        word = item_rec(item) + item_port_lo_at;
    }
    wr16(word, p);
    return rd16(word) == p ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h014(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(item_pos), 1, 1, item_count);
    if (item == 255) return prog_invalid;
    fld_put_port(rec, rd16(item_rec(item) + (item <= 4 ? item_port_lo_at : item_port_hi_at)));
    return prog_ok;
}

// ---- slot 15: ten characters per record ----

PROG_SET_RESULT prog_set_h015(T_TERM_REC* rec) {
    const std::uint8_t r = fld_get_u8(rec, at(item_pos), 1, 0, h015_records - 1);
    if (r == 255) return prog_invalid;
    // Steps by the record size of the image, which may be larger than the ten characters used;
    // bytes after them are left alone.
    std::uint8_t* text = sys_h015 + image_rec::sys_h015 * r;
    PROG_SET_RESULT result = prog_ok;
    // The characters are taken as they stand, without a check of their kind. A mismatch is
    // remembered and the loop goes on, so all ten are written in either case.
    for (std::uint8_t i = 0; i < h015_chars; ++i) {
        const char c = prog_line_char(rec, at(static_cast<std::uint8_t>(item_value_pos + i)));
        text[i] = static_cast<std::uint8_t>(c);
        if (text[i] != static_cast<std::uint8_t>(c)) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT prog_get_h015(T_TERM_REC* rec) {
    const std::uint8_t r = fld_get_u8(rec, at(item_pos), 1, 0, h015_records - 1);
    if (r == 255) return prog_invalid;
    const std::uint8_t* text = sys_h015 + image_rec::sys_h015 * r;
    for (std::uint8_t i = 0; i < h015_shown; ++i) prog_line_put(rec, static_cast<char>(text[i]));
    return prog_ok;
}

// ---- slot 18: one-hot bytes ----

std::uint8_t* small_row_h018(std::uint8_t variant) {
    // The rows do not lie in variant order, so the offset cannot be computed from the variant.
    switch (variant) {
    case 1: return sys_h018 + 10;  // 150
    case 2: return sys_h018 + 0;   // 151
    case 3: return sys_h018 + 30;  // 152
    case 4: return sys_h018 + 20;  // 153
    default: return nullptr;
    }
}

PROG_SET_RESULT small_set_h018(T_TERM_REC* rec, const T_PROG_REC& r) {
    std::uint8_t* row = small_row_h018(r.variant);
    const std::uint8_t item = fld_get_u8(rec, at(item_pos), 1, 0, 9);
    const std::uint8_t v = fld_get_u8(rec, at(item_value_pos), 1, 0, 8);
    if (row == nullptr || item == 255 || v == 255) return prog_invalid;
    // Variant 3 takes 0 and 4..8, variant 4 takes 0 and 3..8; variants 1 and 2 take the full 0..8.
    if (r.variant == 3 && v >= 1 && v <= 3) return prog_invalid;
    if (r.variant == 4 && v >= 1 && v <= 2) return prog_invalid;
    // For variant 1 and item 0 this is byte 10 + 9 = 19 of sys_h018; for variant 3 and item 5 it
    // is byte 30 + 4 = 34.
    std::uint8_t* b = row + row_byte_of(item);
    bf_set_onehot(v, b);
    return bf_get_onehot(b) == v ? prog_ok : prog_differs;
}

PROG_SET_RESULT small_get_h018(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t* row = small_row_h018(r.variant);
    const std::uint8_t item = fld_get_u8(rec, at(item_pos), 1, 0, 9);
    if (row == nullptr || item == 255) return prog_invalid;
    prog_line_put(rec, static_cast<char>('0' + bf_get_onehot(row + row_byte_of(item))));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h018(T_TERM_REC* rec) { return small_set_h018(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h018(T_TERM_REC* rec) { return small_get_h018(rec, prog_cur_rec()); }

// ---- slot 19: the class of each key of a dialled number ----

PROG_SET_RESULT prog_set_h019(T_TERM_REC* rec) {
    // The hook gets a zeroed buffer and its answer is dropped. It runs before the line is checked,
    // so a refused entry calls it too.
    std::uint8_t buffer[msg_buffer_len] = {};
    (void)hook_ret0_msg(6, buffer);
    const std::uint8_t e = p0080_entry(rec);
    const std::uint8_t v = fld_get_u8(rec, at(item_value_pos), 1, 1, 4);
    if (e == 255 || v == 255) return prog_invalid;
    // The keyed 1..4 becomes 0..3 to fit two bits; the get handler adds the 1 again.
    const auto bits = static_cast<std::uint8_t>(v - 1);
    PROG_SET_RESULT result = prog_ok;
    bf_set_10(bits, sys_p0080 + e);
    hook_nop_d();
    hook_nop_40();
    hook_nop_41();
    // Read back after the hooks have run, so the check covers the byte as they leave it.
    if (bf_get_10(sys_p0080 + e) != bits) result = prog_differs;
    // Keys 1..7 are stored twice and both places must agree. Key 3 is entry 2 and goes to
    // sys_p0080[2] and sys_opt_x[19]. The copy is written even if the first check failed, and
    // either failure gives prog_differs.
    if (e < p0080_copied) {
        std::uint8_t* copy = sys_opt_x + opt_x_p0080_at + e;
        bf_set_10(bits, copy);
        if (bf_get_10(copy) != bits) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT prog_get_h019(T_TERM_REC* rec) {
    const std::uint8_t e = p0080_entry(rec);
    if (e == 255) return prog_invalid;
    // Shown from sys_p0080 alone; the copy in sys_opt_x is not consulted.
    prog_line_put(rec, static_cast<char>('0' + bf_get_10(sys_p0080 + e) + 1));
    return prog_ok;
}
