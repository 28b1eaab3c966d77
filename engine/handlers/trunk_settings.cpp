#include "engine/handlers/trunk_settings.h"

#include "engine/bit_fields.h"
#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/line_ranges.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// The highest trunk number accepted, and the number of records in each per-trunk table.
constexpr std::uint8_t trunks = 96;
// What the field readers give for a bad field. Accepted byte values here end at 99, so 255 cannot
// be mistaken for one.
constexpr std::uint8_t invalid = 255;

// record() does no bounds check, so each table must hold 96 records. trunk_h083_b is measured in
// bytes, hence 11 * 96 = 1056.
static_assert(image_count::trunk_cfg == trunks && image_count::trunk_h083 == trunks &&
              image_size::trunk_h083_b == 11u * trunks && image_count::trunk_h093 == trunks &&
              image_count::trunk_h120 == trunks && image_count::trunk_h143 == trunks &&
              image_count::trunk_h138 == trunks && image_count::trunk_h167 == trunks);
// One byte for each odd trunk: trunk 95 gives entry 48, the last byte at index 47.
static_assert(image_size::sys_p355 == trunks / 2);
// The byte offsets used below rely on these record lengths. Several reach the very end: the bitmap
// at 24 fills bytes 24..25 of the 26 in trunk_cfg, and the port word at 40 fills 40..41 of the 42
// in trunk_h143.
static_assert(image_rec::trunk_cfg == 26 && image_rec::trunk_h083 == 18 && image_rec::trunk_h093 == 12 &&
              image_rec::trunk_h120 == 20 && image_rec::trunk_h143 == 42 && image_rec::trunk_h138 == 2 &&
              image_rec::trunk_h167 == 5);

// Trunks count from 1 and records from 0: trunk 3 of a 26-byte table starts at byte 52. The trunk
// must already be checked, since 0 would wrap to a huge offset.
std::uint8_t* record(std::uint8_t* base, std::size_t size, std::uint8_t trunk) {
    return base + (trunk - 1u) * size;
}
std::uint8_t* cfg_of(std::uint8_t t) { return record(trunk_cfg, image_rec::trunk_cfg, t); }
std::uint8_t* h083_of(std::uint8_t t) { return record(trunk_h083, image_rec::trunk_h083, t); }
std::uint8_t* h083_b_of(std::uint8_t t) { return record(trunk_h083_b, 11, t); }
std::uint8_t* h093_of(std::uint8_t t) { return record(trunk_h093, image_rec::trunk_h093, t); }
std::uint8_t* h120_of(std::uint8_t t) { return record(trunk_h120, image_rec::trunk_h120, t); }
std::uint8_t* h143_of(std::uint8_t t) { return record(trunk_h143, image_rec::trunk_h143, t); }
std::uint8_t* h138_of(std::uint8_t t) { return record(trunk_h138, image_rec::trunk_h138, t); }
std::uint8_t* h167_of(std::uint8_t t) { return record(trunk_h167, image_rec::trunk_h167, t); }

using line_helpers::at;
using line_helpers::char_at;

// A trunk at pos (shift included), from min: up to the model's lines or 1..96.
std::uint8_t read_trunk(const T_TERM_REC* rec, LINE_READER reader, std::uint8_t pos, std::uint8_t min) {
    // Callers pass the first trunk as min when they read the last one, so a range that runs
    // backwards is refused here and the loops over it need no check of their own.
    if (reader == LINE_RD_MODEL) return fld_get_line2(rec, pos, min);
    return fld_get_u8(rec, pos, 2, min, trunks);
}

// Two digits min..max at pos; 255 when invalid.
std::uint8_t two_digits(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, pos, 2, min, max);
}

