/*
 * Stores and prints small settings of single ports or port ranges, one set and get per programme
 * variant. Most sets parse the ports with read_ports, range-check the values, then let each_port
 * convert each linear index and hand it to a lambda that writes one record and reads it back. The
 * gets take one port through get_port and a table's rec(), and print the fields in the order the
 * set reads them. A set and its get must agree on port reader, index conversion and byte, or they
 * would address different records. Several variants also take their bit mask from the programme
 * record being dispatched.
 */
#include "engine/handlers/port_values.h"

#include <cstddef>
#include <cstring>

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/dial_tables.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/sysquery.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

using Reader = std::uint16_t (*)(const T_TERM_REC*, std::uint8_t);

// How a linear port index becomes the index of the per-port arrays.
enum class Index : std::uint8_t {
    map,   // port_index_map: only ports of the configuration
    norm,  // port_index_norm
    raw,   // the linear index itself (arrays of the first 256 or 424 ports)
};

// What a range does at a port whose value reads back different.
enum class Stop : std::uint8_t {
    at_first,  // returns 2 at once
    at_end,    // handles the other ports, then returns 2
};

constexpr std::uint16_t first_hi_index = 425;     // linear index of port 801
// Port 801 has linear index 425 but storage index 449, so the two kinds of index part company here
// and must not be mixed in a comparison or an array access.
constexpr std::uint16_t first_hi_storage = 449;   // storage index of port 801
constexpr std::uint16_t last_hi_storage = 576;    // storage index of port 928
constexpr std::uint16_t port_records = 640;
constexpr std::uint16_t d_ports = 256;            // ports of the tables of 9290..9292 and 0219

// Line positions for a three-digit programme number.
constexpr std::uint8_t port_pos = 4;
constexpr std::uint8_t last_port_pos = 8;
// Position 8 is also the first digit of the last port in the range form, so a '-' there is what
// marks the one-port form.
constexpr std::uint8_t one_port_dash = 8;
constexpr std::uint8_t one_port_value = 9;
constexpr std::uint8_t range_dash = 11;
constexpr std::uint8_t range_value = 12;
constexpr std::uint8_t lone_value = 8;  // 726 and 0219: one port, then '-'

using line_helpers::at;
using line_helpers::char_at;
using line_helpers::verdict;

// A refused field comes back as 255, which each caller has to test; the bounds used here stay well
// below it.
std::uint8_t digit(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, at(pos), 1, min, max);
}
std::uint8_t two_digits(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, at(pos), 2, min, max);
}
// Refusal is 65535 here, which leaves 255 free as a real value, as 9462 needs.
std::uint16_t three_digits(const T_TERM_REC* rec, std::uint8_t pos, std::uint16_t min, std::uint16_t max) {
    return fld_get_u16(rec, at(pos), 3, min, max);
}

std::uint16_t storage_of(Index index, std::uint16_t p) {
    switch (index) {
    case Index::map: return port_index_map(p);
    case Index::norm: return port_index_norm(p);
    case Index::raw: return p;
    }
    // Reached only for a value outside the enum; is_port then treats the result as no port.
    return port_none;
}

// Indices count from 1, so 0 is no port either, although some programmes read 000 as all ports
// before they come to this test.
bool is_port(std::uint16_t p) { return p != 0 && p != port_none; }

// The ports of a line and the position of its first value.
struct Ports {
    // The defaults fail is_port, so a Ports that was never filled in is refused.
    std::uint16_t first = port_none;
    std::uint16_t last = port_none;
    std::uint8_t value = 0;
};

// The one-port form (position 8 '-') or the range form; dash_in_range: the
// range form must close with '-' at position 11. False when the form or a
// port is invalid, or the first port lies above the last.
bool read_ports(const T_TERM_REC* rec, Reader read, bool dash_in_range, Ports& out) {
    if (char_at(rec, one_port_dash) == '-') {
        // One port is treated as a range of one, which lets the sets use the same loop for both
        // forms.
        out.first = out.last = read(rec, at(port_pos));
        out.value = one_port_value;
    } else {
        if (dash_in_range && char_at(rec, range_dash) != '-') return false;
        out.first = read(rec, at(port_pos));
        out.last = read(rec, at(last_port_pos));
        out.value = range_value;
    }
    // The bounds are linear indices and are compared as such, before any conversion to storage
    // indices.
    return is_port(out.first) && is_port(out.last) && out.first <= out.last;
}

// Runs store(storage index) for each port of the range in ascending order:
// with the key pattern test, a port without a key pattern is skipped; a
// port without a storage index is skipped. store answers 0, 2 (the value
// read back differs) or 1 (stop at once).
template <typename Store>
PROG_SET_RESULT each_port(const Ports& ports, Index index, bool kind_test, Stop stop, Store store) {
    // Starting from prog_ok means that a range in which each port is skipped succeeds without a
    // write.
    PROG_SET_RESULT result = prog_ok;
    for (std::uint32_t p = ports.first; p <= ports.last; ++p) {
        const auto linear = static_cast<std::uint16_t>(p);
        // The key pattern is looked up by linear index, so this test comes before the conversion.
        if (kind_test && ext_kind_of(linear) == 0) continue;
        const std::uint16_t m = storage_of(index, linear);
        if (!is_port(m)) continue;
        const PROG_SET_RESULT r = store(m);
        // prog_invalid ends the range under either stop rule. With at_end a prog_differs is
        // remembered and the remaining ports are still handled. Ports already written keep their
        // new value in all cases.
        if (r == prog_invalid || (r == prog_differs && stop == Stop::at_first)) return r;
        if (r == prog_differs) result = prog_differs;
    }
    return result;
}

// The storage index of the one port of a GET line; 0 when the line is not
// in the one-port form (position `dash` holds no '-'; no test for dash 0) or
// names no port.
std::uint16_t get_port(const T_TERM_REC* rec, Reader read, Index index, std::uint8_t dash) {
    if (dash != 0 && char_at(rec, dash) != '-') return 0;
    const std::uint16_t p = read(rec, at(port_pos));
    if (!is_port(p)) return 0;
    const std::uint16_t m = storage_of(index, p);
    // port_none is folded into 0. The tables start at index 1 or higher, so their rec() answers
    // null for 0, and a get can pass this result straight on.
    return is_port(m) ? m : 0;
}

