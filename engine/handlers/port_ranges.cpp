#include "engine/handlers/port_ranges.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/line_ranges.h"
#include "engine/handlers/port_pairs.h"
#include "engine/hooks.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid = 255;
constexpr std::uint8_t entries = 48;

static_assert(image_count::port_cfg == port_rec_count && image_count::port_m051 == port_rec_count &&
              image_count::port_b0_50 == port_rec_count && image_count::port_h049 == port_rec_count);
static_assert(image_rec::port_cfg == 44 && image_rec::port_m051 == 18 && image_rec::port_b0_50 == 8 &&
              image_rec::port_h049 == 32);

using line_helpers::at;
using line_helpers::char_at;

bool all_digits(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n) {
    for (std::uint8_t k = 0; k < n; ++k) {
        const char c = prog_line_char(rec, static_cast<std::uint8_t>(pos + k));
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Three digits min..max at pos; 65535 when invalid.
std::uint16_t three_digits(const T_TERM_REC* rec, std::uint8_t pos, std::uint16_t min, std::uint16_t max) {
    if (!all_digits(rec, pos, 3)) return port_none;
    return fld_get_u16(rec, pos, 3, min, max);
}

// Storage indexes that name a record of the per-port arrays.
bool is_port(std::uint16_t p) { return p >= 1 && p <= port_rec_count; }

std::uint8_t* port_rec(std::uint8_t* base, std::size_t size, std::uint16_t p) { return base + (p - 1u) * size; }
std::uint8_t* cfg_of(std::uint16_t p) { return port_rec(port_cfg, image_rec::port_cfg, p); }
std::uint8_t* m051_of(std::uint16_t p) { return port_rec(port_m051, image_rec::port_m051, p); }
std::uint8_t* b0_50_of(std::uint16_t p) { return port_rec(port_b0_50, image_rec::port_b0_50, p); }
std::uint8_t* h049_of(std::uint16_t p) { return port_rec(port_h049, image_rec::port_h049, p); }

using PORT_READER = std::uint16_t (*)(const T_TERM_REC*, std::uint8_t);

// The address part of a range line: ports (linear indexes) or entries.
struct ADDRESS {
    bool entry = false;
    std::uint16_t first = port_none;
    std::uint16_t last = port_none;
    std::uint8_t value_pos = 0;  // shift included
};

// How a slot reads its addresses: the port reader (null: entries only),
// whether '0NN' names an entry, and the lowest entry.
struct ADDRESS_RULE {
    PORT_READER reader = nullptr;
    bool entries = false;
    std::uint8_t entry_min = 1;
};

// Reads the address part: false for a range without its '-' at 11, an invalid
// port or entry, port '000', a first address above the last, and the range
// form when single_only.
bool read_address(const T_TERM_REC* rec, const ADDRESS_RULE& rule, bool single_only, ADDRESS& a) {
    const bool single = char_at(rec, 8) == '-';
    if (!single && (single_only || char_at(rec, 11) != '-')) return false;
    a.value_pos = at(single ? 9 : 12);
    a.entry = rule.entries && char_at(rec, 4) == '0';
    if (a.entry) {
        a.first = three_digits(rec, at(4), rule.entry_min, entries);
        a.last = single ? a.first : three_digits(rec, at(8), rule.entry_min, entries);
    } else {
        if (rule.reader == nullptr) return false;
        a.first = rule.reader(rec, at(4));
        a.last = single ? a.first : rule.reader(rec, at(8));
        // '000' names no port to store at.
        if (a.first == 0 || a.last == 0) return false;
    }
    return a.first != port_none && a.last != port_none && a.first <= a.last;
}

// Runs store(index) over the addresses of a range: each entry, or the storage
// index of each port the model has. A store answers whether it read back
// equal; stop_at_difference ends the range at the first that did not.
template <typename Store>
PROG_SET_RESULT over_range(const ADDRESS& a, bool stop_at_difference, Store store) {
    PROG_SET_RESULT result = prog_ok;
    for (unsigned j = a.first; j <= a.last; ++j) {
        const auto k = static_cast<std::uint16_t>(j);
        const std::uint16_t index = a.entry ? k : port_index_map(k);
        if (!a.entry && !is_port(index)) continue;
        if (!store(index)) {
            if (stop_at_difference) return prog_differs;
            result = prog_differs;
        }
    }
    return result;
}

// The storage index of the single port of a GET; 0 when it has none.
std::uint16_t single_port(const ADDRESS& a) {
    const std::uint16_t p = port_index_map(a.first);
    return is_port(p) ? p : 0;
}

void put_digit(T_TERM_REC* rec, std::uint8_t v) { fld_put_num(rec, v, 1, 10); }

}  // namespace

// ---- slot 118 (9150): outside-line group membership, at most 50 ports to a group ----

namespace {
constexpr std::uint8_t groups = 48;
constexpr std::size_t membership_at = 9;

bool is_member(std::uint16_t p, std::uint8_t g) {
    return (m051_of(p)[membership_at + (g - 1u) / 8u] >> ((g - 1u) % 8u) & 1u) != 0;
}
// Sets or clears the bit of group g for port p; true when it reads back so.
bool member_store(std::uint16_t p, std::uint8_t g, std::uint8_t value) {
    std::uint8_t& b = m051_of(p)[membership_at + (g - 1u) / 8u];
    const auto bit = static_cast<std::uint8_t>(1u << ((g - 1u) % 8u));
    b = static_cast<std::uint8_t>(value == 1 ? (b | bit) : (b & ~bit));
    return ((b & bit) != 0) == (value == 1);
}

// The members group g would have with the ports first..last added: the
// members outside the range and every port of the range that the model has.
unsigned members_with(std::uint8_t g, std::uint16_t first, std::uint16_t last) {
    unsigned n = 0;
    for (std::uint16_t j = 1; j <= port_rec_count; ++j) {
        const std::uint16_t p = port_index_map(j);
        if (!is_port(p)) continue;
        if (j >= first && j <= last)
            ++n;
        else if (is_member(p, g))
            ++n;
    }
    return n;
}
}  // namespace

// Three address fields (port, last port, group): the '-' stands at 11 in the
// single form; otherwise the last port is at 8, the group at 12 and the
// value at 15.
PROG_SET_RESULT prog_set_h118(T_TERM_REC* rec) {
    const bool single = char_at(rec, 11) == '-';
    const std::uint16_t first = fld_get_port_any(rec, at(4));
    const std::uint16_t last = single ? first : fld_get_port_any(rec, at(8));
    const std::uint8_t group = fld_get_u8(rec, at(single ? 9 : 12), 2, 0, groups);
    const std::uint8_t value = fld_get_u8(rec, at(single ? 12 : 15), 1, 0, 1);
    if (first == 0 || first == port_none || last == 0 || last == port_none || first > last || group == invalid ||
        value == invalid)
        return prog_invalid;
    const std::uint8_t lo = group == 0 ? 1 : group;
    const std::uint8_t hi = group == 0 ? groups : group;
    if (value == 1)
        for (std::uint8_t g = lo; g <= hi; ++g)
            if (members_with(g, first, last) > group_member_limit) return prog_invalid;
    for (std::uint16_t j = first; j <= last; ++j) {
        const std::uint16_t p = port_index_map(j);
        if (!is_port(p)) continue;
        for (std::uint8_t g = lo; g <= hi; ++g)
            if (!member_store(p, g, value)) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h118(T_TERM_REC* rec) {
    if (char_at(rec, 11) != '-') return prog_invalid;
    const std::uint16_t linear = fld_get_port_any(rec, at(4));
    const std::uint8_t group = fld_get_u8(rec, at(9), 2, 1, groups);
    if (linear == port_none || group == invalid) return prog_invalid;
    const std::uint16_t p = port_index_map(linear);
    if (!is_port(p)) return prog_invalid;
    prog_line_put(rec, is_member(p, group) ? '1' : '0');
    return prog_ok;
}

// ---- slot 147 (831): linking extension B to port A ----

namespace {
constexpr std::uint16_t link_ports = 448;  // the ports that may be linked
constexpr std::size_t cfg_parent = 30;
constexpr std::size_t cfg_link = 32;
constexpr std::uint8_t link_bits = 0x0F;  // kind and position
constexpr std::uint8_t kind_row = 1;      // linked through a paired port row
constexpr std::uint8_t kind_linked = 3;
constexpr std::uint8_t linked_first = kind_linked << 2;  // kind 3, position 0
constexpr std::size_t h049_first_place = 22;
constexpr std::uint8_t term_link_flag = 0x20;

std::uint16_t parent_of(std::uint16_t p) { return rd16(cfg_of(p) + cfg_parent); }
std::uint8_t kind_of(std::uint16_t p) { return (cfg_of(p)[cfg_link] >> 2) & 3u; }
std::uint8_t* first_place(std::uint16_t p) { return h049_of(p) + h049_first_place; }

std::uint16_t row_port(std::uint8_t n) { return rd16(sys_h049 + 2u * (n - 1u)); }
// Empties paired port row n: its place at the partner, then the row.
void row_drop(std::uint8_t n) {
    keyrow_clear_entry(n);
    wr16(sys_h049 + 2u * (n - 1u), 0);
}

// What parent q keeps of a link: its telephone's flag (unless its word names
// the port being linked) and the word itself.
void parent_release(std::uint16_t q, std::uint16_t b) {
    if (!is_port(q)) return;
    std::uint8_t* word = b0_50_of(q);
    if (rd16(word) != b)
        if (T_TERM_REC* t = term_rec_of(q)) t->term_flags &= static_cast<std::uint8_t>(~term_link_flag);
    wr16(word, 0);
}

// The storage index of the address port A; 0 when it is '000' or invalid.
std::uint16_t link_address(const T_TERM_REC* rec) {
    const std::uint16_t linear = fld_get_port_std(rec, at(4));
    if (linear == port_none) return 0;
    return port_index_norm(linear);
}
}  // namespace

// The address port A at 4, the extension B at 8 ('000' unlinks A only).
PROG_SET_RESULT prog_set_h147(T_TERM_REC* rec) {
    const std::uint16_t a = link_address(rec);
    const std::uint16_t b_linear = fld_get_port_e(rec, at(8));
    if (!is_port(a) || b_linear == port_none) return prog_invalid;
    const std::uint16_t b = port_index_norm(b_linear);
    if (b == a || parent_of(a) != 0) return prog_invalid;
    if (b != 0) {
        for (std::uint16_t i = 1; i <= link_ports; ++i)
            if (parent_of(i) == b) return prog_invalid;
        // B leaves the port it is linked to now.
        const std::uint16_t p = parent_of(b);
        if (p != 0) {
            if (kind_of(b) == kind_row) {
                for (std::uint8_t n = 1; n <= keyrow_count; ++n)
                    if (row_port(n) == b) {
                        row_drop(n);
                        break;
                    }
            } else if (kind_of(b) == kind_linked && is_port(p)) {
                wr16(first_place(p), 0);
            }
            parent_release(p, b);
        }
    }
    // Every port linked to A is unlinked.
    for (std::uint16_t i = 1; i <= link_ports; ++i) {
        if (parent_of(i) != a) continue;
        if (kind_of(i) == kind_row) {
            for (std::uint8_t n = 1; n <= keyrow_count; ++n)
                if (row_port(n) == i) row_drop(n);
        } else if (kind_of(i) == kind_linked) {
            wr16(first_place(a), 0);
        }
        parent_release(a, b);
        wr16(cfg_of(i) + cfg_parent, 0);
        cfg_of(i)[cfg_link] &= static_cast<std::uint8_t>(~link_bits);
    }
    if (b == 0) return prog_ok;
    std::uint8_t* cfg = cfg_of(b);
    wr16(cfg + cfg_parent, a);
    cfg[cfg_link] = static_cast<std::uint8_t>((cfg[cfg_link] & ~link_bits) | linked_first);
    wr16(first_place(a), b);
    const bool ok = parent_of(b) == a && (cfg[cfg_link] & link_bits) == linked_first && rd16(first_place(a)) == b;
    return ok ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h147(T_TERM_REC* rec) {
    const std::uint16_t a = link_address(rec);
    if (!is_port(a)) return prog_invalid;
    std::uint16_t linked = 0;
    for (std::uint16_t i = 1; i <= link_ports && linked == 0; ++i)
        if (parent_of(i) == a && kind_of(i) == kind_linked) linked = i;
    fld_put_port(rec, linked);
    return prog_ok;
}

// ---- slot 148 (9301): byte 3 of port_b0_50, 0..15 or 31..38 ----

namespace {
constexpr ADDRESS_RULE h148_rule{fld_get_port_any, false, 1};
constexpr std::size_t h148_byte = 3;
}  // namespace

PROG_SET_RESULT prog_set_h148(T_TERM_REC* rec) {
    ADDRESS a;
    if (!read_address(rec, h148_rule, false, a)) return prog_invalid;
    const std::uint8_t value = fld_get_u8(rec, a.value_pos, 2, 0, 38);
    if (value == invalid || (value > 15 && value < 31)) return prog_invalid;
    return over_range(a, false, [&](std::uint16_t p) {
        std::uint8_t& b = b0_50_of(p)[h148_byte];
        b = value;
        return b == value;
    });
}

PROG_SET_RESULT prog_get_h148(T_TERM_REC* rec) {
    ADDRESS a;
    if (!read_address(rec, h148_rule, true, a)) return prog_invalid;
    const std::uint16_t p = single_port(a);
    if (p == 0) return prog_invalid;
    fld_put_num(rec, b0_50_of(p)[h148_byte], 2, 10);
    return prog_ok;
}

// ---- sys_h212: 48 entries of 8 bytes, then a 4-byte record per port ----

namespace {
constexpr std::size_t h212_ports_at = 384;
constexpr std::size_t h212_entry0_mask = 2944;
constexpr std::size_t h212_mask = 2;
static_assert(image_size::sys_h212 == h212_entry0_mask + 2);
static_assert(h212_ports_at + 4u * 576u <= h212_entry0_mask);

std::uint8_t* h212_entry(std::uint16_t n) { return sys_h212 + 8u * (n - 1u); }
std::uint8_t* h212_port(std::uint16_t p) { return sys_h212 + h212_ports_at + 4u * (p - 1u); }
std::uint8_t* h212_record(bool entry, std::uint16_t index) { return entry ? h212_entry(index) : h212_port(index); }
}  // namespace

// ---- slot 212 (9160): a word 1..999 per entry or port ----

namespace {
constexpr ADDRESS_RULE h212_rule{fld_get_port_ext, true, 1};
}  // namespace

PROG_SET_RESULT prog_set_h212(T_TERM_REC* rec) {
    ADDRESS a;
    if (!read_address(rec, h212_rule, false, a)) return prog_invalid;
    const std::uint16_t value = three_digits(rec, a.value_pos, 1, 999);
    if (value == port_none) return prog_invalid;
    return over_range(a, false, [&](std::uint16_t index) {
        std::uint8_t* w = h212_record(a.entry, index);
        wr16(w, value);
        return rd16(w) == value;
    });
}

PROG_SET_RESULT prog_get_h212(T_TERM_REC* rec) {
    ADDRESS a;
    if (!read_address(rec, h212_rule, true, a)) return prog_invalid;
    const std::uint16_t index = a.entry ? a.first : single_port(a);
    if (index == 0) return prog_invalid;
    fld_put_num(rec, rd16(h212_record(a.entry, index)), 3, 10);
    return prog_ok;
}

// ---- slot 213 (9162, 9163, 9196, 9165, 9199, 9190, 9167): mask bits per entry or port ----

namespace {
constexpr std::size_t h213_ports_at = 48;
constexpr std::size_t m017_record = 2980;
static_assert(image_size::sys_h213 == h213_ports_at + port_rec_count && image_size::sys_h213_b == image_size::sys_h213);
static_assert(image_size::sys_m017 >= entries * m017_record);

constexpr std::uint8_t var_two_values = 3;  // 9167: two 2-bit values
constexpr std::uint8_t var_groups = 4;      // 9190: entries only
constexpr std::uint8_t var_entry0 = 2;      // 9163: entry 000 too

bool h213_known(std::uint8_t variant) { return variant >= 1 && variant <= 6; }

ADDRESS_RULE h213_rule(std::uint8_t variant) {
    return {variant == var_groups ? nullptr : fld_get_port_ext, true,
            static_cast<std::uint8_t>(variant == var_entry0 ? 0 : 1)};
}

// The byte of an entry (index n) or a port (storage index) for a variant.
std::uint8_t* h213_byte(std::uint8_t variant, bool entry, std::uint16_t index) {
    const std::size_t table_at = entry ? index - 1u : h213_ports_at + index - 1u;
    switch (variant) {
    case 1:
    case 2:
    case 5: return entry && index == 0 ? sys_h212 + h212_entry0_mask : h212_record(entry, index) + h212_mask;
    case 3: return sys_h213 + table_at;
    case 4: return sys_m017 + m017_record * (index - 1u);
    case 6: return sys_h213_b + table_at;
    default: return nullptr;
    }
}

// Entry 000 stands only for itself: as the whole address or not at all.
bool entry0_alone(const ADDRESS& a) { return !a.entry || a.first != 0 || a.last == 0; }
}  // namespace

PROG_SET_RESULT port_mask_set_h213(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (!h213_known(r.variant)) return prog_invalid;
    ADDRESS a;
    if (!read_address(rec, h213_rule(r.variant), false, a) || !entry0_alone(a)) return prog_invalid;
    const bool two = r.variant == var_two_values;
    const std::uint8_t v1 = fld_get_u8(rec, a.value_pos, 1, two ? 1 : 0, two ? 3 : 1);
    const std::uint8_t v2 = two ? fld_get_u8(rec, static_cast<std::uint8_t>(a.value_pos + 2), 1, 1, 3) : 0;
    if (v1 == invalid || v2 == invalid) return prog_invalid;
    return over_range(a, true, [&](std::uint16_t index) {
        std::uint8_t* b = h213_byte(r.variant, a.entry, index);
        if (!two) return line_mask_store(b, r.extra2, v1);
        bf_set_76(v1, b);
        bf_set_54(v2, b);
        return bf_get_76(b) == v1 && bf_get_54(b) == v2;
    });
}

PROG_SET_RESULT port_mask_get_h213(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (!h213_known(r.variant)) return prog_invalid;
    ADDRESS a;
    if (!read_address(rec, h213_rule(r.variant), true, a)) return prog_invalid;
    std::uint16_t index = a.first;
    if (!a.entry) {
        index = single_port(a);
        if (index == 0) return prog_invalid;
    }
    const std::uint8_t* b = h213_byte(r.variant, a.entry, index);
    if (r.variant == var_two_values) {
        put_digit(rec, bf_get_76(b));
        prog_line_put(rec, ',');
        put_digit(rec, bf_get_54(b));
    } else {
        prog_line_put(rec, (*b & r.extra2) != 0 ? '1' : '0');
    }
    return prog_ok;
}

PROG_SET_RESULT prog_set_h213(T_TERM_REC* rec) { return port_mask_set_h213(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h213(T_TERM_REC* rec) { return port_mask_get_h213(rec, prog_cur_rec()); }

// ---- slot 215 (9171, 9172, 9530, 9448, 823) ----

namespace {
constexpr std::size_t h072_word = 16;
constexpr std::size_t m051_byte = 15;
constexpr std::uint8_t m051_on = 0x40;
constexpr std::uint8_t m051_bits = 0xC0;
constexpr std::size_t b0_50_byte = 7;
static_assert(image_count::sys_h072 == 128);

ADDRESS_RULE h215_rule(std::uint8_t variant) {
    switch (variant) {
    case 1:
    case 2: return {nullptr, true, 1};
    case 3:
    case 4: return {fld_get_port_8x, false, 1};
    case 5: return {fld_get_port_std, false, 1};
    default: return {};
    }
}

// Three digits 0..300 or 900 (from 1 for the entries of 9171 and 9172); 65535 otherwise.
std::uint16_t h215_number(const T_TERM_REC* rec, std::uint8_t pos, std::uint16_t min) {
    const std::uint16_t v = three_digits(rec, pos, min, 900);
    return v != port_none && v > 300 && v < 900 ? port_none : v;
}

std::uint8_t* h072_word_of(std::uint16_t p) { return sys_h072 + image_rec::sys_h072 * (p - grp_first) + h072_word; }

// The bit of storage index p in the changed-port bitmap of channel 0.
void mark_changed(std::uint16_t p) {
    chan_row()[chan_port_bitmap + (p - 1u) / 8u] |= static_cast<std::uint8_t>(1u << ((p - 1u) % 8u));
}
constexpr std::size_t changed_bitmap_bytes = 80;
}  // namespace

PROG_SET_RESULT port_value_set_h215(T_TERM_REC* rec, const T_PROG_REC& r) {
    const ADDRESS_RULE rule = h215_rule(r.variant);
    if (rule.reader == nullptr && !rule.entries) return prog_invalid;
    ADDRESS a;
    if (!read_address(rec, rule, false, a)) return prog_invalid;
    switch (r.variant) {
    case 1:
    case 2: {
        const std::uint16_t value = h215_number(rec, a.value_pos, 1);
        if (value == port_none) return prog_invalid;
        const std::size_t word = r.variant == 1 ? 4 : 6;
        return over_range(a, false, [&](std::uint16_t n) {
            std::uint8_t* w = h212_entry(n) + word;
            wr16(w, value);
            return rd16(w) == value;
        });
    }
    case 3: {
        const std::uint16_t value = h215_number(rec, a.value_pos, 0);
        if (value == port_none) return prog_invalid;
        PROG_SET_RESULT result = prog_ok;
        for (std::uint16_t j = a.first; j <= a.last; ++j) {
            const std::uint16_t p = port_index_norm(j);
            if (p < grp_first || p >= grp_first + image_count::sys_h072) continue;
            std::uint8_t* w = h072_word_of(p);
            wr16(w, value);
            if (rd16(w) != value) result = prog_differs;
        }
        return result;
    }
    case 4: {
        const std::uint8_t value = fld_get_u8(rec, a.value_pos, 1, 0, 1);
        if (value == invalid) return prog_invalid;
        return over_range(a, false, [&](std::uint16_t p) {
            std::uint8_t& b = m051_of(p)[m051_byte];
            b = static_cast<std::uint8_t>(value == 1 ? (b | m051_on) : (b & ~m051_bits));
            return ((b & m051_on) != 0) == (value == 1);
        });
    }
    default: {  // 823: bits 3-2 of port_b0_50 byte 7, with the changed ports marked
        const std::uint8_t value = fld_get_u8(rec, a.value_pos, 1, 0, 3);
        if (value == invalid) return prog_invalid;
        std::uint8_t* bitmap = chan_row() + chan_port_bitmap;
        for (std::size_t k = 0; k < changed_bitmap_bytes; ++k) bitmap[k] = 0;
        bool marked = false;
        const PROG_SET_RESULT result = over_range(a, false, [&](std::uint16_t p) {
            std::uint8_t* b = b0_50_of(p) + b0_50_byte;
            const std::uint8_t before = bf_get_32(b);
            bf_set_32(value, b);
            const bool ok = bf_get_32(b) == value;
            if (ok && before != value) {
                mark_changed(p);
                marked = true;
            }
            return ok;
        });
        if (result == prog_ok && marked) {
            static constexpr std::uint8_t changed_msg[8] = {};
            term_send_msg_b(changed_msg);
        }
        return result;
    }
    }
}

PROG_SET_RESULT port_value_get_h215(T_TERM_REC* rec, const T_PROG_REC& r) {
    const ADDRESS_RULE rule = h215_rule(r.variant);
    if (rule.reader == nullptr && !rule.entries) return prog_invalid;
    ADDRESS a;
    if (!read_address(rec, rule, true, a)) return prog_invalid;
    switch (r.variant) {
    case 1:
    case 2: fld_put_num(rec, rd16(h212_entry(a.first) + (r.variant == 1 ? 4 : 6)), 3, 10); return prog_ok;
    case 3: {
        const std::uint16_t p = port_index_norm(a.first);
        if (p < grp_first || p >= grp_first + image_count::sys_h072) return prog_invalid;
        fld_put_num(rec, rd16(h072_word_of(p)), 3, 10);
        return prog_ok;
    }
    default: {
        const std::uint16_t p = single_port(a);
        if (p == 0) return prog_invalid;
        if (r.variant == 4)
            put_digit(rec, (m051_of(p)[m051_byte] & m051_on) != 0 ? 1 : 0);
        else
            put_digit(rec, bf_get_32(b0_50_of(p) + b0_50_byte));
        return prog_ok;
    }
    }
}

PROG_SET_RESULT prog_set_h215(T_TERM_REC* rec) { return port_value_set_h215(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h215(T_TERM_REC* rec) { return port_value_get_h215(rec, prog_cur_rec()); }

// ---- slot 216 (9461): bits 1-0 of port_h216 for the ports from 425 on ----

namespace {
constexpr ADDRESS_RULE h216_rule{fld_get_port_ext, false, 1};
constexpr std::uint16_t h216_first_port = 425;  // linear index
static_assert(image_size::port_h216 == 128);

bool h216_ports(const ADDRESS& a) { return a.first >= h216_first_port && a.last >= h216_first_port; }
std::uint8_t* h216_byte(std::uint16_t p) { return port_h216 + (p - grp_first); }
bool h216_has(std::uint16_t p) { return p >= grp_first && p < grp_first + image_size::port_h216; }
}  // namespace

PROG_SET_RESULT prog_set_h216(T_TERM_REC* rec) {
    ADDRESS a;
    if (!read_address(rec, h216_rule, false, a) || !h216_ports(a)) return prog_invalid;
    const std::uint8_t value = fld_get_u8(rec, a.value_pos, 1, 0, 2);
    if (value == invalid) return prog_invalid;
    return over_range(a, false, [&](std::uint16_t p) {
        if (!h216_has(p)) return true;
        std::uint8_t* b = h216_byte(p);
        bf_set_10(value, b);
        return bf_get_10(b) == value;
    });
}

PROG_SET_RESULT prog_get_h216(T_TERM_REC* rec) {
    ADDRESS a;
    if (!read_address(rec, h216_rule, true, a) || !h216_ports(a)) return prog_invalid;
    const std::uint16_t p = single_port(a);
    if (!h216_has(p)) return prog_invalid;
    put_digit(rec, bf_get_10(h216_byte(p)));
    return prog_ok;
}
