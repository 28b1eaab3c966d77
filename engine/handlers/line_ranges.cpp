/*
 * Parses programme lines that address one line or a range of lines, and stores small values in
 * per-line records of the image or prints the values held for a single line. A setter reads the
 * addresses and values first and answers prog_invalid before anything is written; then it walks
 * the range, writing each line and reading it back. Slots 1 and 83 go on past a mismatch, while
 * the other range setters return at the first one, with the earlier lines already stored. Several
 * slots keep fields in the same bytes, so a write must leave the neighbouring bits alone.
 */
#include "engine/handlers/line_ranges.h"

#include <cstring>
#include <string_view>

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/empty.h"
#include "engine/key_entry.h"
#include "engine/port_fields.h"
#include "engine/unit_info.h"
#include "image/image.h"

std::uint8_t seq_src_b = 0;
std::uint8_t trunk_mark_679[trunk_mark_count] = {};

namespace {

constexpr std::uint8_t lines = 96;
// Lies above the highest line (96) and above every digit accepted here, so it cannot be mistaken
// for a value that was read.
constexpr std::uint8_t invalid = 255;

// One byte per line in sys_h083_words from byte 744.
constexpr std::size_t h083_line_bytes_at = 744;
static_assert(image_size::sys_h083_words >= h083_line_bytes_at + lines);
// 11 is the stride that line_bit_target uses for this array in variant 1.
static_assert(image_size::trunk_h083_b == 11u * lines);
// With these counts a line that passed the 1..96 check can index the per-line arrays without a
// further bounds test. The pair array is half as long because two lines share a byte.
static_assert(image_count::trunk_cfg == lines && image_count::trunk_h083 == lines &&
              image_count::trunk_h120 == lines && image_count::trunk_h083_c == lines &&
              image_count::trunk_h083_d == lines && image_count::trunk_h087 == lines &&
              image_count::trunk_p161 == lines && image_size::trunk_p410 == lines &&
              image_size::trunk_pair_p0601 == lines / 2);

std::uint8_t* trunk_cfg_of(std::uint8_t line) { return trunk_cfg + (line - 1u) * image_rec::trunk_cfg; }
std::uint8_t* trunk_h083_of(std::uint8_t line) { return trunk_h083 + (line - 1u) * image_rec::trunk_h083; }
std::uint8_t* trunk_h120_of(std::uint8_t line) { return trunk_h120 + (line - 1u) * image_rec::trunk_h120; }
std::uint8_t* trunk_h083_d_of(std::uint8_t line) { return trunk_h083_d + (line - 1u) * image_rec::trunk_h083_d; }
std::uint8_t* trunk_h087_of(std::uint8_t line) { return trunk_h087 + (line - 1u) * image_rec::trunk_h087; }
std::uint8_t* trunk_p161_of(std::uint8_t line) { return trunk_p161 + (line - 1u) * image_rec::trunk_p161; }
std::uint8_t* h083_line_byte(std::uint8_t line) { return sys_h083_words + h083_line_bytes_at + (line - 1u); }

// Turns a documented position into one in the stored line. LINE_RANGE::value_pos has already been
// through this, so it must not be shifted a second time.
std::uint8_t pos_at(std::uint8_t offset) { return static_cast<std::uint8_t>(offset + prog_digit_shift); }

std::uint8_t read_line(const T_TERM_REC* rec, LINE_READER reader, std::uint8_t pos, std::uint8_t min) {
    // The model reader takes no upper limit from here; in the other mode the limit is 96 whatever
    // the model.
    if (reader == LINE_RD_MODEL) return fld_get_line2(rec, pos, min);
    return fld_get_u8(rec, pos, 2, min, lines);
}

void put_flag(T_TERM_REC* rec, bool set) { prog_line_put(rec, set ? '1' : '0'); }

// ---- programme 0601: the bit of the line in its pair byte ----
void pair_bit_store(std::uint8_t line, std::uint8_t value) {
    const bool odd = line % 2 != 0;
    std::uint8_t& b = trunk_pair_p0601[odd ? line / 2 : line / 2 - 1];
    const std::uint8_t bit = odd ? 0x04 : 0x40;
    b = static_cast<std::uint8_t>(value == 1 ? (b | bit) : (b & ~bit));
}

// Variant whose SET, after clearing its bit, runs the copy of programme 679.
constexpr std::uint8_t var_copy_679 = 2;
constexpr std::uint8_t mask_copy_679 = 4;
// Variant after which a line's unit message is built.
constexpr std::uint8_t var_unit_msg = 14;

}  // namespace

