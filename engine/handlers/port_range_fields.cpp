/*
 * Stores and shows per-port settings for programme slots 70, 72, 74, 75, 76, 77 and 79. A SET
 * reads a port range and its values off the line, refuses the line with prog_invalid before
 * anything is written, then walks the range, writes the field in each port's record and reads it
 * back. A GET takes one port and prints its field; only the item bitmaps of slots 77 and 79 can
 * also answer for a range, as one summary digit. The programme record's variant picks the reader,
 * the limits and the byte to use from small tables. The settings themselves live in the image
 * arrays, so nothing is kept here between calls.
 */
#include "engine/handlers/port_range_fields.h"

#include <iterator>

#include "engine/bit_fields.h"
#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/port_range.h"
#include "engine/hooks.h"
#include "engine/key_entry.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/store_services.h"
#include "engine/sysquery.h"
#include "image/image.h"

// The first two of every eight ports: entry n (from 0) is 8 * (n / 2) + 1 + n % 2, so n = 14 gives
// 57 and n = 46 gives 185. port_in_pair_table leaves entries out by position, so the order matters
// as much as the values.
const std::uint16_t port_pair_table[port_pair_count] = {
    1,   2,   9,   10,  17,  18,  25,  26,  33,  34,  41,  42,  49,  50,  57,  58,
    65,  66,  73,  74,  81,  82,  89,  90,  97,  98,  105, 106, 113, 114, 121, 122,
    129, 130, 137, 138, 145, 146, 153, 154, 161, 162, 169, 170, 177, 178, 185, 186,
    193, 194, 201, 202, 209, 210, 217, 218, 225, 226, 233, 234, 241, 242, 249, 250,
};

// Answers the port itself when it is listed and port_none otherwise, so callers compare with
// port_none. 0 and port_none are not in the table and therefore also give port_none.
std::uint16_t port_in_pair_table(std::uint16_t port) {
    const bool large = is_board_b() != 0;
    for (std::uint8_t n = 0; n < port_pair_count; ++n) {
        // The small configuration has no ports 57, 58, 121, 122 and none from 185 up.
        if (!large && (n == 14 || n == 15 || n == 30 || n == 31 || n >= 46)) continue;
        if (port_pair_table[n] == port) return port;
    }
    return port_none;
}

namespace {

// ---- line positions (without prog_digit_shift) ----
constexpr std::uint8_t dash_short = 8;    // single form of slots 70, 74, 76
// In the range form the last port starts at position 8, so a '-' at 8 or 11 is what tells the
// single form. The item then moves from 9 to 12 and the value from 12 to 15.
constexpr std::uint8_t dash_item = 11;    // single form of slots 72, 75, 77, 79
// In the range form of the item slots this '-' sits between the item at 12..13 and the value at
// 15; the summary GET needs it.
constexpr std::uint8_t dash_item_range = 14;
constexpr std::uint8_t item_single_pos = 9;
constexpr std::uint8_t item_range_pos = 12;

// The answer of the one-byte readers for a refused field. Two digits reach 99 at most, so it
// cannot be mistaken for a keyed value.
constexpr std::uint8_t invalid8 = 255;

// Must be given the range as read from the same line, because r.single decides the column: 9 after
// a single port, 12 after a last port.
std::uint8_t value_pos_short(const PORT_RANGE& r) { return r.single ? 9 : 12; }
std::uint8_t item_pos(const PORT_RANGE& r) { return r.single ? item_single_pos : item_range_pos; }
std::uint8_t value_pos_item(const PORT_RANGE& r) { return r.single ? 12 : 15; }

std::uint8_t get_digit(const T_TERM_REC* rec, std::uint8_t p, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, line_pos(p), 1, min, max);
}
std::uint8_t get_2digits(const T_TERM_REC* rec, std::uint8_t p, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, line_pos(p), 2, min, max);
}
bool blank_at(const T_TERM_REC* rec, std::uint8_t p) { return prog_line_char(rec, line_pos(p)) == ' '; }

void put_digit(T_TERM_REC* rec, std::uint8_t v) { prog_line_put(rec, hex_digit_char(v)); }
void put_sep(T_TERM_REC* rec) { prog_line_put(rec, ','); }

// The record of storage index i in a per-port array; null outside it.
#define VQ_REC(array, i) port_record(array, image_rec::array, image_count::array, i)
std::uint8_t* h068_b_rec(std::uint16_t i) {
    // The array is plain bytes, so the record count comes from its size divided by the 6-byte
    // record instead of from image_count.
    return port_record(port_h068_b, port_h068_b_rec, image_size::port_h068_b / port_h068_b_rec, i);
}

// Runs store(i) for the storage index of every port of the range that has
// one, in ascending order; a store that answers non-zero ends the range
// with that answer.
template <typename Store>
PROG_SET_RESULT each_port(const PORT_RANGE& range, PORT_INDEX index, Store store) {
    // Expects a range that passed port_range_ok; with first above last it would store nothing and
    // answer prog_ok. The 32-bit counter cannot wrap at the end test, whatever 16-bit value last
    // holds.
    for (std::uint32_t p = range.first; p <= range.last; ++p) {
        const std::uint16_t i = index(static_cast<std::uint16_t>(p));
        // Gaps in the numbering are passed over silently, so a range in which no port has an index
        // still answers prog_ok.
        if (i == 0 || i == port_none) continue;
        const PROG_SET_RESULT result = store(i);
        // Ports handled before the failing one keep their new value; nothing is rolled back.
        if (result != prog_ok) return result;
    }
    return prog_ok;
}

