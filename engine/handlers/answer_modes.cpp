/*
 * Converts programme lines into packed bits and nibbles of per-entry tables, and back. Slots 188,
 * 192 and 218 to 220 first turn the current programme record into a small descriptor that names
 * the bytes, the bit shape and the accepted values; one shared set or get routine then works from
 * it. Slots 189 and 221 have fixed layouts and do without. Setters read and check all fields of
 * the line before the first store, so a refused line changes nothing, and tables are updated in
 * place with neighbouring bits kept. Getters refuse a bad entry before they append anything to the
 * line.
 */
#include "engine/handlers/answer_modes.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// The largest maximum passed to an 8-bit reader here is 48, so 255 cannot be mistaken for a value
// that was typed.
constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;
// Entries are numbered from 1. Tables with 49 records are indexed by the entry itself and leave
// record 0 alone; tables with 48 records are indexed by entry - 1.
constexpr std::uint8_t entries = 48;
constexpr std::uint8_t mode_max = 12;
constexpr std::uint8_t value_min = 1;
constexpr std::uint8_t value_max = 14;

using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;

bool blank_at(const T_TERM_REC* rec, unsigned pos) { return char_at(rec, pos) == ' '; }
// Exactly two digits min..max; 255 otherwise.
std::uint8_t two_digits(const T_TERM_REC* rec, unsigned pos, std::uint8_t min, std::uint8_t max) {
    return line_helpers::read_digits_u8(rec, pos, 2, min, max);
}
// Entry 0 is refused here, which keeps the n - 1 of the record helpers from reaching in front of a
// table.
std::uint8_t entry_at(const T_TERM_REC* rec, unsigned pos) { return read_u8(rec, pos, 2, 1, entries); }

// ---- the mode scheme ----

struct MODE_FIELDS {
    std::uint8_t mode = 0;
    std::uint8_t takes = 0;  // values the mode takes
    std::uint8_t v1 = 0;     // 0 where the mode takes no such value
    std::uint8_t v2 = 0;
};

// The mode at pos (two digits min_mode..12) and its values at pos + 3 and
// pos + 6; false when the line does not fit the mode.
bool read_mode(const T_TERM_REC* rec, unsigned pos, std::uint8_t min_mode, MODE_FIELDS& m) {
    m.mode = two_digits(rec, pos, min_mode, mode_max);
    if (m.mode == invalid8) return false;
    // The mode is at most 12 by now, so the count is 0, 1 or 2 and the default branch below is
    // only a backstop.
    m.takes = answer_mode_values(m.mode);
    const unsigned v1_pos = pos + 3;
    const unsigned v2_pos = pos + 6;
    switch (m.takes) {
    // A mode without values must be followed by a blank: mode 7 typed as "07,05" is refused rather
    // than having its value ignored.
    case 0: return blank_at(rec, v1_pos);
    case 1:
        m.v1 = two_digits(rec, v1_pos, value_min, value_max);
        // The same holds for a surplus second value: "01,05,03" fails because mode 1 takes one
        // value and pos + 6 is not blank.
        return m.v1 != invalid8 && blank_at(rec, v2_pos);
    case 2:
        m.v1 = two_digits(rec, v1_pos, value_min, value_max);
        m.v2 = two_digits(rec, v2_pos, value_min, value_max);
        return m.v1 != invalid8 && m.v2 != invalid8;
    default: return false;
    }
}

// Mode (low nibble of the first byte) and values (nibbles of the second
// byte) as a GET shows them: "MM,", then "V1," / "V1,V2" / ",".
void put_mode(T_TERM_REC* rec, std::uint8_t mode, std::uint8_t values) {
    // The number of commas is constant at two, so the fields stay in place whatever the mode: mode
    // 2 with values 0x53 gives "02,03,05", mode 1 gives "01,03," and mode 7 gives "07,,". A nibble
    // the mode does not take is left out even when it holds an old value.
    fld_put_num(rec, mode, 2, 10);
    prog_line_put(rec, ',');
    switch (answer_mode_values(mode)) {
    case 1:
        fld_put_num(rec, bf_get_lo4(&values), 2, 10);
        prog_line_put(rec, ',');
        break;
    case 2:
        fld_put_num(rec, bf_get_lo4(&values), 2, 10);
        prog_line_put(rec, ',');
        fld_put_num(rec, bf_get_hi4(&values), 2, 10);
        break;
    default: prog_line_put(rec, ','); break;
    }
}

