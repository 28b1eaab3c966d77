/*
 * Programs ringing values per port and copies one port's ringing block, key data and a port_m051
 * byte to a range of ports. The handlers read linear port indexes from the programming line;
 * storage_of turns each into a storage index counted from 1, and storage index s selects record s
 * - 1 of the flat image arrays. Slots 183 and 184 share ringing_set and ringing_get, and the
 * current programme record picks the layout and day or night. Slot 217 chooses its copy routines
 * by mode and marks the ports afterwards. Within a range, ports without usable storage are passed
 * over rather than refused.
 */
#include "engine/handlers/ringing_copy.h"

#include <cstring>

#include "engine/fields.h"
#include "engine/hooks.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/port_fields_checks.h"
#include "engine/ports_keys.h"
#include "engine/sysquery.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid8 = 255;

using line_helpers::at;

// Exactly two digits at pos (position without the shift) as a number; 255
// when either character is no digit.
std::uint8_t two_digits(const T_TERM_REC* rec, unsigned pos) { return line_helpers::read_digits_u8(rec, pos, 2, 0, 99); }

// A valid storage index of a linear port index, or 0.
std::uint16_t storage_of(std::uint16_t linear) {
    // Both "no port" answers of the map become 0, so callers test one value before they compute s
    // - 1.
    const std::uint16_t s = port_index_map(linear);
    return (s == 0 || s == port_none) ? 0 : s;
}

// ---- ringing blocks ----

constexpr std::size_t ringing_rec = 576;
constexpr std::uint16_t ringing_ports = 640;
static_assert(image_size::port_p310 == ringing_rec * ringing_ports);

constexpr std::uint8_t var_day = 1;
constexpr std::uint8_t var_night = 2;
constexpr std::uint8_t slot_lines = 183;
constexpr std::uint8_t slot_dil = 184;
constexpr std::uint8_t dil_numbers = 96;

// Where a slot keeps its addresses in the block.
struct RINGING_LAYOUT {
    std::size_t day;    // byte of address 1's day value
    std::size_t night;  // byte of address 1's first night value
};
constexpr RINGING_LAYOUT lines_layout{0, 96};
constexpr RINGING_LAYOUT dil_layout{288, 384};
// The four areas fill the block without gaps: 0 + 96 = 96, 96 + 2 * 96 = 288, 288 + 96 = 384 and
// 384 + 2 * 96 = 576. Changing one offset or count therefore moves the others.
static_assert(dil_layout.night + 2 * dil_numbers == ringing_rec);

// Storage 1 gives offset 0 and storage 640 gives 576 * 639 = 368064, the last block. Null stands
// for a storage index outside 1..640.
std::uint8_t* ringing_block(std::uint16_t storage) {
    if (storage == 0 || storage > ringing_ports) return nullptr;
    return port_p310 + ringing_rec * (storage - 1u);
}

// Addresses of a slot: the outside lines of the model, or the DIL-IN numbers.
std::uint8_t address_count(std::uint8_t slot) {
    // Sets how far address 0 reaches. DIL-IN numbers run to 96 on every model, while outside lines
    // stop at 48 unless is_board_b answers true.
    if (slot == slot_dil) return dil_numbers;
    return is_board_b() ? 96 : 48;
}

// The address field: 0 (all) or one address; 255 when invalid.
std::uint8_t read_address(const T_TERM_REC* rec, std::uint8_t slot, unsigned pos) {
    if (slot == slot_dil) return fld_get_u8(rec, at(pos), 2, 0, dil_numbers);
    return fld_get_line2(rec, at(pos), 0);
}

// The positions of one line form.
struct RINGING_FORM {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    unsigned address = 0;
    unsigned value1 = 0;
    unsigned value2 = 0;
};

// A '-' at position 11 marks the one-port form: port at 4, address at 9, values at 12 and 15. The
// range form has its last port at 8, which moves the later fields by three to 12, 15 and 18.
RINGING_FORM read_form(const T_TERM_REC* rec) {
    RINGING_FORM f;
    f.first = fld_get_port_ext(rec, at(4));
    if (prog_line_char(rec, at(11)) == '-') {
        f.last = f.first;
        f.address = 9;
        f.value1 = 12;
        f.value2 = 15;
    } else {
        f.last = fld_get_port_ext(rec, at(8));
        f.address = 12;
        f.value1 = 15;
        f.value2 = 18;
    }
    return f;
}

// Leaves layout unset when it answers false, so callers must test the result before using it.
bool layout_of(const T_PROG_REC& r, RINGING_LAYOUT& layout) {
    if (r.variant != var_day && r.variant != var_night) return false;
    if (r.slot == slot_lines) {
        layout = lines_layout;
        return true;
    }
    if (r.slot == slot_dil) {
        layout = dil_layout;
        return true;
    }
    return false;
}

}  // namespace

