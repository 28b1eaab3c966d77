/*
 * Sets and shows small system and outside-line settings from the programme line of a terminal. A
 * set handler reads its fields by position, refuses the line with prog_invalid before anything is
 * written, stores the value and, for nearly all fields, reads it back to choose between prog_ok
 * and prog_differs. A get handler finds the same place and puts the value on the line. Slots 150,
 * 153, 154 and 155 do this work in functions that take an explicit record, whose variant or extra1
 * picks the field; the slot handlers pass in the current record. Some settings also need
 * term_init_ports after the store.
 */
#include "engine/handlers/line_options.h"

#include <string_view>

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/line_ranges.h"
#include "engine/handlers/option_bytes.h"
#include "engine/key_entry.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// What the field readers answer for a field they refuse. A reader may therefore only be used where
// its marker lies outside the accepted range.
constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;

using line_helpers::at;
using line_helpers::verdict;

void put_digit(T_TERM_REC* rec, std::uint8_t v) { prog_line_put(rec, hex_digit_char(v)); }

// Programme numbers as prog_code reads them (a leading '0' adds 10000).
constexpr std::uint16_t prog_0604 = 10604;
constexpr std::uint16_t prog_0620 = 10620;

// ---- slot 153 ----

enum : std::uint8_t { var_0620 = 0, var_0604 = 2, var_0033 = 4 };

// ---- slot 154 ----

enum : std::uint8_t { var_p9250 = 1, var_9250 = 2, var_9251 = 3 };
constexpr std::uint8_t items = 20;
constexpr std::size_t opt_a_items_at = 19;  // items 1..20 of 9250, two per byte
// Item 20 is the last one and lies in byte 19 + 19 / 2 = 28, so the table needs at least 29 bytes.
static_assert(image_size::sys_opt_a >= opt_a_items_at + items / 2);
static_assert(image_count::sys_h024 == items && image_rec::sys_h024 > 1);
constexpr std::uint8_t p9250_records = 2;
constexpr std::size_t p9250_field_at = 5;
static_assert(image_count::sys_p9250 == p9250_records && image_rec::sys_p9250 > p9250_field_at);

// The item must already be checked as 1..2, since no bounds are tested here.
std::uint8_t* p9250_field(std::uint8_t item) {
    return sys_p9250 + image_rec::sys_p9250 * (item - 1u) + p9250_field_at;
}

// The nibble of an item of 9250 or 9251.
struct ITEM_NIBBLE {
    std::uint8_t* byte = nullptr;
    bool high = false;
};
// No place for an item outside 1..items (an unread field is 255).
ITEM_NIBBLE item_nibble(std::uint8_t variant, std::uint8_t item) {
    // Callers pass the item before testing it for 255, so this test has to come ahead of the
    // address arithmetic.
    if (item < 1 || item > items) return {};
    // Odd items take the low nibble and even items the high one: items 1 and 2 share byte 19, and
    // item 7 is the low nibble of byte 22.
    if (variant == var_9250) return {sys_opt_a + opt_a_items_at + (item - 1u) / 2, item % 2 == 0};
    if (variant == var_9251) return {sys_h024 + image_rec::sys_h024 * (item - 1u) + 1, false};
    return {};
}
// Needs a place whose byte is not null; callers refuse an empty ITEM_NIBBLE first.
std::uint8_t nibble_of(const ITEM_NIBBLE& n) { return n.high ? bf_get_hi4(n.byte) : bf_get_lo4(n.byte); }

// ---- slot 155: small fields of the outside lines ----

enum FIELD_CODEC : std::uint8_t { CODEC_210, CODEC_654, CODEC_LO4, CODEC_HI4 };
// Describes where one field of a line lives and how it is packed, so that one pair of handlers
// serves six programmes. A null base means the variant names no field.
struct LINE_FIELD {
    std::uint8_t* base = nullptr;  // the byte of line 1
    std::uint8_t stride = 0;
    FIELD_CODEC codec = CODEC_210;
    std::uint8_t min = 0;
    bool quad = false;  // only lines n with n mod 4 of 3 or 0
};
// The strides below are narrowed to 8 bits, and offsets 12 and 13 must stay inside a record.
static_assert(image_rec::trunk_h083 == 18 && image_rec::trunk_h083_d == 2);