// ---- the frame shared by the range programmes ----

bool line_range_read(const T_TERM_REC* rec, LINE_READER reader, LINE_RANGE& range) {
    // In neither form can '-' stand at 8: it is the second digit of the last line, or the first
    // value when '-' stands at 7.
    if (prog_line_char(rec, pos_at(8)) == '-') return false;
    range.first = read_line(rec, reader, pos_at(4), 1);
    if (prog_line_char(rec, pos_at(7)) == '-') {
        range.last = range.first;
        range.value_pos = pos_at(8);
    } else {
        // The first line serves as the minimum for the last one, so "05,03" is already out of
        // range for the reader.
        range.last = read_line(rec, reader, pos_at(7), range.first);
        range.value_pos = pos_at(10);
    }
    // Both ends are tested here, after both reads, because an unreadable first line has been
    // passed on as the minimum of the second read by then. The order test keeps the callers' loops
    // from being silently empty.
    return range.first != invalid && range.last != invalid && range.first <= range.last;
}

std::uint8_t line_value(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t max) {
    return fld_get_u8(rec, pos, 1, 0, max);
}

std::uint8_t line_value2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t max, std::uint8_t first) {
    // A first value that was invalid is handed back as 255 too, so callers have to test both
    // values.
    if (prog_line_char(rec, pos) == ' ') return first;
    return line_value(rec, pos, max);
}

std::uint8_t line_single_read(const T_TERM_REC* rec, LINE_READER reader) {
    // A GET addresses one line, so the range form, which has a digit at 7, is refused.
    if (prog_line_char(rec, pos_at(7)) != '-') return invalid;
    return read_line(rec, reader, pos_at(4), 1);
}

bool line_prog_is(const T_TERM_REC* rec, const char (&number)[5]) {
    // Compares by explicit length because the number is followed by the rest of the line, not by a
    // terminator. The number is taken from the very start of prog_line, without the shift that
    // pos_at adds.
    return std::string_view(rec->prog_line, 4) == std::string_view(number, 4);
}

// Other bits of the byte are kept: with mask 0x04, byte 0x41 becomes 0x45 for value 1 and stays
// 0x41 for value 0. A value other than 1 clears, so callers must sort out 255 before they get
// here. A mask of several bits counts as set only when all of them read back.
bool line_mask_store(std::uint8_t* b, std::uint8_t mask, std::uint8_t value) {
    *b = static_cast<std::uint8_t>(value == 1 ? (*b | mask) : (*b & ~mask));
    return value == 1 ? (*b & mask) == mask : (*b & mask) == 0;
}

// ---- slot 1: one bit (extra2) of bytes 1 and 2 of trunk_h120, lines 1..96 on every model ----

PROG_SET_RESULT prog_set_h001(T_TERM_REC* rec) {
    const std::uint8_t mask = prog_cur_rec().extra2;
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    const std::uint8_t a = line_value(rec, range.value_pos, 1);
    // The second value stands two positions on, behind the first digit and its separator. When it
    // is blank, byte 2 receives the same flag as byte 1.
    const std::uint8_t b = line_value2(rec, range.value_pos + 2u, 1, a);
    if (a == invalid || b == invalid) return prog_invalid;
    bool differs = false;  // every line is stored; the answer tells whether one differed
    for (unsigned n = range.first; n <= range.last; ++n) {
        std::uint8_t* t = trunk_h120_of(static_cast<std::uint8_t>(n));
        // Both stores are done before either result is looked at, so a mismatch in byte 1 does not
        // keep byte 2 from being written.
        const bool ok_a = line_mask_store(t + 1, mask, a);
        const bool ok_b = line_mask_store(t + 2, mask, b);
        if (!ok_a || !ok_b) differs = true;
    }
    return differs ? prog_differs : prog_ok;
}