// ---- per-port arrays ----

struct PerPort {
    std::uint8_t* data;
    std::size_t rec_size;
    std::size_t count;
    std::uint16_t first_index;  // index of record 0
    // The record of index m; null outside the array.
    std::uint8_t* rec(std::uint16_t m) const {
        // The lower bound is tested first so that the subtraction cannot go negative. In
        // port_p9288, which starts at 257, index 257 is record 0, index 424 is record 167 and
        // index 256 gives null.
        if (m < first_index || static_cast<std::size_t>(m - first_index) >= count) return nullptr;
        return data + rec_size * (m - first_index);
    }
};

// Record size and count come from the image constants of the same name as the array, so a table
// cannot be paired with the measures of another one.
#define VQ_PER_PORT(array, first) PerPort{array, image_rec::array, image_count::array, first}
const PerPort cfg_tbl = VQ_PER_PORT(port_cfg, 1);
const PerPort m051_tbl = VQ_PER_PORT(port_m051, 1);
const PerPort h068_tbl = VQ_PER_PORT(port_h068, 1);
const PerPort h068_e_tbl = VQ_PER_PORT(port_h068_e, 1);
const PerPort h068_g_tbl = VQ_PER_PORT(port_h068_g, 1);
const PerPort p9449_tbl = VQ_PER_PORT(port_p9449, 1);
const PerPort p9491_tbl = VQ_PER_PORT(port_p9491, 1);
const PerPort h138_f_tbl = VQ_PER_PORT(sys_h138_f, 1);
const PerPort p9290_tbl = VQ_PER_PORT(port_p9290, 1);
const PerPort p9291_tbl = VQ_PER_PORT(port_p9291, 1);
// Continues port_p9291, which holds the ports 1..256; see p9288_rec for the switch between the
// two.
const PerPort p9288_tbl = VQ_PER_PORT(port_p9288, 257);
const PerPort p9292_tbl = VQ_PER_PORT(port_p9292, 1);
const PerPort p288_tbl = VQ_PER_PORT(port_p288, 1);
const PerPort h072_tbl = VQ_PER_PORT(sys_h072, first_hi_storage);
// Written out by hand because the 24-byte record is not taken from an image_rec constant; the
// assertion below ties it to the 640 ports.
const PerPort m060_tbl = PerPort{port_m060, 24, image_size::port_m060 / 24, 1};
#undef VQ_PER_PORT

static_assert(image_size::port_m060 == 24 * port_records);
// 576 - 449 + 1 = 128 records, one for each of the ports 801..928.
static_assert(image_count::sys_h072 == last_hi_storage - first_hi_storage + 1);
static_assert(image_count::port_p9288 == 424 - 256);

// Bytes of sys_h138_b for the ports of groups 8 and 9.
constexpr std::size_t h138_attr_at = 25;
constexpr std::size_t h138_flags_at = 163;
static_assert(h138_flags_at + (last_hi_storage - 448) < image_size::sys_h138_b);
// m runs from 449 to 576, so the attributes take bytes 26..153 and the flags bytes 164..291,
// without overlap. Neither function checks m: is_hi_storage must have accepted it first.
std::uint8_t* hi_attr(std::uint16_t m) { return sys_h138_b + h138_attr_at + (m - 448u); }
std::uint8_t* hi_flags(std::uint16_t m) { return sys_h138_b + h138_flags_at + (m - 448u); }
bool is_hi_storage(std::uint16_t m) { return m >= first_hi_storage && m <= last_hi_storage; }

// ---- bits ----

void set_mask(std::uint8_t& b, std::uint8_t mask, std::uint8_t on) {
    b = static_cast<std::uint8_t>(on != 0 ? (b | mask) : (b & ~mask));
}
// mask_is wants all bits of the mask to match, while mask_flag reports any bit that is set; for a
// mask of one bit the two agree.
bool mask_is(std::uint8_t b, std::uint8_t mask, std::uint8_t on) { return (b & mask) == (on != 0 ? mask : 0); }
char mask_flag(std::uint8_t b, std::uint8_t mask) { return (b & mask) != 0 ? '1' : '0'; }
std::uint8_t bit(std::uint8_t b, unsigned k) { return static_cast<std::uint8_t>((b >> k) & 1u); }
// k is a bit number counted from 0, not a mask: k = 2 changes mask 0x04.
void set_bit(std::uint8_t& b, unsigned k, std::uint8_t on) { set_mask(b, static_cast<std::uint8_t>(1u << k), on); }


void put_digit(T_TERM_REC* rec, std::uint8_t v) { fld_put_num(rec, v, 1, 10); }
void put(T_TERM_REC* rec, char c) { prog_line_put(rec, c); }

// Depends on which programme record is being dispatched. This is how one body can serve several
// programmes that differ only in their bit.
std::uint8_t record_mask() { return prog_cur_rec().extra2; }

// The key pattern test of the variants that skip ports without a key
// pattern (pattern 0 of the port's base port).
constexpr bool kind_tested = true;

// ---- 9524 ----

bool attr_allowed(std::uint8_t x) {
    // The gaps are 8..19, 21..29, 31..39, 42..49 and 55..89. As the caller reads two digits, the
    // open upper end stops at 99.
    return x <= 7 || x == 20 || x == 30 || x == 40 || x == 41 || (x >= 50 && x <= 54) || x >= 90;
}

// ---- 419 and 139: the value range follows a mode of the system ----

std::uint8_t max_419() {
    // The setting only bounds new input. A value stored under a wider setting stays in the record
    // and is still printed by the get.
    switch (bf_get_76(sys_opt_a + 1213)) {
    case 0: return 3;
    case 1: return 4;
    default: return 5;
    }
}

std::uint8_t max_139() {
    switch (bf_get_54(sys_opt_g + 3)) {
    case 0: return 1;
    case 1: return 2;
    default: return 3;
    }
}

// ---- 9449: slot s (1..12) is the low nibble of byte (s - 1) / 2 for odd s,
// the high nibble for even s ----

