/*
 * Turns a typed key-assignment line into a pending request in the task's channel row, and prints
 * back the function a key now carries. The record's variant picks the programme. Each SET reads
 * the fields, refuses bad ones (codes through key_code_invalid), gathers the ports to change in a
 * bitmap and calls post_assignment as its last step, so a refused line leaves an earlier pending
 * request as it was. The GETs accept the single form only and share put_key_entry for the output.
 */
#include "engine/handlers/key_assign.h"

#include <array>
#include <cstring>

#include "engine/fields.h"
#include "engine/handlers/port_range.h"
#include "engine/labels_keys.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/sysquery.h"
#include "image/image.h"

namespace {

// ---- line positions (without prog_digit_shift) ----
// 0030: port, last port, key (2 digits), '-', code; 9601 the same with a
// three-digit key. The '-' after the key tells the single form.
constexpr std::uint8_t dash_0030 = 11;
constexpr std::uint8_t dash_9601 = 12;
constexpr std::uint8_t key_single_pos = 9;
constexpr std::uint8_t key_range_pos = 12;

constexpr std::uint16_t code_max = 999;
// The function a key may carry on its first 30 keys only.
constexpr std::uint16_t code_upper_keys_only = 932;
constexpr std::uint8_t first_upper_key = 31;

constexpr std::uint8_t var_0030 = 0;
constexpr std::uint8_t var_9601 = 1;

constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;

// Byte 32 of a port's port_cfg record: bits 3..2 the key-module kind.
constexpr std::size_t cfg_kind_byte = 32;

static_assert(image_size::keyset_buttons == 448 * keyset_rec);
static_assert(image_rec::keyset_buttons_b == console_rec &&
              image_count::keyset_buttons_b == console_last - console_first + 1);
static_assert(key_entry_len * (console_keys + 1) <= console_rec);
static_assert(chan_port_bitmap + chan_port_bitmap_len <= chan_row_bytes);
// 80 bytes of 8 bits give one bit for each storage index 1 to 640.
static_assert(chan_port_bitmap_len * 8 == port_rec_count);

struct CodeRange {
    std::uint16_t first;
    std::uint16_t last;
};
// Codes that every model accepts on a key.
constexpr CodeRange codes_every_model[] = {
    {400, 448}, {451, 498}, {501, 548}, {551, 648}, {701, 707}, {710, 714}, {730, 735}, {741, 762},
    {769, 769}, {771, 790}, {801, 815}, {820, 825}, {831, 846}, {850, 858}, {872, 888}, {901, 916},
    {919, 919}, {920, 923}, {927, 927}, {932, 952}, {960, 969}, {972, 975}, {981, 985}, {990, 999},
};
// Codes that the small model refuses whatever the table above says.
constexpr CodeRange codes_small_refused[] = {{745, 760}, {775, 790}};

template <std::size_t N>
bool in_ranges(const CodeRange (&ranges)[N], std::uint16_t code) {
    for (const CodeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

// Kinds of a key that carries a function: the hundreds digit in the high
// nibble, 12 in the low one (hundreds 2 and 3 have no such kind).
constexpr std::uint8_t kinds_with_hundreds[] = {12, 76, 92, 108, 124, 140, 156};
// Kind of the functions 920..923, whose code holds 1..4.
constexpr std::uint8_t kind_920 = 28;
constexpr std::uint16_t kind_920_base = 2335;  // 0x91F: code 1 reads as 0x920

using PortMap = std::array<std::uint8_t, chan_port_bitmap_len>;

// Storage indexes start at 1: index 1 is bit 0 of byte 0, index 10 is bit 1 of byte 1, index 640
// is bit 7 of byte 79. Index 0 would wrap to a huge unsigned number and write outside the array,
// so set_0030 drops it before calling.
void map_set(PortMap& map, std::uint16_t storage) {
    const unsigned bit = storage - 1u;
    map[bit / 8u] = static_cast<std::uint8_t>(map[bit / 8u] | (1u << (bit % 8u)));
}

// Bits 3..2 of byte 32 of the port's own port_cfg record.
std::uint8_t own_kind_bits(std::uint16_t storage) {
    return (port_cfg[image_rec::port_cfg * (storage - 1u) + cfg_kind_byte] >> 2) & 3u;
}

// The pending assignment. The bitmap replaces the one of any earlier
// request, so that its bits do not widen this one.
void post_assignment(std::uint16_t first, std::uint16_t last, std::uint8_t key, std::uint16_t code,
                     const PortMap& map) {
    sys_p0030[0] = first != last ? key_assign_range_bit : 0;
    std::uint8_t* row = chan_row();
    std::memcpy(row + chan_port_bitmap, map.data(), map.size());
    wr16(row + chan_assign_first, first);
    wr16(row + chan_assign_last, last);
    row[chan_assign_key] = key;
    wr16(row + chan_assign_code, code);
    wr16(row + chan_key_result, key_result_assign);
}

PROG_SET_RESULT set_0030(T_TERM_REC* rec) {
    const bool single = line_dash_at(rec, dash_0030);
    std::uint16_t first = fld_get_port_std(rec, line_pos(port_first_pos));
    std::uint16_t last = first;
    if (!single) {
        last = fld_get_port_std(rec, line_pos(port_last_pos));
        // A bad last port is handed on to first, so that one port_named test below covers both
        // ends.
        if (last == port_none) first = port_none;
    }
    const std::uint8_t kp = single ? key_single_pos : key_range_pos;
    const std::uint8_t key = fld_get_u8(rec, line_pos(kp), 2, 1, keyset_keys);
    // The code follows two key digits and a separator: position 12 in the single form, 15 in the
    // range form.
    const std::uint16_t code = fld_get_u16(rec, line_pos(static_cast<std::uint8_t>(kp + 3)), 3, 0, code_max);
    if (!port_named(first) || key == invalid8 || code == invalid16 || key_code_invalid(code)) return prog_invalid;
    if (key >= first_upper_key && code == code_upper_keys_only) return prog_invalid;

    const bool range = first != last;
    PortMap map{};
    bool any = false;
    bool prev_module = false;
    // A first port above the last gives no pass at all, so any stays false and the line is
    // refused.
    for (std::uint32_t i = first; i <= last; ++i) {
        const std::uint16_t s = port_index_norm(static_cast<std::uint16_t>(i));
        if (s == 0 || s > port_rec_count) continue;
        const std::uint8_t kind = port_kind_bits2(s);
        bool module = false;
        // Decides whether the port counts as a key module. Kind bits of 0 in its own record mean
        // no. Otherwise kind 1 or 3 means yes, and kind 0 or 2 repeats the answer of the port
        // before it, so the ports must be walked in ascending order. A single port of kind 0 or 2
        // is no module, because prev_module starts false.
        if (own_kind_bits(s) == 0) module = false;
        else if (kind == 1 || kind == 3) module = true;
        else module = prev_module;
        prev_module = module;
        // In a range, a port that cannot take the key is left out of the bitmap and the others go
        // on; a single port is refused instead. A single module port of kind 3 passes without a
        // usage test.
        if (module) {
            if (range) continue;
            if (kind == 1 && (key_pos_usage(s, key, 1) != 0 || code == code_upper_keys_only)) return prog_invalid;
        } else if (key_pos_usage(s, key, 0) != 0) {
            if (range) continue;
            return prog_invalid;
        }
        map_set(map, s);
        any = true;
    }
    // A range in which no port qualified is refused rather than posted with an empty bitmap.
    if (!any) return prog_invalid;
    post_assignment(first, last, key, code, map);
    return prog_ok;
}


PROG_SET_RESULT set_9601(T_TERM_REC* rec) {
    const bool single = line_dash_at(rec, dash_9601);
    const std::uint16_t first = fld_get_port(rec, line_pos(port_first_pos));
    const std::uint16_t last = single ? first : fld_get_port(rec, line_pos(port_last_pos));
    const std::uint8_t kp = single ? key_single_pos : key_range_pos;
    // Three digits may exceed 255: read in 16 bits.
    const std::uint16_t key = fld_get_u16(rec, line_pos(kp), 3, 1, console_keys);
    const std::uint16_t code = fld_get_u16(rec, line_pos(static_cast<std::uint8_t>(kp + 4)), 3, 0, code_max);
    if (!console_port(first) || !console_port(last)) return prog_invalid;
    if (key == invalid16 || code == invalid16 || key_code_invalid(code)) return prog_invalid;
    if (first > last) return prog_invalid;

    PortMap map{};
    for (std::uint16_t i = first; i <= last; ++i) map_set(map, port_index_norm(i));
    // Console keys are numbered past the 36 ordinary ones; the highest, 130 + 36 = 166, still fits
    // the 8-bit field.
    post_assignment(first, last, static_cast<std::uint8_t>(key + console_key_offset), code, map);
    return prog_ok;
}

// The three characters of a key entry: the function's hundreds, tens and
// units as the nibbles of bits 11..8, 7..4 and 3..0.
void put_key_entry(T_TERM_REC* rec, const std::uint8_t* entry) {
    const std::uint8_t kind = entry[0];
    const std::uint16_t code = rd16(entry + 2);
    std::uint16_t v = 0;
    // A matching kind supplies the hundreds: kind 76 is 0x4C, so 0x40 times 16 gives 0x400, and a
    // stored code of 0x12 makes 0x412, printed as 412. A kind in neither group leaves v at 0 and
    // prints 000.
    for (std::uint8_t k : kinds_with_hundreds)
        if (kind == k) v = static_cast<std::uint16_t>((kind & 0xF0u) * 16u | code);
    if (kind == kind_920) v = static_cast<std::uint16_t>(code + kind_920_base);
    for (unsigned shift : {8u, 4u, 0u}) prog_line_put(rec, static_cast<char>('0' + (v >> shift & 0x0Fu)));
}

PROG_SET_RESULT get_0030(T_TERM_REC* rec) {
    if (!line_dash_at(rec, dash_0030)) return prog_invalid;
    const std::uint16_t p = fld_get_port_std(rec, line_pos(port_first_pos));
    const std::uint8_t key = fld_get_u8(rec, line_pos(key_single_pos), 2, 1, keyset_keys);
    if (!port_named(p) || key == invalid8) return prog_invalid;
    const std::uint16_t s = port_index_norm(p);
    if (s == 0 || s > image_size::keyset_buttons / keyset_rec) return prog_invalid;
    put_key_entry(rec, keyset_buttons + keyset_rec * (s - 1u) + key_entry_len * (key - 1u));
    return prog_ok;
}

PROG_SET_RESULT get_9601(T_TERM_REC* rec) {
    if (!line_dash_at(rec, dash_9601)) return prog_invalid;
    const std::uint16_t p = fld_get_port(rec, line_pos(port_first_pos));
    if (!port_named(p)) return prog_invalid;
    const std::uint16_t s = port_index_norm(p);
    const std::uint16_t key = fld_get_u16(rec, line_pos(key_single_pos), 3, 1, console_keys);
    if (!console_port(s) || key == invalid16) return prog_invalid;
    put_key_entry(rec, keyset_buttons_b + console_rec * (s - console_first) + key_entry_len * key);
    return prog_ok;
}

}  // namespace

// Codes below a limit pass outright: 97 on board b, 9 for model class 0, 49 otherwise. From there
// on the code must be in codes_every_model. Code 60 thus passes on board b and is refused
// elsewhere, as no row covers it.
bool key_code_invalid(std::uint16_t code) {
    if (is_board_b() != 0) {
        if (code < 97) return false;
    } else if (get_model_class() == 0) {
        if (code < 9) return false;
        // Must come before the common table: 750 lies in its row 741 to 762 and would be accepted
        // there.
        if (in_ranges(codes_small_refused, code)) return true;
    } else if (code < 49) {
        return false;
    }
    return !in_ranges(codes_every_model, code);
}

PROG_SET_RESULT key_assign_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
        case var_0030: return set_0030(rec);
        case var_9601: return set_9601(rec);
        default: return prog_invalid;
    }
}

PROG_SET_RESULT key_assign_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
        case var_0030: return get_0030(rec);
        case var_9601: return get_9601(rec);
        default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h160(T_TERM_REC* rec) { return key_assign_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h160(T_TERM_REC* rec) { return key_assign_get(rec, prog_cur_rec()); }