// Variants come in pairs that share a byte and differ only in the codec, so a wrong codec here
// would change the neighbouring programme's value.
LINE_FIELD line_field(std::uint8_t variant) {
    constexpr auto h083 = static_cast<std::uint8_t>(image_rec::trunk_h083);
    constexpr auto h083_d = static_cast<std::uint8_t>(image_rec::trunk_h083_d);
    switch (variant) {
    case 2: return {trunk_h083 + 12, h083, CODEC_210, 0, true};   // 0650
    case 3: return {trunk_h083 + 12, h083, CODEC_654, 0, true};   // 0651
    case 4: return {trunk_h083 + 13, h083, CODEC_210, 0, true};   // 0654
    case 5: return {trunk_h083 + 13, h083, CODEC_654, 0, true};   // 0655
    case 6: return {trunk_h083_d, h083_d, CODEC_LO4, 1, false};   // 0634
    case 7: return {trunk_h083_d, h083_d, CODEC_HI4, 1, false};   // 0635
    default: return {};
    }
}

std::uint8_t field_get(const LINE_FIELD& f, const std::uint8_t* b) {
    switch (f.codec) {
    case CODEC_210: return bf_get_210(b);
    case CODEC_654: return bf_get_654(b);
    case CODEC_LO4: return bf_get_lo4(b);
    case CODEC_HI4: return bf_get_hi4(b);
    }
    // Reached only with a codec outside the four enumerators.
    return 0;
}
// Must pack with the same codec that field_get unpacks, because the set handler compares the two.
void field_set(const LINE_FIELD& f, std::uint8_t v, std::uint8_t* b) {
    switch (f.codec) {
    case CODEC_210: bf_set_210(v, b); break;
    case CODEC_654: bf_set_654(v, b); break;
    case CODEC_LO4: bf_set_lo4(v, b); break;
    case CODEC_HI4: bf_set_hi4(v, b); break;
    }
}
std::uint8_t* line_byte(const LINE_FIELD& f, std::uint8_t line) { return f.base + (line - 1u) * f.stride; }

// ---- slot 159: kind and number of 48 entries ----

constexpr std::uint8_t p192_entries = 48;
static_assert(image_count::sys_p192 == p192_entries && image_rec::sys_p192 == 2);
// Entries count from 1: entry 12 occupies bytes 22 and 23, kind first and number second.
std::uint8_t* p192_rec(std::uint8_t entry) { return sys_p192 + image_rec::sys_p192 * (entry - 1u); }

// The largest number of each kind (kind 0 takes only 0).
constexpr std::uint8_t p192_kind_max[] = {0, 48, 96};

}  // namespace

// Takes 2 away modulo 8, undoing the + 2 of the set handlers. They store 0..5 as 2..7, so a stored
// 0 or 1, shown as 6 or 7, cannot come from them.
std::uint8_t line_opt_shown_plus2(std::uint8_t stored) {
    return static_cast<std::uint8_t>(stored >= 2 ? stored - 2 : stored + 6);
}

// ---- slot 139: checks an outside-line range and a value, stores nothing ----

PROG_SET_RESULT prog_set_h139(T_TERM_REC* rec) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    return line_value(rec, range.value_pos, 5) == invalid8 ? prog_invalid : prog_ok;
}

// Only checks the line number; no value is put on the line, as the slot stores none.
PROG_SET_RESULT prog_get_h139(T_TERM_REC* rec) {
    return line_single_read(rec, LINE_RD_ALL96) == invalid8 ? prog_invalid : prog_ok;
}

// ---- slot 150: two digits into the low nibble of a byte of sys_opt_x ----

PROG_SET_RESULT line_opt_set_h150(T_TERM_REC* rec, const T_PROG_REC& r) {
    // The record's extra1 picks the byte, and a null answer means there is none, so it is tested
    // together with the value before the write.
    std::uint8_t* b = opt_tbl_x(r.extra1);
    const std::uint8_t v = fld_get_u8(rec, at(4), 2, 1, 12);
    if (b == nullptr || v == invalid8) return prog_invalid;
    bf_set_lo4(v, b);
    return verdict(bf_get_lo4(b) == v);
}