std::uint8_t slot_get(const std::uint8_t* r, std::uint8_t s) {
    // Slots 5 and 6 both give byte 2, low nibble for 5 and high nibble for 6, so twelve slots fill
    // six bytes. s must be at least 1.
    const std::uint8_t b = r[(s - 1u) / 2];
    return s % 2 != 0 ? bf_get_lo4(&b) : bf_get_hi4(&b);
}
void slot_set(std::uint8_t* r, std::uint8_t s, std::uint8_t v) {
    // Each write keeps the other nibble, which belongs to the neighbouring slot.
    std::uint8_t* b = r + (s - 1u) / 2;
    if (s % 2 != 0)
        *b = static_cast<std::uint8_t>((*b & 0xF0) | (v & 0x0F));
    else
        bf_set_hi4(v, b);
}
constexpr std::uint8_t p9449_slots = 12;

// ---- 9291 and 9288: class 0 stands for the classes 1..8 ----

struct ClassForm {
    Ports ports;
    std::uint8_t cls_pos = 0;
};

bool read_class_form(const T_TERM_REC* rec, Reader read, ClassForm& f) {
    // A class digit stands between port and dash, so the dash is at 10 here instead of 8. In the
    // range form position 10 is the last digit of the last port.
    if (char_at(rec, 10) == '-') {
        f.ports.first = f.ports.last = read(rec, at(port_pos));
        f.cls_pos = 9;
    } else {
        f.ports.first = read(rec, at(port_pos));
        f.ports.last = read(rec, at(last_port_pos));
        f.cls_pos = 12;
    }
    // The value follows the class and a dash: with one port the class is at 9 and the value at 11,
    // with a range they are at 12 and 14.
    f.ports.value = static_cast<std::uint8_t>(f.cls_pos + 2);
    return is_port(f.ports.first) && is_port(f.ports.last) && f.ports.first <= f.ports.last;
}

constexpr std::uint8_t class_count = 8;

// Stores v into the nibble of class k (0: all classes) of an 8-byte record,
// high or low, and reads it back.
PROG_SET_RESULT store_classes(std::uint8_t* r, std::uint8_t k, std::uint8_t v, bool high) {
    // Class 0 runs the loop from 1 to 8, class 3 from 3 to 3.
    const std::uint8_t from = k == 0 ? 1 : k;
    const std::uint8_t to = k == 0 ? class_count : k;
    for (std::uint8_t c = from; c <= to; ++c) {
        // One byte per class carries two settings, 9291 in the low nibble and 9288 in the high
        // one, so each write must keep the other half. v has to fit four bits; the callers allow
        // at most 9.
        std::uint8_t* b = r + (c - 1u);
        if (high)
            bf_set_hi4(v, b);
        else
            *b = static_cast<std::uint8_t>((*b & 0xF0) | v);
        // Returns at the first class that differs, with the classes before it already stored.
        if ((high ? bf_get_hi4(b) : bf_get_lo4(b)) != v) return prog_differs;
    }
    return prog_ok;
}

// The record of 9288 for a port 1..424.
std::uint8_t* p9288_rec(std::uint16_t p) { return p <= d_ports ? p9291_tbl.rec(p) : p9288_tbl.rec(p); }

}  // namespace

// 1 and 256 pass unchanged, 0 and 257 become port_none, so the result can be tested like that of
// any port reader.
std::uint16_t port_index_chk256(std::uint16_t index) { return index >= 1 && index <= d_ports ? index : port_none; }

// ---- variant 2 (9524) ----

PROG_SET_RESULT prog_set_h138_v02(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_ext, false, ports)) return prog_invalid;
    // The two ends are linear indices, hence the comparison with 425 and not 449.
    if (ports.first < first_hi_index || ports.last < first_hi_index) return prog_invalid;
    const std::uint8_t x = two_digits(rec, ports.value, 0, 99);
    // The line continues x,y,z with x two digits wide, which puts y at +3 and z at +5. In the flag
    // byte y becomes bit 4 and z bit 5: both set give 0x30.
    const std::uint8_t y = digit(rec, static_cast<std::uint8_t>(ports.value + 3), 0, 1);
    const std::uint8_t z = digit(rec, static_cast<std::uint8_t>(ports.value + 5), 0, 1);
    if (x == 255 || y == 255 || z == 255 || !attr_allowed(x)) return prog_invalid;
    return each_port(ports, Index::map, false, Stop::at_first, [&](std::uint16_t m) {
        // No upper limit was tested above, so a range may run past port 928; those ports are
        // passed over here without an error.
        if (!is_hi_storage(m)) return prog_ok;
        *hi_attr(m) = x;
        *hi_flags(m) = static_cast<std::uint8_t>(y << 4 | z << 5);  // the other flag bits go
        return prog_ok;  // not read back
    });
}

PROG_SET_RESULT prog_get_h138_v02(T_TERM_REC* rec) {
    // The line must end after the dash: a get that already carries a value is refused.
    if (char_at(rec, one_port_value) != ' ') return prog_invalid;
    const std::uint16_t m = get_port(rec, fld_get_port_ext, Index::map, one_port_dash);
    // Also catches the 0 that get_port gives for a bad form or an unknown port, which must not
    // reach hi_attr.
    if (!is_hi_storage(m)) return prog_invalid;
    fld_put_num(rec, *hi_attr(m), 2, 10);
    put(rec, ',');
    put_digit(rec, bit(*hi_flags(m), 4));
    put(rec, ',');
    put_digit(rec, bit(*hi_flags(m), 5));
    return prog_ok;
}

// ---- variants 9 (9529) and 11 (9442) ----

namespace {

constexpr std::size_t h072_flags_at = 14;

// k picks the bit of byte 14: 0 for 9529 and 2 for 9442, so the two programmes share the byte
// without disturbing each other.
PROG_SET_RESULT set_hi_flag(T_TERM_REC* rec, unsigned k) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_ext, true, ports)) return prog_invalid;
    if (ports.first < first_hi_index || ports.last < first_hi_index) return prog_invalid;
    const std::uint8_t v = digit(rec, ports.value, 0, 1);
    if (v == 255) return prog_invalid;
    return each_port(ports, Index::map, false, Stop::at_end, [&](std::uint16_t m) {
        // The table covers only storage indices 449..576. A port outside it gives null and is
        // passed over, not refused.
        std::uint8_t* r = h072_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        set_bit(r[h072_flags_at], k, v);
        return verdict(bit(r[h072_flags_at], k) == v);
    });
}