// The storage index of the port of a single-form GET line; 0 when the line
// names none.
std::uint16_t get_port_index(const T_TERM_REC* rec, PORT_READER reader, PORT_INDEX index) {
    const std::uint16_t p = reader(rec, line_pos(port_first_pos));
    if (!port_named(p)) return 0;
    const std::uint16_t i = index(p);
    // Folding port_none into 0 leaves callers one case to handle: port_record gives null for index
    // 0, and their null test refuses the line.
    return i == port_none ? 0 : i;
}

// ---- bitmaps of items 1..n: bit (n - 1) mod 8 of byte (n - 1) div 8 ----

struct ITEM_MAP {
    // Describes one bitmap programme, so that item_map_set and item_map_get can serve slots 72,
    // 75, 77 and 79 alike. Reader and index function belong together: the first yields the keyed
    // port number, the second turns it into the storage index that bitmap expects.
    PORT_READER reader = nullptr;
    PORT_INDEX index = nullptr;
    std::uint8_t* (*bitmap)(std::uint16_t i) = nullptr;  // null when the index has no record
    std::uint8_t items = 0;        // NN 1..items, 0 all
    bool line_items = false;       // NN read as an outside-line number
    std::uint16_t min_port = 0;    // both ports at least this
    std::uint8_t summary_bytes = 0;  // bytes compared by the summary GET; 0 none
};

// SET passes min 0 so that 00 can mean all items, and GET passes 1. With line_items the upper
// limit is the one fld_get_line2 applies, and m.items only sets how far 00 reaches.
std::uint8_t read_item(const T_TERM_REC* rec, const ITEM_MAP& m, std::uint8_t p, std::uint8_t min) {
    if (m.line_items) return fld_get_line2(rec, line_pos(p), min);
    return get_2digits(rec, p, min, m.items);
}

// Writes value v into one item's bit, or into all of them, for each port of the range. Port, item
// and value are all checked first, so a refused line leaves every map as it was.
PROG_SET_RESULT item_map_set(T_TERM_REC* rec, const ITEM_MAP& m) {
    const PORT_RANGE range = read_port_range(rec, m.reader, dash_item);
    const std::uint8_t nn = read_item(rec, m, item_pos(range), 0);
    const std::uint8_t v = get_digit(rec, value_pos_item(range), 0, 1);
    if (!port_range_ok(range) || nn == invalid8 || v == invalid8) return prog_invalid;
    if (range.first < m.min_port || range.last < m.min_port) return prog_invalid;
    // Item 00 on a 48-item map gives the run 1..48; item 07 gives 7..7, which is bit 6 of byte 0.
    const std::uint8_t lo = nn == 0 ? 1 : nn;
    const std::uint8_t hi = nn == 0 ? m.items : nn;
    return each_port(range, m.index, [&](std::uint16_t i) {
        std::uint8_t* map = m.bitmap(i);
        // A port with an index but no map is skipped, not refused, so the rest of the range is
        // still stored.
        if (map == nullptr) return prog_ok;
        // All bits are written before the first is compared, so the check sees the finished map.
        // One mismatch is enough to make the result prog_differs and end the range in each_port.
        for (std::uint8_t k = lo; k <= hi; ++k) bit_set8(rec, static_cast<std::uint8_t>(k - 1), v, map);
        PROG_SET_RESULT result = prog_ok;
        for (std::uint8_t k = lo; k <= hi; ++k)
            if (bit_cmp8(static_cast<std::uint8_t>(k - 1), v, map) != 0) result = prog_differs;
        return result;
    });
}

// One digit, the reference, when every port of the range with a record has
// its whole map clear (reference 0) or set (reference 1).
PROG_SET_RESULT item_map_summary(T_TERM_REC* rec, const ITEM_MAP& m, bool single) {
    // Repeats the port checks of the SET, because item_map_get comes here before it has read any
    // port.
    const std::uint16_t first = m.reader(rec, line_pos(port_first_pos));
    const std::uint16_t last = single ? first : m.reader(rec, line_pos(port_last_pos));
    if (!port_named(first) || !port_named(last) || first > last) return prog_invalid;
    const std::uint16_t fi = m.index(first);
    // The first port supplies the reference and so must have a map; later ports without one are
    // simply passed over.
    if (fi == 0 || fi == port_none || m.bitmap(fi) == nullptr) return prog_invalid;
    // Bit 0 of byte 0 is item 1. If it is set, each compared byte must be 0xFF, otherwise each
    // must be 0x00. A single deviating bit anywhere in the range refuses the line, since one digit
    // could not describe it.
    const std::uint8_t ref = m.bitmap(fi)[0] & 1u;
    const std::uint8_t all = ref != 0 ? 0xFF : 0x00;
    for (std::uint32_t p = first; p <= last; ++p) {
        const std::uint16_t i = m.index(static_cast<std::uint16_t>(p));
        if (i == 0 || i == port_none) continue;
        const std::uint8_t* map = m.bitmap(i);
        if (map == nullptr) continue;
        for (std::uint8_t b = 0; b < m.summary_bytes; ++b)
            if (map[b] != all) return prog_invalid;
    }
    put_digit(rec, ref);
    return prog_ok;
}

