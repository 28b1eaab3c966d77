/*
 * Changes and shows bits kept per port, for one port or a range. A line gives ports as linear
 * numbers; a reader turns the digits into such a number, an index function turns that into a
 * storage index counted from 1, and the index picks a record in an array. Slot 68 takes array,
 * byte and reader from the variant and the bit mask from extra2, while slots 59 and 69 work on
 * fixed fields. The set functions check the line before writing and read each change back, so a
 * mismatch partway leaves the earlier ports changed. The get functions accept a single port only.
 */
#include "engine/handlers/port_bits.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/port_fields.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t port_records = 640;
constexpr std::uint16_t max_storage_index = 576;  // groups 8 and 9 end at 576

// The per-port flag bytes that follow the 48 group records of sys_m017.
constexpr std::size_t m017_port_flags_at = 48 * 2980;
// The option bytes of sys_opt_d from byte 18 (storage index 1) on.
constexpr std::size_t opt_d_ports_at = 18;

// The flags start at 48 * 2980 = 143040 and take one byte for each of 640 records, so the block
// must reach 143680 bytes.
static_assert(image_size::sys_m017 >= m017_port_flags_at + port_records);
// Storage index 576 is the last one covered here: 18 + 576 = 594 bytes. The opt_d target is
// therefore limited to 576 records, not 640.
static_assert(image_size::sys_opt_d >= opt_d_ports_at + max_storage_index);
static_assert(image_size::port_h068_b == 6u * port_records);
static_assert(image_size::port_h068_d == 5u * port_records);
// The record sizes are compared with the highest byte the variants use in each array, which is 42
// for port_cfg. A variant that uses a later byte needs a higher limit here.
static_assert(image_count::port_cfg >= max_storage_index && image_rec::port_cfg > 42);
static_assert(image_count::port_b0_50 >= max_storage_index && image_rec::port_b0_50 > 5);
static_assert(image_count::port_ext_no_b >= max_storage_index && image_rec::port_ext_no_b > 8);
static_assert(image_count::port_h049 >= max_storage_index && image_rec::port_h049 > 30);

// One record per storage index, byte `at` of records of `stride` bytes.
PORT_BIT_TARGET at(std::uint8_t* array, std::size_t at, std::uint16_t stride, std::uint16_t records,
                   PORT_BIT_READER reader) {
    // The byte offset goes into the base once, so a later step from record to record needs the
    // stride alone.
    return {array + at, stride, records, reader};
}
PORT_BIT_TARGET cfg(std::size_t b, PORT_BIT_READER rd) { return at(port_cfg, b, 44, port_records, rd); }
PORT_BIT_TARGET b0_50(std::size_t b, PORT_BIT_READER rd) { return at(port_b0_50, b, 8, port_records, rd); }
PORT_BIT_TARGET m051(std::size_t b, PORT_BIT_READER rd) { return at(port_m051, b, 18, port_records, rd); }
PORT_BIT_TARGET h068_b(std::size_t b) { return at(port_h068_b, b, 6, port_records, PORT_RD_STD); }
PORT_BIT_TARGET h068_c(std::size_t b, PORT_BIT_READER rd) { return at(port_h068_c, b, 6, port_records, rd); }
PORT_BIT_TARGET h068_e(std::size_t b, PORT_BIT_READER rd) { return at(port_h068_e, b, 5, port_records, rd); }
PORT_BIT_TARGET h068_g(std::size_t b, PORT_BIT_READER rd) {
    // The number of records comes from the image because this array is not taken to have one for
    // each of the 640 ports.
    return at(port_h068_g, b, 4, static_cast<std::uint16_t>(image_count::port_h068_g), rd);
}
PORT_BIT_TARGET h068_h(PORT_BIT_READER rd) { return at(sys_m017, m017_port_flags_at, 1, port_records, rd); }
PORT_BIT_TARGET opt_d(PORT_BIT_READER rd) { return at(sys_opt_d, opt_d_ports_at, 1, max_storage_index, rd); }

// The byte of a storage index; null for 0 and beyond the target's records.
std::uint8_t* target_byte(const PORT_BIT_TARGET& t, std::uint16_t storage) {
    // Storage indexes count from 1, so 0 has no record. The failure value 65535 lies above every
    // record count used here and is refused by the same comparison.
    if (t.base == nullptr || storage == 0 || storage > t.records) return nullptr;
    // For variant 4, byte 32 of the 44-byte port_cfg records, storage index 3 gives 32 + 2 * 44 =
    // byte 120 of the array.
    return t.base + static_cast<std::size_t>(storage - 1) * t.stride;
}