PROG_SET_RESULT get_hi_flag(T_TERM_REC* rec, unsigned k) {
    // One null test covers a missing dash, an unknown port and a port outside the table, since
    // get_port answers 0 for the first two. The other gets rely on the same chain.
    const std::uint8_t* r = h072_tbl.rec(get_port(rec, fld_get_port_ext, Index::map, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bit(r[h072_flags_at], k));
    return prog_ok;
}

}  // namespace

PROG_SET_RESULT prog_set_h138_v09(T_TERM_REC* rec) { return set_hi_flag(rec, 0); }
PROG_SET_RESULT prog_get_h138_v09(T_TERM_REC* rec) { return get_hi_flag(rec, 0); }
PROG_SET_RESULT prog_set_h138_v11(T_TERM_REC* rec) { return set_hi_flag(rec, 2); }
PROG_SET_RESULT prog_get_h138_v11(T_TERM_REC* rec) { return get_hi_flag(rec, 2); }

// ---- variant 14 (419) ----

namespace {
constexpr std::size_t cfg_mode_at = 42;
}

PROG_SET_RESULT prog_set_h138_v14(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_std, false, ports)) return prog_invalid;
    // The upper limit is read from the system setting for each line, so the same digit may be
    // accepted under one setting and refused under another.
    const std::uint8_t a = digit(rec, ports.value, 1, max_419());
    const std::uint8_t b = digit(rec, static_cast<std::uint8_t>(ports.value + 2), 0, 1);
    if (a == 255 || b == 255) return prog_invalid;
    const std::uint8_t mask = record_mask();
    return each_port(ports, Index::norm, kind_tested, Stop::at_first, [&](std::uint16_t m) {
        std::uint8_t* r = cfg_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        // The choices 1..5 are kept as 0..4; the get adds the 1 again.
        bf_set_321(a - 1u, r + cfg_mode_at);
        set_mask(r[cfg_mode_at], mask, b);
        // Both fields share this byte and are read back only after both writes, so the check also
        // sees whether the second write disturbed the first.
        return verdict(bf_get_321(r + cfg_mode_at) == a - 1 && mask_is(r[cfg_mode_at], mask, b));
    });
}

PROG_SET_RESULT prog_get_h138_v14(T_TERM_REC* rec) {
    const std::uint8_t* r = cfg_tbl.rec(get_port(rec, fld_get_port_std, Index::norm, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, static_cast<std::uint8_t>(bf_get_321(r + cfg_mode_at) + 1));
    put(rec, ',');
    put(rec, mask_flag(r[cfg_mode_at], record_mask()));
    return prog_ok;
}

// ---- variant 15 (726) ----

namespace {

constexpr std::uint8_t m060_digits = 16;

bool is_single_zero(const T_TERM_REC* rec, std::uint8_t pos) {
    // A lone '0' is the order to clear. '012' also begins with 0 but has three digits, so it
    // counts as a number.
    return count_digits(rec->prog_line + at(pos), m060_digits) == 1 && char_at(rec, pos) == '0';
}

PROG_SET_RESULT clear_number(std::uint8_t* r) {
    // Sixteen digits take eight bytes. The other sixteen bytes of the 24-byte record are not part
    // of the number and stay.
    std::memset(r, 0, m060_digits / 2);
    for (unsigned i = 0; i < m060_digits / 2u; ++i)
        if (r[i] != 0) return prog_differs;
    return prog_ok;
}

}  // namespace

PROG_SET_RESULT prog_set_h138_v15(T_TERM_REC* rec) {
    // This programme has no range form: a single port, or 000 for all ports.
    const std::uint16_t port = fld_get_port_ext(rec, at(port_pos));
    if (port == port_none) return prog_invalid;
    const bool zero = is_single_zero(rec, lone_value);
    if (port == 0) {
        // All ports can be cleared together but not given the same number.
        if (!zero) return prog_invalid;
        PROG_SET_RESULT result = prog_ok;
        // p is a linear index, and port_index_map with rec() drops those without a record. A
        // failed clear is noted and the loop goes on.
        for (std::uint16_t p = 1; p <= port_records; ++p) {
            std::uint8_t* r = m060_tbl.rec(port_index_map(p));
            if (r != nullptr && clear_number(r) != prog_ok) result = prog_differs;
        }
        return result;
    }
    std::uint8_t* r = m060_tbl.rec(port_index_map(port));
    if (r == nullptr) return prog_invalid;
    if (zero) return clear_number(r);
    const std::uint8_t num = at(lone_value);
    // The characters are checked before the parse, because the next step writes directly into the
    // record and a refusal after it would come too late.
    if (!dial_chars_ok(rec, num, m060_digits)) return prog_invalid;
    fld_get_dialnum(rec, m060_digits, num, r);
    return fld_cmp_dialnum(rec, m060_digits, num, r);
}

PROG_SET_RESULT prog_get_h138_v15(T_TERM_REC* rec) {
    // The dash argument 0 turns the form test off, so the get line needs only the port.
    const std::uint8_t* r = m060_tbl.rec(get_port(rec, fld_get_port_ext, Index::map, 0));
    if (r == nullptr) return prog_invalid;
    fld_put_dialnum(rec, m060_digits, r);
    return prog_ok;
}

// ---- variants 17 (9462) and 19 (122) ----

PROG_SET_RESULT prog_set_h138_v17(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_ext, false, ports)) return prog_invalid;
    const std::uint16_t v = three_digits(rec, ports.value, 0, 255);
    // 65535 is the reader's refusal; 63 is the one number in 0..255 that the programme does not
    // take.
    if (v == 65535 || v == 63) return prog_invalid;
    return each_port(ports, Index::map, false, Stop::at_first, [&](std::uint16_t m) {
        std::uint8_t* r = h068_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        r[1] = static_cast<std::uint8_t>(v);
        return verdict(r[1] == v);
    });
}

