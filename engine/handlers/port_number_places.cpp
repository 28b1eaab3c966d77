#include "engine/handlers/port_number_places.h"

#include <cstring>

#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;

using line_helpers::at;
using line_helpers::char_at;

constexpr std::size_t flags_at = 8;  // slot 156
static_assert(image_rec::port_ext_no_b == 10 && image_count::port_ext_no_b >= 576);

std::uint8_t* port_rec(std::uint16_t storage) {
    return port_ext_no_b + image_rec::port_ext_no_b * (storage - 1u);
}

// Linear indexes that slots 156 and 158 refuse as first (or else last) port.
bool refused_linear(std::uint16_t linear) { return linear >= 101 && linear <= 108; }
// Storage indexes that the GETs refuse.
bool refused_storage(std::uint16_t storage) { return storage >= 25 && storage <= 32; }

// The ports of a SET line: the first at 4; in the range form the last at 8.
struct PORTS {
    std::uint16_t first = invalid16;
    std::uint16_t last = invalid16;
    bool valid() const { return first != invalid16 && last != invalid16 && first <= last; }
    // first, or in the range form last, is one of the refused linear indexes.
    bool refused(bool single) const { return refused_linear(first) || (!single && refused_linear(last)); }
};
PORTS read_ports(const T_TERM_REC* rec, bool single) {
    PORTS p;
    p.first = fld_get_port_c(rec, at(4));
    p.last = single ? p.first : fld_get_port_c(rec, at(8));
    return p;
}

// The storage index of the port of a GET line; 65535 when it names no port
// with a record or one that the GETs refuse.
std::uint16_t get_port(const T_TERM_REC* rec) {
    const std::uint16_t linear = fld_get_port_c(rec, at(4));
    if (linear == invalid16) return invalid16;
    const std::uint16_t s = port_index_map(linear);
    if (s == 0 || s == invalid16 || refused_storage(s)) return invalid16;
    return s;
}

// Runs store(record) for every port of the range that has a storage index,
// in ascending order; stops with 2 at the first that does not read back.
template <typename Store>
PROG_SET_RESULT each_port(const PORTS& p, Store store) {
    for (std::uint32_t n = p.first; n <= p.last; ++n) {
        const std::uint16_t s = port_index_map(static_cast<std::uint16_t>(n));
        if (s == 0 || s == invalid16) continue;
        if (!store(port_rec(s))) return prog_differs;
    }
    return prog_ok;
}

// Length of the number at pos: its digits (at most max) up to a blank; 0 for
// a blank; 255 when it runs longer or holds anything else.
std::uint8_t number_len(const T_TERM_REC* rec, unsigned pos, std::uint8_t max) {
    const std::uint8_t p = at(pos);
    const std::uint8_t n = count_digits(rec->prog_line + p, max);
    return prog_line_char(rec, p + n) == ' ' ? n : invalid8;
}
bool is_single_zero(const T_TERM_REC* rec, unsigned pos, std::uint8_t len) {
    return len == 1 && char_at(rec, pos) == '0';
}

// Bits 1-0 of sys_h004: 2 lifts the limit of 600 from three-digit numbers.
bool h004_open() { return (sys_h004[0] & 0x03) == 2; }

// ---- slot 157 ----

constexpr std::uint8_t place_count = 2;
constexpr std::uint8_t long_digits = 4;   // flag 0
constexpr std::uint8_t short_digits = 3;  // flag 1
constexpr std::uint8_t short_mark = 0xF0;  // flag 1: high nibble 15 of the first byte
constexpr std::uint16_t short_limit = 600;

// Byte 2k + 2 of a record: place k (1 or 2).
std::size_t place_at(std::uint8_t k) { return 2u * k + 2u; }

}  // namespace

// ---- slot 156: bits of byte 8 ----

PROG_SET_RESULT port_place_set_h156(T_TERM_REC* rec, const T_PROG_REC& r) {
    const bool single = char_at(rec, 8) == '-';
    const PORTS p = read_ports(rec, single);
    const std::uint8_t v = fld_get_u8(rec, at(single ? 9 : 12), 1, 0, 1);
    if (!p.valid() || p.refused(single) || v == invalid8) return prog_invalid;
    const std::uint8_t mask = r.extra2;
    return each_port(p, [&](std::uint8_t* e) {
        std::uint8_t& b = e[flags_at];
        b = static_cast<std::uint8_t>(v == 1 ? (b | mask) : (b & ~mask));
        return v == 1 ? (b & mask) == mask : (b & mask) == 0;
    });
}