// A range line: first port at 4, then either '-' at 8 (one port) or the last
// port at 8; the value after the '-'.
struct PORT_RANGE {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint8_t value = 255;
};

// The reader is a parameter because slot 68 picks it by variant, while slots 59 and 69 pass
// fld_get_port. Nothing is judged here: failed reads stay in the result as 255 or port_none for
// range_valid to find.
template <typename Read>
PORT_RANGE read_port_range(const T_TERM_REC* rec, Read read, std::uint8_t max_value) {
    const std::uint8_t s = prog_digit_shift;
    // Position 8 decides the form of the line: a '-' there means one port with the value at 9, and
    // anything else starts the last port, with the value at 12.
    const bool single = prog_line_char(rec, 8u + s) == '-';
    PORT_RANGE range;
    range.value = fld_get_u8(rec, static_cast<std::uint8_t>((single ? 9 : 12) + s), 1, 0, max_value);
    range.first = read(rec, static_cast<std::uint8_t>(4 + s));
    // A single port becomes a range of one, so the loops of the callers need no separate case.
    range.last = single ? range.first : read(rec, static_cast<std::uint8_t>(8 + s));
    return range;
}

bool range_valid(const PORT_RANGE& r) {
    // Excluding port_none also keeps the callers' loops finite: with a last port of 65535 a 16-bit
    // counter would wrap to 0 and never pass it.
    return r.first != 0 && r.first != port_none && r.last != 0 && r.last != port_none && r.value != 255 &&
           r.first <= r.last;
}

// The single port of a GET line ('-' at 8); 65535 for a range.
std::uint16_t single_port(const T_TERM_REC* rec) {
    // A range gets the same answer as an unreadable port, so one test in the caller refuses both.
    if (prog_line_char(rec, 8u + prog_digit_shift) != '-') return port_none;
    return fld_get_port(rec, static_cast<std::uint8_t>(4 + prog_digit_shift));
}

// Variants whose GET reads the port with fld_get_port and admits 1..256 only.
constexpr std::uint8_t var_get_ext_only_a = 17;
constexpr std::uint8_t var_get_ext_only_b = 76;
constexpr std::uint16_t ext_port_max = 256;

// Bits 2-0 of byte 4 of port_b0_50 (slot 59).
std::uint8_t* b0_50_field(std::uint16_t storage) { return port_b0_50 + (storage - 1u) * image_rec::port_b0_50 + 4; }
// Bytes 34 and 35 of port_cfg (slot 69).
std::uint8_t* cfg_field(std::uint16_t storage) { return port_cfg + (storage - 1u) * image_rec::port_cfg + 34; }

}  // namespace

