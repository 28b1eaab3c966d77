/*
 * Drives every programme of the slot from one table: a row says how to read the port, how to index
 * its record, where the field lies and which values it takes. Setting parses the line, checks both
 * end ports and the value, then visits each port of the range, writes the field and reads it back
 * for comparison. Getting follows the same row for a single port and prints the value. Both go
 * through the same index, offset and shape helpers, so a changed row alters storing and showing
 * together. The table is constant; the data lives in the image arrays.
 */
#include "engine/handlers/port_digits.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/port_range.h"
#include "engine/hooks.h"
#include "engine/key_entry.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "image/image.h"

namespace {

// Fills two neighbouring columns of a row, the array and its byte size, so that the bounds test in
// field_at uses the size belonging to that very array.
#define VQ_TARGET(array) array, image_size::array

// Byte `at` of the record of storage index i in a per-port array of
// `rec`-byte records (record i at i - 1).
#define VQ_PORT(array, at) VQ_TARGET(array), image_rec::array, 1, at
// The same for the arrays that the image declares as plain bytes.
#define VQ_PORT_R(array, rec, at) VQ_TARGET(array), rec, 1, at

// These columns follow from the line's layout: a single port has its '-' at 8, so the value starts
// at 9; with a last port at 8 to 10 everything moves three columns to 12.
constexpr std::uint8_t single_value_pos = 9;
// Bits, not bytes: the bitmap takes 80 bytes of the channel row, and mark_changed_port ignores
// indexes above this number.
constexpr std::uint16_t chan_port_bitmap_bits = 640;
constexpr std::uint8_t range_value_pos = 12;

// Every programme of the slot, by variant.
const PORT_DIGIT_ROW rows[] = {
    // variant, reader, index, min, max, digits, target, shape, mask, flags
    {1, fld_get_port_std, PORT_DIGIT_NORM, 0, 1, 1, VQ_PORT(port_m051, 2), PD_B76, 0, 0},         // 829
    {2, fld_get_port_e, PORT_DIGIT_NORM, 0, 3, 1, VQ_PORT(port_b0_50, 2), PD_B32, 0, 0},          // 257
    {3, fld_get_port_std, PORT_DIGIT_NORM, 0, 2, 1, VQ_PORT(port_cfg, 3), PD_B76, 0, 0},          // 303
    {4, fld_get_port_std, PORT_DIGIT_NORM, 0, 2, 1, VQ_PORT(port_b0_50, 7), PD_MASK, 0x01, PD_REFUSE2},  // 315
    {5, fld_get_port_ext, PORT_DIGIT_MAP, 0, 2, 1, VQ_PORT(port_cfg, 37), PD_B32, 0, 0},          // 387
    {6, fld_get_port_ext, PORT_DIGIT_MAP, 0, 3, 1, VQ_PORT(port_h049, 30), PD_B21, 0, 0},         // 183
    {7, fld_get_port_std, PORT_DIGIT_NORM, 0, 2, 1, VQ_PORT(port_m051, 0), PD_B76, 0, PD_SWAP12}, // 127
    {8, fld_get_port_std, PORT_DIGIT_NORM, 0, 7, 1, VQ_PORT(port_cfg, 38), PD_B210, 0, 0},        // 818
    {9, fld_get_port_ext, PORT_DIGIT_MAP, 0, 3, 1, VQ_PORT(port_m051, 2), PD_B54, 0, 0},          // 722
    {10, fld_get_port_e, PORT_DIGIT_NORM, 0, 8, 1, VQ_PORT(port_cfg, 39), PD_LO4, 0, PD_INIT_PORTS},   // 0658
    {11, fld_get_port_e, PORT_DIGIT_NORM, 0, 8, 1, VQ_PORT(port_cfg, 39), PD_HI4, 0, PD_INIT_PORTS},   // 0659
    {12, fld_get_port_ext, PORT_DIGIT_MAP, 0, 2, 1, VQ_PORT(port_cfg, 40), PD_B76, 0, 0},         // 421
    {14, fld_get_port_ext, PORT_DIGIT_MAP, 0, 3, 1, VQ_PORT(port_m051, 6), PD_B76, 0, 0},         // 9153
    {15, fld_get_port, PORT_DIGIT_UNIT, 1, 7, 1, VQ_PORT(unit_h149, 0), PD_LO4, 0, PD_INIT_PORTS},     // 0636
    {16, fld_get_port, PORT_DIGIT_UNIT, 1, 7, 1, VQ_PORT(unit_h149, 0), PD_HI4, 0, PD_INIT_PORTS},     // 0637
    {17, fld_get_port_e, PORT_DIGIT_NORM, 1, 8, 1, VQ_PORT(keyset_h068, 0), PD_LO4, 0, PD_INIT_PORTS}, // 0629
    {18, fld_get_port_e, PORT_DIGIT_NORM, 1, 8, 1, VQ_PORT(keyset_h068, 0), PD_HI4, 0, PD_INIT_PORTS}, // 0630
    {19, fld_get_port_e, PORT_DIGIT_NORM, 1, 8, 1, VQ_PORT(keyset_h068, 2), PD_LO4, 0, PD_INIT_PORTS}, // 0631
    {20, fld_get_port_e, PORT_DIGIT_NORM, 1, 8, 1, VQ_PORT(keyset_h068, 1), PD_LO4, 0, PD_INIT_PORTS}, // 0632
    {21, fld_get_port_e, PORT_DIGIT_NORM, 1, 8, 1, VQ_PORT(keyset_h068, 1), PD_HI4, 0, PD_INIT_PORTS}, // 0633
    // sys_h039_d: bytes 2i + 2 and 2i + 3 for storage index i
    {22, fld_get_port_f, PORT_DIGIT_NORM, 0, 10, 2, VQ_TARGET(sys_h039_d), 2, -1, 1, PD_LO4, 0, 0},   // 0642
    {23, fld_get_port_f, PORT_DIGIT_NORM, 0, 10, 2, VQ_TARGET(sys_h039_d), 2, -1, 1, PD_HI4, 0, 0},   // 0643
    {24, fld_get_port_std, PORT_DIGIT_NORM, 0, 2, 1, VQ_PORT_R(port_h068_b, port_h068_b_rec, 2), PD_B54, 0, 0},      // 129
    {25, fld_get_port_std, PORT_DIGIT_NORM, 0, 2, 1, VQ_PORT(port_m051, 15), PD_B54, 0, 0},       // 735
    {26, fld_get_port, PORT_DIGIT_NORM, 0, 3, 1, VQ_PORT_R(port_h068_b, port_h068_b_rec, 2), PD_B10, 0, PD_NOT_GRP7}, // 835
    {27, fld_get_port_f, PORT_DIGIT_NORM, 0, 63, 2, VQ_TARGET(sys_h039_d), 2, -1, 0, PD_U8, 0, 0},    // 9424
    {28, fld_get_port_std, PORT_DIGIT_NORM, 0, 8, 1, VQ_PORT(port_h068_g, 2), PD_LO4, 0, 0},      // 0660
    {29, fld_get_port_std, PORT_DIGIT_NORM, 0, 8, 1, VQ_PORT(port_h068_g, 2), PD_HI4, 0, 0},      // 0661
    {30, fld_get_port_std, PORT_DIGIT_NORM, 0, 2, 1, VQ_PORT(port_cfg, 42), PD_B76, 0, 0},        // 415
    {31, fld_get_port_e, PORT_DIGIT_NORM, 0, 2, 1, VQ_PORT(port_h068_g, 0), PD_B54, 0, 0},        // 885
    {32, fld_get_port_std, PORT_DIGIT_NORM, 0, 1, 1, VQ_PORT(port_b0_50, 7), PD_B76, 0, PD_MARK | PD_BIT0},  // 824
    {33, fld_get_port_std, PORT_DIGIT_NORM, 0, 3, 1, VQ_PORT(port_h068_g, 3), PD_B32, 0, 0},      // 887
    {34, fld_get_port_std, PORT_DIGIT_NORM, 1, 2, 1, VQ_PORT_R(port_h068_d, port_h068_d_rec, 3), PD_B10, 0, 0},      // 0091
    {35, fld_get_port_std, PORT_DIGIT_NORM, 1, 3, 1, VQ_PORT_R(port_h068_d, port_h068_d_rec, 3), PD_B54, 0, 0},      // 0092
    {36, fld_get_port_std, PORT_DIGIT_NORM, 0, 3, 1, VQ_PORT(port_h068, 0), PD_B32, 0, 0},        // 276
    {37, fld_get_port_std, PORT_DIGIT_NORM, 0, 2, 1, VQ_PORT(port_h068, 0), PD_B65, 0, 0},        // 319
    {38, fld_get_port_std, PORT_DIGIT_MAP, 0, 9, 1, VQ_PORT_R(port_h068_d, port_h068_d_rec, 4), PD_HI4, 0, 0},       // 281
    {39, fld_get_port_std, PORT_DIGIT_NORM, 0, 3, 1, VQ_PORT(port_h068_g, 3), PD_B65, 0, 0},      // 898
    {40, fld_get_port_f, PORT_DIGIT_NORM, 0, 1, 1, VQ_PORT(port_h068_e, 1), PD_MASK, 0, 0},       // 9425
    {41, fld_get_port_f, PORT_DIGIT_NORM, 0, 1, 1, VQ_PORT(port_h068_e, 1), PD_MASK, 0, 0},       // 9426
    {42, fld_get_port_f, PORT_DIGIT_NORM, 0, 3, 1, VQ_PORT(port_h068_e, 1), PD_B54, 0, 0},        // 9427
    {43, fld_get_port_std, PORT_DIGIT_NORM, 0, 1, 1, VQ_PORT(port_h068, 8), PD_B10, 0, 0},        // 865
    {44, fld_get_port_e, PORT_DIGIT_NORM, 0, 7, 1, VQ_PORT(port_h149, 0), PD_LO4, 0, 0},          // 0662
    {45, fld_get_port_e, PORT_DIGIT_NORM, 0, 7, 1, VQ_PORT(port_h149, 0), PD_HI4, 0, 0},          // 0663
    {46, fld_get_port_5x, PORT_DIGIT_MAP, 536, 1460, 4, VQ_PORT(port_h149_w, 0), PD_U16, 0, PD_DIV4},  // 9455
    {47, fld_get_port_std, PORT_DIGIT_NORM, 0, 1, 1, VQ_PORT(port_m051, 1), PD_B10, 0, 0},        // 9285
    {48, fld_get_port_std, PORT_DIGIT_NORM, 0, 1, 1, VQ_PORT(port_m051, 1), PD_B32, 0, 0},        // 9286
    {49, fld_get_port_std, PORT_DIGIT_NORM, 0, 9, 1, VQ_PORT(port_h068, 8), PD_HI4, 0, 0},        // 9294
    {50, fld_get_port_std, PORT_DIGIT_NORM, 0, 9, 1, VQ_PORT(port_h068_e, 0), PD_HI4, 0, 0},      // 9295
    {51, fld_get_port_std, PORT_DIGIT_NORM, 0, 9, 1, VQ_PORT(port_h068_e, 2), PD_HI4, 0, 0},      // 9296
    {52, fld_get_port, PORT_DIGIT_UNIT, 1, 7, 1, VQ_PORT(unit_h149_b, 0), PD_LO4, 0, PD_INIT_PORTS},   // 0664
    {53, fld_get_port, PORT_DIGIT_UNIT, 1, 7, 1, VQ_PORT(unit_h149_b, 0), PD_HI4, 0, PD_INIT_PORTS},   // 0665
    {54, fld_get_port, PORT_DIGIT_UNIT, 1, 7, 1, VQ_PORT(unit_h149_b, 1), PD_LO4, 0, PD_INIT_PORTS},   // 0666
    {55, fld_get_port, PORT_DIGIT_UNIT, 1, 7, 1, VQ_PORT(unit_h149_b, 1), PD_HI4, 0, PD_INIT_PORTS},   // 0667
    {56, fld_get_port_std, PORT_DIGIT_NORM, 0, 1, 1, VQ_PORT(port_h068_e, 0), PD_MASK, 0, 0},     // 9188
    // port_h149_l: byte i - 257 for the line ports 257..424
    {57, fld_get_port_5x, PORT_DIGIT_NORM, 0, 7, 1, VQ_TARGET(port_h149_l), 1, 257, 0, PD_B210, 0, 0},  // 0644
    {58, fld_get_port_5x, PORT_DIGIT_NORM, 0, 7, 1, VQ_TARGET(port_h149_l), 1, 257, 0, PD_B654, 0, 0},  // 0645
};

#undef VQ_PORT
#undef VQ_PORT_R
#undef VQ_TARGET

// The record handed to the terminal message hook after 824 marked ports.
constexpr std::uint8_t changed_ports_msg[8] = {};

// Ports of 835: not 369..424 (the parsed ports only on the large model) and
// not from 485 up.
bool grp7_excluded(std::uint16_t p, bool parsed) {
    // This limit holds on every model, for parsed ports and for ports met inside a range.
    if (p >= 485) return true;
    // The loop of port_digit_set passes parsed as false and so skips 369..424 on every model,
    // while a typed end port in that span is refused only when is_board_b() holds. On the other
    // model a range such as 360 to 430 is therefore accepted and its middle part left untouched.
    return (p >= 369 && p <= 424) && (!parsed || is_board_b());
}

// The first port of the unit that holds port p.
std::uint16_t unit_first_port(std::uint16_t p) { return static_cast<std::uint16_t>((p - 1u) / 4u * 4u + 1u); }

// Step-3 test of a parsed port; `last` admits any port of a unit (the range
// then covers the units from the first port's to the last port's).
bool parsed_port_ok(const PORT_DIGIT_ROW& row, std::uint16_t p, bool last) {
    if (!port_named(p)) return false;
    // The first port has to pass slot_no_check itself. The last one is rounded down first: for
    // port 7, (7 - 1) / 4 * 4 + 1 gives 5, so port 5 is the one tested and the range still reaches
    // that unit.
    if (row.index == PORT_DIGIT_UNIT) return slot_no_check(last ? unit_first_port(p) : p) != port_none;
    if ((row.flags & PD_NOT_GRP7) != 0 && grp7_excluded(p, true)) return false;
    return true;
}

// Storage index (or unit number) of linear port p; 0 or 65535 when it has none.
std::uint16_t index_of(const PORT_DIGIT_ROW& row, std::uint16_t p) {
    switch (row.index) {
    case PORT_DIGIT_NORM: return port_index_norm(p);
    case PORT_DIGIT_MAP: return port_index_map(p);
    // slot_no_check comes before slot_no_pack, so a port it rejects becomes port_none and the
    // range loop passes over it. A range of ports thus writes a unit through its accepted port and
    // not once for each of its four ports.
    case PORT_DIGIT_UNIT: return slot_no_check(p) == port_none ? port_none : slot_no_pack(p);
    }
    return port_none;
}

// The field's byte for index i; null outside the array.
std::uint8_t* field_at(const PORT_DIGIT_ROW& row, std::uint16_t i) {
    // Signed arithmetic is needed because base can exceed i or be negative. Variant 23 with i = 1
    // gives (1 + 1) * 2 + 1 = 5, and variant 57 with i = 257 gives 0, while i = 100 gives -157 and
    // is refused below.
    const long offset = (static_cast<long>(i) - row.base) * row.rec + row.at;
    const long width = row.shape == PD_U16 ? 2 : 1;
    // The sign test can't be folded into the size test: offset -1 with width 1 sums to 0, which
    // would pass as in range. Counting two bytes for PD_U16 keeps the second byte of a word inside
    // the array as well.
    if (offset < 0 || static_cast<std::size_t>(offset + width) > row.size) return nullptr;
    return row.array + offset;
}

// A mask in the row wins over the record's. Variants 40 and 41 have none and name the same byte,
// so extra2 of the dispatched record decides which of its bits they switch.
std::uint8_t mask_of(const PORT_DIGIT_ROW& row, const T_PROG_REC& r) { return row.mask != 0 ? row.mask : r.extra2; }

// The field as stored.
std::uint16_t field_get(const PORT_DIGIT_ROW& row, const std::uint8_t* p, std::uint8_t mask) {
    switch (row.shape) {
    case PD_B76: return bf_get_76(p);
    case PD_B65: return bf_get_65(p);
    case PD_B54: return bf_get_54(p);
    case PD_B32: return bf_get_32(p);
    case PD_B21: return bf_get_21(p);
    case PD_B10: return bf_get_10(p);
    case PD_B210: return bf_get_210(p);
    case PD_B654: return bf_get_654(p);
    case PD_HI4: return bf_get_hi4(p);
    case PD_LO4: return bf_get_lo4(p);
    case PD_U8: return bf_get_u8(p);
    case PD_U16: return bf_get_u16(p);
    // The bits stay in place and aren't reduced to 0 or 1, so a caller has to compare them with
    // field_form and not with the typed value.
    case PD_MASK: return static_cast<std::uint16_t>(*p & mask);
    }
    return 0;
}

// Counterpart of field_get and must name the same bits for each shape, since port_digit_set reads
// back through field_get what was written here. v is the value after swap12. A new shape needs a
// case in both switches; without one here nothing is written.
void field_set(const PORT_DIGIT_ROW& row, std::uint8_t* p, std::uint16_t v, std::uint8_t mask) {
    switch (row.shape) {
    case PD_B76: bf_set_76(v, p); break;
    case PD_B65: bf_set_65(v, p); break;
    case PD_B54: bf_set_54(v, p); break;
    case PD_B32: bf_set_32(v, p); break;
    case PD_B21: bf_set_21(v, p); break;
    case PD_B10: bf_set_10(v, p); break;
    case PD_B210: bf_set_210(v, p); break;
    case PD_B654: bf_set_654(v, p); break;
    case PD_HI4: bf_set_hi4(v, p); break;
    case PD_LO4: bf_set_lo4(v, p); break;
    case PD_U8: bf_set_u8(static_cast<std::uint8_t>(v), p); break;
    case PD_U16: bf_set_u16(v, p); break;
    case PD_MASK:
        *p = static_cast<std::uint8_t>(v != 0 ? (*p | mask) : (*p & ~mask));
        break;
    }
}

// What the field holds for value v: all mask bits or none for a mask, the
// value itself otherwise.
std::uint16_t field_form(const PORT_DIGIT_ROW& row, std::uint16_t v, std::uint8_t mask) {
    // With mask 0x04 the typed 1 becomes 0x04, which is what field_get returns after the store.
    // Comparing with the plain 1 would report a difference on a good write.
    if (row.shape == PD_MASK) return v != 0 ? mask : 0;
    return v;
}

// 1 <-> 2 for the programmes that keep them the other way round.
std::uint16_t swap12(const PORT_DIGIT_ROW& row, std::uint16_t v) {
    if ((row.flags & PD_SWAP12) == 0) return v;
    // The exchange is its own inverse, so the same function serves storing and showing: a typed 1
    // is held as 2 and shown as 1 again, and 0 stays 0.
    return v == 1 ? 2 : v == 2 ? 1 : v;
}

// The value as the GET shows it.
std::uint16_t shown_value(const PORT_DIGIT_ROW& row, const std::uint8_t* p, std::uint8_t mask) {
    const std::uint16_t held = field_get(row, p, mask);
    // One set bit of a mask with several bits is enough to show 1, although the read-back after a
    // store demands all of them.
    if (row.shape == PD_MASK) return held != 0 ? 1 : 0;
    // Only variant 32 carries this flag. Its field is two bits wide but takes 0 or 1, so a held 3
    // shows as 1 and a held 2 as 0.
    if ((row.flags & PD_BIT0) != 0) return held & 1u;
    return swap12(row, held);
}

// Reads the value field at pos; 65535 when invalid.
std::uint16_t read_value(const T_TERM_REC* rec, const PORT_DIGIT_ROW& row, std::uint8_t pos) {
    // Four-digit values go up to 1460 and need the 16-bit reader. With PD_DIV4 the remainder is
    // tested too: 536 passes as 4 * 134, 537 is refused.
    if (row.digits == 4) {
        const std::uint16_t v = fld_get_u16(rec, pos, 4, row.min, row.max);
        if (v == port_none || ((row.flags & PD_DIV4) != 0 && v % 4 != 0)) return port_none;
        return v;
    }
    const std::uint8_t v = fld_get_u8(rec, pos, row.digits, static_cast<std::uint8_t>(row.min),
                                      static_cast<std::uint8_t>(row.max));
    // The byte reader reports failure as 255, which is widened here so that callers test one
    // marker for all widths. No row with one or two digits allows more than 63, so 255 can't be a
    // real value.
    return v == 255 ? port_none : v;
}

// Sets bit i - 1 of the changed-port bitmap of the running task's channel row.
void mark_changed_port(std::uint16_t i) {
    // Index 0 would wrap in i - 1 and an index above 640 would write behind the bitmap, so both
    // are dropped silently.
    if (i == 0 || i > chan_port_bitmap_bits) return;
    std::uint8_t* bitmap = chan_row() + chan_port_bitmap;
    // Index 10 sets bit 1 of byte 1, as 9 / 8 = 1 and 9 % 8 = 1. Bits already set by earlier ports
    // stay set.
    bitmap[(i - 1u) / 8u] = static_cast<std::uint8_t>(bitmap[(i - 1u) / 8u] | (1u << ((i - 1u) % 8u)));
}

}  // namespace