PROG_SET_RESULT prog_get_h138_v17(T_TERM_REC* rec) {
    const std::uint8_t* r = h068_tbl.rec(get_port(rec, fld_get_port_ext, Index::map, one_port_dash));
    if (r == nullptr) return prog_invalid;
    fld_put_num(rec, r[1], 3, 10);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h138_v19(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_ext, false, ports)) return prog_invalid;
    const std::uint8_t v = digit(rec, ports.value, 1, 4);
    if (v == 255) return prog_invalid;
    return each_port(ports, Index::map, false, Stop::at_first, [&](std::uint16_t m) {
        std::uint8_t* r = h068_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        // Only the field at byte 2 is set here. The get prints it together with the matching field
        // at byte 5, which this set leaves alone.
        bf_set_210(v, r + 2);
        return verdict(bf_get_210(r + 2) == v);
    });
}

PROG_SET_RESULT prog_get_h138_v19(T_TERM_REC* rec) {
    const std::uint8_t* r = h068_tbl.rec(get_port(rec, fld_get_port_ext, Index::map, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bf_get_210(r + 2));
    put(rec, '-');
    put_digit(rec, bf_get_210(r + 5));
    return prog_ok;
}

// ---- variant 22 (737) ----

namespace {
constexpr std::size_t m051_class_at = 16;
}

PROG_SET_RESULT prog_set_h138_v22(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_std, true, ports)) return prog_invalid;
    const std::uint8_t a = digit(rec, ports.value, 1, 5);
    const std::uint8_t b = digit(rec, static_cast<std::uint8_t>(ports.value + 2), 0, 1);
    if (a == 255 || b == 255) return prog_invalid;
    const std::uint8_t mask = record_mask();
    return each_port(ports, Index::norm, kind_tested, Stop::at_first, [&](std::uint16_t m) {
        std::uint8_t* r = m051_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        // The digit 1..5 is stored as it is, unlike in 419, where 1 is taken off, so the get
        // prints it without a correction.
        bf_set_654(a, r + m051_class_at);
        set_mask(r[m051_class_at], mask, b);
        return verdict(bf_get_654(r + m051_class_at) == a && mask_is(r[m051_class_at], mask, b));
    });
}