// Tells whether n characters from pos are digits, for fields whose full width must be typed; stops
// at the first that is not.
bool all_digits(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n) {
    for (std::uint8_t k = 0; k < n; ++k) {
        const char c = prog_line_char(rec, static_cast<std::uint8_t>(pos + k));
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The port field at pos as a storage index: 0 for '000', port_none when invalid.
std::uint16_t port_at(const T_TERM_REC* rec, std::uint8_t pos) {
    // The sentinel is tested before the mapping, so that port_index_map only gets a port that was
    // read successfully.
    const std::uint16_t linear = fld_get_port_ext(rec, pos);
    return linear == port_none ? port_none : port_index_map(linear);
}
// The second port of a line: the first when its field is blank; three digits
// otherwise.
std::uint16_t second_port_at(const T_TERM_REC* rec, std::uint8_t pos, std::uint16_t first) {
    // Only the first character decides that the field is blank. A first port that was invalid is
    // then handed back as port_none too, and the caller refuses the line.
    if (prog_line_char(rec, pos) == ' ') return first;
    if (!all_digits(rec, pos, 3)) return port_none;
    return port_at(rec, pos);
}

void put_two(T_TERM_REC* rec, std::uint8_t v) { fld_put_num(rec, v, 2, 10); }

// Sets or clears columns (bits) first..last of a 16-bit bitmap; true when they
// read back so.
bool columns_store(const T_TERM_REC* rec, std::uint8_t* bitmap, std::uint8_t column, std::uint8_t value) {
    // Column 0 means all sixteen, bits 0..15; any other column is one bit, so column 5 gives lo =
    // hi = 4.
    const std::uint8_t lo = column == 0 ? 0 : column - 1;
    const std::uint8_t hi = column == 0 ? 15 : column - 1;
    // The whole span is written before any of it is compared, so a mismatch in one column does not
    // keep the others from being stored.
    for (std::uint8_t k = lo; k <= hi; ++k) bit_set8(rec, k, value, bitmap);
    for (std::uint8_t k = lo; k <= hi; ++k)
        if (bit_cmp8(k, value, bitmap) != 0) return false;
    return true;
}

}  // namespace

// ---- slot 90 (110, 117): one column of the trunk's 16-column bitmaps ----

namespace {
// Byte offsets in trunk_cfg. Sixteen columns take two bytes, so the bitmaps are bytes 14..15 and
// 24..25.
constexpr std::size_t first_bitmap = 14;
constexpr std::size_t second_bitmap = 24;
}  // namespace

// Three address fields: the '-' stands at 10 (single) or 12 (range); a
// one-digit last trunk puts it at 11.
PROG_SET_RESULT trunk_column_set_h090(T_TERM_REC* rec, const T_PROG_REC& r) {
    // The variant is settled first because it decides below which bitmaps are written.
    if (r.variant != 1 && r.variant != 2) return prog_invalid;
    // Trunk numbers must be typed with two digits; a shorter last trunk would shift the column and
    // value fields off the positions read below.
    if (char_at(rec, 11) == '-') return prog_invalid;
    // A range moves the later fields two places on: '01,,05-1' from position 4 has its column at 8
    // and its value at 11, '01,04,05-1' has them at 10 and 13.
    const bool range = char_at(rec, 12) == '-';
    const std::uint8_t first = read_trunk(rec, LINE_RD_MODEL, at(4), 1);
    const std::uint8_t last = range ? read_trunk(rec, LINE_RD_MODEL, at(7), first) : first;
    // 0 is allowed here and stands for all sixteen columns.
    const std::uint8_t column = two_digits(rec, at(range ? 10 : 8), 0, 16);
    const std::uint8_t value = fld_get_u8(rec, at(range ? 13 : 11), 1, 0, 1);
    // All four fields are checked together before the loop, so a refused line leaves the records
    // untouched.
    if (first == invalid || last == invalid || column == invalid || value == invalid) return prog_invalid;
    // The first mismatch ends the loop; trunks before it keep their new columns and those after it
    // their old ones.
    for (unsigned t = first; t <= last; ++t) {
        std::uint8_t* c = cfg_of(static_cast<std::uint8_t>(t));
        // Variant 1 stores into both bitmaps, while variant 2 leaves the one at 14 alone and
        // changes only the one at 24.
        if (r.variant == 1 && !columns_store(rec, c + first_bitmap, column, value)) return prog_differs;
        if (!columns_store(rec, c + second_bitmap, column, value)) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT trunk_column_get_h090(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != 1 && r.variant != 2) return prog_invalid;
    // Showing takes a single trunk, so the '-' has to stand at 10.
    if (char_at(rec, 10) != '-') return prog_invalid;
    const std::uint8_t t = read_trunk(rec, LINE_RD_MODEL, at(4), 1);
    // Unlike the setter, 0 is refused, because one bit is shown and it must belong to one column.
    const std::uint8_t column = two_digits(rec, at(8), 1, 16);
    if (t == invalid || column == invalid) return prog_invalid;
    // Variant 1 shows the bitmap at 14, although its setter writes the one at 24 as well.
    fld_put_bit8(rec, column - 1u, cfg_of(t) + (r.variant == 1 ? first_bitmap : second_bitmap));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h090(T_TERM_REC* rec) { return trunk_column_set_h090(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h090(T_TERM_REC* rec) { return trunk_column_get_h090(rec, prog_cur_rec()); }

// ---- slot 91 (112): 1..16 kept as 0..15 in the low nibble of trunk_cfg byte 1 ----

PROG_SET_RESULT prog_set_h091(T_TERM_REC* rec) {
    // line_range_read fills in first, last and value_pos, the place where the data after the
    // address begins, for both the single and the range form.
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t value = two_digits(rec, range.value_pos, 1, 16);
    if (value == invalid) return prog_invalid;
    for (unsigned t = range.first; t <= range.last; ++t) {
        std::uint8_t* b = cfg_of(static_cast<std::uint8_t>(t)) + 1;
        // Sixteen values fit in four bits only with 1 taken off: 1 is stored as 0 and 16 as 15.
        bf_set_lo4(value - 1u, b);
        // Only the nibble is compared, as the other half of the byte does not belong to this slot.
        // A mismatch ends the loop at this trunk.
        if (bf_get_lo4(b) != value - 1u) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h091(T_TERM_REC* rec) {
    const std::uint8_t t = line_single_read(rec, LINE_RD_MODEL);
    if (t == invalid) return prog_invalid;
    // Adds back the 1 the setter took off, so a nibble of 15 is shown as 16.
    put_two(rec, static_cast<std::uint8_t>(bf_get_lo4(cfg_of(t) + 1) + 1u));
    return prog_ok;
}

// ---- slot 92 (641, 651): a two-digit byte per trunk ----

namespace {
// Where a variant keeps its byte and which values it takes. A null record function marks a variant
// this slot does not have, so it must be tested before the function is called.
struct BYTE_TARGET {
    std::uint8_t* (*record)(std::uint8_t trunk) = nullptr;
    std::uint8_t byte = 0;
    std::uint8_t min = 0;
    std::uint8_t max = 0;
};
BYTE_TARGET h092_target(std::uint8_t variant) {
    switch (variant) {
    // Slot 95 reads this same byte as the group to check ports against.
    case 1: return {cfg_of, 4, 1, 48};   // the trunk's outside-line group
    case 2: return {h083_of, 14, 0, 32};
    default: return {};
    }
}
}  // namespace

PROG_SET_RESULT trunk_value_set_h092(T_TERM_REC* rec, const T_PROG_REC& r) {
    const BYTE_TARGET target = h092_target(r.variant);
    if (target.record == nullptr) return prog_invalid;
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    // The variant's limits apply on input: 0 is refused for variant 1 but accepted for variant 2.
    const std::uint8_t value = two_digits(rec, range.value_pos, target.min, target.max);
    if (value == invalid) return prog_invalid;
    PROG_SET_RESULT result = prog_ok;  // every trunk is stored; a difference is noted
    for (unsigned t = range.first; t <= range.last; ++t) {
        std::uint8_t* b = target.record(static_cast<std::uint8_t>(t)) + target.byte;
        *b = value;
        if (*b != value) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT trunk_value_get_h092(T_TERM_REC* rec, const T_PROG_REC& r) {
    const BYTE_TARGET target = h092_target(r.variant);
    if (target.record == nullptr) return prog_invalid;
    const std::uint8_t t = line_single_read(rec, LINE_RD_MODEL);
    if (t == invalid) return prog_invalid;
    // The byte is shown as it is stored, without a test against min and max.
    put_two(rec, target.record(t)[target.byte]);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h092(T_TERM_REC* rec) { return trunk_value_set_h092(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h092(T_TERM_REC* rec) { return trunk_value_get_h092(rec, prog_cur_rec()); }

// ---- slot 93: four pairs of two-character dial bytes per entry 1..96 ----

namespace {
// Also bounds the index a getter accepts, 0..3; the setter takes one more, all_pairs.
constexpr std::uint8_t dial_pairs = 4;
constexpr std::uint8_t all_pairs = 4;  // the index that names every pair
// The first byte of pair i: trunk_h083_b bytes 2i + 1 and 2i + 2 (variant 1),
// trunk_h093 bytes 2i and 2i + 1 (any other variant).
std::uint8_t* dial_pair_of(std::uint8_t variant, std::uint8_t t, std::uint8_t i) {
    // Pair 3 is bytes 7 and 8 of the 11-byte record with variant 1, and bytes 6 and 7 of the
    // 12-byte record otherwise.
    return variant == 1 ? h083_b_of(t) + 2u * i + 1u : h093_of(t) + 2u * i;
}
}  // namespace

// Three address fields (entry, last entry, index); the '-' stands at 9
// (single) or 11 (range); a one-digit last entry puts it at 10.
PROG_SET_RESULT trunk_dial_set_h093(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (char_at(rec, 10) == '-') return prog_invalid;
    // The single form is the one recognised, and any other line is read at the range positions:
    // '01,,2-10,11' has its index at 8 and its numbers at 10 and 13, while '01,04,2-10,11' has
    // them at 10, 12 and 15.
    const bool single = char_at(rec, 9) == '-';
    // This slot takes trunks 1..96 on every model, where slot 90 stops at the model's own lines.
    const std::uint8_t first = read_trunk(rec, LINE_RD_ALL96, at(4), 1);
    const std::uint8_t last = single ? first : read_trunk(rec, LINE_RD_ALL96, at(7), first);
    const std::uint8_t index = fld_get_u8(rec, at(single ? 8 : 10), 1, 0, all_pairs);
    const std::uint8_t a_pos = at(single ? 10 : 12);
    const std::uint8_t b_pos = at(single ? 13 : 15);
    // The two numbers are read as 0..79 only to check them. What gets stored comes from the line's
    // characters again, through fld_get_dialnum_b in the loop.
    if (first == invalid || last == invalid || index == invalid || two_digits(rec, a_pos, 0, 79) == invalid ||
        two_digits(rec, b_pos, 0, 79) == invalid)
        return prog_invalid;
    // Index 4 becomes pairs 0..3; an index of 2 gives lo = hi = 2.
    const std::uint8_t lo = index == all_pairs ? 0 : index;
    const std::uint8_t hi = index == all_pairs ? dial_pairs - 1 : index;
    for (unsigned t = first; t <= last; ++t) {
        for (std::uint8_t i = lo; i <= hi; ++i) {
            std::uint8_t* pair = dial_pair_of(r.variant, static_cast<std::uint8_t>(t), i);
            fld_get_dialnum_b(rec, 2, a_pos, pair);
            fld_get_dialnum_b(rec, 2, b_pos, pair + 1);
            // The stored bytes are compared with the line itself. The first mismatch returns at
            // once, with the pairs already written left in place.
            if (fld_cmp_dialnum_b(rec, 2, a_pos, pair) != 0 || fld_cmp_dialnum_b(rec, 2, b_pos, pair + 1) != 0)
                return prog_differs;
        }
    }
    return prog_ok;
}

PROG_SET_RESULT trunk_dial_get_h093(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (char_at(rec, 9) != '-') return prog_invalid;
    const std::uint8_t t = read_trunk(rec, LINE_RD_ALL96, at(4), 1);
    // Index 4 is refused here, since only one pair can be shown.
    const std::uint8_t index = fld_get_u8(rec, at(8), 1, 0, dial_pairs - 1);
    if (t == invalid || index == invalid) return prog_invalid;
    const std::uint8_t* pair = dial_pair_of(r.variant, t, index);
    // The two numbers go out with a ',' between them, in the order in which the setter takes them.
    fld_put_dialnum_b(rec, 2, pair);
    prog_line_put(rec, ',');
    fld_put_dialnum_b(rec, 2, pair + 1);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h093(T_TERM_REC* rec) { return trunk_dial_set_h093(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h093(T_TERM_REC* rec) { return trunk_dial_get_h093(rec, prog_cur_rec()); }

// ---- slot 95 (323, 333): two ports per trunk in trunk_cfg ----

namespace {
// The words of the two ports: 333 at bytes 12 and 22, 323 at 10 and 20; 0 for none.
std::uint8_t h095_word(std::uint8_t variant) {
    // No port word starts at byte 0, which leaves 0 free to mean an unknown variant.
    switch (variant) {
    case 1: return 12;
    case 2: return 10;
    default: return 0;
    }
}
constexpr std::uint8_t second_word_at = 10;  // bytes after the first port's word
constexpr std::size_t group_at = 4;          // trunk_cfg: the trunk's outside-line group
// 48 groups at one bit each take six bytes, 7..12 of the port's record.
constexpr std::size_t port_groups_at = 7;    // port_cfg: the port's outside-line group bitmap
constexpr std::uint8_t groups = 48;

// True when port p (a storage index, not 0) belongs to outside-line group g.
bool port_in_group(std::uint16_t p, std::uint8_t g) {
    // An index past the last port record would read beyond port_cfg. Callers must keep 0 out, as p
    // - 1 would wrap.
    if (p > image_count::port_cfg) return false;
    const std::uint8_t* bitmap = port_cfg + (p - 1u) * image_rec::port_cfg + port_groups_at;
    // Groups count from 1, lowest bit first: group 11 is bit 2 of the second bitmap byte, since 10
    // / 8 = 1 and 10 % 8 = 2.
    return (bitmap[(g - 1u) / 8u] >> ((g - 1u) % 8u) & 1u) != 0;
}
}  // namespace

// The '-' that closes the address part stands at 7 (single) or 9 (range); a
// one-digit last trunk puts it at 8.
PROG_SET_RESULT trunk_ports_set_h095(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t word = h095_word(r.variant);
    if (word == 0) return prog_invalid;
    if (char_at(rec, 8) == '-') return prog_invalid;
    // '01,-205,206' has its ports at 8 and 12; '01,04-205,206' has them at 10 and 14.
    const bool range = char_at(rec, 9) == '-';
    const std::uint8_t first = read_trunk(rec, LINE_RD_MODEL, at(4), 1);
    const std::uint8_t last = range ? read_trunk(rec, LINE_RD_MODEL, at(7), first) : first;
    const std::uint16_t p1 = port_at(rec, at(range ? 10 : 8));
    const std::uint16_t p2 = second_port_at(rec, at(range ? 14 : 12), p1);
    if (first == invalid || last == invalid || p1 == port_none || p2 == port_none) return prog_invalid;
    // The membership check has a loop of its own before the storing loop, so one unsuitable trunk
    // refuses the line with no trunk changed.
    if (r.variant == 2) {
        // Each port must belong to the outside-line group of every trunk it is given to.
        for (unsigned t = first; t <= last; ++t) {
            const std::uint8_t g = cfg_of(static_cast<std::uint8_t>(t))[group_at];
            // A group byte outside 1..48 has no bit in the bitmap, so the ports are not checked
            // for that trunk.
            if (g < 1 || g > groups) continue;
            // Port 0 means none and belongs to no group. It is let through, which is how a port is
            // taken away, and port_in_group could not take it anyway.
            for (std::uint16_t p : {p1, p2})
                if (p != 0 && !port_in_group(p, g)) return prog_invalid;
        }
    }
    for (unsigned t = first; t <= last; ++t) {
        std::uint8_t* w = cfg_of(static_cast<std::uint8_t>(t)) + word;
        wr16(w, p1);
        wr16(w + second_word_at, p2);
        // Both words are read back; a mismatch ends the loop and leaves later trunks as they were.
        if (rd16(w) != p1 || rd16(w + second_word_at) != p2) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT trunk_ports_get_h095(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t word = h095_word(r.variant);
    if (word == 0) return prog_invalid;
    const std::uint8_t t = line_single_read(rec, LINE_RD_MODEL);
    if (t == invalid) return prog_invalid;
    const std::uint8_t* w = cfg_of(t) + word;
    // Ports are stored as storage indexes, so they go out through fld_put_port and not as plain
    // numbers.
    fld_put_port(rec, rd16(w));
    prog_line_put(rec, ',');
    fld_put_port(rec, rd16(w + second_word_at));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h095(T_TERM_REC* rec) { return trunk_ports_set_h095(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h095(T_TERM_REC* rec) { return trunk_ports_get_h095(rec, prog_cur_rec()); }

// ---- slots 141 (355) and 142 (356): per odd trunk, entry (T + 1) / 2 ----

namespace {
// The entry 1..48 of the odd trunk at 4; 255 for an even or invalid trunk.
std::uint8_t odd_trunk_entry(const T_TERM_REC* rec) {
    const std::uint8_t t = read_trunk(rec, LINE_RD_MODEL, at(4), 1);
    // 255 is itself odd, so the parity test alone would let an invalid trunk through as entry 128.
    if (t == invalid || t % 2 == 0) return invalid;
    // Trunk 1 gives entry 1, trunk 3 entry 2 and trunk 95 entry 48.
    return static_cast<std::uint8_t>((t + 1) / 2);
}
constexpr std::uint8_t flag_on = 128;
}  // namespace

PROG_SET_RESULT trunk_odd_set_h141(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Only variant 0 is kept in this table.
    if (r.variant != 0) return prog_invalid;
    const std::uint8_t entry = odd_trunk_entry(rec);
    const std::uint8_t value = fld_get_u8(rec, at(7), 1, 0, 1);
    if (entry == invalid || value == invalid) return prog_invalid;
    // The whole byte is replaced with 128 or 0, so the lower seven bits end up clear either way.
    const std::uint8_t stored = value == 1 ? flag_on : 0;
    std::uint8_t& b = sys_p355[entry - 1u];
    b = stored;
    return b == stored ? prog_ok : prog_differs;
}

PROG_SET_RESULT trunk_odd_get_h141(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != 0) return prog_invalid;
    const std::uint8_t entry = odd_trunk_entry(rec);
    if (entry == invalid) return prog_invalid;
    // Only the top bit decides, whatever the other bits hold.
    prog_line_put(rec, (sys_p355[entry - 1u] & flag_on) != 0 ? '1' : '0');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h141(T_TERM_REC* rec) { return trunk_odd_set_h141(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h141(T_TERM_REC* rec) { return trunk_odd_get_h141(rec, prog_cur_rec()); }

namespace {
// The longest number kept, and also the length of a record.
constexpr std::uint8_t number_len = 11;
constexpr std::uint8_t short_len = 5;  // the length of the clear and fill forms
constexpr std::uint8_t filled = 255;
// The last table begins at 2668 and needs 48 * 11 = 528 bytes, so sys_h023 must reach at least
// 3196.
static_assert(image_size::sys_h023 >= 2668 + 48u * number_len);

// Record `entry` (1..48) of table k (1..3) of sys_h023; null for another k.
std::uint8_t* number_record(std::uint8_t k, std::uint8_t entry) {
    // The tables lie end to end, each 528 bytes long: 1612 + 528 = 2140 and 2140 + 528 = 2668.
    static constexpr std::size_t table_at[] = {1612, 2140, 2668};
    if (k < 1 || k > 3) return nullptr;
    return sys_h023 + table_at[k - 1] + (entry - 1u) * number_len;
}
bool all_same(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, char c) {
    for (std::uint8_t k = 0; k < n; ++k)
        if (prog_line_char(rec, static_cast<std::uint8_t>(pos + k)) != c) return false;
    return true;
}
}  // namespace

// The trunk at 4, the table k at 7 and the number at 9: '00000' clears the
// record, '99999' fills it with 255, any other run of digits is kept as
// characters.
PROG_SET_RESULT prog_set_h142(T_TERM_REC* rec) {
    const std::uint8_t entry = odd_trunk_entry(rec);
    // k is held to 1..3 here, so number_record cannot return null below.
    const std::uint8_t k = fld_get_u8(rec, at(7), 1, 1, 3);
    if (entry == invalid || k == invalid) return prog_invalid;
    std::uint8_t* n = number_record(k, entry);
    const std::uint8_t pos = at(9);
    std::uint8_t len = 0;
    // Counts the digits from pos up to the first other character, at most 11, so the copy into
    // want cannot overrun.
    while (len < number_len && prog_line_char(rec, static_cast<std::uint8_t>(pos + len)) >= '0' &&
           prog_line_char(rec, static_cast<std::uint8_t>(pos + len)) <= '9')
        ++len;
    // Starts as all zeros, which is already the cleared record and also ends a number shorter than
    // 11: '123' becomes 49, 50, 51 and eight zeros. With no digit typed it stays that way and the
    // record is cleared.
    std::uint8_t want[number_len] = {};
    // The special forms need exactly five digits: '99999' fills the record, but '999999' is kept
    // as a number.
    if (len == short_len && all_same(rec, pos, len, '9')) {
        for (std::uint8_t& b : want) b = filled;
    } else if (!(len == short_len && all_same(rec, pos, len, '0'))) {
        for (std::uint8_t i = 0; i < len; ++i)
            want[i] = static_cast<std::uint8_t>(prog_line_char(rec, static_cast<std::uint8_t>(pos + i)));
    }
    PROG_SET_RESULT result = prog_ok;
    // All 11 bytes are written each time, so no digits of a longer earlier number remain behind a
    // shorter one.
    for (std::uint8_t i = 0; i < number_len; ++i) {
        n[i] = want[i];
        if (n[i] != want[i]) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT prog_get_h142(T_TERM_REC* rec) {
    const std::uint8_t entry = odd_trunk_entry(rec);
    const std::uint8_t k = fld_get_u8(rec, at(7), 1, 1, 3);
    if (entry == invalid || k == invalid) return prog_invalid;
    const std::uint8_t* n = number_record(k, entry);
    // The first byte is enough to tell the forms apart: a kept digit is 48..57, so it is neither 0
    // nor 255. The two forms are shown as '00000' and '99999', just as they are typed.
    if (n[0] == 0 || n[0] == filled) {
        for (std::uint8_t i = 0; i < short_len; ++i) prog_line_put(rec, n[0] == 0 ? '0' : '9');
        return prog_ok;
    }
    // A number of the full 11 digits has no zero after it, so the length must stop the loop as
    // well.
    for (std::uint8_t i = 0; i < number_len && n[i] != 0; ++i) prog_line_put(rec, static_cast<char>(n[i]));
    return prog_ok;
}

// ---- slot 143 (643, 365, 761, 767): a value or a port per entry 1..96 ----

namespace {
// As in slot 92, a null record function marks an unknown variant. min and max apply to the byte
// form only.
struct VALUE_TARGET {
    std::uint8_t* (*record)(std::uint8_t trunk) = nullptr;
    std::uint8_t byte = 0;
    std::uint8_t min = 0;
    std::uint8_t max = 0;
    bool port = false;  // a port word in place of a two-digit byte
};
VALUE_TARGET h143_target(std::uint8_t variant) {
    switch (variant) {
    case 0: return {h120_of, 0, 1, 48, false};
    case 1: return {h143_of, 0, 0, 32, false};
    case 2: return {h143_of, 1, 1, 48, false};
    // The port word fills bytes 40..41, the last two of the record, well clear of the bytes
    // variants 1 and 2 use.
    case 3: return {h143_of, 40, 0, 0, true};
    default: return {};
    }
}
}  // namespace

PROG_SET_RESULT trunk_value_set_h143(T_TERM_REC* rec, const T_PROG_REC& r) {
    const VALUE_TARGET target = h143_target(r.variant);
    if (target.record == nullptr) return prog_invalid;
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    // Sixteen bits wide so that one variable can hold either a port's storage index or a two-digit
    // value.
    const std::uint16_t value =
        target.port ? port_at(rec, range.value_pos) : two_digits(rec, range.value_pos, target.min, target.max);
    // Each kind has its own failure value, so the test must use the one that fits what was read.
    if (value == (target.port ? port_none : invalid)) return prog_invalid;
    PROG_SET_RESULT result = prog_ok;
    // A mismatch is noted and the loop goes on, so the rest of the range is still stored.
    for (unsigned t = range.first; t <= range.last; ++t) {
        std::uint8_t* b = target.record(static_cast<std::uint8_t>(t)) + target.byte;
        if (target.port) {
            wr16(b, value);
            if (rd16(b) != value) result = prog_differs;
        } else {
            *b = static_cast<std::uint8_t>(value);
            if (*b != value) result = prog_differs;
        }
    }
    return result;
}

PROG_SET_RESULT trunk_value_get_h143(T_TERM_REC* rec, const T_PROG_REC& r) {
    const VALUE_TARGET target = h143_target(r.variant);
    if (target.record == nullptr) return prog_invalid;
    const std::uint8_t t = line_single_read(rec, LINE_RD_ALL96);
    if (t == invalid) return prog_invalid;
    const std::uint8_t* b = target.record(t) + target.byte;
    // The kind decides how much is read: a two-byte word for a port, one byte otherwise.
    if (target.port)
        fld_put_port(rec, rd16(b));
    else
        put_two(rec, *b);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h143(T_TERM_REC* rec) { return trunk_value_set_h143(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h143(T_TERM_REC* rec) { return trunk_value_get_h143(rec, prog_cur_rec()); }

// ---- slot 144 (663, 664, 762, 367): two values per entry 1..96 ----

namespace {
// PAIR_BYTES uses two bytes side by side; PAIR_NIBBLES packs both values into one. PAIR_NONE is
// the default and marks an unknown variant.
enum PAIR_KIND : std::uint8_t { PAIR_NONE, PAIR_BYTES, PAIR_NIBBLES };
struct PAIR_TARGET {
    PAIR_KIND kind = PAIR_NONE;
    std::uint8_t* (*record)(std::uint8_t trunk) = nullptr;
    std::uint8_t byte = 0;  // A; B in the next byte (PAIR_BYTES) or the high nibble
    std::uint8_t max = 0;
    bool min1 = false;      // the value 0 is invalid
    bool also99 = false;    // 99 is accepted beside 0..max
};
PAIR_TARGET h144_target(std::uint8_t variant) {
    switch (variant) {
    case 2: return {PAIR_BYTES, h120_of, 15, 63, true, true};
    case 3: return {PAIR_BYTES, h120_of, 18, 95, true, true};
    // The limit of 11 fits in four bits. 99 would not, so it is not accepted here.
    case 4: return {PAIR_NIBBLES, h143_of, 38, 11, false, false};
    case 5: return {PAIR_BYTES, h138_of, 0, 95, false, true};
    default: return {};
    }
}
std::uint8_t pair_value(const T_TERM_REC* rec, std::uint8_t pos, const PAIR_TARGET& target) {
    // Reads the full 0..99 first, because 99 may be allowed although it lies above max.
    const std::uint8_t v = two_digits(rec, pos, 0, 99);
    if (v == invalid) return invalid;
    // This must come before the test against max. With variant 2, 1..63 and 99 pass, while 0 and
    // 64 are refused.
    if (target.also99 && v == 99) return v;
    if (v > target.max || (target.min1 && v == 0)) return invalid;
    return v;
}
}  // namespace

PROG_SET_RESULT trunk_pair_set_h144(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PAIR_TARGET target = h144_target(r.variant);
    if (target.kind == PAIR_NONE) return prog_invalid;
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    const std::uint8_t a = pair_value(rec, range.value_pos, target);
    // The second value stands three places on, past two digits and a separator.
    const std::uint8_t b_pos = static_cast<std::uint8_t>(range.value_pos + 3);
    std::uint8_t b = a;
    // A blank second field repeats the first value, so '12' alone stores 12 and 12. Anything else
    // there must be two digits.
    if (prog_line_char(rec, b_pos) != ' ')
        b = all_digits(rec, b_pos, 2) ? pair_value(rec, b_pos, target) : invalid;
    if (a == invalid || b == invalid) return prog_invalid;
    PROG_SET_RESULT result = prog_ok;
    for (unsigned t = range.first; t <= range.last; ++t) {
        std::uint8_t* p = target.record(static_cast<std::uint8_t>(t)) + target.byte;
        if (target.kind == PAIR_BYTES) {
            p[0] = a;
            p[1] = b;
            if (p[0] != a || p[1] != b) result = prog_differs;
        } else {
            // The first value goes in the low half and the second in the high half: 3 and 11 make
            // the byte 11 * 16 + 3 = 179.
            bf_set_lo4(a, p);
            bf_set_hi4(b, p);
            if (bf_get_lo4(p) != a || bf_get_hi4(p) != b) result = prog_differs;
        }
    }
    return result;
}

PROG_SET_RESULT trunk_pair_get_h144(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PAIR_TARGET target = h144_target(r.variant);
    if (target.kind == PAIR_NONE) return prog_invalid;
    const std::uint8_t t = line_single_read(rec, LINE_RD_ALL96);
    if (t == invalid) return prog_invalid;
    const std::uint8_t* p = target.record(t) + target.byte;
    // The same split as in the setter, so both values come back in the order they were typed.
    put_two(rec, target.kind == PAIR_BYTES ? p[0] : bf_get_lo4(p));
    prog_line_put(rec, ',');
    put_two(rec, target.kind == PAIR_BYTES ? p[1] : bf_get_hi4(p));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h144(T_TERM_REC* rec) { return trunk_pair_set_h144(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h144(T_TERM_REC* rec) { return trunk_pair_get_h144(rec, prog_cur_rec()); }

// ---- slot 145 (334): two ports per entry 1..96 in trunk_h120 ----

namespace {
// Byte offsets of two port words in trunk_h120, bytes 8..9 and 10..11, apart from the bytes slots
// 143 and 144 keep in that record.
constexpr std::size_t h145_first = 8;
constexpr std::size_t h145_second = 10;
}  // namespace

PROG_SET_RESULT prog_set_h145(T_TERM_REC* rec) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_ALL96, range)) return prog_invalid;
    const std::uint16_t p1 = port_at(rec, range.value_pos);
    // Four places on, past three digits and a separator; a blank field repeats the first port. The
    // ports are not checked against a group here, unlike variant 2 of slot 95.
    const std::uint16_t p2 = second_port_at(rec, static_cast<std::uint8_t>(range.value_pos + 4), p1);
    if (p1 == port_none || p2 == port_none) return prog_invalid;
    PROG_SET_RESULT result = prog_ok;
    for (unsigned t = range.first; t <= range.last; ++t) {
        std::uint8_t* h = h120_of(static_cast<std::uint8_t>(t));
        wr16(h + h145_first, p1);
        wr16(h + h145_second, p2);
        // The mismatch is remembered while the loop stores the remaining trunks.
        if (rd16(h + h145_first) != p1 || rd16(h + h145_second) != p2) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT prog_get_h145(T_TERM_REC* rec) {
    const std::uint8_t t = line_single_read(rec, LINE_RD_ALL96);
    if (t == invalid) return prog_invalid;
    const std::uint8_t* h = h120_of(t);
    fld_put_port(rec, rd16(h + h145_first));
    prog_line_put(rec, ',');
    fld_put_port(rec, rd16(h + h145_second));
    return prog_ok;
}

// ---- slot 211 (169): a preset of trunk_h167 bytes 0..3, then bits 1-0 of byte 4 ----

namespace {
// The byte after the four preset ones, and the last of the 5-byte record.
constexpr std::size_t h167_value_at = 4;
// Added to a byte of 1..16 it sets the top bit and leaves the number below it intact.
constexpr std::uint8_t h167_flag = 128;
}  // namespace

std::uint8_t trunk_h167_fill(std::uint8_t first, std::uint8_t last, std::uint8_t field, std::uint8_t flag,
                             std::uint8_t byte) {
    // The trunks may come from any caller, so they are checked here before they are turned into
    // record addresses.
    if (first < 1 || last > trunks || first > last || field < 1 || field > 4 || flag > 1 || byte < 1 ||
        byte > 16)
        return prog_invalid;
    // Byte 16 with flag 1 is stored as 144.
    const auto stored = static_cast<std::uint8_t>(flag == 1 ? byte + h167_flag : byte);
    // Every trunk is written before the first is compared, so prog_differs still means the whole
    // range was stored.
    for (unsigned t = first; t <= last; ++t) h167_of(static_cast<std::uint8_t>(t))[field - 1u] = stored;
    for (unsigned t = first; t <= last; ++t)
        if (h167_of(static_cast<std::uint8_t>(t))[field - 1u] != stored) return prog_differs;
    return prog_ok;
}

std::uint8_t trunk_h167_preset(std::uint8_t first, std::uint8_t last, std::uint8_t value) {
    static constexpr std::uint8_t preset_a[4] = {7, 7, 7, 5};  // values 0 and 3
    static constexpr std::uint8_t preset_b[4] = {1, 1, 3, 1};  // values 1 and 2
    if (value > 3) return prog_invalid;
    // Two values share each preset, so bytes 0..3 alone cannot tell which value was set;
    // prog_set_h211 keeps that in byte 4.
    const std::uint8_t* bytes = value == 0 || value == 3 ? preset_a : preset_b;
    // Goes field by field over the whole range. A bad range is refused by the first call before
    // anything is written, while a later mismatch leaves the earlier fields preset.
    for (std::uint8_t field = 1; field <= 4; ++field) {
        const std::uint8_t result = trunk_h167_fill(first, last, field, 0, bytes[field - 1u]);
        if (result != prog_ok) return result;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_set_h211(T_TERM_REC* rec) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t value = fld_get_u8(rec, range.value_pos, 1, 0, 3);
    if (value == invalid) return prog_invalid;
    // The preset runs first, and if it fails its result is returned with byte 4 of each trunk
    // unchanged, so the value shown stays the old one.
    const std::uint8_t preset = trunk_h167_preset(range.first, range.last, value);
    if (preset != prog_ok) return preset;
    PROG_SET_RESULT result = prog_ok;
    for (unsigned t = range.first; t <= range.last; ++t) {
        std::uint8_t* b = h167_of(static_cast<std::uint8_t>(t)) + h167_value_at;
        // The value 0..3 takes just two bits, and only those are compared on the next line.
        bf_set_10(value, b);
        if (bf_get_10(b) != value) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT prog_get_h211(T_TERM_REC* rec) {
    const std::uint8_t t = line_single_read(rec, LINE_RD_MODEL);
    if (t == invalid) return prog_invalid;
    // Shows the value from byte 4 alone, so preset bytes changed separately through
    // trunk_h167_fill do not alter it.
    fld_put_num(rec, bf_get_10(h167_of(t) + h167_value_at), 1, 10);
    return prog_ok;
}
