#include "engine/handlers/one_touch_batch.h"

#include <cstring>

#include "engine/fields.h"
#include "engine/handlers/key_assign.h"
#include "engine/handlers/port_range.h"
#include "engine/key_entry.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/range_programmes.h"
#include "engine/store_services.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t invalid16 = 65535;

constexpr std::uint8_t var_728 = 0;
constexpr std::uint8_t var_9602 = 1;
constexpr std::uint8_t var_0013 = 2;

// n characters at line position p that are all digits, as a number min..max;
// 65535 otherwise.
std::uint16_t digits_at(const T_TERM_REC* rec, std::uint8_t p, std::uint8_t n, std::uint16_t min,
                        std::uint16_t max) {
    const std::uint8_t pos = line_pos(p);
    if (count_digits(rec->prog_line + pos, n) != n) return invalid16;
    return fld_get_u16(rec, pos, n, min, max);
}

// The extension of the line at p as a storage index: 0 for '000', 65535
// when the field names no port.
std::uint16_t read_extension(const T_TERM_REC* rec, std::uint8_t p) {
    const std::uint16_t linear = fld_get_port(rec, line_pos(p));
    return linear == port_none ? port_none : port_index_norm(linear);
}


// Posts the request. The bitmap is cleared first, so that the bits of an
// earlier request do not widen this one.
void post_request(std::uint16_t first, std::uint16_t last, std::uint8_t key, std::uint16_t extension) {
    std::uint8_t* row = chan_row();
    std::uint8_t* map = row + chan_port_bitmap;
    std::memset(map, 0, chan_port_bitmap_len);
    for (std::uint16_t i = first; i <= last; ++i) {
        const std::uint16_t s = port_index_norm(i);
        if (s == 0 || s > port_rec_count) continue;
        map[(s - 1u) / 8u] = static_cast<std::uint8_t>(map[(s - 1u) / 8u] | 1u << ((s - 1u) % 8u));
    }
    wr16(row + chan_assign_first, first);
    wr16(row + chan_assign_last, last);
    row[chan_assign_key] = key;
    wr16(row + chan_assign_code, extension);
    wr16(row + chan_key_result, key_result_one_touch);
}

// The extension of a key entry: the printed number of its code for kind 10,
// else '000'.
void put_key_extension(T_TERM_REC* rec, const std::uint8_t* entry) {
    fld_put_port(rec, entry[0] == key_kind_port ? rd16(entry + 2) : 0);
}

PROG_SET_RESULT set_728(T_TERM_REC* rec) {
    const PORT_RANGE ports = read_port_range(rec, fld_get_port_std, 11);
    const std::uint8_t key_pos = ports.single ? 9 : 12;
    const std::uint16_t key = digits_at(rec, key_pos, 2, 1, keyset_keys);
    const std::uint16_t ext = read_extension(rec, static_cast<std::uint8_t>(key_pos + 3));
    if (!port_range_ok(ports) || key == invalid16 || ext == port_none) return prog_invalid;
    post_request(ports.first, ports.last, static_cast<std::uint8_t>(key), ext);
    return prog_ok;
}

PROG_SET_RESULT set_9602(T_TERM_REC* rec) {
    const bool single = line_dash_at(rec, 12);
    const std::uint16_t first = fld_get_port(rec, line_pos(port_first_pos));
    const std::uint16_t last = single ? first : fld_get_port(rec, line_pos(port_last_pos));
    const std::uint8_t button_pos = single ? 9 : 12;
    const std::uint16_t button = digits_at(rec, button_pos, 3, 1, console_keys);
    const std::uint16_t ext = read_extension(rec, static_cast<std::uint8_t>(button_pos + 4));
    if (!console_port(first) || !console_port(last) || first > last) return prog_invalid;
    if (button == invalid16 || ext == port_none) return prog_invalid;
    post_request(first, last, static_cast<std::uint8_t>(button + console_key_offset), ext);
    return prog_ok;
}

PROG_SET_RESULT get_728(T_TERM_REC* rec) {
    if (!line_dash_at(rec, 11)) return prog_invalid;
    const std::uint16_t s = port_index_norm(fld_get_port_std(rec, line_pos(port_first_pos)));
    const std::uint16_t key = digits_at(rec, 9, 2, 1, keyset_keys);
    if (s == 0 || s > image_size::keyset_buttons / keyset_rec || key == invalid16) return prog_invalid;
    put_key_extension(rec, keyset_buttons + keyset_rec * (s - 1u) + key_entry_len * (key - 1u));
    return prog_ok;
}

PROG_SET_RESULT get_9602(T_TERM_REC* rec) {
    if (!line_dash_at(rec, 12)) return prog_invalid;
    const std::uint16_t p = fld_get_port(rec, line_pos(port_first_pos));
    const std::uint16_t button = digits_at(rec, 9, 3, 1, console_keys);
    if (!console_port(p) || button == invalid16) return prog_invalid;
    const std::uint16_t s = port_index_norm(p);
    put_key_extension(rec, keyset_buttons_b + console_rec * (s - console_first) + key_entry_len * button);
    return prog_ok;
}

// ---- slot 233 ----

constexpr std::uint8_t var_labels = 0;
constexpr std::uint8_t var_0011 = 1;
constexpr std::uint8_t var_0012 = 2;

// Value of a character of the data version: '0'..'9' 0..9, any other its
// code minus 55 ('A' is 10).
int version_char_value(std::uint8_t c) { return c >= '0' && c <= '9' ? c - '0' : c - 55; }

// The label reset: the first field 1..V, the second first + 1..V and equal
// to V, V the data version's first two characters as a number.
PROG_SET_RESULT label_reset(T_TERM_REC* rec) {
    const int v = 10 * version_char_value(data_version[0]) + version_char_value(data_version[1]);
    if (v < 2 || count_digits(rec->prog_line + line_pos(4), 2) != 2 ||
        count_digits(rec->prog_line + line_pos(7), 2) != 2)
        return prog_invalid;
    const int a = fld_get_u8(rec, line_pos(4), 2, 0, 99);
    const int b = fld_get_u8(rec, line_pos(7), 2, 0, 99);
    if (a < 1 || a > v || b <= a || b != v) return prog_invalid;
    if (a == 1) keylabel_set_defaults();
    return prog_ok;
}

}  // namespace

PROG_SET_RESULT one_touch_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_728: return set_728(rec);
    case var_9602: return set_9602(rec);
    case var_0013: return range_prog_c(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT one_touch_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_728: return get_728(rec);
    case var_9602: return get_9602(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT batch_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_labels: return label_reset(rec);
    // The key entry has checked these lines before the store; a direct call
    // is checked again, so that no range runs over unchecked fields.
    case var_0011:
        if (range_check_pair30(rec) != 0) return prog_invalid;
        range_prog_a(rec);
        return prog_ok;
    case var_0012:
        if (range_check_ports(rec) != 0) return prog_invalid;
        range_prog_b(rec);
        return prog_ok;
    default: return prog_ok;
    }
}

PROG_SET_RESULT prog_set_h228(T_TERM_REC* rec) { return one_touch_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h228(T_TERM_REC* rec) { return one_touch_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h233(T_TERM_REC* rec) { return batch_set(rec, prog_cur_rec()); }