// The two digits are checked separately: 47 passes (4, then 7), while 48, 50 and 57 fail on the
// units and 61 on the tens. 0 and 99 lie outside that pattern and are let through first.
bool ringing_value_ok(std::uint8_t v) {
    if (v == 0 || v == 99) return true;
    const std::uint8_t tens = v / 10;
    const std::uint8_t units = v % 10;
    if (tens >= 1 && tens <= 4) return units >= 1 && units <= 7;
    return tens == 5 && units >= 1 && units <= 6;
}

PROG_SET_RESULT ringing_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    RINGING_LAYOUT layout;
    if (!layout_of(r, layout)) return prog_invalid;
    const RINGING_FORM f = read_form(rec);
    // In the one-port form last equals first, so the order test matters only for a range.
    if (f.first == 0 || f.first == port_none || f.last == 0 || f.last == port_none || f.last < f.first)
        return prog_invalid;
    const std::uint8_t address = read_address(rec, r.slot, f.address);
    if (address == invalid8) return prog_invalid;
    const std::uint8_t v1 = two_digits(rec, f.value1);
    if (v1 == invalid8 || !ringing_value_ok(v1)) return prog_invalid;
    // A blank second night value repeats the first: keying only 23 stores 23, 23. For the day
    // variant the second position isn't read at all.
    std::uint8_t v2 = v1;
    if (r.variant == var_night && prog_line_char(rec, at(f.value2)) != ' ') {
        v2 = two_digits(rec, f.value2);
        if (v2 == invalid8 || !ringing_value_ok(v2)) return prog_invalid;
    }
    // Address 0 is widened to 1..address_count; any other address becomes a range of one.
    const std::uint8_t a_first = address == 0 ? 1 : address;
    const std::uint8_t a_last = address == 0 ? address_count(r.slot) : address;

    PROG_SET_RESULT result = prog_ok;
    // The counter is wider than the 16-bit index, so p <= last can end even for the highest index.
    for (std::uint32_t p = f.first; p <= f.last; ++p) {
        std::uint8_t* block = ringing_block(storage_of(static_cast<std::uint16_t>(p)));
        // A port without a block is skipped and leaves the result as it is.
        if (block == nullptr) continue;
        for (unsigned a = a_first; a <= a_last; ++a) {
            if (r.variant == var_day) {
                // Day values take one byte per address: DIL-IN number 5 lies at 288 + 4 = 292.
                std::uint8_t* b = block + layout.day + (a - 1);
                *b = v1;
                if (*b != v1) result = prog_differs;
            } else {
                // Night values take two bytes per address: DIL-IN number 5 lies at 384 + 2 * 4 =
                // 392 and 393.
                std::uint8_t* b = block + layout.night + 2 * (a - 1);
                b[0] = v1;
                b[1] = v2;
                if (b[0] != v1 || b[1] != v2) result = prog_differs;
            }
        }
        // A failed read-back stops the range after the current port; the ports already written
        // keep their new values.
        if (result != prog_ok) break;
    }
    return result;
}

PROG_SET_RESULT ringing_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    RINGING_LAYOUT layout;
    if (!layout_of(r, layout)) return prog_invalid;
    // Only the one-port form can be shown, which is why the address position below is fixed at 9.
    if (prog_line_char(rec, at(11)) != '-') return prog_invalid;
    // A port without a storage index becomes 0 and then a null block, which is refused together
    // with a bad address.
    const std::uint8_t* block = ringing_block(storage_of(fld_get_port_ext(rec, at(4))));
    const std::uint8_t address = read_address(rec, r.slot, 9);
    if (block == nullptr || address == invalid8) return prog_invalid;

    const std::uint8_t shown = address == 0 ? 1 : address;
    const bool day = r.variant == var_day;
    const std::uint8_t* value = day ? block + layout.day + (shown - 1) : block + layout.night + 2 * (shown - 1);
    if (address == 0) {
        // All addresses must agree with address 1.
        for (unsigned a = 2; a <= address_count(r.slot); ++a) {
            const std::uint8_t* other = day ? block + layout.day + (a - 1) : block + layout.night + 2 * (a - 1);
            // The second byte is compared for night only; for day it already belongs to the next
            // address. A mismatch is refused before anything is put on the line.
            if (other[0] != value[0] || (!day && other[1] != value[1])) return prog_invalid;
        }
    }
    fld_put_num(rec, value[0], 2, 10);
    if (!day) {
        prog_line_put(rec, ',');
        fld_put_num(rec, value[1], 2, 10);
    }
    return prog_ok;
}

