/*
 * Handles programmes that set or show small items belonging to a port or an outside line. Each
 * handler cuts its fields from fixed columns of the typed line, checks them and only then touches
 * the image arrays. Most setters read their bytes back and answer prog_differs if the content
 * isn't what they wrote. The record's variant selects the table for slots 185 and 230; the other
 * slots have one fixed target. Ports are turned into storage indexes first, while line and entry
 * numbers count from 1 and are reduced by one on access.
 */
#include "engine/handlers/port_line_items.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/handlers/line_ranges.h"
#include "engine/handlers/port_range.h"
#include "engine/handlers/trunk_settings.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "image/image.h"

namespace {

// Failure markers of the 8-bit and 16-bit field readers. They work because the largest number
// accepted through these readers here is 96.
constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;
constexpr std::uint8_t trunks = 96;

// The last byte of the array isn't part of the bitmap: 28 bytes leave 27 * 8 = 216 port bits.
static_assert((image_size::sys_h180 - 1) * 8 == h180_ports);
static_assert(image_rec::port_h049 == 32 && image_count::port_h049 == port_rec_count);
static_assert(image_rec::trunk_p160 == 8 && image_count::trunk_p160 == trunks);
static_assert(image_rec::trunk_h167 == 5 && image_count::trunk_h167 == trunks);
// One record is 50 log entries of 5 bytes plus a count byte, 251 in all.
static_assert(image_rec::trunk_p0214 == 251 && image_count::trunk_p0214 == trunks);
static_assert(image_size::trunk_p0026 * 8 >= trunks);
static_assert(image_rec::trunk_p280 == 4 && image_count::trunk_p280 == trunks);
// The five entries of 769 take 4 bytes each from byte 268, so they end at 268 + 20 = 288.
static_assert(image_size::sys_h102 >= 288);

char char_at(const T_TERM_REC* rec, std::uint8_t p) { return prog_line_char(rec, line_pos(p)); }

// n characters at line position p that are all digits, as a number min..max;
// 65535 otherwise.
std::uint16_t digits_at(const T_TERM_REC* rec, std::uint8_t p, std::uint8_t n, std::uint16_t min,
                        std::uint16_t max) {
    const std::uint8_t pos = line_pos(p);
    // All n columns have to be digits before the number is converted, so a short entry such as '1'
    // followed by a blank is refused where two digits are expected.
    if (count_digits(rec->prog_line + pos, n) != n) return invalid16;
    return fld_get_u16(rec, pos, n, min, max);
}

// One digit min..max at line position p; 255 otherwise.
std::uint8_t digit_at(const T_TERM_REC* rec, std::uint8_t p, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, line_pos(p), 1, min, max);
}

std::uint8_t* line_record(std::uint8_t* base, std::size_t size, unsigned line) { return base + size * (line - 1u); }

}  // namespace

// ---- slot 180: one bit per port ----