// Tries the summary first and falls back to showing one item of one port. The summary does not
// look at min_port; the two maps that offer it leave min_port at 0.
PROG_SET_RESULT item_map_get(T_TERM_REC* rec, const ITEM_MAP& m) {
    const bool single = line_dash_at(rec, dash_item);
    if (m.summary_bytes != 0) {
        // With both limits 0 the reader accepts only "00"; for any other item it answers 255, and
        // control goes on to the ordinary single-item path.
        if (single && get_2digits(rec, item_single_pos, 0, 0) == 0) return item_map_summary(rec, m, true);
        if (!single && line_dash_at(rec, dash_item_range) && get_2digits(rec, item_range_pos, 0, 0) == 0)
            return item_map_summary(rec, m, false);
    }
    // A range without the summary form has no single bit to show.
    if (!single) return prog_invalid;
    // For maps without a summary, item 00 ends here, because the lowest item accepted is 1.
    const std::uint8_t nn = read_item(rec, m, item_single_pos, 1);
    if (nn == invalid8) return prog_invalid;
    const std::uint16_t p = m.reader(rec, line_pos(port_first_pos));
    if (!port_named(p) || p < m.min_port) return prog_invalid;
    const std::uint16_t i = m.index(p);
    if (i == 0 || i == port_none) return prog_invalid;
    const std::uint8_t* map = m.bitmap(i);
    if (map == nullptr) return prog_invalid;
    fld_put_bit8(rec, static_cast<std::uint8_t>(nn - 1), map);
    return prog_ok;
}

// Three bitmaps share a port_cfg record: 16 items in bytes 5..6, 48 items in bytes 7..12 and 96
// items in bytes 14..25. Raising an item count or moving an offset must keep them clear of each
// other.
std::uint8_t* cfg_map16(std::uint16_t i) {
    std::uint8_t* r = VQ_REC(port_cfg, i);
    return r != nullptr ? r + 5 : nullptr;
}
std::uint8_t* cfg_map48(std::uint16_t i) {
    std::uint8_t* r = VQ_REC(port_cfg, i);
    return r != nullptr ? r + 7 : nullptr;
}
std::uint8_t* cfg_map96(std::uint16_t i) {
    std::uint8_t* r = VQ_REC(port_cfg, i);
    return r != nullptr ? r + 14 : nullptr;
}
// The 96 items fill bytes 0..11, the start of the record, so no offset is added and the null of a
// missing record passes straight through.
std::uint8_t* h049_map96(std::uint16_t i) { return VQ_REC(port_h049, i); }
// sys_h072 holds the ports of groups 8 and 9: record = storage index - 449.
constexpr std::uint16_t h072_first = 449;
std::uint8_t* h072_map12(std::uint16_t i) {
    // The lower bound is tested first, so the subtraction cannot go negative before the cast.
    // Index 449 is record 0 and index 451 record 2; index 0, meaning no port, is refused here too.
    if (i < h072_first || static_cast<std::size_t>(i - h072_first) >= image_count::sys_h072) return nullptr;
    // Twelve items take byte 18 and the low four bits of byte 19.
    return sys_h072 + image_rec::sys_h072 * (i - h072_first) + 18;
}

constexpr std::uint8_t var_113 = 1;
constexpr std::uint8_t var_9535 = 2;
constexpr std::uint8_t var_363 = 3;
constexpr std::uint8_t var_items = 3;  // the one variant of slots 77 and 79

ITEM_MAP map_113() { return {fld_get_port_any, port_index_map, cfg_map16, 16, false, 0, 0}; }
// The two limits count different things: 425 is compared with the keyed port number in
// item_map_set and item_map_get, 449 in h072_map12 with the storage index.
ITEM_MAP map_9535() { return {fld_get_port_8x, port_index_map, h072_map12, 12, false, 425, 0}; }
ITEM_MAP map_642() { return {fld_get_port, port_index_norm, cfg_map48, 48, false, 0, 0}; }
ITEM_MAP map_366() { return {fld_get_port_ext, port_index_map, h049_map96, 96, false, 0, 12}; }
// The board is asked on every call, and item count and summary size must change together: 96 items
// are 12 bytes, 48 items are 6. With 12 bytes on the small board the summary would also compare
// bits that a SET of item 00 never writes there.
ITEM_MAP map_180() {
    const bool large = is_board_b() != 0;
    return {fld_get_port_any, port_index_map, cfg_map96, static_cast<std::uint8_t>(large ? 96 : 48), true, 0,
            static_cast<std::uint8_t>(large ? 12 : 6)};
}

// ---- 363: three two-digit values per item ----

constexpr std::uint8_t p113_items = 16;

// Leaves 0..96 and 99. The test for 255 also catches pairs the reader refused, so set_363 needs no
// separate check for them.
bool p113_value_ok(std::uint8_t v) { return v != invalid8 && v != 97 && v != 98; }

// A value that may be left out: 0 when its first position is blank; invalid
// when only its second is.
std::uint8_t read_optional_pair(const T_TERM_REC* rec, std::uint8_t p) {
    // The first position decides: " 5" counts as left out and gives 0, while "5 " is refused by
    // the next test.
    if (blank_at(rec, p)) return 0;
    if (blank_at(rec, static_cast<std::uint8_t>(p + 1))) return invalid8;
    return get_2digits(rec, p, 0, 99);
}