// Linear search on the variant column, so the order of the rows doesn't matter and gaps are
// allowed. Variant 13 has no row, which makes both handlers refuse it.
const PORT_DIGIT_ROW* port_digit_row(std::uint8_t variant) {
    for (const PORT_DIGIT_ROW& row : rows)
        if (row.variant == variant) return &row;
    return nullptr;
}

// Refuses a bad line before the first write. After that it carries on through the whole range even
// when one port fails, so a result other than prog_ok doesn't mean that nothing was stored.
PROG_SET_RESULT port_digit_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PORT_DIGIT_ROW* row = port_digit_row(r.variant);
    if (row == nullptr) return prog_invalid;
    const PORT_RANGE range = read_port_range(rec, row->reader, port_last_pos);
    // The value's column depends on whether a last port was typed, so the range has to be read
    // first.
    const std::uint16_t value =
        read_value(rec, *row, line_pos(range.single ? single_value_pos : range_value_pos));
    if (!parsed_port_ok(*row, range.first, false) || !parsed_port_ok(*row, range.last, true) ||
        range.first > range.last || value == port_none)
        return prog_invalid;

    const std::uint8_t mask = mask_of(*row, r);
    // The expected field content is worked out once, with swap and mask applied. For variant 7 a
    // typed 1 gives 2 here, and this is what both comparisons in the loop use.
    const std::uint16_t stored = field_form(*row, swap12(*row, value), mask);
    PROG_SET_RESULT result = prog_ok;
    bool marked = false;
    // The counter is wider than a port number, so the loop would end even with a last port of
    // 65535, where a 16-bit counter would wrap to 0.
    for (std::uint32_t p = range.first; p <= range.last; ++p) {
        const auto port = static_cast<std::uint16_t>(p);
        if ((row->flags & PD_NOT_GRP7) != 0 && grp7_excluded(port, false)) continue;
        const std::uint16_t i = index_of(*row, port);
        // A port without a record is passed over and leaves the result as it was, so gaps in the
        // configuration don't spoil a range.
        if (i == 0 || i == port_none) continue;
        std::uint8_t* field = field_at(*row, i);
        if (field == nullptr) continue;
        // The value 2 passes read_value because the row's maximum is 2, and is turned down here
        // for each port that has a field, before anything is written to it.
        if ((row->flags & PD_REFUSE2) != 0 && value == 2) {
            result = prog_invalid;
            continue;
        }
        // Has to be read before the store, as it's the only way to tell a real change from a
        // rewrite of the same value.
        const std::uint16_t before = field_get(*row, field, mask);
        field_set(*row, field, swap12(*row, value), mask);
        // Compares what the field really holds now, which catches a value that the field couldn't
        // keep.
        const bool same = field_get(*row, field, mask) == stored;
        if (!same) result = prog_differs;
        if ((row->flags & PD_INIT_PORTS) != 0) term_init_ports();
        // Both sides are raw field contents: for variant 32 a change from 3 to 1 is marked
        // although the GET shows 1 before and after.
        if ((row->flags & PD_MARK) != 0 && same && before != stored) {
            mark_changed_port(i);
            marked = true;
        }
    }
    // Sent once for the whole line, after the last port, and held back if a port failed. The bits
    // marked by then stay in the bitmap.
    if (marked && result == prog_ok) term_send_msg_b(changed_ports_msg);
    return result;
}