// Several variants name the same byte and differ in the reader: 1, 17 and 21 all use byte 0 of
// port_cfg. Which bits of the byte belong to a programme is not decided here but by extra2 of its
// record. An unlisted variant yields a null base, which callers must test.
PORT_BIT_TARGET port_bit_target(std::uint8_t variant) {
    switch (variant) {
    case 1: return cfg(0, PORT_RD_STD);
    case 2: return cfg(1, PORT_RD_PORT);
    case 3: return cfg(2, PORT_RD_EXT);
    case 4: return cfg(32, PORT_RD_STD);
    case 5: return cfg(33, PORT_RD_EXT);
    case 6: return b0_50(2, PORT_RD_PORT);
    case 7: return b0_50(5, PORT_RD_EXT);
    case 8: return at(port_ext_no_b, 8, 10, port_records, PORT_RD_EXT);
    case 9: return cfg(3, PORT_RD_STD);
    case 10: return cfg(32, PORT_RD_EXT);
    case 11: return cfg(33, PORT_RD_EXT);
    case 12: return cfg(1, PORT_RD_EXT);
    case 14: return cfg(1, PORT_RD_STD);
    case 15: return cfg(3, PORT_RD_STD);
    case 16: return cfg(1, PORT_RD_EXT);
    case 17: return cfg(0, PORT_RD_E);
    case 18: return h068_b(2);
    case 20: return b0_50(2, PORT_RD_ANY);
    case 21: return cfg(0, PORT_RD_ANY);
    case 22: return b0_50(2, PORT_RD_EXT);
    case 23: return cfg(32, PORT_RD_ANY);
    case 24: return cfg(33, PORT_RD_STD);
    case 25: return h068_b(1);
    case 26: return at(port_h049, 30, 32, port_records, PORT_RD_EXT);
    case 32: return cfg(2, PORT_RD_STD);
    case 34: return cfg(37, PORT_RD_STD);
    case 35: return cfg(38, PORT_RD_E);
    case 36: return cfg(38, PORT_RD_STD);
    case 38: return m051(0, PORT_RD_B);
    case 42: return m051(0, PORT_RD_STD);
    case 43: return m051(2, PORT_RD_STD);
    case 44: return cfg(40, PORT_RD_EXT);
    case 45: return cfg(40, PORT_RD_PORT);
    case 46: return cfg(40, PORT_RD_STD);
    case 47: return m051(0, PORT_RD_EXT);
    case 49: return cfg(41, PORT_RD_STD);
    case 55: return m051(7, PORT_RD_EXT);
    case 56: return at(port_h068, 0, 9, port_records, PORT_RD_STD);
    case 57: return h068_c(1, PORT_RD_EXT);
    case 58: return h068_c(1, PORT_RD_PORT);
    case 59: return at(keyset_h068, 2, 3, static_cast<std::uint16_t>(image_count::keyset_h068), PORT_RD_STD);
    case 61: return h068_c(2, PORT_RD_EXT);
    case 62: return h068_h(PORT_RD_PORT);
    case 63: return h068_c(1, PORT_RD_E);
    case 64: return opt_d(PORT_RD_STD);
    case 65: return opt_d(PORT_RD_EXT);
    case 66: return cfg(42, PORT_RD_EXT);
    case 68: return h068_g(0, PORT_RD_STD);
    case 69: return h068_g(3, PORT_RD_EXT);
    case 70: return h068_g(3, PORT_RD_STD);
    case 71: return at(port_h068_d, 4, 5, port_records, PORT_RD_STD);
    case 72: return cfg(42, PORT_RD_STD);
    case 73: return h068_e(0, PORT_RD_STD);
    case 74: return h068_e(0, PORT_RD_PORT);
    case 75: return h068_e(0, PORT_RD_B);
    case 76: return h068_e(2, PORT_RD_E);
    case 77: return opt_d(PORT_RD_PORT);
    case 78: return h068_h(PORT_RD_STD);
    case 79: return m051(0, PORT_RD_PORT);
    case 80: return h068_g(0, PORT_RD_E);
    case 81: return m051(2, PORT_RD_EXT);
    case 82: return m051(17, PORT_RD_EXT);
    default: return {};  // 0, 13, 19, 27..31, 33, 37, 39..41, 48, 50..54, 60, 67, above 82
    }
}

// The result is a linear port number, not yet a storage index. It has to pass through
// port_bit_store_index, called with the same reader, before it can address a record.
std::uint16_t port_bit_read(PORT_BIT_READER reader, const T_TERM_REC* rec, std::uint8_t pos) {
    switch (reader) {
    case PORT_RD_PORT: return fld_get_port(rec, pos);
    case PORT_RD_ANY: return fld_get_port_any(rec, pos);
    case PORT_RD_EXT: return fld_get_port_ext(rec, pos);
    case PORT_RD_STD: return fld_get_port_std(rec, pos);
    case PORT_RD_B: return fld_get_port_b(rec, pos);
    case PORT_RD_E: return fld_get_port_e(rec, pos);
    case PORT_RD_NONE: break;
    }
    return port_none;
}

// The index function belongs to the reader, so set and get must pass the target's reader here;
// otherwise they could address different records for one port.
std::uint16_t port_bit_store_index(PORT_BIT_READER reader, std::uint16_t linear) {
    if (reader == PORT_RD_ANY || reader == PORT_RD_EXT) return port_index_map(linear);
    return port_index_norm(linear);
}

