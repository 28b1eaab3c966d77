/*
 * Reads numbers, flags and ports for trunks 1 to 96 from an entered line, stores them in the image
 * tables and prints them back. Each SET handler checks the whole entry before its first write, so
 * prog_invalid leaves the tables as they were; after writing it reads the field back and answers
 * prog_differs when the value did not stick. Except in slot 136, the variant of the dispatched
 * record picks the field. Several slots share a table but use separate bytes of it, so a change to
 * a record layout concerns more than one section.
 */
#include "engine/handlers/trunk_ports.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/line_ranges.h"
#include "engine/key_entry.h"
#include "engine/port_fields.h"
#include "engine/sysquery.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t trunks = 96;
// Outside every range accepted here, the highest being 96, so it can share a byte with real
// values.
constexpr std::uint8_t invalid = 255;

// The accessors below do no bounds check; they rely on each table having a record for every trunk
// up to 96.
static_assert(image_count::trunk_h120 == trunks && image_count::trunk_h083 == trunks &&
              image_count::trunk_cfg == trunks && image_count::trunk_h083_c == trunks &&
              image_count::trunk_h143 == trunks);

// Trunks count from 1 and records from 0: trunk 1 is at offset 0, trunk 96 at 95 records. Trunk 0
// would wrap the unsigned subtraction and point far outside the table, so callers must rule it out
// first.
std::uint8_t* trunk_h120_of(std::uint8_t t) { return trunk_h120 + (t - 1u) * image_rec::trunk_h120; }
std::uint8_t* trunk_h083_of(std::uint8_t t) { return trunk_h083 + (t - 1u) * image_rec::trunk_h083; }
std::uint8_t* trunk_cfg_of(std::uint8_t t) { return trunk_cfg + (t - 1u) * image_rec::trunk_cfg; }
std::uint8_t* trunk_h083_c_of(std::uint8_t t) { return trunk_h083_c + (t - 1u) * image_rec::trunk_h083_c; }
std::uint8_t* trunk_h143_of(std::uint8_t t) { return trunk_h143 + (t - 1u) * image_rec::trunk_h143; }

// Fixed entry positions are moved by prog_digit_shift here; range.value_pos is used as
// line_range_read delivers it.
std::uint8_t pos_at(std::uint8_t offset) { return static_cast<std::uint8_t>(offset + prog_digit_shift); }

void put_hex(T_TERM_REC* rec, std::uint8_t v) { prog_line_put(rec, hex_digit_char(v)); }

}  // namespace

// ---- slot 120: bits 6-4 of bytes 1 and 2 of trunk_h120, values 0, 1, 4, 5 ----

namespace {
// One digit 0, 1, 4 or 5; 255 otherwise.
std::uint8_t h120_value(std::uint8_t v) { return v == 2 || v == 3 ? invalid : v; }
}  // namespace

PROG_SET_RESULT trunk_pair_set_h120(T_TERM_REC* rec, const T_PROG_REC& r) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    // The limit 5 and h120_value together leave 0, 1, 4 and 5, the three-bit values whose middle
    // bit is clear. The second digit is read two positions on, past one separating character.
    const std::uint8_t a = h120_value(line_value(rec, range.value_pos, 5));
    const std::uint8_t b =
        a == invalid ? invalid : h120_value(line_value2(rec, range.value_pos + 2u, 5, a));
    if (a == invalid || b == invalid) return prog_invalid;
    if (r.variant != 0) return a == 0 && b == 0 ? prog_ok : prog_invalid;  // checked, nothing stored
    // Stops at the first trunk that reads back wrong; trunks already passed keep their new values.
    for (unsigned n = range.first; n <= range.last; ++n) {
        std::uint8_t* t = trunk_h120_of(static_cast<std::uint8_t>(n));
        bf_set_654(a, t + 1);
        bf_set_654(b, t + 2);
        if (bf_get_654(t + 1) != a || bf_get_654(t + 2) != b) return prog_differs;
    }
    return prog_ok;
}