// Stores the same three values for one item, or for all 16, in each port of the range. The values
// stand three positions apart, so in the single form they are read at 12, 15 and 18.
PROG_SET_RESULT set_363(T_TERM_REC* rec) {
    const PORT_RANGE range = read_port_range(rec, fld_get_port_any, dash_item);
    const std::uint8_t nn = get_2digits(rec, item_pos(range), 0, p113_items);
    const std::uint8_t vp = value_pos_item(range);
    const std::uint8_t a = get_2digits(rec, vp, 0, 99);
    std::uint8_t b = 0;
    std::uint8_t c = 0;
    // A blank start of the second pair leaves both later values at 0, and the third pair is then
    // not read at all. A blank third pair alone gives c = 0.
    if (!blank_at(rec, static_cast<std::uint8_t>(vp + 3))) {
        b = read_optional_pair(rec, static_cast<std::uint8_t>(vp + 3));
        c = read_optional_pair(rec, static_cast<std::uint8_t>(vp + 6));
    }
    if (!port_range_ok(range) || nn == invalid8 || !p113_value_ok(a) || !p113_value_ok(b) || !p113_value_ok(c))
        return prog_invalid;
    const std::uint8_t lo = nn == 0 ? 1 : nn;
    const std::uint8_t hi = nn == 0 ? p113_items : nn;
    return each_port(range, port_index_map, [&](std::uint16_t i) {
        std::uint8_t* r = VQ_REC(port_p113, i);
        if (r == nullptr) return prog_ok;
        for (std::uint8_t k = lo; k <= hi; ++k) {
            // Items are 3-byte groups counted from 1, so item 5 is bytes 12..14 and sixteen items
            // fill bytes 0..47.
            std::uint8_t* t = r + 3 * (k - 1);
            t[0] = a;
            t[1] = b;
            t[2] = c;
        }
        // The read-back starts only after the last group is written, and one wrong byte ends the
        // range with prog_differs.
        for (std::uint8_t k = lo; k <= hi; ++k) {
            const std::uint8_t* t = r + 3 * (k - 1);
            if (t[0] != a || t[1] != b || t[2] != c) return prog_differs;
        }
        return prog_ok;
    });
}

PROG_SET_RESULT get_363(T_TERM_REC* rec) {
    if (!line_dash_at(rec, dash_item)) return prog_invalid;
    const std::uint8_t nn = get_2digits(rec, item_single_pos, 1, p113_items);
    const std::uint16_t i = get_port_index(rec, fld_get_port_any, port_index_map);
    const std::uint8_t* r = VQ_REC(port_p113, i);
    // Must come before the group address is formed: a refused item is 255 and would point 762
    // bytes into the array.
    if (nn == invalid8 || r == nullptr) return prog_invalid;
    const std::uint8_t* t = r + 3 * (nn - 1);
    // A value left out in the SET was stored as 0 and is shown as 0, so the output does not tell
    // the two apart.
    fld_put_num(rec, t[0], 2, 10);
    put_sep(rec);
    fld_put_num(rec, t[1], 2, 10);
    put_sep(rec);
    fld_put_num(rec, t[2], 2, 10);
    return prog_ok;
}

// ---- slot 74: two-digit values ----

constexpr std::uint8_t var_325 = 1;
constexpr std::uint8_t var_710 = 2;
constexpr std::uint8_t var_718 = 3;
constexpr std::uint8_t var_434 = 4;
constexpr std::uint8_t var_729 = 5;
constexpr std::uint8_t var_701 = 6;
constexpr std::uint8_t var_0035 = 7;
constexpr std::uint8_t var_445 = 8;

// Reader and inclusive value limits of one slot 74 programme. Rows are found by position, so their
// order must follow the var_ constants, and a new variant also needs its case in h074_byte.
struct H074_ROW {
    PORT_READER reader;
    std::uint8_t min;
    std::uint8_t max;
};

// Rows by variant 1..8.
const H074_ROW h074_rows[] = {
    {fld_get_port, 0, 48},       // 325
    {fld_get_port_ext, 1, 48},   // 710
    {fld_get_port_ext, 0, 48},   // 718
    {fld_get_port, 0, 48},       // 434
    {fld_get_port_ext, 0, 0},    // 729: "00" only
    {fld_get_port_std, 11, 56},  // 701
    {fld_get_port_std, 0, 36},   // 0035
    {fld_get_port_std, 1, 30},   // 445
};

const H074_ROW* h074_row(std::uint8_t variant) {
    // Variant 0 must be refused as well as values that are too large, since the row is taken at
    // variant - 1.
    if (variant < 1 || variant > std::size(h074_rows)) return nullptr;
    return &h074_rows[variant - 1];
}

// The byte of a variant's field in the record of storage index i.
std::uint8_t* h074_byte(std::uint8_t variant, std::uint16_t i) {
    // 729 has no case and yields null: it clears the extension number instead of a byte, so both
    // the SET and the GET branch off for it.
    std::uint8_t* r = nullptr;
    std::size_t at = 0;
    switch (variant) {
    case var_325: r = VQ_REC(port_cfg, i); at = 4; break;
    case var_710: r = VQ_REC(port_cfg, i); at = 2; break;
    case var_718: r = h068_b_rec(i); break;
    case var_434: r = VQ_REC(port_h068_c, i); break;
    case var_701: r = VQ_REC(port_m051, i); at = 8; break;
    case var_0035: r = VQ_REC(port_h068_e, i); at = 3; break;
    case var_445: r = VQ_REC(port_h049, i); at = 30; break;
    default: break;
    }
    return r != nullptr ? r + at : nullptr;
}