PROG_SET_RESULT port_bit_set_h180(T_TERM_REC* rec, const T_PROG_REC&) {
    // The '-' tells the two forms apart: at 8 it follows a single port and the value is at 9, at
    // 11 it follows a last port and the value is at 12.
    const bool single = line_dash_at(rec, 8);
    if (!single && !line_dash_at(rec, 11)) return prog_invalid;
    const std::uint16_t first = fld_get_port_ext(rec, line_pos(port_first_pos));
    const std::uint16_t last = single ? first : fld_get_port_ext(rec, line_pos(port_last_pos));
    const std::uint8_t value = digit_at(rec, single ? 9 : 12, 0, 1);
    if (!port_named(first) || !port_named(last) || value == invalid8) return prog_invalid;
    // A range has to rise, so the same port typed twice is refused here.
    if (!single && last <= first) return prog_invalid;
    // The bitmap has 216 bits below the flag byte 27: a port beyond it is
    // refused before anything changes. In a range, ports without a storage index are passed over.
    for (std::uint16_t i = first; i <= last; ++i) {
        // This first pass only checks. It uses the same mapping as the writing pass below, so once
        // it's through, each index met there is either skipped or within 1..216.
        const std::uint16_t s = port_index_map(i);
        if (s == 0 || s == port_none) {
            if (single) return prog_invalid;
            continue;
        }
        if (s > h180_ports) return prog_invalid;
    }
    PROG_SET_RESULT result = prog_ok;
    for (std::uint16_t i = first; i <= last; ++i) {
        const std::uint16_t s = port_index_map(i);
        if (s == 0 || s == port_none) continue;
        // The index is at most 216 by now, so the bit number 0..215 fits in a byte.
        const auto k = static_cast<std::uint8_t>(s - 1u);
        bit_set8(rec, k, value, sys_h180);
        // A failed read-back is remembered but doesn't stop the loop; the remaining ports are
        // still written.
        if (bit_cmp8(k, value, sys_h180) != 0) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT port_bit_get_h180(T_TERM_REC* rec, const T_PROG_REC&) {
    if (!line_dash_at(rec, 8)) return prog_invalid;
    const std::uint16_t s = port_index_map(fld_get_port_ext(rec, line_pos(port_first_pos)));
    // The upper limit also turns away port_none, so no separate test is needed. It keeps the bit
    // number below within the bitmap and off the flag byte.
    if (s == 0 || s > h180_ports) return prog_invalid;
    fld_put_bit8(rec, static_cast<std::uint8_t>(s - 1u), sys_h180);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h180(T_TERM_REC* rec) { return port_bit_set_h180(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h180(T_TERM_REC* rec) { return port_bit_get_h180(rec, prog_cur_rec()); }

// ---- slot 182 (305): DIL-IN numbers per port ----

namespace {
// Ten one-byte entries fill bytes 12 to 21 of the 32-byte port record; 0 is the cleared state.
constexpr std::uint8_t dil_entries = 10;
constexpr std::uint8_t dil_max = 96;
constexpr std::size_t dil_first_byte = 12;  // entry e at byte 11 + e

std::uint8_t* h049_of(std::uint16_t storage) { return port_record(port_h049, image_rec::port_h049, port_rec_count, storage); }
}  // namespace

// Writes one of a port's ten numbers, or clears all ten when entry and value are both 0. Ports of
// the range without a record are passed over. It stops at the first byte that doesn't read back,
// so ports before it are already changed and those after it are not.
PROG_SET_RESULT prog_set_h182(T_TERM_REC* rec) {
    const PORT_RANGE ports = read_port_range(rec, fld_get_port_std, 11);
    const std::uint8_t entry_pos = ports.single ? 9 : 12;
    const std::uint16_t entry = digits_at(rec, entry_pos, 2, 0, dil_entries);
    // The value starts three columns after the entry, behind its two digits and a separator: 9 and
    // 12 for a single port, 12 and 15 for a range.
    const std::uint16_t value = digits_at(rec, static_cast<std::uint8_t>(entry_pos + 3), 2, 0, dil_max);
    if (!port_range_ok(ports) || entry == invalid16 || value == invalid16) return prog_invalid;
    // Entry 0 stands for all entries and is only good for clearing; it can't be used to give them
    // a common value.
    if (entry == 0 && value != 0) return prog_invalid;
    for (std::uint16_t i = ports.first; i <= ports.last; ++i) {
        std::uint8_t* b = h049_of(port_index_norm(i));
        if (b == nullptr) continue;
        if (entry != 0) {
            // Entry 1 lands on byte 12 and entry 10 on byte 21.
            b[dil_first_byte - 1 + entry] = static_cast<std::uint8_t>(value);
            if (b[dil_first_byte - 1 + entry] != value) return prog_differs;
            continue;
        }
        std::memset(b + dil_first_byte, 0, dil_entries);
        for (std::size_t k = 0; k < dil_entries; ++k)
            if (b[dil_first_byte + k] != 0) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h182(T_TERM_REC* rec) {
    if (!line_dash_at(rec, 11)) return prog_invalid;
    const std::uint16_t p = fld_get_port_std(rec, line_pos(port_first_pos));
    // Entry 0 is refused here, since only one number can be shown at a time.
    const std::uint16_t entry = digits_at(rec, 9, 2, 1, dil_entries);
    if (!port_named(p) || entry == invalid16) return prog_invalid;
    const std::uint8_t* b = h049_of(port_index_norm(p));
    if (b == nullptr) return prog_invalid;
    fld_put_num(rec, b[dil_first_byte - 1 + entry], 2, 10);
    return prog_ok;
}

// ---- slot 185 (167, 160): items of a line, a number and a flag ----

namespace {
constexpr std::uint8_t var_167 = 0;
constexpr std::uint8_t var_160 = 1;
constexpr std::uint8_t item_flag = 128;
// Bit 7 of an item byte is the flag and the low five bits are the number. Five bits are needed
// because the number goes up to 16.
constexpr std::uint8_t item_number_mask = 0x1F;

// What differs between the two variants: where the records lie, their size, how many items a line
// has, and the lowest number allowed. The item count also bounds the access, since items are
// written at byte item - 1 of the record.
struct CarrierTable {
    std::uint8_t* base;
    std::size_t rec_size;
    std::uint8_t items;
    std::uint8_t number_min;
};
bool carrier_table(std::uint8_t variant, CarrierTable& t) {
    if (variant == var_167) t = {trunk_h167, image_rec::trunk_h167, 4, 1};
    else if (variant == var_160) t = {trunk_p160, image_rec::trunk_p160, 8, 0};
    else return false;
    return true;
}
}  // namespace

// Sets one item for a line or a range of lines. All fields are checked before either variant
// stores anything.
PROG_SET_RESULT carrier_item_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    CarrierTable t{};
    if (!carrier_table(r.variant, t) || line_dash_at(rec, 10)) return prog_invalid;
    // Only the range form has a '-' at 11. It puts the last line at 7 and moves the item from
    // column 8 to 10; flag and number follow two and four columns after the item in both forms.
    const bool single = !line_dash_at(rec, 11);
    const std::uint8_t first = fld_get_line2(rec, line_pos(4), 1);
    const std::uint8_t last = single ? first : fld_get_line2(rec, line_pos(7), first);
    const std::uint8_t item_pos = single ? 8 : 10;
    const std::uint8_t item = digit_at(rec, item_pos, 1, t.items);
    const std::uint8_t flag = digit_at(rec, static_cast<std::uint8_t>(item_pos + 2), 0, 1);
    const std::uint16_t number = digits_at(rec, static_cast<std::uint8_t>(item_pos + 4), 2, t.number_min, 16);
    if (first == invalid8 || last == invalid8 || first > last || item == invalid8 || flag == invalid8 ||
        number == invalid16)
        return prog_invalid;
    // Variant 167 shares the parsing and checks but leaves storing and the result to
    // trunk_h167_fill; the loops below serve variant 160 only.
    if (r.variant == var_167) return trunk_h167_fill(first, last, item, flag, static_cast<std::uint8_t>(number));

    // Flag 1 with number 5 gives 133. The number never exceeds 16, so the addition can't disturb
    // the flag bit.
    const auto byte = static_cast<std::uint8_t>(flag == 1 ? number + item_flag : number);
    // All lines are written before the first one is compared, so a prog_differs from the next loop
    // still leaves the whole range stored.
    for (unsigned n = first; n <= last; ++n) line_record(t.base, t.rec_size, n)[item - 1u] = byte;
    for (unsigned n = first; n <= last; ++n)
        if (line_record(t.base, t.rec_size, n)[item - 1u] != byte) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT carrier_item_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    CarrierTable t{};
    if (!carrier_table(r.variant, t) || !line_dash_at(rec, 9)) return prog_invalid;
    const std::uint8_t line = fld_get_line2(rec, line_pos(4), 1);
    const std::uint8_t item = digit_at(rec, 8, 1, t.items);
    if (line == invalid8 || item == invalid8) return prog_invalid;
    const std::uint8_t b = line_record(t.base, t.rec_size, line)[item - 1u];
    // Takes the byte apart again: 133 is above 127, so the flag shows 1, and 133 & 31 gives 5.
    // Bits 5 and 6 aren't shown.
    fld_put_num(rec, b > 127 ? 1 : 0, 1, 10);
    prog_line_put(rec, ',');
    fld_put_num(rec, b & item_number_mask, 2, 10);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h185(T_TERM_REC* rec) { return carrier_item_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h185(T_TERM_REC* rec) { return carrier_item_get(rec, prog_cur_rec()); }

// ---- slot 193 (0214): the synchronisation-loss log of a line ----

namespace {
constexpr std::size_t log_entries = 50;
constexpr std::size_t log_entry_size = 5;
// The count byte comes right after the entries, at offset 250.
constexpr std::size_t log_count_at = log_entries * log_entry_size;
// In the first byte of an entry this value marks it as unused; the getter looks at no other byte
// to decide.
constexpr std::uint8_t log_empty = 255;
}  // namespace

PROG_SET_RESULT prog_set_h193(T_TERM_REC* rec) {
    const std::uint8_t line = fld_get_line2(rec, line_pos(4), 0);
    // The log can only be erased: entry '00' and a final 0 are the sole input accepted, so no
    // entry can be typed in.
    if (line == invalid8 || digits_at(rec, 7, 2, 0, 0) != 0 || digit_at(rec, 10, 0, 0) != 0) return prog_invalid;
    const unsigned first = line == 0 ? 1 : line;
    const unsigned last = line != 0 ? line : is_board_b() != 0 ? 96 : 48;
    for (unsigned n = first; n <= last; ++n) {
        std::uint8_t* t = line_record(trunk_p0214, image_rec::trunk_p0214, n);
        std::memset(t, log_empty, log_count_at);
        // The count lies outside the filled span and needs its own reset, or it would still claim
        // entries that are gone.
        t[log_count_at] = 0;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h193(T_TERM_REC* rec) {
    const std::uint8_t line = fld_get_line2(rec, line_pos(4), 1);
    const std::uint16_t entry = digits_at(rec, 7, 2, 1, log_entries);
    if (line == invalid8 || entry == invalid16) return prog_invalid;
    // Entries count from 1, so entry 3 starts at byte 10 of the line's record.
    const std::uint8_t* e = line_record(trunk_p0214, image_rec::trunk_p0214, line) + log_entry_size * (entry - 1u);
    // An unused entry prints nothing but the comma. A used one gives three bytes as six
    // hexadecimal digits before it and two bytes as four digits after it.
    if (e[0] != log_empty) {
        for (std::size_t k = 0; k < 3; ++k) fld_put_num(rec, e[k], 2, 16);
    }
    prog_line_put(rec, ',');
    if (e[0] != log_empty) {
        for (std::size_t k = 3; k < log_entry_size; ++k) fld_put_num(rec, e[k], 2, 16);
    }
    return prog_ok;
}

// ---- slot 194 (0026): one bit per outside line ----

PROG_SET_RESULT prog_set_h194(T_TERM_REC* rec) {
    LINE_RANGE range;
    if (!line_range_read(rec, LINE_RD_MODEL, range)) return prog_invalid;
    const std::uint8_t value = fld_get_u8(rec, range.value_pos, 1, 0, 1);
    if (value == invalid8) return prog_invalid;
    for (unsigned n = range.first; n <= range.last; ++n) {
        const auto k = static_cast<std::uint8_t>(n - 1u);
        bit_set8(rec, k, value, trunk_p0026);
        // Gives up at the first bit that doesn't read back; the lines before it keep their new
        // value.
        if (bit_cmp8(k, value, trunk_p0026) != 0) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h194(T_TERM_REC* rec) {
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (line == invalid8) return prog_invalid;
    fld_put_bit8(rec, static_cast<std::uint8_t>(line - 1u), trunk_p0026);
    return prog_ok;
}

// ---- slot 230 (769, 280): entries that name a port ----

namespace {
constexpr std::uint8_t var_769 = 0;
constexpr std::uint8_t var_280 = 1;

// 769: entry n (1..5) at byte 268 + 4(n - 1) of sys_h102: u16 storage
// index, then the DIL-IN number.
constexpr std::uint8_t multi_entries = 5;
constexpr std::size_t multi_at = 268;
std::uint8_t* multi_of(std::uint8_t n) { return sys_h102 + multi_at + 4u * (n - 1u); }

// Empties an entry and tells whether it really reads as empty. The fourth byte of the entry isn't
// touched.
bool multi_clear(std::uint8_t n) {
    std::uint8_t* e = multi_of(n);
    wr16(e, 0);
    e[2] = 0;
    return rd16(e) == 0 && e[2] == 0;
}

// Entry n gets a port and a number, or is emptied when both are 0. A port already held by another
// entry is refused, in contrast to set_280, which takes it away from the other entry.
PROG_SET_RESULT set_769(T_TERM_REC* rec) {
    const std::uint8_t entry = digit_at(rec, 4, 0, multi_entries);
    const std::uint16_t port = fld_get_port_ext(rec, line_pos(6));
    const std::uint16_t dil = digits_at(rec, 10, 2, 0, dil_max);
    if (entry == invalid8 || port == port_none || dil == invalid16) return prog_invalid;
    const std::uint16_t s = port_index_map(port);
    if (s == port_none) return prog_invalid;
    if (port == 0 && dil == 0) {
        bool ok = true;
        for (std::uint8_t n = 1; n <= multi_entries; ++n)
            if (entry == 0 || entry == n) ok = multi_clear(n) && ok;
        return ok ? prog_ok : prog_differs;
    }
    // Past the clearing case a zero in any one field makes the line incomplete.
    if (entry == 0 || port == 0 || dil == 0) return prog_invalid;
    // The entry's own slot is left out of the search, so its number can be changed while the port
    // stays the same.
    for (std::uint8_t n = 1; n <= multi_entries; ++n)
        if (n != entry && rd16(multi_of(n)) == s) return prog_invalid;
    std::uint8_t* e = multi_of(entry);
    wr16(e, s);
    e[2] = static_cast<std::uint8_t>(dil);
    return rd16(e) == s && e[2] == dil ? prog_ok : prog_differs;
}

PROG_SET_RESULT get_769(T_TERM_REC* rec) {
    const std::uint8_t entry = digit_at(rec, 4, 1, multi_entries);
    if (entry == invalid8) return prog_invalid;
    const std::uint8_t* e = multi_of(entry);
    fld_put_port(rec, rd16(e));
    prog_line_put(rec, ',');
    fld_put_num(rec, e[2], 2, 10);
    return prog_ok;
}

// 280: record n - 1 of trunk_p280: u16 storage index, byte 2 bit 0 flag 1
// and bit 1 flag 2.
constexpr std::uint8_t mobile_entries = 96;
constexpr std::uint8_t mobile_flags = 0x03;
std::uint8_t* mobile_of(unsigned n) { return line_record(trunk_p280, image_rec::trunk_p280, n); }

// Clears the port and the two flags but keeps bits 2 to 7 of byte 2, which this programme doesn't
// own.
bool mobile_clear(unsigned n) {
    std::uint8_t* e = mobile_of(n);
    wr16(e, 0);
    e[2] = static_cast<std::uint8_t>(e[2] & ~mobile_flags);
    return rd16(e) == 0 && (e[2] & mobile_flags) == 0;
}

PROG_SET_RESULT set_280(T_TERM_REC* rec) {
    const std::uint16_t entry = digits_at(rec, 4, 2, 0, mobile_entries);
    const std::uint16_t port = fld_get_port_ext(rec, line_pos(7));
    if (entry == invalid16 || port == port_none) return prog_invalid;
    const std::uint16_t s = port_index_map(port);
    if (s == port_none) return prog_invalid;
    // Clearing requires both flag columns to be blank. It has to be decided before the flags are
    // read as digits, because a blank would fail there.
    if (port == 0 && char_at(rec, 11) == ' ' && char_at(rec, 13) == ' ') {
        bool ok = true;
        for (unsigned n = 1; n <= mobile_entries; ++n)
            if (entry == 0 || entry == n) ok = mobile_clear(n) && ok;
        return ok ? prog_ok : prog_differs;
    }
    const std::uint8_t f1 = digit_at(rec, 11, 0, 1);
    const std::uint8_t f2 = digit_at(rec, 13, 0, 1);
    if (entry == 0 || port == 0 || f1 == invalid8 || f2 == invalid8) return prog_invalid;
    // Indexes above grp_no_base need a further test by hi_port_usable; lower ones are taken as
    // they are.
    if (s > grp_no_base && hi_port_usable(s) == 0) return prog_invalid;
    // A port belongs to one entry at most. If entry 5 holds it and entry 9 is typed, entry 5 is
    // emptied first; should that fail, entry 9 is left unchanged.
    for (unsigned n = 1; n <= mobile_entries; ++n)
        if (n != entry && rd16(mobile_of(n)) == s && !mobile_clear(n)) return prog_differs;
    std::uint8_t* e = mobile_of(entry);
    // The shift binds tighter than the OR: flags 0 and 1 give 2, flags 1 and 1 give 3.
    const auto flags = static_cast<std::uint8_t>(f1 | f2 << 1);
    wr16(e, s);
    // Replaces only the two flag bits and leaves the rest of the byte as it was.
    e[2] = static_cast<std::uint8_t>((e[2] & ~mobile_flags) | flags);
    return rd16(e) == s && (e[2] & mobile_flags) == flags ? prog_ok : prog_differs;
}

PROG_SET_RESULT get_280(T_TERM_REC* rec) {
    const std::uint16_t entry = digits_at(rec, 4, 2, 1, mobile_entries);
    if (entry == invalid16) return prog_invalid;
    const std::uint8_t* e = mobile_of(entry);
    fld_put_port(rec, rd16(e));
    prog_line_put(rec, ',');
    fld_put_num(rec, e[2] & 0x01, 1, 10);
    prog_line_put(rec, ',');
    fld_put_num(rec, (e[2] >> 1) & 0x01, 1, 10);
    return prog_ok;
}
}  // namespace

// Selects the programme by the record's variant. An unknown variant is refused before the line is
// read, and port_entry_get must know the same variants.
PROG_SET_RESULT port_entry_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_769: return set_769(rec);
    case var_280: return set_280(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT port_entry_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_769: return get_769(rec);
    case var_280: return get_280(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h230(T_TERM_REC* rec) { return port_entry_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h230(T_TERM_REC* rec) { return port_entry_get(rec, prog_cur_rec()); }