PROG_SET_RESULT port_place_get_h156(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (char_at(rec, 8) != '-') return prog_invalid;
    const std::uint16_t s = get_port(rec);
    if (s == invalid16) return prog_invalid;
    prog_line_put(rec, (port_rec(s)[flags_at] & r.extra2) != 0 ? '1' : '0');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h156(T_TERM_REC* rec) { return port_place_set_h156(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h156(T_TERM_REC* rec) { return port_place_get_h156(rec, prog_cur_rec()); }

// ---- slot 157: a number in place 1 or 2 ----

PROG_SET_RESULT prog_set_h157(T_TERM_REC* rec) {
    const bool single = char_at(rec, 12) == '-';
    const unsigned place_pos = single ? 9 : 12;
    const unsigned number_pos = place_pos + 4;
    const PORTS p = read_ports(rec, single);
    const std::uint8_t k = fld_get_u8(rec, at(place_pos), 1, 0, place_count);
    const std::uint8_t flag = fld_get_u8(rec, at(place_pos + 2), 1, 0, 1);
    const std::uint8_t len = number_len(rec, number_pos, flag == 1 ? short_digits : long_digits);
    if (!p.valid() || k == invalid8 || flag == invalid8 || len == invalid8 || len == 0) return prog_invalid;
    const bool zero = is_single_zero(rec, number_pos, len);
    if (p.first == 0 && p.last == 0 && k == 0 && flag == 0 && zero) return prog_ok;  // nothing to store
    if (k == 0) return prog_invalid;

    std::uint8_t place[2] = {0, 0};
    if (flag == 0) {
        // The length must be the one that sys_p0080 gives for the first digit:
        // bits 1-0 of its entry hold the length - 1.
        const std::uint8_t d = key_to_digit(char_at(rec, number_pos));
        if (len != (sys_p0080[d - 1u] & 0x03u) + 1u) return prog_invalid;
        fld_get_dialnum(rec, long_digits, at(number_pos), place);
    } else if (!zero) {
        if (len != short_digits) return prog_invalid;
        if (!h004_open() && fld_get_u16(rec, at(number_pos), short_digits, 0, 999) >= short_limit)
            return prog_invalid;
        place[0] = static_cast<std::uint8_t>(short_mark | key_to_digit(char_at(rec, number_pos)));
        fld_get_dialnum(rec, 2, at(number_pos + 1), place + 1);
    }  // flag 1 with the single digit 0 clears the place

    return each_port(p, [&](std::uint8_t* e) {
        std::memcpy(e + place_at(k), place, sizeof place);
        return std::memcmp(e + place_at(k), place, sizeof place) == 0;
    });
}

PROG_SET_RESULT prog_get_h157(T_TERM_REC* rec) {
    const std::uint16_t s = get_port(rec);
    const std::uint8_t k = fld_get_u8(rec, at(9), 1, 1, place_count);
    const std::uint8_t flag = fld_get_u8(rec, at(11), 1, 0, 1);
    if (s == invalid16 || k == invalid8 || flag == invalid8 || char_at(rec, 12) != '-') return prog_invalid;
    const std::uint8_t* place = port_rec(s) + place_at(k);
    const bool is_short = (place[0] >> 4) == 15;
    if (flag == 0 && !is_short) {
        fld_put_dialnum(rec, long_digits, place);
    } else if (flag == 1 && is_short) {
        const std::uint8_t code = place[0] & 0x0F;
        prog_line_put(rec, code == 10 ? '0' : hex_digit_char(code));
        fld_put_dialnum(rec, 2, place + 1);
    }
    return prog_ok;
}

// ---- slot 158: checks ports, a place and a number; stores nothing ----

PROG_SET_RESULT prog_set_h158(T_TERM_REC* rec) {
    const bool single = char_at(rec, 10) == '-';
    const unsigned place_pos = single ? 9 : 12;
    const unsigned number_pos = place_pos + 2;
    const PORTS p = read_ports(rec, single);
    const std::uint8_t k = fld_get_u8(rec, at(place_pos), 1, 0, place_count);
    const std::uint8_t len = number_len(rec, number_pos, short_digits);
    if (!p.valid() || p.refused(single) || k == invalid8 || len == invalid8 || len == 0) return prog_invalid;
    if (is_single_zero(rec, number_pos, len)) return prog_ok;
    const std::uint16_t max = sys_h004[0] == 2 ? 989 : 999;
    const std::uint16_t v = fld_get_u16(rec, at(number_pos), len, 0, max);
    if (v == invalid16) return prog_invalid;
    if (!h004_open() && (len != short_digits || v >= short_limit)) return prog_invalid;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h158(T_TERM_REC* rec) {
    const std::uint16_t s = get_port(rec);
    const std::uint8_t k = fld_get_u8(rec, at(9), 1, 1, place_count);
    if (s == invalid16 || k == invalid8 || char_at(rec, 10) != '-') return prog_invalid;
    return prog_ok;
}