// The field's value as shown.
std::uint8_t h074_get(std::uint8_t variant, const std::uint8_t* b) {
    // 325 and 710 use the low six bits, enough for 48, and 445 the high five, enough for 30. The
    // remaining bits belong to other settings and must not be shown.
    switch (variant) {
    case var_325:
    case var_710: return *b & 0x3F;
    case var_445: return static_cast<std::uint8_t>(*b >> 3);
    default: return *b;
    }
}

// The inverse of h074_get, keeping the bits outside the field. For 445, v = 30 over a byte whose
// low bits are 5 gives 240 + 5 = 245, and 245 >> 3 reads back as 30.
void h074_set(std::uint8_t variant, std::uint8_t* b, std::uint8_t v) {
    switch (variant) {
    case var_325:
    case var_710: *b = static_cast<std::uint8_t>((*b & 0xC0) | (v & 0x3F)); break;
    case var_445: *b = static_cast<std::uint8_t>((*b & 0x07) | (v << 3)); break;
    default: *b = v; break;
    }
}

// 701: tens 1..5, units 1..7.
bool h701_ok(std::uint8_t v) { return v / 10 >= 1 && v / 10 <= 5 && v % 10 >= 1 && v % 10 <= 7; }

bool in_sys_h049(std::uint16_t v) {
    for (std::size_t n = 0; n < image_count::sys_h049; ++n)
        if (rd16(sys_h049 + 2 * n) == v) return true;
    return false;
}

// The u16 at byte 30 of the port_cfg record of port p.
std::uint16_t cfg_word30(std::uint16_t p) {
    // A missing record gives 0, the same answer as a port without a partner, so h0035_linked does
    // not refuse a port for that reason.
    const std::uint8_t* r = VQ_REC(port_cfg, p);
    return r != nullptr ? rd16(r + 30) : 0;
}

// 0035 refuses a port that stands in sys_h049 or whose word at port_cfg
// byte 30 is set.
bool h0035_linked(std::uint16_t p) { return in_sys_h049(p) || cfg_word30(p) != 0; }

// The port leaves every member list: the first 16 words of sys_m028
// records 0..48 and the 48 lists of 16 words of sys_h083_words from word 420.
constexpr std::size_t member_list_len = 16;
constexpr std::size_t m028_lists = 49;
constexpr std::size_t h083_lists_at = 420;
constexpr std::size_t h083_lists = 48;
// These keep clear_member inside the image: its 16 words must fit in one sys_m028 record, and the
// last list of sys_h083_words ends at word 420 + 48 * 16 = 1188.
static_assert(m028_lists <= image_count::sys_m028 && image_rec::sys_m028 >= 2 * member_list_len);
static_assert(h083_lists_at + h083_lists * member_list_len <= image_count::sys_h083_words);

// Sets to 0 every word of `lists` lists of 16 words, `stride` bytes apart,
// that equals v; false when one does not read back 0.
bool clear_member(std::uint8_t* first, std::size_t lists, std::size_t stride, std::uint16_t v) {
    // Goes on after a match, so a port listed several times is removed everywhere. The freed place
    // stays as a 0 in the list; later members do not move up. v must not be 0, which each_port
    // ensures by skipping index 0.
    for (std::size_t l = 0; l < lists; ++l)
        for (std::size_t w = 0; w < member_list_len; ++w) {
            std::uint8_t* at = first + l * stride + 2 * w;
            if (rd16(at) != v) continue;
            wr16(at, 0);
            if (rd16(at) != 0) return false;
        }
    return true;
}

bool leave_member_lists(std::uint16_t i) {
    // The strides differ: sys_m028 lists start one whole record apart, while the others follow
    // each other directly, 32 bytes apart. If the first group fails, the second is not touched.
    return clear_member(sys_m028, m028_lists, image_rec::sys_m028, i) &&
           clear_member(sys_h083_words + 2 * h083_lists_at, h083_lists, 2 * member_list_len, i);
}

// 729: the port's extension number is cleared and the number order told.
PROG_SET_RESULT clear_port_number(std::uint16_t i) {
    std::uint8_t* a = VQ_REC(port_ext_no, i);
    std::uint8_t* b = VQ_REC(port_ext_no_b, i);
    // The number is kept in two arrays; a port missing from either is skipped, so one copy is
    // never cleared alone.
    if (a == nullptr || b == nullptr) return prog_ok;
    a[0] = a[1] = 0;
    b[0] = b[1] = 0;
    // Runs after both copies are 0, so the services called from here on find the number already
    // gone.
    num_index_update_b(i);
    hook_nop_40();
    hook_nop_41();
    member_no_check(i);
    // The four bytes are read again after those calls, so a number put back by one of them would
    // also show as prog_differs.
    return (a[0] | a[1] | b[0] | b[1]) != 0 ? prog_differs : prog_ok;
}

PROG_SET_RESULT store_h074(std::uint8_t variant, std::uint16_t i, std::uint8_t v) {
    std::uint8_t* b = h074_byte(variant, i);
    if (b == nullptr) return prog_ok;
    // Only a real change of the 710 value takes the port out of its member lists; keying the
    // stored value again leaves them alone. This has to precede h074_set, after which the old
    // value is no longer there to compare.
    if (variant == var_710 && (*b & 0x3F) != v) {
        // Ends with the field still holding its old value, although some lists may already have
        // been cleared.
        if (!leave_member_lists(i)) return prog_differs;
        hook_nop_05(i, v);
    }
    h074_set(variant, b, v);
    // Compares through h074_get, so neighbouring bits in the same byte do not count as a
    // difference.
    return h074_get(variant, b) == v ? prog_ok : prog_differs;
}