// ---- 601: sys_m030 record n ----

constexpr std::size_t m030_rec = 175;
// Byte 170 receives the same two values as byte 1. The GET reads byte 1 alone, so a change to the
// store has to keep both bytes in step.
constexpr std::size_t m030_values_copy = 170;
static_assert(image_size::sys_m030 == m030_rec * (entries + 1));

std::uint8_t* m030_record(std::uint8_t n) { return sys_m030 + m030_rec * n; }

// ---- 614 and 616: sys_h043_b record n ----

constexpr std::size_t h043_rec = 298;
static_assert(image_rec::sys_h043_b == h043_rec && image_count::sys_h043_b == entries + 1);

// Describes a row of two-byte cells inside one 298-byte record: the mode in the low nibble of the
// first byte, the two values in the nibbles of the second. Cell k starts at first + stride * (k -
// 1); item 3 of 616 is at 44 + 20 = 64.
struct CLASS_TABLE {
    std::uint8_t count = 0;  // 0: no table
    // 614 also accepts mode 0, 616 starts at mode 1; the bound applies to the typed mode and to
    // the stored one on a GET.
    std::uint8_t min_mode = 1;
    std::size_t first = 0;   // byte of class or item 1
    std::size_t stride = 0;
};
constexpr CLASS_TABLE items_616{20, 1, 44, 10};
constexpr CLASS_TABLE classes_614{30, 0, 238, 2};
// The last cells end at 44 + 190 + 2 = 236 and 238 + 58 + 2 = 298. The two tables therefore do not
// overlap, and the second one ends exactly with the record.
static_assert(items_616.first + items_616.stride * 19 + 2 <= h043_rec);
static_assert(classes_614.first + classes_614.stride * 29 + 2 <= h043_rec);

// An unknown variant yields count 0, which both callers must test before they use the offsets.
CLASS_TABLE class_table_of(std::uint8_t variant) {
    if (variant == 0) return items_616;
    if (variant == 1) return classes_614;
    return {};
}

// ---- per-entry fields of slots 192, 218, 219 and 220 ----

enum FIELD_SHAPE : std::uint8_t { shape_bits, shape_lo4, shape_hi4, shape_654, shape_10 };
// What follows a store: check_none does not read back, check_stop ends the range at the first
// mismatch and leaves the later entries unwritten, check_finish writes the whole range and reports
// the mismatch at the end.
enum FIELD_CHECK : std::uint8_t { check_none, check_stop, check_finish };

struct ENTRY_FIELD {
    // Null marks a programme that has no field; the set and get routines refuse it before calling
    // through the pointer.
    std::uint8_t* (*byte_of)(std::uint8_t entry) = nullptr;
    FIELD_SHAPE shape = shape_bits;
    std::uint8_t mask = 0;  // shape_bits
    // Selects the reader, and also the width in which a GET shows the value.
    std::uint8_t digits = 1;
    // The bounds apply to the digits as typed. Slot 220 subtracts its offset only after this
    // check.
    std::uint8_t min = 0;
    std::uint8_t max = 1;
    FIELD_CHECK check = check_none;
};

// These counts decide the indexing in the helpers below: 49 records go with n, 48 records with n -
// 1.
static_assert(image_rec::sys_h110_b == 4 && image_count::sys_h110_b == entries + 1);
static_assert(image_rec::sys_h192 == 4 && image_count::sys_h192 == entries + 1);
static_assert(image_rec::sys_h218 == 6 && image_count::sys_h218 == entries);
static_assert(image_rec::sys_p443 == 4 && image_count::sys_p443 == entries);