PROG_SET_RESULT prog_get_h001(T_TERM_REC* rec) {
    const std::uint8_t mask = prog_cur_rec().extra2;
    const std::uint8_t line = line_single_read(rec, LINE_RD_ALL96);
    if (line == invalid) return prog_invalid;
    const std::uint8_t* t = trunk_h120_of(line);
    put_flag(rec, (t[1] & mask) != 0);
    prog_line_put(rec, ',');
    put_flag(rec, (t[2] & mask) != 0);
    return prog_ok;
}

// ---- slot 13: bits 1..0 of two bytes of trunk_cfg ----

namespace {
// The first of the two bytes of a variant (the second is 10 bytes on); 0 for none.
std::uint8_t h013_byte(std::uint8_t variant) {
    switch (variant) {
    case 1: return 6;
    case 2: return 8;
    // 0 can stand for "none" because no variant has its first byte at offset 0. A new variant
    // placed there would need another marker.
    default: return 0;
    }
}
constexpr std::uint8_t h013_second = 10;
}  // namespace

PROG_SET_RESULT line_field_set_h013(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t at = h013_byte(r.variant);
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t a = line_value(rec, range.value_pos, 3);
    const std::uint8_t b = line_value2(rec, range.value_pos + 2u, 3, a);
    // The variant is tested together with the values, before the loop; with at == 0 the writes
    // would land in byte 0, which holds the field of slot 86 variant 1.
    if (a == invalid || b == invalid || at == 0) return prog_invalid;
    for (unsigned n = range.first; n <= range.last; ++n) {
        std::uint8_t* t = trunk_cfg_of(static_cast<std::uint8_t>(n));
        // For variant 1 the two values go to bytes 6 and 16 of the record, for variant 2 to bytes
        // 8 and 18.
        bf_set_10(a, t + at);
        bf_set_10(b, t + at + h013_second);
        if (bf_get_10(t + at) != a || bf_get_10(t + at + h013_second) != b) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT line_field_get_h013(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t at = h013_byte(r.variant);
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (line == invalid || at == 0) return prog_invalid;
    const std::uint8_t* t = trunk_cfg_of(line);
    prog_line_put(rec, hex_digit_char(bf_get_10(t + at)));
    prog_line_put(rec, ',');
    prog_line_put(rec, hex_digit_char(bf_get_10(t + at + h013_second)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h013(T_TERM_REC* rec) { return line_field_set_h013(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h013(T_TERM_REC* rec) { return line_field_get_h013(rec, prog_cur_rec()); }

// ---- slot 83: one bit of a per-line byte ----

LINE_BIT_TARGET line_bit_target(std::uint8_t variant) {
    const auto cfg = [](std::uint8_t b) { return LINE_BIT_TARGET{trunk_cfg + b, 26, 0}; };
    const auto h083 = [](std::uint8_t b) { return LINE_BIT_TARGET{trunk_h083 + b, 18, 0}; };
    switch (variant) {
    case 1: return {trunk_h083_b, 11, 0};
    case 2: return cfg(0);
    case 3: return {trunk_cfg + 7, 26, 10};  // bytes 7 and 17
    // Variants 4 and 9 share byte 12, as 6 and 14 share byte 2. Which bit is meant comes from
    // extra2, and the variant number carries the side effects that line_bit_set attaches to it.
    case 4: return h083(12);
    case 5: return cfg(1);
    case 6: return h083(2);
    case 7: return h083(10);
    case 8: return h083(13);
    case 9: return h083(12);
    case 10: return {trunk_p410, 1, 0};
    case 11:
    case 12: return {trunk_h083_c + 4, 6, 0};
    // The same per-line byte also holds the fields of slot 86 variant 5 and of slot 88.
    case 13: return {sys_h083_words + h083_line_bytes_at, 1, 0};
    case 14: return h083(2);
    case 15:
    case 16: return {trunk_h083_d + 1, 2, 0};
    case 18: return h083(15);
    // The null base is the sign for an unknown variant; both the setter and the getter test it
    // before they compute an address.
    default: return {};  // 0, 17, above 18
    }
}

bool line_bit_quad_variant(std::uint8_t variant) { return variant == 4 || variant == 8 || variant == 9; }
bool line_in_quad_set(std::uint8_t line) { return line % 4 == 3 || line % 4 == 0; }

void seq_copy_679(std::uint8_t /*src*/, std::uint8_t first, std::uint8_t last) {
    // first must be at least 1, since n - 1 is the index. A last line beyond the array is cut off
    // at trunk_mark_count.
    for (unsigned n = first; n <= last && n <= trunk_mark_count; ++n) trunk_mark_679[n - 1] = 0;
}

// Stores one flag for the lines of a range and then runs the side effects tied to the variant or
// the programme number. They differ in when they run: the pair bit for each stored line, the unit
// message for each line that read back, the copy after the loop whatever the result, and
// term_init_ports only if no line differed.
PROG_SET_RESULT line_bit_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const LINE_BIT_TARGET t = line_bit_target(r.variant);
    const bool quad = line_bit_quad_variant(r.variant);
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t value = line_value(rec, range.value_pos, 1);
    if (value == invalid || t.base == nullptr) return prog_invalid;
    // Both ends must belong to the set, although lines between them may not: 03..08 is accepted,
    // 05..08 is refused.
    if (quad && (!line_in_quad_set(range.first) || !line_in_quad_set(range.last))) return prog_invalid;
    const bool pairs = line_prog_is(rec, "0601");

    bool differs = false;  // the range goes on past a difference
    for (unsigned n = range.first; n <= range.last; ++n) {
        const std::uint8_t line = static_cast<std::uint8_t>(n);
        if (quad && !line_in_quad_set(line)) continue;
        std::uint8_t* b = t.base + (n - 1) * t.stride;
        bool ok = line_mask_store(b, r.extra2, value);
        // second_at is tested first, so variants with one byte never touch another. In variant 3
        // the second byte gets the same value, and a mismatch in either counts for the line.
        if (t.second_at != 0 && !line_mask_store(b + t.second_at, r.extra2, value)) ok = false;
        // The pair bit is kept in step with the line's own flag and written even when that flag
        // did not read back.
        if (pairs) pair_bit_store(line, value);
        // The unit message is built from a line only after its new flag is in place, and is left
        // alone for a line that differs.
        if (!ok)
            differs = true;
        else if (r.variant == var_unit_msg)
            unit_msg_build(line);
    }
    // Comes before the test of differs, so the marks of the whole range are cleared even when a
    // line did not read back.
    if (r.variant == var_copy_679 && r.extra2 == mask_copy_679 && value == 0)
        seq_copy_679(seq_src_b, range.first, range.last);
    if (differs) return prog_differs;
    // Reached by the quad variants once the whole range is stored, so it runs once per request and
    // not once per line.
    if (quad) term_init_ports();
    return prog_ok;
}

PROG_SET_RESULT line_bit_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const LINE_BIT_TARGET t = line_bit_target(r.variant);
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (line == invalid || t.base == nullptr) return prog_invalid;
    // A line outside the set is an error here, whereas the setter skips such lines inside a range.
    if (line_bit_quad_variant(r.variant) && !line_in_quad_set(line)) return prog_invalid;
    // Reads the byte at base only. For variant 3 the answer therefore comes from byte 7, not from
    // byte 17.
    put_flag(rec, (t.base[(line - 1u) * t.stride] & r.extra2) != 0);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h083(T_TERM_REC* rec) { return line_bit_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h083(T_TERM_REC* rec) { return line_bit_get(rec, prog_cur_rec()); }

// ---- slot 85: the 10-character text of an odd line in trunk_p161 ----

namespace {
constexpr std::uint8_t p161_text_len = 10;

// An odd line 1..95 at 4; 255 otherwise.
std::uint8_t odd_line(const T_TERM_REC* rec) {
    const std::uint8_t line = fld_get_u8(rec, pos_at(4), 2, 1, lines);
    return line != invalid && line % 2 != 0 ? line : invalid;
}
}  // namespace

PROG_SET_RESULT prog_set_h085(T_TERM_REC* rec) {
    const std::uint8_t line = odd_line(rec);
    if (line == invalid) return prog_invalid;
    std::uint8_t* text = trunk_p161_of(line);
    // The text is put together here first, so the stored record can be compared with what was
    // meant. It starts as zeros, which is already the cleared text.
    std::uint8_t want[p161_text_len] = {};
    // "00000" with nothing behind clears the text; anything else is copied.
    const bool clear = fld_is_nonzero(rec, pos_at(7), 5) == 0 && prog_line_char(rec, pos_at(12)) == ' ';
    if (!clear)
        for (std::uint8_t i = 0; i < p161_text_len; ++i) {
            const char c = prog_line_char(rec, pos_at(7) + i);
            // Blanks become 0, so the unused tail of a short text is zero. "ABC" is stored as
            // three characters and seven zeros.
            want[i] = c == ' ' ? 0 : static_cast<std::uint8_t>(c);
        }
    std::memcpy(text, want, p161_text_len);
    return std::memcmp(text, want, p161_text_len) == 0 ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h085(T_TERM_REC* rec) {
    const std::uint8_t line = odd_line(rec);
    if (line == invalid) return prog_invalid;
    const std::uint8_t* text = trunk_p161_of(line);
    // Ends at the first 0 or after 10 characters. A text of full length has no terminator in the
    // record, so the count is needed as well.
    for (std::uint8_t i = 0; i < p161_text_len && text[i] != 0; ++i) prog_line_put(rec, static_cast<char>(text[i]));
    return prog_ok;
}

// ---- slot 86: a field of 0..2 per line ----

namespace {
// Byte 11 of trunk_h083 takes value + 2 in both nibbles with programme 0600.
std::uint8_t nibbles_of(std::uint8_t value) { return static_cast<std::uint8_t>((value + 2) * 0x11); }

// Stores the value of a variant 1..5 and reads it back.
bool h086_store(std::uint8_t variant, std::uint8_t line, std::uint8_t value) {
    switch (variant) {
    case 1: {
        std::uint8_t* b = trunk_cfg_of(line);
        bf_set_10(value, b);
        return bf_get_10(b) == value;
    }
    case 2: {
        std::uint8_t* t = trunk_h083_of(line);
        bf_set_10(value, t + 10);
        // The factor 0x11 copies the sum into both nibbles: value 0 gives 0x22, 1 gives 0x33 and 2
        // gives 0x44. This byte is written for every request of variant 2; the programme number
        // decides only about term_init_ports.
        t[11] = nibbles_of(value);
        return bf_get_10(t + 10) == value && t[11] == nibbles_of(value);
    }
    case 3: {
        // Variants 3 and 4 keep their fields in the same byte 1, which slot 83 also uses for
        // variants 15 and 16.
        std::uint8_t* b = trunk_h083_d_of(line) + 1;
        bf_set_32(value, b);
        return bf_get_32(b) == value;
    }
    case 4: {
        std::uint8_t* b = trunk_h083_d_of(line) + 1;
        bf_set_65(value, b);
        return bf_get_65(b) == value;
    }
    case 5: {  // bit 1 for 1, bit 2 for 2
        std::uint8_t* b = h083_line_byte(line);
        bf_set_21(value, b);
        return bf_get_21(b) == value;
    }
    default: return false;
    }
}

// Reads the same places that h086_store writes. For variant 2 byte 10 is enough, because byte 11
// is derived from the same value. The default is not reached from the getter, which checks
// h086_variant first.
std::uint8_t h086_shown(std::uint8_t variant, std::uint8_t line) {
    switch (variant) {
    case 1: return bf_get_10(trunk_cfg_of(line));
    case 2: return bf_get_10(trunk_h083_of(line) + 10);
    case 3: return bf_get_32(trunk_h083_d_of(line) + 1);
    case 4: return bf_get_65(trunk_h083_d_of(line) + 1);
    case 5: return bf_get_21(h083_line_byte(line));
    default: return 0;
    }
}

bool h086_variant(std::uint8_t variant) { return variant >= 1 && variant <= 5; }
}  // namespace

PROG_SET_RESULT line_field_set_h086(T_TERM_REC* rec, const T_PROG_REC& r) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t value = line_value(rec, range.value_pos, 2);
    // The variant is checked before the loop because h086_store answers false for an unknown one,
    // which would come out as prog_differs instead of prog_invalid.
    if (value == invalid || !h086_variant(r.variant)) return prog_invalid;
    const bool init_ports = r.variant == 2 && line_prog_is(rec, "0600");
    for (unsigned n = range.first; n <= range.last; ++n) {
        const bool ok = h086_store(r.variant, static_cast<std::uint8_t>(n), value);
        if (init_ports) term_init_ports();  // after every line, matched or not
        // Lines before the failing one keep their new value, and the lines after it are not
        // touched.
        if (!ok) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT line_field_get_h086(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (line == invalid || !h086_variant(r.variant)) return prog_invalid;
    prog_line_put(rec, hex_digit_char(h086_shown(r.variant, line)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h086(T_TERM_REC* rec) { return line_field_set_h086(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h086(T_TERM_REC* rec) { return line_field_get_h086(rec, prog_cur_rec()); }

// ---- slot 87: a field of 0..3 in byte 0 or 1 of trunk_h087, lines 1..96 ----

namespace {
// The lowest bit of the field of a mask; 255 for a mask that is not one of 3, 12, 24, 48.
std::uint8_t h087_shift(std::uint8_t mask) {
    // The masks 12 and 24 both contain bit 3, so programmes using them on the same byte would
    // overwrite part of each other's field. The shift has to match the lowest bit of the mask, or
    // the value would spill outside it.
    switch (mask) {
    case 3: return 0;
    case 12: return 2;
    case 24: return 3;
    case 48: return 4;
    default: return invalid;
    }
}
// The byte of a variant: 1 byte 0, 2 byte 1; 255 for others.
std::uint8_t h087_byte(std::uint8_t variant) { return variant == 1 || variant == 2 ? variant - 1 : invalid; }

constexpr std::size_t b0_607_flags_at = 32;
static_assert(image_size::sys_b0_607 > b0_607_flags_at);
}  // namespace

PROG_SET_RESULT line_field_set_h087(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t shift = h087_shift(r.extra2);
    const std::uint8_t at = h087_byte(r.variant);
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    const std::uint8_t value = line_value(rec, range.value_pos, 3);
    // Tested before the loop because 255 is a marker here: used as a shift count or a byte offset
    // it would be meaningless.
    if (value == invalid || shift == invalid || at == invalid) return prog_invalid;
    for (unsigned n = range.first; n <= range.last; ++n) {
        // The field is replaced as a whole: with mask 24 and value 2, bits 4..3 are cleared and 2
        // << 3 = 16 is put in, while the other six bits stay as they were.
        std::uint8_t* b = trunk_h087_of(static_cast<std::uint8_t>(n)) + at;
        *b = static_cast<std::uint8_t>((*b & ~r.extra2) | (value << shift));
        // Any store to byte 1 raises this flag in the shared block. It is set before the
        // comparison, so it stays raised even when the answer is prog_differs.
        if (r.variant == 2) sys_b0_607[b0_607_flags_at] |= 0x02;
        if (((*b & r.extra2) >> shift) != value) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT line_field_get_h087(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t shift = h087_shift(r.extra2);
    const std::uint8_t at = h087_byte(r.variant);
    const std::uint8_t line = line_single_read(rec, LINE_RD_ALL96);
    if (line == invalid || shift == invalid || at == invalid) return prog_invalid;
    // The byte is copied once, then masked and shifted down, the reverse of the store: 16 under
    // mask 24 shows as 2.
    const std::uint8_t b = trunk_h087_of(line)[at];
    prog_line_put(rec, hex_digit_char(static_cast<std::uint8_t>((b & r.extra2) >> shift)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h087(T_TERM_REC* rec) { return line_field_set_h087(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h087(T_TERM_REC* rec) { return line_field_get_h087(rec, prog_cur_rec()); }

// ---- slot 88: the high nibble of the line's byte in sys_h083_words, 0..5 ----

PROG_SET_RESULT prog_set_h088(T_TERM_REC* rec) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t value = line_value(rec, range.value_pos, 5);
    if (value == invalid) return prog_invalid;
    for (unsigned n = range.first; n <= range.last; ++n) {
        std::uint8_t* b = h083_line_byte(static_cast<std::uint8_t>(n));
        // Must go through the nibble helper and not assign the byte, whose lower bits hold the
        // field of slot 86 variant 5.
        bf_set_hi4(value, b);
        if (bf_get_hi4(b) != value) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h088(T_TERM_REC* rec) {
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (line == invalid) return prog_invalid;
    prog_line_put(rec, hex_digit_char(bf_get_hi4(h083_line_byte(line))));
    return prog_ok;
}

// ---- slot 89: bits 2..0 of bytes 7 and 17 of trunk_cfg, 0..5 ----

PROG_SET_RESULT prog_set_h089(T_TERM_REC* rec) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t a = line_value(rec, range.value_pos, 5);
    const std::uint8_t b = line_value2(rec, range.value_pos + 2u, 5, a);
    if (a == invalid || b == invalid) return prog_invalid;
    for (unsigned n = range.first; n <= range.last; ++n) {
        std::uint8_t* t = trunk_cfg_of(static_cast<std::uint8_t>(n));
        // Bytes 7 and 17 also take the flags of slot 83 variant 3 and slot 152 variant 2, so only
        // the three low bits may change here. The mask for those flags comes from their programme
        // records.
        bf_set_210(a, t + 7);
        bf_set_210(b, t + 17);
        if (bf_get_210(t + 7) != a || bf_get_210(t + 17) != b) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h089(T_TERM_REC* rec) {
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (line == invalid) return prog_invalid;
    // Both values are printed in the order the setter takes them, byte 7 first, separated by ','.
    const std::uint8_t* t = trunk_cfg_of(line);
    prog_line_put(rec, hex_digit_char(bf_get_210(t + 7)));
    prog_line_put(rec, ',');
    prog_line_put(rec, hex_digit_char(bf_get_210(t + 17)));
    return prog_ok;
}

// ---- slot 152: one bit (extra2) of two bytes of trunk_cfg ----

namespace {
// The first byte of a variant (the second is 10 bytes on); 0 for none.
std::uint8_t h152_byte(std::uint8_t variant) {
    switch (variant) {
    case 1: return 9;
    case 2: return 7;
    // As in slot 13, offset 0 is free to mean "none" because the variants start at bytes 9 and 7.
    default: return 0;
    }
}
constexpr std::uint8_t h152_second = 10;
}  // namespace

PROG_SET_RESULT line_pair_set_h152(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t at = h152_byte(r.variant);
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t a = line_value(rec, range.value_pos, 1);
    const std::uint8_t b = line_value2(rec, range.value_pos + 2u, 1, a);
    // With at == 0 the flags would go into bytes 0 and 10 of the record, so an unknown variant has
    // to stop here.
    if (a == invalid || b == invalid || at == 0) return prog_invalid;
    for (unsigned n = range.first; n <= range.last; ++n) {
        // Variant 1 uses bytes 9 and 19, variant 2 bytes 7 and 17.
        std::uint8_t* t = trunk_cfg_of(static_cast<std::uint8_t>(n));
        const bool ok = line_mask_store(t + at, r.extra2, a);  // only the first byte is read back
        line_mask_store(t + at + h152_second, r.extra2, b);
        if (!ok) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT line_pair_get_h152(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t at = h152_byte(r.variant);
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (line == invalid || at == 0) return prog_invalid;
    const std::uint8_t* t = trunk_cfg_of(line);
    put_flag(rec, (t[at] & r.extra2) != 0);
    prog_line_put(rec, ',');
    put_flag(rec, (t[at + h152_second] & r.extra2) != 0);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h152(T_TERM_REC* rec) { return line_pair_set_h152(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h152(T_TERM_REC* rec) { return line_pair_get_h152(rec, prog_cur_rec()); }