PROG_SET_RESULT set_0035(const PORT_RANGE& range, std::uint8_t v) {
    if (h0035_linked(range.first) || h0035_linked(range.last)) return prog_invalid;
    // This walk steps through storage indexes and not port numbers as each_port does, so both ends
    // must have an index. Index 0 or port_none would otherwise become a loop limit.
    const std::uint16_t fi = port_index_map(range.first);
    const std::uint16_t li = port_index_map(range.last);
    if (!port_named(fi) || !port_named(li)) return prog_invalid;
    // Every record between the two, gaps included.
    for (std::uint32_t i = fi; i <= li; ++i)
        if (store_h074(var_0035, static_cast<std::uint16_t>(i), v) != prog_ok) return prog_differs;
    return prog_ok;
}

// ---- slot 76 ----

constexpr std::uint8_t var_0657 = 1;
constexpr std::uint8_t var_b0_50_5 = 2;
// Has no row in h076_rows, so the GET refuses it through the null lookup.
constexpr std::uint8_t var_refused = 3;
constexpr std::uint8_t var_719 = 7;
constexpr std::uint8_t var_9235 = 8;
constexpr std::uint8_t var_801 = 9;
constexpr std::uint8_t var_111 = 10;
constexpr std::uint8_t var_9144 = 11;
constexpr std::uint8_t var_262 = 12;

// Five bits because 719 goes up to 16, which is 10000 in binary; the top three bits of the byte
// are kept.
void set_lo5(std::uint32_t v, std::uint8_t* p) { *p = static_cast<std::uint8_t>((*p & 0xE0) | (v & 0x1F)); }
std::uint8_t get_lo5(const std::uint8_t* p) { return *p & 0x1F; }

// One slot 76 programme. set and get must cover the same bits, because the SET compares get's
// answer with the code it has just stored. The row carries its own variant, since the numbers have
// gaps, and so the rows may stand in any order.
struct H076_ROW {
    std::uint8_t variant;
    PORT_READER reader;
    PORT_INDEX index;
    std::uint8_t max;  // of the first value (one digit, two for 719)
    void (*set)(std::uint32_t, std::uint8_t*);
    std::uint8_t (*get)(const std::uint8_t*);
};

const H076_ROW h076_rows[] = {
    {var_0657, fld_get_port, port_index_norm, 3, bf_set_10, bf_get_10},
    {var_b0_50_5, fld_get_port, port_index_norm, 3, bf_set_10, bf_get_10},
    {var_719, fld_get_port_ext, port_index_map, 16, set_lo5, get_lo5},
    {var_9235, fld_get_port_ext, port_index_map, 2, bf_set_54, bf_get_54},
    {var_801, fld_get_port_std, port_index_norm, 5, bf_set_lo4, bf_get_lo4},
    {var_111, fld_get_port_ext, port_index_map, 2, bf_set_65, bf_get_65},
    {var_9144, fld_get_port_ext, port_index_map, 1, bf_set_210, bf_get_210},
    {var_262, fld_get_port_ext, port_index_map, 2, bf_set_54, bf_get_54},
};

const H076_ROW* h076_row(std::uint8_t variant) {
    for (const H076_ROW& row : h076_rows)
        if (row.variant == variant) return &row;
    return nullptr;
}

std::uint8_t* h076_byte(std::uint8_t variant, std::uint16_t i) {
    // Each variant in h076_rows needs a case here. Without one the result is null, which the SET
    // treats as a port without a record: it would answer prog_ok and store nothing.
    std::uint8_t* r = nullptr;
    std::size_t at = 0;
    switch (variant) {
    case var_0657: r = VQ_REC(port_b0_50, i); at = 6; break;
    case var_b0_50_5: r = VQ_REC(port_b0_50, i); at = 5; break;
    case var_719: r = VQ_REC(port_m051, i); at = 17; break;
    case var_9235: r = VQ_REC(port_m051, i); at = 6; break;
    case var_801: r = VQ_REC(port_cfg, i); at = 41; break;
    case var_111: r = VQ_REC(port_cfg, i); at = 1; break;
    case var_9144: r = VQ_REC(port_m051, i); at = 15; break;
    case var_262: r = VQ_REC(port_h068_c, i); at = 1; break;
    default: break;
    }
    return r != nullptr ? r + at : nullptr;
}

// The code the field holds for the line's values; 255 when a value is
// invalid. 801: v, plus 8 for s = 2; 9144: a, b, c as bits 2, 1, 0.
std::uint8_t h076_code(const T_TERM_REC* rec, const H076_ROW& row, std::uint8_t vp) {
    // One-digit values are separated by one character, so in the single form, with vp = 9, they
    // stand at 9, 11 and 13.
    const auto next = [vp](std::uint8_t n) { return static_cast<std::uint8_t>(vp + 2 * n); };
    // A refused pair comes back as 255, which is already this function's answer for invalid.
    if (row.variant == var_719) return get_2digits(rec, vp, 0, row.max);
    const std::uint8_t v = get_digit(rec, vp, 0, row.max);
    if (v == invalid8) return invalid8;
    if (row.variant == var_801) {
        const std::uint8_t s = get_digit(rec, next(1), 1, 2);
        if (s == invalid8) return invalid8;
        // v is at most 5 and so leaves bit 3 free for s: v = 5 with s = 2 gives 13, and with s = 1
        // it stays 5.
        return static_cast<std::uint8_t>(v + (s == 2 ? 8 : 0));
    }
    if (row.variant == var_9144) {
        const std::uint8_t b = get_digit(rec, next(1), 0, 1);
        const std::uint8_t c = get_digit(rec, next(2), 0, 1);
        if (b == invalid8 || c == invalid8) return invalid8;
        return static_cast<std::uint8_t>(v * 4 + b * 2 + c);
    }
    return v;
}