PROG_SET_RESULT prog_get_h138_v22(T_TERM_REC* rec) {
    const std::uint8_t* r = m051_tbl.rec(get_port(rec, fld_get_port_std, Index::norm, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bf_get_654(r + m051_class_at));
    put(rec, ',');
    put(rec, mask_flag(r[m051_class_at], record_mask()));
    return prog_ok;
}

// ---- variant 25 (0219) ----

namespace {

constexpr std::uint8_t stamp_unused = 255;
constexpr std::size_t stamp_bytes = 5;

PROG_SET_RESULT empty_stamp(std::uint8_t* r) {
    // 255 in all five bytes marks the stamp as unused; the get looks at the first byte alone to
    // tell.
    std::memset(r, stamp_unused, stamp_bytes);
    for (std::size_t i = 0; i < stamp_bytes; ++i)
        if (r[i] < stamp_unused) return prog_differs;
    return prog_ok;
}

}  // namespace

PROG_SET_RESULT prog_set_h138_v25(T_TERM_REC* rec) {
    const std::uint16_t port = fld_get_port_d(rec, at(port_pos));
    // With 0 as both bounds the only value accepted is 0: a stamp can be emptied by a line but not
    // written.
    if (port == port_none || digit(rec, lone_value, 0, 0) == 255) return prog_invalid;
    if (port != 0) {
        std::uint8_t* r = h138_f_tbl.rec(port);
        return r != nullptr ? empty_stamp(r) : prog_invalid;
    }
    PROG_SET_RESULT result = prog_ok;
    // The table counts by linear index 1..256, so no conversion is needed and rec() finds a record
    // for each p.
    for (std::uint16_t p = 1; p <= d_ports; ++p)
        if (empty_stamp(h138_f_tbl.rec(p)) != prog_ok) result = prog_differs;
    return result;
}

PROG_SET_RESULT prog_get_h138_v25(T_TERM_REC* rec) {
    const std::uint16_t port = fld_get_port_d(rec, at(port_pos));
    if (port == port_none) return prog_invalid;
    if (port == 0) {
        std::uint16_t used = 0;
        std::uint16_t first = 0;
        for (std::uint16_t p = 1; p <= d_ports; ++p) {
            // Counts the stamps in use and remembers the first. With stamps at ports 3 and 7 the
            // line shows 2 and port 3; with none it shows 0 and first stays 0.
            if (h138_f_tbl.rec(p)[0] == stamp_unused) continue;
            // The table index is linear, but fld_put_port is given a storage index, hence the
            // conversion before printing.
            if (used++ == 0) first = port_index_map(port_index_chk256(p));
        }
        fld_put_num(rec, used, 3, 10);
        put(rec, ',');
        fld_put_port(rec, first);
        return prog_ok;
    }
    const std::uint8_t* r = h138_f_tbl.rec(port);
    if (r == nullptr) return prog_invalid;
    if (r[0] != stamp_unused) {
        // Six hex digits come from bytes 0..2 and four from bytes 3..4, which uses up the five
        // bytes of the stamp.
        fld_put_hexnum2(rec, 6, r);
        put(rec, ',');
        fld_put_hexnum2(rec, 4, r + 3);
    } else {
        // An unused stamp prints the comma alone, so the two fields stay recognisable as empty.
        put(rec, ',');
    }
    return prog_ok;
}

// ---- variant 26 (9449) ----

PROG_SET_RESULT prog_set_h138_v26(T_TERM_REC* rec) {
    Ports ports;
    std::uint8_t slot_pos = 0;
    // With one port the slot is at 9..10, the dash at 11 and the value at 12..13. With a range the
    // slot is at 12..13, the dash at 14 and the value at 15..16.
    if (char_at(rec, 11) == '-') {
        ports.first = ports.last = fld_get_port_8x(rec, at(port_pos));
        slot_pos = 9;
    } else {
        if (char_at(rec, 14) != '-') return prog_invalid;
        ports.first = fld_get_port_8x(rec, at(port_pos));
        ports.last = fld_get_port_8x(rec, at(last_port_pos));
        slot_pos = 12;
    }
    const std::uint8_t s = two_digits(rec, slot_pos, 1, p9449_slots);
    const std::uint8_t v = two_digits(rec, static_cast<std::uint8_t>(slot_pos + 3), 0, p9449_slots);
    if (!is_port(ports.first) || !is_port(ports.last) || ports.first > ports.last || s == 255 || v == 255)
        return prog_invalid;
    for (std::uint32_t p = ports.first; p <= ports.last; ++p) {
        std::uint8_t* r = p9449_tbl.rec(port_index_norm(static_cast<std::uint16_t>(p)));
        // This differs from each_port, which skips such a port. The ports before it keep what was
        // written.
        if (r == nullptr) return prog_invalid;  // no storage index: stop
        // A value may stand in one slot only, so it is first taken out of the slot that has it: if
        // slot 2 holds 5 and slot 7 is set to 5, slot 2 becomes 0. The value 0 means empty and may
        // repeat, so it is not searched for.
        if (v != 0) {
            for (std::uint8_t k = 1; k <= p9449_slots; ++k) {
                if (slot_get(r, k) != v) continue;
                slot_set(r, k, 0);
                break;
            }
        }
        // Must follow the search, which could otherwise find and clear the slot just written.
        slot_set(r, s, v);
        if (slot_get(r, s) != v) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v26(T_TERM_REC* rec) {
    const std::uint8_t* r = p9449_tbl.rec(get_port(rec, fld_get_port_8x, Index::norm, 11));
    const std::uint8_t s = two_digits(rec, 9, 1, p9449_slots);
    // The slot is tested together with the record, before slot_get, which needs a slot of 1..12.
    if (r == nullptr || s == 255) return prog_invalid;
    fld_put_num(rec, slot_get(r, s), 2, 10);
    return prog_ok;
}

// ---- variants 27 (881), 28 (882) and 29 (883) ----

namespace {

PROG_SET_RESULT set_h068_g_flags(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_std, true, ports)) return prog_invalid;
    const std::uint8_t a = digit(rec, ports.value, 0, 1);
    const std::uint8_t b = digit(rec, static_cast<std::uint8_t>(ports.value + 2), 0, 1);
    if (a == 255 || b == 255) return prog_invalid;
    const std::uint8_t mask = record_mask();
    // The second flag sits one bit above the first: mask 0x04 gives 0x08. The mask of the
    // programme record must therefore not be 0x80, whose neighbour would fall outside the byte.
    const auto mask2 = static_cast<std::uint8_t>(mask << 1);
    return each_port(ports, Index::norm, kind_tested, Stop::at_first, [&](std::uint16_t m) {
        std::uint8_t* r = h068_g_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        set_mask(r[0], mask, a);
        set_mask(r[0], mask2, b);
        return verdict(mask_is(r[0], mask, a) && mask_is(r[0], mask2, b));
    });
}

PROG_SET_RESULT get_h068_g_flags(T_TERM_REC* rec) {
    const std::uint8_t* r = h068_g_tbl.rec(get_port(rec, fld_get_port_std, Index::norm, one_port_dash));
    if (r == nullptr) return prog_invalid;
    const std::uint8_t mask = record_mask();
    put(rec, mask_flag(r[0], mask));
    put(rec, ',');
    put(rec, mask_flag(r[0], static_cast<std::uint8_t>(mask << 1)));
    return prog_ok;
}

}  // namespace

// Variants 27 and 28 run the same code; the mask in their programme records decides which pair of
// bits of byte 0 is used.
PROG_SET_RESULT prog_set_h138_v27(T_TERM_REC* rec) { return set_h068_g_flags(rec); }
PROG_SET_RESULT prog_get_h138_v27(T_TERM_REC* rec) { return get_h068_g_flags(rec); }
PROG_SET_RESULT prog_set_h138_v28(T_TERM_REC* rec) { return set_h068_g_flags(rec); }
PROG_SET_RESULT prog_get_h138_v28(T_TERM_REC* rec) { return get_h068_g_flags(rec); }

PROG_SET_RESULT prog_set_h138_v29(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_std, true, ports)) return prog_invalid;
    const std::uint8_t a = digit(rec, ports.value, 0, 8);
    const std::uint8_t b = digit(rec, static_cast<std::uint8_t>(ports.value + 2), 0, 8);
    if (a == 255 || b == 255) return prog_invalid;
    return each_port(ports, Index::norm, kind_tested, Stop::at_first, [&](std::uint16_t m) {
        std::uint8_t* r = h068_g_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        // The whole byte is replaced, as the two digits fill it: a = 3 and b = 8 give 0x83.
        r[1] = static_cast<std::uint8_t>(b << 4 | a);
        return verdict(bf_get_lo4(r + 1) == a && bf_get_hi4(r + 1) == b);
    });
}

PROG_SET_RESULT prog_get_h138_v29(T_TERM_REC* rec) {
    const std::uint8_t* r = h068_g_tbl.rec(get_port(rec, fld_get_port_std, Index::norm, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bf_get_lo4(r + 1));
    put(rec, ',');
    put_digit(rec, bf_get_hi4(r + 1));
    return prog_ok;
}

// ---- variant 30 (139) ----

PROG_SET_RESULT prog_set_h138_v30(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_std, true, ports)) return prog_invalid;
    const std::uint8_t a = digit(rec, ports.value, 1, max_139());
    const std::uint8_t b = digit(rec, static_cast<std::uint8_t>(ports.value + 2), 0, 1);
    if (a == 255 || b == 255) return prog_invalid;
    const std::uint8_t mask = record_mask();
    // There is no key pattern test here, so ports without a pattern are written too, in contrast
    // to 419 and 737.
    return each_port(ports, Index::norm, false, Stop::at_first, [&](std::uint16_t m) {
        std::uint8_t* r = m051_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        // Stored one lower than typed, 1..3 as 0..2, and raised again by the get.
        bf_set_21(a - 1u, r);
        set_mask(r[0], mask, b);
        return verdict(bf_get_21(r) == a - 1 && mask_is(r[0], mask, b));
    });
}