PROG_SET_RESULT line_opt_get_h150(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t* b = opt_tbl_x(r.extra1);
    if (b == nullptr) return prog_invalid;
    fld_put_num(rec, bf_get_lo4(b), 2, 10);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h150(T_TERM_REC* rec) { return line_opt_set_h150(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h150(T_TERM_REC* rec) { return line_opt_get_h150(rec, prog_cur_rec()); }

// ---- slot 151: three digits into sys_opt_x byte 4 ----

PROG_SET_RESULT prog_set_h151(T_TERM_REC* rec) {
    // Read as 16 bits because 255 is a valid value here and could not be told from the 8-bit
    // refusal marker.
    const std::uint16_t v = fld_get_u16(rec, at(4), 3, 0, 255);
    if (v == invalid16) return prog_invalid;
    std::uint8_t* b = opt_at<4>(sys_opt_x);
    bf_set_u8(static_cast<std::uint8_t>(v), b);
    return verdict(bf_get_u8(b) == v);
}

PROG_SET_RESULT prog_get_h151(T_TERM_REC* rec) {
    fld_put_num(rec, bf_get_u8(opt_at<4>(sys_opt_x)), 3, 10);
    return prog_ok;
}

// ---- slot 153: one digit 0..5 ----

PROG_SET_RESULT line_opt_set_h153(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t v = fld_get_u8(rec, at(4), 1, 0, 5);
    if (v == invalid8) return prog_invalid;
    PROG_SET_RESULT result = prog_ok;
    switch (r.variant) {
    case var_0033: bf_set_u8(v, opt_at<0>(sys_p0033)); break;  // not read back
    case var_0604: {
        std::uint8_t* b = opt_at<24>(sys_opt_h);
        bf_set_210(v, b);
        result = verdict(bf_get_210(b) == v);
        break;
    }
    case var_0620: {
        std::uint8_t* b = opt_at<23>(sys_opt_h);
        // Values 0..5 become 2..7, which still fit in three bits. The read-back has to compare
        // with the shifted value: 3 is stored as 5 and shown as 3 again.
        const auto stored = static_cast<std::uint8_t>(v + 2);
        bf_set_210(stored, b);
        result = verdict(bf_get_210(b) == stored);
        break;
    }
    default: return prog_invalid;
    }
    // Decided by the programme number on the line, not by r.variant, and done even when the
    // read-back differed.
    const std::uint16_t prog = prog_code(rec, 4, 0);
    if (prog == prog_0604 || prog == prog_0620) term_init_ports();
    return result;
}

PROG_SET_RESULT line_opt_get_h153(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_0033: put_digit(rec, bf_get_u8(opt_at<0>(sys_p0033))); return prog_ok;
    case var_0604: put_digit(rec, bf_get_210(opt_at<24>(sys_opt_h))); return prog_ok;
    case var_0620: put_digit(rec, line_opt_shown_plus2(bf_get_210(opt_at<23>(sys_opt_h)))); return prog_ok;
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h153(T_TERM_REC* rec) { return line_opt_set_h153(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h153(T_TERM_REC* rec) { return line_opt_get_h153(rec, prog_cur_rec()); }

// ---- slot 154: a nibble per item ----

PROG_SET_RESULT line_opt_set_h154(T_TERM_REC* rec, const T_PROG_REC& r) {
    // This variant has its own line form: a one-digit item at 4 and the value at 6, against a
    // two-digit item at 4 and the value at 7 for the others.
    if (r.variant == var_p9250) {
        const std::uint8_t item = fld_get_u8(rec, at(4), 1, 1, p9250_records);
        const std::uint8_t v = fld_get_u8(rec, at(6), 1, 0, 5);
        if (item == invalid8 || v == invalid8) return prog_invalid;
        std::uint8_t* b = p9250_field(item);
        const auto stored = static_cast<std::uint8_t>(v + 2);
        bf_set_210(stored, b);
        const PROG_SET_RESULT result = verdict(bf_get_210(b) == stored);
        // Depends on the first three characters of the line, so the same variant reached under
        // another number skips the call.
        if (std::string_view(rec->prog_line, 3) == "060") term_init_ports();
        return result;
    }
    const std::uint8_t item = fld_get_u8(rec, at(4), 2, 1, items);
    const std::uint8_t v = fld_get_u8(rec, at(7), 1, 0, 9);
    const ITEM_NIBBLE n = item_nibble(r.variant, item);
    if (item == invalid8 || v == invalid8 || n.byte == nullptr) return prog_invalid;
    // 9250 refuses 5 although it accepts the other digits; 9251 takes all of 0..9.
    if (r.variant == var_9250 && v == 5) return prog_invalid;
    if (n.high)
        bf_set_hi4(v, n.byte);
    else
        bf_set_lo4(v, n.byte);
    return verdict(nibble_of(n) == v);
}

PROG_SET_RESULT line_opt_get_h154(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == var_p9250) {
        const std::uint8_t item = fld_get_u8(rec, at(4), 1, 1, p9250_records);
        // Must precede p9250_field, which would turn 255 into an address far outside the two
        // records.
        if (item == invalid8) return prog_invalid;
        put_digit(rec, line_opt_shown_plus2(bf_get_210(p9250_field(item))));
        return prog_ok;
    }
    const std::uint8_t item = fld_get_u8(rec, at(4), 2, 1, items);
    const ITEM_NIBBLE n = item_nibble(r.variant, item);
    if (item == invalid8 || n.byte == nullptr) return prog_invalid;
    put_digit(rec, nibble_of(n));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h154(T_TERM_REC* rec) { return line_opt_set_h154(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h154(T_TERM_REC* rec) { return line_opt_get_h154(rec, prog_cur_rec()); }

// ---- slot 155: a field of each outside line of a range ----

PROG_SET_RESULT line_opt_set_h155(T_TERM_REC* rec, const T_PROG_REC& r) {
    const LINE_FIELD f = line_field(r.variant);
    LINE_RANGE range;
    if (f.base == nullptr || !line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    if (f.quad && (!line_in_quad_set(range.first) || !line_in_quad_set(range.last))) return prog_invalid;
    // The value's position depends on whether one line or a range was keyed, so it comes from the
    // range reader. The lower limit is 1 for 0634 and 0635, and 0 for the rest.
    const std::uint8_t v = fld_get_u8(rec, range.value_pos, 1, f.min, 7);
    if (v == invalid8) return prog_invalid;
    bool differs = false;  // every line is written; a difference is answered at the end
    bool stored = false;
    // The counter is wider than a line number, so the loop would end even with a last line of 255.
    for (unsigned n = range.first; n <= range.last; ++n) {
        const auto line = static_cast<std::uint8_t>(n);
        if (f.quad && !line_in_quad_set(line)) continue;
        std::uint8_t* b = line_byte(f, line);
        field_set(f, v, b);
        stored = true;
        if (field_get(f, b) != v) differs = true;
    }
    // Unlike slots 153 and 154, a difference is answered without calling term_init_ports; the
    // values already written stay.
    if (differs) return prog_differs;
    if (stored) term_init_ports();
    return prog_ok;
}

PROG_SET_RESULT line_opt_get_h155(T_TERM_REC* rec, const T_PROG_REC& r) {
    const LINE_FIELD f = line_field(r.variant);
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (f.base == nullptr || line == invalid8) return prog_invalid;
    if (f.quad && !line_in_quad_set(line)) return prog_invalid;
    put_digit(rec, field_get(f, line_byte(f, line)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h155(T_TERM_REC* rec) { return line_opt_set_h155(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h155(T_TERM_REC* rec) { return line_opt_get_h155(rec, prog_cur_rec()); }

// ---- slot 159: kind and number of an entry ----

PROG_SET_RESULT prog_set_h159(T_TERM_REC* rec) {
    const std::uint8_t entry = fld_get_u8(rec, at(4), 2, 1, p192_entries);
    const std::uint8_t kind = fld_get_u8(rec, at(7), 1, 0, 2);
    const std::uint8_t number = fld_get_u8(rec, at(9), 2, 0, 96);
    if (entry == invalid8 || kind == invalid8 || number == invalid8) return prog_invalid;
    // Kind 0 goes only with number 0, kind 1 with 1..48 and kind 2 with 1..96. The table lookup
    // relies on the kind having been limited to 0..2 above.
    if (kind == 0 ? number != 0 : number < 1 || number > p192_kind_max[kind]) return prog_invalid;
    std::uint8_t* e = p192_rec(entry);
    bf_set_10(kind, e);
    bf_set_u8(number, e + 1);
    return verdict(bf_get_10(e) == kind && bf_get_u8(e + 1) == number);
}

// Shows kind and number separated by a comma: kind 2 with number 96 appears as 2,96.
PROG_SET_RESULT prog_get_h159(T_TERM_REC* rec) {
    const std::uint8_t entry = fld_get_u8(rec, at(4), 2, 1, p192_entries);
    if (entry == invalid8) return prog_invalid;
    const std::uint8_t* e = p192_rec(entry);
    put_digit(rec, bf_get_10(e));
    prog_line_put(rec, ',');
    fld_put_num(rec, bf_get_u8(e + 1), 2, 10);
    return prog_ok;
}