// Undoes h076_code, so a GET shows the values as they were keyed: code 13 of 801 prints 5,2 and
// code 5 of 9144 prints 1,0,1.
void h076_put(T_TERM_REC* rec, std::uint8_t variant, std::uint8_t code) {
    switch (variant) {
    case var_719: fld_put_num(rec, code, 2, 10); break;
    case var_801:
        put_digit(rec, code & 7u);
        put_sep(rec);
        put_digit(rec, (code & 8u) != 0 ? 2 : 1);
        break;
    case var_9144:
        put_digit(rec, (code >> 2) & 1u);
        put_sep(rec);
        put_digit(rec, (code >> 1) & 1u);
        put_sep(rec);
        put_digit(rec, code & 1u);
        break;
    default: put_digit(rec, code); break;
    }
}

// 0657 admits only the ports of the pair table.
bool pair_port(std::uint16_t p) { return port_in_pair_table(port_index_norm(p)) != port_none; }

}  // namespace

// ---- slot 70, programme 140 ----

PROG_SET_RESULT port_field_set_h070(T_TERM_REC* rec, const T_PROG_REC&) {
    const PORT_RANGE range = read_port_range(rec, fld_get_port_any, dash_short);
    const std::uint8_t vp = value_pos_short(range);
    const std::uint8_t v = get_digit(rec, vp, 0, 6);
    const auto wp = static_cast<std::uint8_t>(vp + 2);
    // A left-out second value repeats the first, so both fields are always written. If v was
    // refused, w is 255 as well and the line fails below.
    const std::uint8_t w = blank_at(rec, wp) ? v : get_digit(rec, wp, 0, 6);
    if (!port_range_ok(range) || v == invalid8 || w == invalid8) return prog_invalid;
    return each_port(range, port_index_map, [&](std::uint16_t i) {
        std::uint8_t* r = VQ_REC(port_cfg, i);
        // A port without a record is passed over, as in the other range stores.
        if (r == nullptr) return prog_ok;
        bf_set_210(v, r + 34);
        bf_set_210(w, r + 35);
        // Only both fields differing ends the range.
        return bf_get_210(r + 34) != v && bf_get_210(r + 35) != w ? prog_differs : prog_ok;
    });
}

PROG_SET_RESULT port_field_get_h070(T_TERM_REC* rec, const T_PROG_REC&) {
    if (!line_dash_at(rec, dash_short)) return prog_invalid;
    // When the line names no port the index is 0, the record is null, and the next test refuses
    // the line.
    const std::uint8_t* r = VQ_REC(port_cfg, get_port_index(rec, fld_get_port_any, port_index_map));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bf_get_210(r + 34));
    put_sep(rec);
    put_digit(rec, bf_get_210(r + 35));
    return prog_ok;
}

// ---- slot 72, programmes 113, 9535, 363 ----