PROG_SET_RESULT prog_get_h138_v30(T_TERM_REC* rec) {
    const std::uint8_t* r = m051_tbl.rec(get_port(rec, fld_get_port_std, Index::norm, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, static_cast<std::uint8_t>(bf_get_21(r) + 1));
    put(rec, ',');
    put(rec, mask_flag(r[0], record_mask()));
    return prog_ok;
}

// ---- variant 31 (0105) ----

PROG_SET_RESULT prog_set_h138_v31(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_5x, false, ports)) return prog_invalid;
    const std::uint8_t v = digit(rec, ports.value, 0, 1);
    if (v == 255) return prog_invalid;
    // The line can only add members: 0 is accepted but changes nothing.
    if (v == 0) return prog_ok;
    // A true answer from mark_member ends the range at once as prog_invalid; ports handled before
    // it are not taken back.
    return each_port(ports, Index::map, false, Stop::at_first,
                     [](std::uint16_t m) { return mark_member(m) ? prog_invalid : prog_ok; });
}

PROG_SET_RESULT prog_get_h138_v31(T_TERM_REC* rec) {
    const std::uint8_t* r = h068_e_tbl.rec(get_port(rec, fld_get_port_5x, Index::map, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bit(r[4], 0));
    return prog_ok;
}

// ---- variants 33 (9491) and 34 (no programme) ----

PROG_SET_RESULT prog_set_h138_v33(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_5x, false, ports)) return prog_invalid;
    const std::uint8_t v = digit(rec, ports.value, 0, 3);
    if (v == 255) return prog_invalid;
    // The record is one value that variant 34 shares, and a port that reads back different does
    // not keep the rest of the range from being stored.
    return each_port(ports, Index::map, false, Stop::at_end, [&](std::uint16_t m) {
        std::uint8_t* r = p9491_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        bf_set_210(v, r);
        return verdict(bf_get_210(r) == v);
    });
}

PROG_SET_RESULT prog_get_h138_v33(T_TERM_REC* rec) {
    const std::uint8_t* r = p9491_tbl.rec(get_port(rec, fld_get_port_5x, Index::map, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bf_get_210(r));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h138_v34(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_ext, false, ports)) return prog_invalid;
    const std::uint8_t v = digit(rec, ports.value, 0, 1);
    if (v == 255) return prog_invalid;
    return each_port(ports, Index::map, false, Stop::at_end, [&](std::uint16_t m) {
        std::uint8_t* r = p9491_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        // Changes bit 4 alone, so the value that variant 33 keeps in the same byte survives.
        set_bit(*r, 4, v);
        return verdict(bit(*r, 4) == v);
    });
}

PROG_SET_RESULT prog_get_h138_v34(T_TERM_REC* rec) {
    const std::uint8_t* r = p9491_tbl.rec(get_port(rec, fld_get_port_ext, Index::map, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bit(*r, 4));
    return prog_ok;
}

// ---- variant 35 (867) ----

PROG_SET_RESULT prog_set_h138_v35(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_5x, false, ports)) return prog_invalid;
    const std::uint8_t v = digit(rec, ports.value, 0, 1);
    if (v == 255) return prog_invalid;
    const std::uint8_t mask = record_mask();
    return each_port(ports, Index::map, false, Stop::at_first, [&](std::uint16_t m) {
        // The port_m051 record serves several variants, each with a byte of its own: byte 0 for
        // 139, 1 for 9287, 2 for 867 and 16 for 737.
        std::uint8_t* r = m051_tbl.rec(m);
        if (r == nullptr) return prog_ok;
        set_mask(r[2], mask, v);
        return verdict(mask_is(r[2], mask, v));
    });
}

PROG_SET_RESULT prog_get_h138_v35(T_TERM_REC* rec) {
    const std::uint8_t* r = m051_tbl.rec(get_port(rec, fld_get_port_5x, Index::map, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put(rec, mask_flag(r[2], record_mask()));
    return prog_ok;
}

// ---- variant 37 (9290) ----

PROG_SET_RESULT prog_set_h138_v37(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_d, false, ports)) return prog_invalid;
    const std::uint8_t x = digit(rec, ports.value, 0, 3);
    // The middle field starts at 1, yet it is stored as typed, without an offset.
    const std::uint8_t y = digit(rec, static_cast<std::uint8_t>(ports.value + 2), 1, 3);
    const std::uint8_t z = digit(rec, static_cast<std::uint8_t>(ports.value + 4), 0, 3);
    if (x == 255 || y == 255 || z == 255) return prog_invalid;
    // The array counts by linear index, so the index goes in unconverted; rec() still refuses
    // anything beyond its records.
    return each_port(ports, Index::raw, false, Stop::at_first, [&](std::uint16_t p) {
        std::uint8_t* r = p9290_tbl.rec(p);
        if (r == nullptr) return prog_ok;
        bf_set_10(x, r);
        bf_set_32(y, r);
        bf_set_54(z, r);
        // The three fields lie in one byte, so they are compared only after the last of them has
        // been written.
        return verdict(bf_get_10(r) == x && bf_get_32(r) == y && bf_get_54(r) == z);
    });
}