std::uint8_t* h110_b0(std::uint8_t n) { return sys_h110_b + image_rec::sys_h110_b * n; }
std::uint8_t* h110_b3(std::uint8_t n) { return sys_h110_b + image_rec::sys_h110_b * n + 3; }
std::uint8_t* h192_b0(std::uint8_t n) { return sys_h192 + image_rec::sys_h192 * n; }
std::uint8_t* h043_b35(std::uint8_t n) { return sys_h043_b + h043_rec * n + 35; }
std::uint8_t* h218_b0(std::uint8_t n) { return sys_h218 + image_rec::sys_h218 * (n - 1u); }
std::uint8_t* h218_b1(std::uint8_t n) { return sys_h218 + image_rec::sys_h218 * (n - 1u) + 1; }
std::uint8_t* p443_b0(std::uint8_t n) { return sys_p443 + image_rec::sys_p443 * (n - 1u); }

// Changes only the bits of its own field. This matters because programmes share bytes: in byte 0
// of sys_h192, 9182 owns 0x08, 9118 owns 0x04 and 9155 owns bit 0.
void field_store(const ENTRY_FIELD& f, std::uint8_t* p, std::uint8_t v) {
    switch (f.shape) {
    case shape_bits: *p = static_cast<std::uint8_t>(v != 0 ? (*p | f.mask) : (*p & ~f.mask)); break;
    case shape_lo4: bf_set_lo4(v, p); break;
    case shape_hi4: bf_set_hi4(v, p); break;
    case shape_654: bf_set_654(v, p); break;
    case shape_10: *p = static_cast<std::uint8_t>((*p & ~0x03u) | (v & 0x03u)); break;
    }
}

std::uint8_t field_load(const ENTRY_FIELD& f, const std::uint8_t* p) {
    switch (f.shape) {
    // A flag counts as set only when all bits of its mask are set. The test for a zero mask is
    // needed because the comparison alone would report 1 for it.
    case shape_bits: return (*p & f.mask) == f.mask && f.mask != 0 ? 1 : 0;
    case shape_lo4: return bf_get_lo4(p);
    case shape_hi4: return bf_get_hi4(p);
    case shape_654: return bf_get_654(p);
    case shape_10: return static_cast<std::uint8_t>(*p & 0x03u);
    }
    return 0;
}

// The two-digit form insists on digits at both positions; the one-digit form relies on the range
// check of the value.
std::uint8_t field_value(const T_TERM_REC* rec, const ENTRY_FIELD& f, unsigned pos) {
    if (f.digits == 2) return two_digits(rec, pos, f.min, f.max);
    return read_u8(rec, pos, 1, f.min, f.max);
}

// Slot 192 by variant; slots 218 and 219.
ENTRY_FIELD range_field(const T_PROG_REC& r) {
    // The braces fill ENTRY_FIELD by position (byte, shape, mask, digits, min, max, check), so
    // reordering its members would silently change these rows. An empty result has a null byte_of
    // and is refused by the caller.
    switch (r.slot) {
    case 192:
        switch (r.variant) {
        case 1: return {h110_b0, shape_bits, 0x08, 1, 0, 1, check_none};    // 623
        // 0..10 needs two digits on the line but still fits the nibble.
        case 2: return {h110_b3, shape_lo4, 0, 2, 0, 10, check_stop};       // 9102
        case 3: return {h192_b0, shape_bits, 0x08, 1, 0, 1, check_none};    // 9182
        case 4: return {h043_b35, shape_bits, 0x80, 1, 0, 1, check_none};   // 765
        case 5: return {h192_b0, shape_bits, 0x04, 1, 0, 1, check_none};    // 9118
        default: return {};
        }
    // The mask comes from the programme record, so the table entry decides which flag of the byte
    // is meant.
    case 218: return {h218_b0, shape_bits, r.extra2, 1, 0, 1, check_stop};  // 435
    case 219: return {h218_b0, shape_654, 0, 1, 0, 4, check_finish};        // 436
    default: return {};
    }
}