PROG_SET_RESULT port_field_set_h072(T_TERM_REC* rec, const T_PROG_REC& r) {
    // 113 and 9535 share the bitmap code and differ only in the map they pass; 363 stores three
    // bytes per item and has its own pair of functions.
    switch (r.variant) {
    case var_113: return item_map_set(rec, map_113());
    case var_9535: return item_map_set(rec, map_9535());
    case var_363: return set_363(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT port_field_get_h072(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_113: return item_map_get(rec, map_113());
    case var_9535: return item_map_get(rec, map_9535());
    case var_363: return get_363(rec);
    default: return prog_invalid;
    }
}

// ---- slot 74, eight programmes of two-digit values ----

PROG_SET_RESULT port_field_set_h074(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H074_ROW* row = h074_row(r.variant);
    if (row == nullptr) return prog_invalid;
    const PORT_RANGE range = read_port_range(rec, row->reader, dash_short);
    // The limits come from the variant's row, so 729 accepts nothing but "00" here.
    const std::uint8_t v = get_2digits(rec, value_pos_short(range), row->min, row->max);
    if (!port_range_ok(range) || v == invalid8) return prog_invalid;
    // The row's limits 11..56 still admit 18 or 20, whose units lie outside 1..7.
    if (r.variant == var_701 && !h701_ok(v)) return prog_invalid;
    // Looks at the whole range before the first store, so a single port whose byte is 1 refuses
    // the line with nothing changed.
    if (r.variant == var_434)
        for (std::uint32_t p = range.first; p <= range.last; ++p)
            if (get_port_byte(static_cast<std::uint16_t>(p)) == 1) return prog_invalid;
    if (r.variant == var_0035) return set_0035(range, v);
    // v can only be 0 at this point, so it is not handed on.
    if (r.variant == var_729) return each_port(range, port_index_map, clear_port_number);
    return each_port(range, port_index_map, [&](std::uint16_t i) { return store_h074(r.variant, i, v); });
}

PROG_SET_RESULT port_field_get_h074(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H074_ROW* row = h074_row(r.variant);
    // 729 is refused because it has no stored value of its own to show.
    if (row == nullptr || r.variant == var_729 || !line_dash_at(rec, dash_short)) return prog_invalid;
    const std::uint16_t i = get_port_index(rec, row->reader, port_index_map);
    if (r.variant == var_0035 && h0035_linked(i)) return prog_invalid;
    const std::uint8_t* b = h074_byte(r.variant, i);
    if (b == nullptr) return prog_invalid;
    fld_put_num(rec, h074_get(r.variant, b), 2, 10);
    return prog_ok;
}

// ---- slot 75, programme 642 ----

PROG_SET_RESULT port_field_set_h075(T_TERM_REC* rec, const T_PROG_REC&) { return item_map_set(rec, map_642()); }
// The map has no summary, so this shows one item, 1..48, of one port and refuses the range form.
PROG_SET_RESULT port_field_get_h075(T_TERM_REC* rec, const T_PROG_REC&) { return item_map_get(rec, map_642()); }

// ---- slot 76, seven programmes of one or more digits ----

PROG_SET_RESULT port_field_set_h076(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == var_refused) return prog_invalid;  // stores nothing, whatever the line
    const H076_ROW* row = h076_row(r.variant);
    if (row == nullptr) return prog_invalid;
    const PORT_RANGE range = read_port_range(rec, row->reader, dash_short);
    const std::uint8_t code = h076_code(rec, *row, value_pos_short(range));
    if (!port_range_ok(range) || code == invalid8) return prog_invalid;
    const bool pairs = r.variant == var_0657;
    // Only the two ends must be in the pair table; ports between them that are not listed are
    // skipped in the loop. Over indexes 1..10 just 1, 2, 9 and 10 are stored.
    if (pairs && (!pair_port(range.first) || !pair_port(range.last))) return prog_invalid;
    bool stored = false;
    const PROG_SET_RESULT result = each_port(range, row->index, [&](std::uint16_t i) {
        if (pairs && port_in_pair_table(i) == port_none) return prog_ok;
        std::uint8_t* b = h076_byte(r.variant, i);
        if (b == nullptr) return prog_ok;
        row->set(code, b);
        // Set before the read-back, but the result is tested as well, so a failed store does not
        // lead to term_init_ports.
        stored = true;
        return row->get(b) == code ? prog_ok : prog_differs;
    });
    // Runs once, after the last port, so that it works on the finished set of values. It is left
    // out when no port of the range was stored.
    if (pairs && stored && result == prog_ok) term_init_ports();
    return result;
}

PROG_SET_RESULT port_field_get_h076(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H076_ROW* row = h076_row(r.variant);
    if (row == nullptr || !line_dash_at(rec, dash_short)) return prog_invalid;
    const std::uint16_t i = get_port_index(rec, row->reader, row->index);
    // Index 0 is not in the pair table either, so for 0657 a line naming no port is refused here.
    if (r.variant == var_0657 && port_in_pair_table(i) == port_none) return prog_invalid;
    const std::uint8_t* b = h076_byte(r.variant, i);
    if (b == nullptr) return prog_invalid;
    h076_put(rec, r.variant, row->get(b));
    return prog_ok;
}

// ---- slot 77, programme 366; slot 79, programme 180 ----

PROG_SET_RESULT port_field_set_h077(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Other variants are refused before the line is read.
    return r.variant == var_items ? item_map_set(rec, map_366()) : prog_invalid;
}
PROG_SET_RESULT port_field_get_h077(T_TERM_REC* rec, const T_PROG_REC& r) {
    return r.variant == var_items ? item_map_get(rec, map_366()) : prog_invalid;
}
PROG_SET_RESULT port_field_set_h079(T_TERM_REC* rec, const T_PROG_REC& r) {
    return r.variant == var_items ? item_map_set(rec, map_180()) : prog_invalid;
}
PROG_SET_RESULT port_field_get_h079(T_TERM_REC* rec, const T_PROG_REC& r) {
    return r.variant == var_items ? item_map_get(rec, map_180()) : prog_invalid;
}

#undef VQ_REC

// The wrappers from here on supply the record of the current programme, from which the port_field_
// functions take the variant. It must therefore belong to the programme whose line is in rec.
// Slots 70 and 75 have one programme each and ignore it.
PROG_SET_RESULT prog_set_h070(T_TERM_REC* rec) { return port_field_set_h070(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h070(T_TERM_REC* rec) { return port_field_get_h070(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h072(T_TERM_REC* rec) { return port_field_set_h072(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h072(T_TERM_REC* rec) { return port_field_get_h072(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h074(T_TERM_REC* rec) { return port_field_set_h074(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h074(T_TERM_REC* rec) { return port_field_get_h074(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h075(T_TERM_REC* rec) { return port_field_set_h075(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h075(T_TERM_REC* rec) { return port_field_get_h075(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h076(T_TERM_REC* rec) { return port_field_set_h076(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h076(T_TERM_REC* rec) { return port_field_get_h076(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h077(T_TERM_REC* rec) { return port_field_set_h077(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h077(T_TERM_REC* rec) { return port_field_get_h077(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h079(T_TERM_REC* rec) { return port_field_set_h079(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h079(T_TERM_REC* rec) { return port_field_get_h079(rec, prog_cur_rec()); }