PROG_SET_RESULT port_digit_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PORT_DIGIT_ROW* row = port_digit_row(r.variant);
    if (row == nullptr || !line_dash_at(rec, port_last_pos)) return prog_invalid;
    const std::uint16_t port = row->reader(rec, line_pos(port_first_pos));
    // The port is tested as a first port, so a unit has to be named by a port that slot_no_check
    // accepts without rounding.
    if (!parsed_port_ok(*row, port, false)) return prog_invalid;
    const std::uint16_t i = index_of(*row, port);
    // Unlike the range loop of the setter, a port without a record is refused here, as there is
    // nothing to show.
    if (i == 0 || i == port_none) return prog_invalid;
    const std::uint8_t* field = field_at(*row, i);
    if (field == nullptr) return prog_invalid;
    const std::uint16_t v = shown_value(*row, field, mask_of(*row, r));
    // A four-bit field can hold up to 15, more than its row allows to be typed. One hexadecimal
    // digit keeps such a value in the single column; wider values are printed in decimal.
    if (row->digits == 1)
        prog_line_put(rec, hex_digit_char(static_cast<std::uint8_t>(v)));
    else
        fld_put_num(rec, v, row->digits, 10);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h149(T_TERM_REC* rec) { return port_digit_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h149(T_TERM_REC* rec) { return port_digit_get(rec, prog_cur_rec()); }