// One entry when position 7 holds '-' (values from 8), else a range whose
// last entry is read at 7 (values from 10); a '-' at 8 is refused.
struct ENTRY_RANGE {
    std::uint8_t first = invalid8;
    std::uint8_t last = invalid8;
    unsigned values = 0;
};

bool read_entries(const T_TERM_REC* rec, ENTRY_RANGE& e) {
    // Position 8 is the first value in the one form and the second digit of the last entry in the
    // other, so a '-' there fits neither.
    if (char_at(rec, 8) == '-') return false;
    e.first = entry_at(rec, 4);
    if (e.first == invalid8) return false;
    if (char_at(rec, 7) == '-') {
        e.last = e.first;
        e.values = 8;
    } else {
        // With the first entry as minimum a descending range is refused, and an equal pair is a
        // range of one.
        e.last = read_u8(rec, 7, 2, e.first, entries);
        e.values = 10;
    }
    return e.last != invalid8;
}

PROG_SET_RESULT range_set(T_TERM_REC* rec, const ENTRY_FIELD& f) {
    if (f.byte_of == nullptr) return prog_invalid;
    ENTRY_RANGE e;
    if (!read_entries(rec, e)) return prog_invalid;
    const std::uint8_t v = field_value(rec, f, e.values);
    if (v == invalid8) return prog_invalid;
    PROG_SET_RESULT result = prog_ok;
    // The value was read once, before the loop, so all entries get the same one. first never
    // exceeds last, hence at least one entry is written.
    for (unsigned n = e.first; n <= e.last; ++n) {
        std::uint8_t* p = f.byte_of(static_cast<std::uint8_t>(n));
        field_store(f, p, v);
        if (f.check == check_none || field_load(f, p) == v) continue;
        // The mismatch stays in the result even if the entries after it read back correctly.
        result = prog_differs;
        if (f.check == check_stop) break;
    }
    return result;
}

PROG_SET_RESULT range_get(T_TERM_REC* rec, const ENTRY_FIELD& f) {
    // A GET shows one entry, so it accepts only the form with '-' at position 7 and refuses a
    // range.
    if (f.byte_of == nullptr || char_at(rec, 7) != '-') return prog_invalid;
    const std::uint8_t n = entry_at(rec, 4);
    if (n == invalid8) return prog_invalid;
    fld_put_num(rec, field_load(f, f.byte_of(n)), f.digits, 10);
    return prog_ok;
}

// Slot 220 by variant: the stored form of the digit, and how it is shown.
struct ACD_DIGIT {
    ENTRY_FIELD field;
    std::uint8_t offset = 0;  // stored = digit - offset (437: 1; the masks: 1)
};

// Turns the typed digit into what the bits can hold. 437 types 1..4 and stores 0..3 in two bits;
// the mask variants type 1 for clear and 2 for set; 440 stores 1..9 unchanged in a nibble.
ACD_DIGIT acd_digit_of(const T_PROG_REC& r) {
    switch (r.variant) {
    case 0: return {{h218_b0, shape_10, 0, 1, 1, 4, check_stop}, 1};        // 437
    case 1: return {{h218_b0, shape_bits, r.extra2, 1, 1, 2, check_stop}, 1};  // 439
    case 2: return {{h218_b1, shape_hi4, 0, 1, 1, 9, check_stop}, 0};       // 440
    case 3: return {{h218_b1, shape_bits, r.extra2, 1, 1, 2, check_stop}, 1};  // 442
    case 4: return {{p443_b0, shape_bits, r.extra2, 1, 1, 2, check_stop}, 1};  // 444
    default: return {};
    }
}

// ---- 9155: sys_h192 record n, bit 0 of byte 0 and the word at 2 ----

constexpr std::uint16_t p9155_min = 301;
// Both bounds have three digits, matching the three characters read and shown.
constexpr std::uint16_t p9155_max = 899;

}  // namespace

// Setting and showing both rely on this table, so a mode moved to another group changes the line
// it accepts and the line it displays together. For 255 read_mode refuses the line.
std::uint8_t answer_mode_values(std::uint8_t mode) {
    switch (mode) {
    case 1: case 4: case 10: case 12: return 1;
    case 2: case 3: case 5: case 6: return 2;
    case 0: case 7: case 8: case 9: case 11: return 0;
    default: return invalid8;
    }
}