// Sets the mask bits of extra2 for value 1 and clears them for 0, port by port. The line, the
// target and the end of the range are all checked before the first byte changes.
PROG_SET_RESULT port_bit_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PORT_BIT_TARGET t = port_bit_target(r.variant);
    const PORT_RANGE range = read_port_range(
        rec, [&](const T_TERM_REC* l, std::uint8_t pos) { return port_bit_read(t.reader, l, pos); }, 1);
    if (!range_valid(range) || t.base == nullptr) return prog_invalid;
    // The last port has the highest storage index of the range.
    if (target_byte(t, port_bit_store_index(t.reader, range.last)) == nullptr) return prog_invalid;

    const std::uint8_t mask = r.extra2;
    for (std::uint16_t linear = range.first; linear <= range.last; ++linear) {
        const std::uint16_t storage = port_bit_store_index(t.reader, linear);
        if (storage == 0 || storage == port_none) continue;  // no port of this configuration
        // The pointer is used without a null test. That rests on the order of the storage indexes:
        // none in the range may be higher than that of the last port, which was tested before the
        // loop.
        std::uint8_t* b = target_byte(t, storage);
        if (range.value == 1)
            *b = static_cast<std::uint8_t>(*b | mask);
        else
            *b = static_cast<std::uint8_t>(*b & ~mask);
        // The result is compared with the whole mask because it may have several bits. With mask
        // 6, setting must leave 6 and clearing must leave 0; a result of 2 counts as a difference
        // in either case.
        const std::uint8_t bits = *b & mask;
        if (range.value == 1 ? bits != mask : bits != 0) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT port_bit_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PORT_BIT_TARGET t = port_bit_target(r.variant);
    const std::uint8_t s = prog_digit_shift;
    // One answer digit cannot stand for a range, so a line without '-' at position 8 is refused.
    if (prog_line_char(rec, 8u + s) != '-') return prog_invalid;
    std::uint16_t storage = 0;
    // The set function reads these two variants with PORT_RD_E. Here port 256 is still accepted
    // and 257 refused, whatever the size of the target.
    if (r.variant == var_get_ext_only_a || r.variant == var_get_ext_only_b) {
        const std::uint16_t linear = fld_get_port(rec, static_cast<std::uint8_t>(4 + s));
        if (linear < 1 || linear > ext_port_max) return prog_invalid;
        storage = port_index_norm(linear);
    } else {
        storage = port_bit_store_index(t.reader, port_bit_read(t.reader, rec, static_cast<std::uint8_t>(4 + s)));
    }
    // A port without a storage index ends here, and target_byte below refuses index 0 and indexes
    // beyond the records.
    if (storage == port_none) return prog_invalid;
    const std::uint8_t* b = target_byte(t, storage);
    if (b == nullptr) return prog_invalid;
    // With a mask of several bits, one set bit is enough for '1'.
    prog_line_put(rec, (*b & r.extra2) != 0 ? '1' : '0');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h068(T_TERM_REC* rec) { return port_bit_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h068(T_TERM_REC* rec) { return port_bit_get(rec, prog_cur_rec()); }

// ---- slot 59: bits 2-0 of byte 4 of port_b0_50, 0..7 ----

PROG_SET_RESULT prog_set_h059(T_TERM_REC* rec) {
    const PORT_RANGE range = read_port_range(rec, fld_get_port, 7);
    if (!range_valid(range)) return prog_invalid;
    for (std::uint16_t linear = range.first; linear <= range.last; ++linear) {
        // The range holds linear numbers, and neighbours need not lie next to each other in
        // storage, so the index is worked out anew for each port.
        std::uint8_t* b = b0_50_field(port_index_norm(linear));
        // The value shares its byte with bits 7-3, so it goes in through the field codec and not
        // as a plain byte.
        bf_set_210(range.value, b);
        if (bf_get_210(b) != range.value) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h059(T_TERM_REC* rec) {
    const std::uint16_t linear = single_port(rec);
    if (linear == 0 || linear == port_none) return prog_invalid;
    // Three bits hold at most 7, so one digit is enough.
    prog_line_put(rec, hex_digit_char(bf_get_210(b0_50_field(port_index_norm(linear)))));
    return prog_ok;
}

// ---- slot 69: bits 7-5 of bytes 34 and 35 of port_cfg, 0..5 ----

PROG_SET_RESULT prog_set_h069(T_TERM_REC* rec) {
    // The field could hold up to 7, but 6 and 7 are refused at the read.
    const PORT_RANGE range = read_port_range(rec, fld_get_port, 5);
    if (!range_valid(range)) return prog_invalid;
    for (std::uint16_t linear = range.first; linear <= range.last; ++linear) {
        std::uint8_t* b = cfg_field(port_index_norm(linear));
        // Both bytes get the same value and both are read back. They must be kept equal, because
        // the get function shows byte 34 alone.
        bf_set_765(range.value, b);
        bf_set_765(range.value, b + 1);
        if (bf_get_765(b) != range.value || bf_get_765(b + 1) != range.value) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h069(T_TERM_REC* rec) {
    const std::uint16_t linear = single_port(rec);
    if (linear == 0 || linear == port_none) return prog_invalid;
    // Byte 34 speaks for the pair, since the set function writes the same value to byte 35.
    prog_line_put(rec, hex_digit_char(bf_get_765(cfg_field(port_index_norm(linear)))));
    return prog_ok;
}