PROG_SET_RESULT prog_get_h138_v37(T_TERM_REC* rec) {
    const std::uint8_t* r = p9290_tbl.rec(get_port(rec, fld_get_port_d, Index::raw, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bf_get_10(r));
    put(rec, ',');
    put_digit(rec, bf_get_32(r));
    put(rec, ',');
    put_digit(rec, bf_get_54(r));
    return prog_ok;
}

// ---- variants 38 (9291) and 41 (9288) ----

PROG_SET_RESULT prog_set_h138_v38(T_TERM_REC* rec) {
    ClassForm f;
    if (!read_class_form(rec, fld_get_port_d, f)) return prog_invalid;
    // Class 0 is allowed in the set, where it means all eight classes.
    const std::uint8_t k = digit(rec, f.cls_pos, 0, class_count);
    const std::uint8_t v = digit(rec, f.ports.value, 0, 9);
    if (k == 255 || v == 255) return prog_invalid;
    return each_port(f.ports, Index::raw, false, Stop::at_first, [&](std::uint16_t p) {
        std::uint8_t* r = p9291_tbl.rec(p);
        return r != nullptr ? store_classes(r, k, v, false) : prog_ok;
    });
}

PROG_SET_RESULT prog_get_h138_v38(T_TERM_REC* rec) {
    const std::uint8_t* r = p9291_tbl.rec(get_port(rec, fld_get_port_d, Index::raw, 10));
    // A get has room for one nibble, so here the class must be 1..8.
    const std::uint8_t k = digit(rec, 9, 1, class_count);
    if (r == nullptr || k == 255) return prog_invalid;
    put_digit(rec, bf_get_lo4(r + (k - 1u)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h138_v41(T_TERM_REC* rec) {
    ClassForm f;
    if (!read_class_form(rec, fld_get_port_std, f)) return prog_invalid;
    const std::uint8_t k = digit(rec, f.cls_pos, 0, class_count);
    const std::uint8_t v = digit(rec, f.ports.value, 0, 5);
    if (k == 255 || v == 255) return prog_invalid;
    return each_port(f.ports, Index::raw, false, Stop::at_first, [&](std::uint16_t p) {
        // Ports up to 256 use the high nibbles of the port_p9291 records, whose low nibbles belong
        // to 9291; ports 257..424 have records of their own in port_p9288.
        std::uint8_t* r = p9288_rec(p);
        return r != nullptr ? store_classes(r, k, v, true) : prog_ok;
    });
}

PROG_SET_RESULT prog_get_h138_v41(T_TERM_REC* rec) {
    // A get_port result of 0 takes the first branch of p9288_rec and ends as null there.
    const std::uint8_t* r = p9288_rec(get_port(rec, fld_get_port_std, Index::raw, 10));
    const std::uint8_t k = digit(rec, 9, 1, class_count);
    if (r == nullptr || k == 255) return prog_invalid;
    put_digit(rec, bf_get_hi4(r + (k - 1u)));
    return prog_ok;
}

// ---- variant 39 (9292) ----

PROG_SET_RESULT prog_set_h138_v39(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_d, false, ports)) return prog_invalid;
    const std::uint16_t v = three_digits(rec, ports.value, 1, 900);
    // What remains is 1..300 and 900: 300 passes, 301 and 899 are refused.
    if (v == 65535 || (v > 300 && v < 900)) return prog_invalid;
    return each_port(ports, Index::raw, false, Stop::at_first, [&](std::uint16_t p) {
        std::uint8_t* r = p9292_tbl.rec(p);
        if (r == nullptr) return prog_ok;
        // A 16-bit word, since 256..300 and 900 do not fit a byte.
        wr16(r, v);
        return verdict(rd16(r) == v);
    });
}

PROG_SET_RESULT prog_get_h138_v39(T_TERM_REC* rec) {
    const std::uint8_t* r = p9292_tbl.rec(get_port(rec, fld_get_port_d, Index::raw, one_port_dash));
    if (r == nullptr) return prog_invalid;
    fld_put_num(rec, rd16(r), 3, 10);
    return prog_ok;
}

// ---- variant 40 (9287) ----

PROG_SET_RESULT prog_set_h138_v40(T_TERM_REC* rec) {
    Ports ports;
    if (!read_ports(rec, fld_get_port_std, false, ports)) return prog_invalid;
    const std::uint8_t a = digit(rec, ports.value, 0, 3);
    const std::uint8_t b = digit(rec, static_cast<std::uint8_t>(ports.value + 2), 0, 2);
    if (a == 255 || b == 255) return prog_invalid;
    return each_port(ports, Index::raw, false, Stop::at_first, [&](std::uint16_t p) {
        std::uint8_t* r = m051_tbl.rec(p);
        if (r == nullptr) return prog_ok;
        // Both fields share byte 1 of the record, and each write leaves the other field for the
        // check that follows.
        bf_set_54(a, r + 1);
        bf_set_76(b, r + 1);
        return verdict(bf_get_54(r + 1) == a && bf_get_76(r + 1) == b);
    });
}

PROG_SET_RESULT prog_get_h138_v40(T_TERM_REC* rec) {
    const std::uint8_t* r = m051_tbl.rec(get_port(rec, fld_get_port_std, Index::raw, one_port_dash));
    if (r == nullptr) return prog_invalid;
    put_digit(rec, bf_get_54(r + 1));
    put(rec, ',');
    put_digit(rec, bf_get_76(r + 1));
    return prog_ok;
}

// ---- variants 44 (288) and 45 (9499), read only ----
// The per-number flag is kept by printed port number (801..1000).
static_assert(image_size::ext_p9499 == 200);

PROG_SET_RESULT prog_get_h138_v44(T_TERM_REC* rec) {
    // No dash is asked for, so the port alone makes a complete line.
    const std::uint16_t m = get_port(rec, fld_get_port, Index::norm, 0);
    const std::uint8_t* r = p288_tbl.rec(m);
    if (r == nullptr) return prog_invalid;
    // The flag is looked up by printed port number, so the storage index is turned back first. The
    // null test above has already ruled out an index without a record.
    put_digit(rec, get_tmp_value(port_index_to_no(m)) ? 1 : 0);
    put(rec, ',');
    put_digit(rec, *r);
    return prog_ok;
}

// 9499 shows the digit that the command driver stored for the number (1..6;
// any other as 0), while the number's flag is set.
PROG_SET_RESULT prog_get_h138_v45(T_TERM_REC* rec) {
    const std::uint16_t m = get_port(rec, fld_get_port_8x, Index::norm, 0);
    // No table is consulted here whose rec() would refuse a bad index, so the bounds are tested by
    // hand.
    if (m == 0 || m > port_records) return prog_invalid;
    const std::uint16_t n = port_index_to_no(m);
    // Without the flag the get still succeeds but prints nothing.
    if (!get_tmp_value(n)) return prog_ok;
    // The array begins with number 801: 801 reads byte 0 and 1000 byte 199, the last of the 200.
    // Only the low nibble holds the digit.
    const std::uint8_t kind = ext_p9499[n - 801u] & 0x0F;
    // A stored 6 is shown as 6, while 7..15 are shown as 0.
    put_digit(rec, kind >= 1 && kind <= 6 ? kind : 0);
    return prog_ok;
}