// ---- slot 189 (601) ----

PROG_SET_RESULT prog_set_h189(T_TERM_REC* rec) {
    // Trace of "12,02,05,09" from position 4: entry 12, mode 2, values 5 and 9. The low nibble of
    // byte 0 becomes 2, and bytes 1 and 170 both become 0x95.
    const std::uint8_t n = entry_at(rec, 4);
    MODE_FIELDS m;
    if (n == invalid8 || !read_mode(rec, 7, 1, m)) return prog_invalid;
    std::uint8_t* p = m030_record(n);
    PROG_SET_RESULT result = prog_ok;
    bf_set_lo4(m.mode, p);
    if (bf_get_lo4(p) != m.mode) result = prog_differs;
    for (std::uint8_t* values : {p + 1, p + m030_values_copy}) {
        // Values the new mode does not take keep their old nibbles here, unlike in
        // answer_class_set.
        if (m.takes >= 1) {
            bf_set_lo4(m.v1, values);
            if (bf_get_lo4(values) != m.v1) result = prog_differs;
        }
        if (m.takes == 2) {
            bf_set_hi4(m.v2, values);
            if (bf_get_hi4(values) != m.v2) result = prog_differs;
        }
    }
    return result;
}

PROG_SET_RESULT prog_get_h189(T_TERM_REC* rec) {
    const std::uint8_t n = entry_at(rec, 4);
    if (n == invalid8) return prog_invalid;
    const std::uint8_t* p = m030_record(n);
    const std::uint8_t mode = bf_get_lo4(p);
    // The nibble can hold 0 and 13..15, which are no modes of this programme; such a record is
    // refused instead of shown.
    if (mode < 1 || mode > mode_max) return prog_invalid;
    put_mode(rec, mode, p[1]);
    return prog_ok;
}

// ---- slot 188 (614, 616) ----

PROG_SET_RESULT answer_class_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const CLASS_TABLE t = class_table_of(r.variant);
    if (t.count == 0) return prog_invalid;
    const std::uint8_t n = entry_at(rec, 4);
    const std::uint8_t k = read_u8(rec, 7, 2, 1, t.count);
    MODE_FIELDS m;
    if (n == invalid8 || k == invalid8 || !read_mode(rec, 10, t.min_mode, m)) return prog_invalid;
    // Entry 2, item 3 of 616 lies at byte 298 * 2 + 44 + 10 * 2 = 660 of the table.
    std::uint8_t* p = sys_h043_b + h043_rec * n + t.first + t.stride * (k - 1u);
    bf_set_lo4(m.mode, p);
    // Both values are written for every mode. read_mode left 0 where the mode takes none, so
    // values of an earlier mode are cleared.
    bf_set_lo4(m.v1, p + 1);
    bf_set_hi4(m.v2, p + 1);
    const bool same = bf_get_lo4(p) == m.mode && bf_get_lo4(p + 1) == m.v1 && bf_get_hi4(p + 1) == m.v2;
    return same ? prog_ok : prog_differs;
}

PROG_SET_RESULT answer_class_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const CLASS_TABLE t = class_table_of(r.variant);
    if (t.count == 0) return prog_invalid;
    const std::uint8_t n = entry_at(rec, 4);
    const std::uint8_t k = read_u8(rec, 7, 2, 1, t.count);
    if (n == invalid8 || k == invalid8) return prog_invalid;
    const std::uint8_t* p = sys_h043_b + h043_rec * n + t.first + t.stride * (k - 1u);
    const std::uint8_t mode = bf_get_lo4(p);
    // A cell still at mode 0 is shown by 614 and refused by 616.
    if (mode < t.min_mode || mode > mode_max) return prog_invalid;
    put_mode(rec, mode, p[1]);
    return prog_ok;
}