// Variant 1 shows two half bytes of trunk_h143, which SET never writes; the other variants show
// the fields that SET stores for variant 0.
PROG_SET_RESULT trunk_pair_get_h120(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (prog_line_char(rec, pos_at(7)) != '-') return prog_invalid;
    if (r.variant == 1) {
        // Trunk 0 would name no record: the lowest trunk is 1 whatever the minimum byte holds.
        const std::uint8_t min = get_sys_byte_a();
        const std::uint8_t t = fld_get_u8(rec, pos_at(4), 2, min, trunks);
        if (t == invalid || t == 0) return prog_invalid;
        // Both numbers share byte 38, low half first: 0x41 is shown as 1,4.
        const std::uint8_t* b = trunk_h143_of(t) + 38;
        put_hex(rec, bf_get_lo4(b));
        prog_line_put(rec, ',');
        put_hex(rec, bf_get_hi4(b));
        return prog_ok;
    }
    const std::uint8_t t = fld_get_u8(rec, pos_at(4), 2, 1, trunks);
    if (t == invalid) return prog_invalid;
    const std::uint8_t* b = trunk_h120_of(t);
    put_hex(rec, bf_get_654(b + 1));
    prog_line_put(rec, ',');
    put_hex(rec, bf_get_654(b + 2));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h120(T_TERM_REC* rec) { return trunk_pair_set_h120(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h120(T_TERM_REC* rec) { return trunk_pair_get_h120(rec, prog_cur_rec()); }

// ---- slot 135: one small value per trunk in one of five fields ----

namespace {
// Digits and maximum of a variant's value; 0 digits for a variant without a field.
struct H135_VALUE {
    std::uint8_t digits;
    std::uint8_t max;
};
// Each maximum fits the field written by h135_store: 8 and 3 in four bits, 48 in six, 2 in two.
// Raising one means checking that width as well.
H135_VALUE h135_value(std::uint8_t variant) {
    switch (variant) {
    case 1:
    case 2: return {1, 8};   // 0602, 0603
    case 3: return {2, 48};  // 678
    case 4: return {1, 2};   // 295
    case 5: return {1, 3};   // 771
    // Both handlers refuse 0 digits, so the default branches of h135_store and h135_shown are not
    // reached through them.
    default: return {0, 0};
    }
}

// Writes one trunk's field and returns whether it reads back as v.
bool h135_store(std::uint8_t variant, std::uint8_t t, std::uint8_t v) {
    std::uint8_t* h083 = trunk_h083_of(t);
    switch (variant) {
    case 1:
        // Variants 1 and 2 keep their values in the two halves of the same byte.
        bf_set_lo4(v, h083 + 11);
        return bf_get_lo4(h083 + 11) == v;
    case 2:
        bf_set_hi4(v, h083 + 11);
        return bf_get_hi4(h083 + 11) == v;
    case 3:
        // Keeps the top two bits, which are not part of the value: 0x85 with v 48 (0x30) becomes
        // 0xB0. v must stay below 64, or it would spill into those bits.
        h083[17] = static_cast<std::uint8_t>((h083[17] & 0xC0) | v);
        return (h083[17] & 0x3F) == v;
    case 4:
        bf_set_76(v, trunk_cfg_of(t));
        return bf_get_76(trunk_cfg_of(t)) == v;
    case 5:
        bf_set_hi4(v, h083 + 15);
        return bf_get_hi4(h083 + 15) == v;
    default: return false;
    }
}

// Mirrors h135_store case by case; a field moved in one must be moved in the other.
std::uint8_t h135_shown(std::uint8_t variant, std::uint8_t t) {
    const std::uint8_t* h083 = trunk_h083_of(t);
    switch (variant) {
    case 1: return bf_get_lo4(h083 + 11);
    case 2: return bf_get_hi4(h083 + 11);
    case 3: return h083[17] & 0x3F;
    case 4: return bf_get_76(trunk_cfg_of(t));
    case 5: return bf_get_hi4(h083 + 15);
    default: return 0;
    }
}
}  // namespace

PROG_SET_RESULT trunk_field_set_h135(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H135_VALUE form = h135_value(r.variant);
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range) || form.digits == 0) return prog_invalid;
    const std::uint8_t v = fld_get_u8(rec, range.value_pos, form.digits, 0, form.max);
    if (v == invalid) return prog_invalid;
    // Both the variant and the entered programme number must match; the same variant under another
    // number stores without initialising the ports.
    const bool init_ports = (r.variant == 1 && line_prog_is(rec, "0602")) || (r.variant == 2 && line_prog_is(rec, "0603"));
    bool differs = false;  // every trunk is stored; the answer tells whether one differed
    for (unsigned n = range.first; n <= range.last; ++n) {
        if (!h135_store(r.variant, static_cast<std::uint8_t>(n), v)) differs = true;
        // Runs once per trunk of the range, also after a store that did not read back.
        if (init_ports) term_init_ports();
    }
    return differs ? prog_differs : prog_ok;
}

PROG_SET_RESULT trunk_field_get_h135(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H135_VALUE form = h135_value(r.variant);
    const std::uint8_t t = line_single_read(rec, LINE_RD_MODEL);
    if (t == invalid || form.digits == 0) return prog_invalid;
    const std::uint8_t v = h135_shown(r.variant, t);
    // Only variant 3 has two digits. The others print one hex character, which also covers a
    // stored half byte above the SET maximum, up to 15.
    if (form.digits == 2)
        fld_put_num(rec, v, 2, 10);
    else
        put_hex(rec, v);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h135(T_TERM_REC* rec) { return trunk_field_set_h135(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h135(T_TERM_REC* rec) { return trunk_field_get_h135(rec, prog_cur_rec()); }

// ---- slot 137: one bit (extra2) of byte 7 or 14 of trunk_h120 ----

namespace {
// Byte 0 is not used by this slot, so 0 can mean that the variant has no byte.
std::uint8_t h137_byte(std::uint8_t variant) {
    switch (variant) {
    case 1: return 7;
    case 2: return 14;
    default: return 0;
    }
}
}  // namespace

// The variant picks the byte and the record's extra2 is the bit mask within it.
PROG_SET_RESULT trunk_flag_set_h137(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t at = h137_byte(r.variant);
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    const std::uint8_t v = line_value(rec, range.value_pos, 1);
    if (v == invalid || at == 0) return prog_invalid;
    // Unlike slots 134 and 135, the first failed store ends the loop, and later trunks stay
    // untouched.
    for (unsigned n = range.first; n <= range.last; ++n)
        if (!line_mask_store(trunk_h120_of(static_cast<std::uint8_t>(n)) + at, r.extra2, v)) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT trunk_flag_get_h137(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t at = h137_byte(r.variant);
    const std::uint8_t t = line_single_read(rec, LINE_RD_ALL96);
    if (t == invalid || at == 0) return prog_invalid;
    prog_line_put(rec, (trunk_h120_of(t)[at] & r.extra2) != 0 ? '1' : '0');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h137(T_TERM_REC* rec) { return trunk_flag_set_h137(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h137(T_TERM_REC* rec) { return trunk_flag_get_h137(rec, prog_cur_rec()); }

// ---- slot 134: bits 1 and 0 of byte 4 of trunk_h083_c ----

PROG_SET_RESULT trunk_flags_set_h134(T_TERM_REC* rec, const T_PROG_REC& r) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    const std::uint8_t a = line_value(rec, range.value_pos, 1);
    const std::uint8_t b = line_value(rec, range.value_pos + 2u, 1);
    if (a == invalid || b == invalid) return prog_invalid;
    if (r.variant != 1) return prog_ok;  // checked, nothing stored
    bool differs = false;
    for (unsigned n = range.first; n <= range.last; ++n) {
        std::uint8_t* f = trunk_h083_c_of(static_cast<std::uint8_t>(n)) + 4;
        // Both stores run before either result is tested; joined in one && expression, a failed
        // first store would skip the second.
        const bool ok_a = line_mask_store(f, 0x02, a);
        const bool ok_b = line_mask_store(f, 0x01, b);
        if (!ok_a || !ok_b) differs = true;
    }
    return differs ? prog_differs : prog_ok;
}

// Shows the stored bits whatever the variant, also for those where SET only checks the entry. Bit
// 1 comes first, as in SET: 0x02 prints 1,0.
PROG_SET_RESULT trunk_flags_get_h134(T_TERM_REC* rec, const T_PROG_REC& /*r*/) {
    const std::uint8_t t = line_single_read(rec, LINE_RD_ALL96);
    if (t == invalid) return prog_invalid;
    const std::uint8_t f = trunk_h083_c_of(t)[4];
    prog_line_put(rec, (f & 0x02) != 0 ? '1' : '0');
    prog_line_put(rec, ',');
    prog_line_put(rec, (f & 0x01) != 0 ? '1' : '0');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h134(T_TERM_REC* rec) { return trunk_flags_set_h134(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h134(T_TERM_REC* rec) { return trunk_flags_get_h134(rec, prog_cur_rec()); }

// ---- slot 136 (0099): the port of a trunk, the u16 at bytes 0..1 of trunk_h083 ----

PROG_SET_RESULT prog_set_h136(T_TERM_REC* rec) {
    // The minimum 0 admits trunk 0 as the address of all trunks; GET uses 1, since it needs a
    // single record.
    const std::uint8_t t = fld_get_line2(rec, pos_at(4), 0);
    const std::uint16_t port = fld_get_port_std(rec, pos_at(7));
    if (t == invalid || port == port_none) return prog_invalid;
    if (t == 0) {
        if (port != 0) return prog_invalid;  // trunk 0 only clears every trunk's port
        bool differs = false;
        for (std::uint8_t n = 1; n <= trunks; ++n) {
            wr16(trunk_h083_of(n), 0);
            if (rd16(trunk_h083_of(n)) != 0) differs = true;
        }
        return differs ? prog_differs : prog_ok;
    }
    // A port belongs to one trunk at most.
    const std::uint16_t i = port_index_norm(port);
    // Clearing must come before the write, as it would otherwise wipe the new entry too. If trunk
    // 3 holds the port and it is given to trunk 8, trunk 3 becomes 0 and trunk 8 takes it.
    for (std::uint8_t n = 1; n <= trunks; ++n)
        if (rd16(trunk_h083_of(n)) == i) wr16(trunk_h083_of(n), 0);
    wr16(trunk_h083_of(t), i);
    return rd16(trunk_h083_of(t)) == i ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h136(T_TERM_REC* rec) {
    const std::uint8_t t = fld_get_line2(rec, pos_at(4), 1);
    if (t == invalid) return prog_invalid;
    fld_put_port(rec, rd16(trunk_h083_of(t)));
    return prog_ok;
}

// ---- slot 129: the port of a trunk or of a list entry ----

namespace {
constexpr std::size_t h102_entries = 15;
constexpr std::size_t p287_entries = 20;
constexpr std::uint8_t h129_b_records = 12;
// Entries are two-byte words, so the lists need at least 30 and 40 bytes.
static_assert(image_size::sys_h102 >= 2 * h102_entries && image_size::sys_p287 >= 2 * p287_entries &&
              image_count::sys_h129_b == h129_b_records);

// The address of a variant, read with GET's ranges when `get` (variant 1
// takes entry 0 only in SET); 255 when invalid.
std::uint8_t h129_address(const T_TERM_REC* rec, std::uint8_t variant, bool get) {
    const std::uint8_t pos = pos_at(4);
    switch (variant) {
    case 1: return fld_get_u8(rec, pos, 2, get ? 1 : 0, h129_b_records);
    case 2: {
        const std::uint8_t n = fld_get_u8(rec, pos, 2, 1, 95);
        // Only odd trunks are addresses here: 7 is accepted, 8 is refused.
        return n != invalid && n % 2 != 0 ? n : invalid;
    }
    case 3: return fld_get_line2(rec, pos, 1);
    case 4: return fld_get_u8(rec, pos, 2, 1, trunks);
    case 5: return fld_get_u8(rec, pos, 2, 1, h102_entries);
    case 6: return fld_get_u8(rec, pos, 2, 1, p287_entries);
    default: return invalid;
    }
}

// The port of a variant, linear index; 65535 when invalid.
std::uint16_t h129_port(const T_TERM_REC* rec, std::uint8_t variant) {
    const std::uint8_t pos = pos_at(7);
    switch (variant) {
    case 1: return fld_get_port_b(rec, pos);
    case 2: {
        const std::uint16_t p = fld_get_port(rec, pos);
        // Besides 0, only the linear indexes 11 and 12 are accepted.
        return p == 0 || p == 11 || p == 12 ? p : port_none;
    }
    case 3:
    case 4:
    case 5: {
        // Port 000 clears; any other port must be of the extension groups.
        const std::uint16_t p = fld_get_port_e(rec, pos);
        return p == 0 || port_kind_of(p) == 1 ? p : port_none;
    }
    case 6: return fld_get_port_8x(rec, pos);
    default: return port_none;
    }
}

// The stored word of an address (as validated by h129_address, entry 0 of
// variant 1 excepted).
std::uint8_t* h129_word(std::uint8_t variant, std::uint8_t a) {
    switch (variant) {
    // Entry 0 would point before the table; SET handles it through the loop over all records, and
    // GET does not accept it.
    case 1: return sys_h129_b + (a - 1u) * image_rec::sys_h129_b + 2;
    case 2: return trunk_h083_c_of(a) + 2;
    case 3: return trunk_cfg_of(a) + 2;
    case 4: return trunk_h120_of(a) + 12;
    // Bytes 12 and 13, just before byte 14, where slot 137 keeps a flag.
    case 5: return sys_h102 + 2 * (a - 1u);
    case 6: return sys_p287 + 2 * (a - 1u);
    // Not reached from the handlers, because h129_address already refuses an unknown variant.
    default: return nullptr;
    }
}

// Clears every word of a list that holds i, so that a port stands at one entry at most.
void remove_port(std::uint8_t* first, std::size_t count, std::size_t stride, std::uint16_t i) {
    for (std::size_t k = 0; k < count; ++k)
        if (rd16(first + k * stride) == i) wr16(first + k * stride, 0);
}
}  // namespace

PROG_SET_RESULT port_assign_set_h129(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t a = h129_address(rec, r.variant, false);
    const std::uint16_t port = h129_port(rec, r.variant);
    if (a == invalid || port == port_none) return prog_invalid;
    const std::uint16_t i = port_index_norm(port);
    switch (r.variant) {
    case 1:
        // Entry 0 puts the same port into all 12 records, so this variant does not keep a port
        // unique.
        if (a == 0) {  // every record
            bool differs = false;
            for (std::uint8_t n = 1; n <= h129_b_records; ++n) {
                wr16(h129_word(1, n), i);
                if (rd16(h129_word(1, n)) != i) differs = true;
            }
            return differs ? prog_differs : prog_ok;
        }
        break;
    // Starts at byte 2 of the first record, the word h129_word gives for this variant, and covers
    // even trunks as well. The removal precedes the write below, which would otherwise be undone.
    case 2: remove_port(trunk_h083_c + 2, trunks, image_rec::trunk_h083_c, i); break;
    case 5: remove_port(sys_h102, h102_entries, 2, i); break;
    case 6: remove_port(sys_p287, p287_entries, 2, i); break;
    // Variants 3 and 4 leave the port wherever else it stands, so several trunks may share it.
    default: break;
    }
    std::uint8_t* w = h129_word(r.variant, a);
    wr16(w, i);
    return rd16(w) == i ? prog_ok : prog_differs;
}

PROG_SET_RESULT port_assign_get_h129(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t a = h129_address(rec, r.variant, true);
    if (a == invalid) return prog_invalid;
    fld_put_port(rec, rd16(h129_word(r.variant, a)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h129(T_TERM_REC* rec) { return port_assign_set_h129(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h129(T_TERM_REC* rec) { return port_assign_get_h129(rec, prog_cur_rec()); }