PROG_SET_RESULT prog_set_h183(T_TERM_REC* rec) { return ringing_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h183(T_TERM_REC* rec) { return ringing_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h184(T_TERM_REC* rec) { return ringing_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h184(T_TERM_REC* rec) { return ringing_get(rec, prog_cur_rec()); }

// ---- telephone copy ----

namespace {

constexpr std::size_t buttons_rec = 848;
constexpr unsigned button_keys = 36;
// The 36 key entries of 4 bytes fill bytes 0..143, so the map starts at 144. The last index is
// inclusive.
constexpr std::size_t key_map_first = 144;
constexpr std::size_t key_map_last = 846;
constexpr std::uint8_t key_pos_min = 128;
constexpr std::uint8_t key_pos_max = 163;
constexpr std::size_t rows_rec = 512;
constexpr std::size_t m051_byte = 8;
constexpr std::size_t mark_rec = 4;
constexpr std::uint16_t keyset_ports = keyset_terminals;
static_assert(image_size::keyset_buttons == buttons_rec * keyset_ports);
static_assert(image_rec::keyset_p0034 == rows_rec && image_count::keyset_p0034 == keyset_ports);
static_assert(image_rec::keyset_p0034_src == mark_rec && image_count::keyset_p0034_src == keyset_ports);
// Equal record counts let ringing_ports serve as the bound for both port_m051 and the ringing
// blocks.
static_assert(image_rec::port_m051 > m051_byte && image_count::port_m051 == ringing_ports);

// The message record that the key deduplication hands to its lamp hook.
constexpr std::uint8_t dedupe_msg[4] = {11, 4, 241, 0};
constexpr std::uint16_t console_first = 257;
constexpr std::uint16_t console_last = 260;

// The order of the modes matters: the copy routines apply the port kind test for mode <=
// mode_keys, and the GET accepts marks up to mode_m051.
constexpr std::uint8_t mode_keys_all = 0;
constexpr std::uint8_t mode_keys = 1;
constexpr std::uint8_t mode_ringing = 2;
constexpr std::uint8_t mode_m051 = 3;

// Storage index of destination p, or 0 when p is left out: a port without
// a valid storage index (or one beyond an array of `records`), the source,
// and with kind_test a port of kind 1 or 3.
std::uint16_t copy_target(std::uint32_t p, std::uint16_t source, bool kind_test, std::uint16_t records) {
    // The source is recognised by its linear index, but the record bound and the kind bits go by
    // storage index.
    const std::uint16_t s = storage_of(static_cast<std::uint16_t>(p));
    if (s == 0 || s > records) return 0;
    if (p == source) return 0;
    if (kind_test) {
        const std::uint8_t kind = port_kind_bits2(s);
        if (kind == 1 || kind == 3) return 0;
    }
    return s;
}

// Storage index of the source, or 0 when it has none within `records`.
std::uint16_t source_of(std::uint16_t source, std::uint16_t records) {
    const std::uint16_t s = storage_of(source);
    return s <= records ? s : 0;
}

bool key_pos(std::uint8_t b) { return b >= key_pos_min && b <= key_pos_max; }

}  // namespace

// Does nothing when the source has no keyset record. Keys are merged into the destination rather
// than copied as a block, so some destination bytes survive.
void keyset_copy_buttons(std::uint16_t first, std::uint16_t last, std::uint16_t source) {
    const std::uint16_t src_s = source_of(source, keyset_ports);
    if (src_s == 0) return;
    const std::uint8_t* src = keyset_buttons + buttons_rec * (src_s - 1u);
    for (std::uint32_t p = first; p <= last; ++p) {
        const std::uint16_t s = copy_target(p, source, true, keyset_ports);
        if (s == 0) continue;
        std::uint8_t* dst = keyset_buttons + buttons_rec * (s - 1u);
        for (unsigned k = 0; k < button_keys; ++k) {
            // Byte 1 of each 4-byte key entry is left out, so the destination keeps its own.
            dst[4 * k] = src[4 * k];
            dst[4 * k + 2] = src[4 * k + 2];
            dst[4 * k + 3] = src[4 * k + 3];
            // For storage 257..260 the deduplication runs after each key is stored, with the key
            // number counted from 1.
            if (s >= console_first && s <= console_last) key_dedupe(dedupe_msg, s, static_cast<std::uint16_t>(k + 1));
        }
        for (std::size_t i = key_map_first; i <= key_map_last; ++i) {
            // Clearing comes before copying, so only values 128..163 move: destination 130 with
            // source 5 becomes 0, destination 7 with source 140 becomes 140, and destination 7
            // with source 5 stays 7.
            if (key_pos(dst[i])) dst[i] = 0;
            if (key_pos(src[i])) dst[i] = src[i];
        }
    }
}

void keyset_copy_rows(std::uint16_t first, std::uint16_t last, std::uint16_t source) {
    const std::uint16_t src_s = source_of(source, keyset_ports);
    if (src_s == 0) return;
    const std::uint8_t* src = keyset_p0034 + rows_rec * (src_s - 1u);
    for (std::uint32_t p = first; p <= last; ++p) {
        const std::uint16_t s = copy_target(p, source, true, keyset_ports);
        if (s == 0) continue;
        std::uint8_t* dst = keyset_p0034 + rows_rec * (s - 1u);
        // Walks 512 / 4 = 128 groups; as with the keys, byte 1 of each group stays the
        // destination's own.
        for (std::size_t i = 0; i < rows_rec; i += 4) {
            dst[i] = src[i];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = src[i + 3];
        }
        hook_nop_13(s);
    }
}

void port_copy_ringing(std::uint16_t first, std::uint16_t last, std::uint16_t source, std::uint8_t mode) {
    const std::uint8_t* src = ringing_block(storage_of(source));
    if (src == nullptr) return;
    for (std::uint32_t p = first; p <= last; ++p) {
        const std::uint16_t s = copy_target(p, source, mode <= mode_keys, ringing_ports);
        // copy_target has already limited s to 1..640, so ringing_block cannot return null here.
        if (s != 0) std::memcpy(ringing_block(s), src, ringing_rec);
    }
}

void port_copy_m051_b8(std::uint16_t first, std::uint16_t last, std::uint16_t source, std::uint8_t mode) {
    const std::uint16_t src_s = source_of(source, ringing_ports);
    if (src_s == 0) return;
    const std::uint8_t value = port_m051[image_rec::port_m051 * (src_s - 1u) + m051_byte];
    for (std::uint32_t p = first; p <= last; ++p) {
        const std::uint16_t s = copy_target(p, source, mode <= mode_keys, ringing_ports);
        if (s != 0) port_m051[image_rec::port_m051 * (s - 1u) + m051_byte] = value;
    }
}

// A mark holds the source's storage index in bytes 0 and 1 and the mode in byte 2; byte 3 is not
// written. Destinations beyond keyset_ports get no mark, even when their ringing block was copied.
void keyset_copy_mark(std::uint16_t first, std::uint16_t last, std::uint16_t source, std::uint8_t mode) {
    const std::uint16_t src_s = storage_of(source);
    if (src_s == 0) return;
    const auto put_mark = [&](std::uint16_t s) {
        std::uint8_t* mark = keyset_p0034_src + mark_rec * (s - 1u);
        wr16(mark, src_s);
        mark[2] = mode;
    };
    for (std::uint32_t p = first; p <= last; ++p) {
        const std::uint16_t s = copy_target(p, source, mode <= mode_keys, keyset_ports);
        if (s != 0) put_mark(s);
    }
    // The source records itself, in the range or not.
    if (src_s <= keyset_ports) put_mark(src_s);
}

PROG_SET_RESULT prog_set_h217(T_TERM_REC* rec) {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint16_t source = 0;
    std::uint8_t mode = 0;
    // A true answer means the line was refused; otherwise the four outputs are filled.
    if (range3_check(rec, &first, &last, &source, &mode)) return prog_invalid;
    switch (mode) {
    case mode_keys_all:
        keyset_copy_buttons(first, last, source);
        keyset_copy_rows(first, last, source);
        port_copy_m051_b8(first, last, source, mode);
        port_copy_ringing(first, last, source, mode);
        break;
    case mode_keys:
        keyset_copy_buttons(first, last, source);
        keyset_copy_rows(first, last, source);
        break;
    case mode_ringing: port_copy_ringing(first, last, source, mode); break;
    case mode_m051: port_copy_m051_b8(first, last, source, mode); break;
    default: return prog_invalid;
    }
    // Reached only for a known mode. Passing the same mode makes the mark use the same kind test
    // as the ringing and port_m051 copies.
    keyset_copy_mark(first, last, source, mode);
    return prog_ok;
}

PROG_SET_RESULT prog_get_h217(T_TERM_REC* rec) {
    const std::uint16_t s = storage_of(fld_get_port_std(rec, at(4)));
    if (s == 0 || s > keyset_ports || prog_line_char(rec, at(8)) != '-') return prog_invalid;
    const std::uint8_t* mark = keyset_p0034_src + mark_rec * (s - 1u);
    // Refuses a mark whose mode is none of 0..3, so only a known mode is shown.
    if (mark[2] > mode_m051) return prog_invalid;
    fld_put_port(rec, rd16(mark));
    prog_line_put(rec, ',');
    fld_put_num(rec, mark[2], 1, 10);
    return prog_ok;
}