// The slot handlers only supply the current record; the work is in the functions that take the
// record explicitly.
PROG_SET_RESULT prog_set_h188(T_TERM_REC* rec) { return answer_class_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h188(T_TERM_REC* rec) { return answer_class_get(rec, prog_cur_rec()); }

// ---- slots 192, 218, 219 ----

PROG_SET_RESULT entry_flags_set(T_TERM_REC* rec, const T_PROG_REC& r) { return range_set(rec, range_field(r)); }
PROG_SET_RESULT entry_flags_get(T_TERM_REC* rec, const T_PROG_REC& r) { return range_get(rec, range_field(r)); }

PROG_SET_RESULT prog_set_h192(T_TERM_REC* rec) { return entry_flags_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h192(T_TERM_REC* rec) { return entry_flags_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h218(T_TERM_REC* rec) { return entry_flags_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h218(T_TERM_REC* rec) { return entry_flags_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h219(T_TERM_REC* rec) { return entry_flags_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h219(T_TERM_REC* rec) { return entry_flags_get(rec, prog_cur_rec()); }

// ---- slot 220 ----

PROG_SET_RESULT acd_digit_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const ACD_DIGIT d = acd_digit_of(r);
    if (d.field.byte_of == nullptr) return prog_invalid;
    const std::uint8_t n = entry_at(rec, 4);
    const std::uint8_t v = field_value(rec, d.field, 7);
    if (n == invalid8 || v == invalid8) return prog_invalid;
    std::uint8_t* p = d.field.byte_of(n);
    // Cannot go below zero: each variant with offset 1 also has minimum 1.
    const std::uint8_t stored = static_cast<std::uint8_t>(v - d.offset);
    field_store(d.field, p, stored);
    return field_load(d.field, p) == stored ? prog_ok : prog_differs;
}

PROG_SET_RESULT acd_digit_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const ACD_DIGIT d = acd_digit_of(r);
    if (d.field.byte_of == nullptr) return prog_invalid;
    const std::uint8_t n = entry_at(rec, 4);
    if (n == invalid8) return prog_invalid;
    // Reverses the offset of the set, so a cleared flag is shown as 1 and a set one as 2.
    fld_put_num(rec, static_cast<std::uint8_t>(field_load(d.field, d.field.byte_of(n)) + d.offset), 1, 10);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h220(T_TERM_REC* rec) { return acd_digit_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h220(T_TERM_REC* rec) { return acd_digit_get(rec, prog_cur_rec()); }

// ---- slot 221 (9155) ----

PROG_SET_RESULT prog_set_h221(T_TERM_REC* rec) {
    ENTRY_RANGE e;
    if (!read_entries(rec, e)) return prog_invalid;
    const std::uint8_t flag = read_u8(rec, e.values, 1, 0, 1);
    // The number starts two positions after the flag, past the separator: flag at 8 and number at
    // 10..12 for one entry, 10 and 12..14 for a range.
    const std::uint16_t number = fld_get_u16(rec, at(e.values + 2), 3, p9155_min, p9155_max);
    if (flag == invalid8 || number == invalid16) return prog_invalid;
    for (unsigned n = e.first; n <= e.last; ++n) {
        std::uint8_t* p = h192_b0(static_cast<std::uint8_t>(n));
        // Only bit 0 is replaced: 0x0C with flag 1 becomes 0x0D, keeping the flags of 9182 and
        // 9118 in the same byte.
        p[0] = static_cast<std::uint8_t>((p[0] & ~0x01u) | flag);
        wr16(p + 2, number);
        // The first mismatch ends the range; entries before it keep the new setting and those
        // after it are not touched.
        if ((p[0] & 0x01u) != flag || rd16(p + 2) != number) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h221(T_TERM_REC* rec) {
    if (char_at(rec, 7) != '-') return prog_invalid;
    const std::uint8_t n = entry_at(rec, 4);
    if (n == invalid8) return prog_invalid;
    const std::uint8_t* p = h192_b0(n);
    fld_put_num(rec, p[0] & 0x01u, 1, 10);
    prog_line_put(rec, ',');
    fld_put_num(rec, rd16(p + 2), 3, 10);
    return prog_ok;
}
