/*
 * Stores and prints small per-port fields and dial numbers for handler slots 170 to 179. The SETs
 * here read a port or a port range and refuse a bad line before writing; then they change the
 * stored bits and read them back, so prog_differs can come after part of a range was changed. Many
 * fields share the eight-byte keyset_p0014 record of a port, and port_pair_mark tells whether the
 * 9502 half of its pair is set. Numbers of group ports live in sys_h072 and sys_h064, which are
 * reached by storage index, not by linear index.
 */
#include "engine/handlers/keyset_numbers.h"

#include <iterator>

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/port_range.h"
#include "engine/port_fields.h"
#include "engine/port_fields_checks.h"
#include "engine/ports.h"
#include "engine/range_programmes.h"
#include "image/image.h"

namespace {

// ---- line positions (without prog_digit_shift) ----
constexpr std::uint8_t dash_single = 8;     // '-' of the one-port form
constexpr std::uint8_t dash_range = 11;     // '-' after the last port
constexpr std::uint8_t value_single = 9;
constexpr std::uint8_t value_range = 12;
constexpr std::uint8_t value_one_addr = 8;  // programmes with one port field
constexpr std::uint8_t selector_pos = 4;    // 9520
constexpr std::uint8_t hex_pos = 6;

constexpr std::uint8_t invalid8 = 255;

// ---- keyset_p0014 ----
constexpr std::uint8_t field5_mask = 0x1F;
constexpr std::uint8_t value_max_5bit = 31;
// 99 lies outside 0 to 31, so it cannot be mistaken for a field value; 9502 also takes and prints
// it for an unset field.
constexpr std::uint8_t marker_unset = 99;  // port_pair_mark: byte-1 field not set
constexpr std::size_t number_9519_at = 6;

// ---- the ports of groups 8 and 9 ----
constexpr std::uint16_t hi_first = 449;       // storage index of port 801
constexpr std::uint16_t hi_last = 576;
// Lower bound for the linear index, tested before mapping; hi_first and hi_last bound the storage
// index that comes out of it.
constexpr std::uint16_t hi_first_linear = 425;
constexpr std::size_t h072_flag_at = 14;
constexpr std::uint8_t h072_flag = 0x80;
constexpr std::size_t h072_short_at = 4;      // 9522
constexpr std::uint8_t short_len = 5;
constexpr std::size_t h072_ext_at = 12;       // 9523
constexpr std::size_t h064_first_rec = 650;   // 9443: record 650 + i - 449
constexpr std::uint8_t long_len = 9;
// This is 2 to the 28th minus 1, so the larger nine-digit entries are refused by value.
constexpr std::uint32_t long_max = 268435455;
constexpr std::uint8_t ext_len = 4;

static_assert(image_count::keyset_p0014 == 448 && image_rec::keyset_p0014 == 8);
static_assert(image_size::port_pair_mark == image_count::keyset_p0014);
static_assert(image_count::sys_h072 == hi_last - hi_first + 1 && image_rec::sys_h072 > h072_flag_at);
static_assert(image_count::sys_h064 == h064_first_rec + (hi_last - hi_first + 1));
static_assert(image_size::sys_h138_e == port_rec_count);
static_assert(image_size::sys_opt_j >= 8);

std::uint8_t at(std::uint8_t p) { return line_pos(p); }
std::uint8_t value_pos(const PORT_RANGE& r) { return r.single ? value_single : value_range; }
const char* line_at(const T_TERM_REC* rec, std::uint8_t p) { return rec->prog_line + at(p); }

// The field at p is the single digit '0': the clearing form.
bool clear_form(const T_TERM_REC* rec, std::uint8_t p) {
    // '01' is no clearing form, because it counts two digits.
    return prog_line_char(rec, at(p)) == '0' && count_digits(line_at(rec, p), 2) == 1;
}

// A GET names one port: the one-port form.
bool single_line(const T_TERM_REC* rec) { return line_dash_at(rec, dash_single); }

// Linear indexes start at 1; 0 would wrap and point far outside the table, so callers test the
// port or range first.
std::uint8_t* keyset_rec(std::uint32_t linear) { return keyset_p0014 + image_rec::keyset_p0014 * (linear - 1u); }
std::uint8_t& pair_marker(std::uint32_t linear) { return port_pair_mark[linear - 1u]; }

bool hi_storage(std::uint16_t s) { return s >= hi_first && s <= hi_last; }
std::uint8_t* h072_rec(std::uint16_t s) { return sys_h072 + image_rec::sys_h072 * (s - hi_first); }
std::uint8_t* h064_rec(std::uint16_t s) { return sys_h064 + image_rec::sys_h064 * (h064_first_rec + s - hi_first); }

// The terminal of a group port that has lost its number and is in no
// outside line is marked empty.
void release_terminal(std::uint16_t set_port, std::uint16_t s) {
    // set_port is the port the line names and s the one that lost its number; they are equal when
    // a port clears its own. A port that is still in an outside line, or has no terminal record,
    // is left alone.
    if (set_port <= grp_no_base || line_index_of_port(s) != 0) return;
    T_TERM_REC* t = term_rec_of(s);
    if (t == nullptr) return;
    set_term_type(t, 0xFFFF);
    t->sub_type = 0xFF;
}

// The storage index of the group port named at 4 by a one-port line of 9521
// or 9522; 0 when the line names none.
std::uint16_t hi_port_at(const T_TERM_REC* rec) {
    const std::uint16_t p = fld_get_port_8x(rec, at(port_first_pos));
    if (!port_named(p)) return 0;
    const std::uint16_t s = port_index_map(p);
    // 0 can serve as the failure answer because valid results start at 449.
    return hi_storage(s) ? s : 0;
}

// ---- slot 170: 9500 ----

PROG_SET_RESULT set_9500(T_TERM_REC* rec) {
    const PORT_RANGE r = read_port_range(rec, fld_get_port_g14, dash_single);
    const std::uint8_t v = fld_get_u8(rec, at(value_pos(r)), 2, 0, value_max_5bit);
    if (!port_range_ok(r) || v == invalid8) return prog_invalid;
    // No port of the range may end up with the pair of another port.
    for (std::uint32_t i = r.first; i <= r.last; ++i) {
        // A port whose byte-1 field is unset has no complete pair to compare. It is passed over
        // here but still gets its value in the second loop.
        if (pair_marker(i) == marker_unset) continue;
        const auto p = static_cast<std::uint16_t>(i);
        const std::uint8_t b1 = keyset_rec(i)[1];
        // b1 goes in as the whole byte, with the 9501 field in its top bits, just as prog_set_h175
        // passes it. A range uses the check that is told its ends, since all its ports take the
        // value v together.
        const bool dup = r.single ? port_dup_check(p, b1, v) : port_dup_check_range(p, b1, v, r.first, r.last);
        if (dup) return prog_invalid;
    }
    // Writing starts only after every port has passed, so a duplicate found late in the range
    // leaves the earlier ports unchanged.
    for (std::uint32_t i = r.first; i <= r.last; ++i) {
        std::uint8_t& b0 = keyset_rec(i)[0];
        // The top three bits survive: 0xE3 with v 10 becomes 0xEA.
        b0 = static_cast<std::uint8_t>((b0 & ~field5_mask) | v);
        if ((b0 & field5_mask) != v) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT get_9500(T_TERM_REC* rec) {
    const std::uint16_t p = fld_get_port_g14(rec, at(port_first_pos));
    if (!single_line(rec) || !port_named(p)) return prog_invalid;
    fld_put_num(rec, keyset_rec(p)[0] & field5_mask, 2, 10);
    return prog_ok;
}

// ---- slot 171: 9501 ----

PROG_SET_RESULT set_9501(T_TERM_REC* rec) {
    const PORT_RANGE r = read_port_range(rec, fld_get_port_g14, dash_single);
    const std::uint8_t v = fld_get_u8(rec, at(value_pos(r)), 1, 0, 7);
    if (!port_range_ok(r) || v == invalid8) return prog_invalid;
    // A field that does not read back is remembered while the rest of the range is still written;
    // set_9500 instead stops at the first one.
    PROG_SET_RESULT result = prog_ok;
    for (std::uint32_t i = r.first; i <= r.last; ++i) {
        std::uint8_t* b1 = keyset_rec(i) + 1;
        bf_set_765(v, b1);
        if (bf_get_765(b1) != v) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT get_9501(T_TERM_REC* rec) {
    const std::uint16_t p = fld_get_port_g14(rec, at(port_first_pos));
    if (!single_line(rec) || !port_named(p)) return prog_invalid;
    fld_put_num(rec, bf_get_765(keyset_rec(p) + 1), 1, 10);
    return prog_ok;
}

// ---- slots 172 and 173: 9510..9518, one field per block of four ports ----

struct NibbleField {
    // Offset within the port's keyset_p0014 record; the setter and getter choose the bits inside
    // that byte.
    std::uint8_t byte;
    void (*set)(std::uint32_t, std::uint8_t*);
    std::uint8_t (*get)(const std::uint8_t*);
    // Highest value accepted; the lowest is 1 for every row, set in keyset_nibble_set.
    std::uint8_t max;
};
// Rows are picked by the record's variant, so they must stay in this order: variant 0 is 9510,
// variant 3 is 9513.
constexpr NibbleField fields_172[] = {
    {2, bf_set_hi4, bf_get_hi4, 3},  // 9510
    {2, bf_set_lo4, bf_get_lo4, 3},  // 9511
    {3, bf_set_hi4, bf_get_hi4, 3},  // 9512
    {3, bf_set_lo4, bf_get_lo4, 3},  // 9513
};
// Byte 5 is shared by three fields, so each entry needs its own setter that names its bits.
constexpr NibbleField fields_173[] = {
    {4, bf_set_hi4, bf_get_hi4, 2},  // 9514
    {4, bf_set_lo4, bf_get_lo4, 2},  // 9515
    {5, bf_set_76, bf_get_76, 2},    // 9516
    {5, bf_set_54, bf_get_54, 2},    // 9517
    {5, bf_set_lo4, bf_get_lo4, 2},  // 9518
};
constexpr std::uint8_t slot_nibbles_a = 172;
constexpr std::uint8_t slot_nibbles_b = 173;

const NibbleField* nibble_field(const T_PROG_REC& r) {
    // Each variant is bounded by the table of its own slot. Any other slot or variant ends in
    // null, which both handlers answer with prog_invalid.
    if (r.slot == slot_nibbles_a && r.variant < std::size(fields_172)) return &fields_172[r.variant];
    if (r.slot == slot_nibbles_b && r.variant < std::size(fields_173)) return &fields_173[r.variant];
    return nullptr;
}

// ---- slot 179: four-digit numbers ----

constexpr std::uint8_t var_9519 = 0;
constexpr std::uint8_t var_9523 = 1;
constexpr std::uint8_t var_9443 = 2;
constexpr std::uint8_t var_0014 = 3;

// Target of the number of linear index i; null when the index has none.
std::uint8_t* short_no_target(std::uint8_t variant, std::uint32_t i) {
    // 9519 uses the linear index directly; the others map it first and have a target only for
    // storage indexes 449 to 576.
    if (variant == var_9519) return keyset_rec(i) + number_9519_at;
    const std::uint16_t s = port_index_map(static_cast<std::uint16_t>(i));
    if (!hi_storage(s)) return nullptr;
    return variant == var_9523 ? h072_rec(s) + h072_ext_at : h064_rec(s);
}

PORT_READER short_no_reader(std::uint8_t variant) {
    // SET and GET both take their reader from here, so a programme accepts the same ports in both
    // directions.
    return variant == var_9519 ? fld_get_port_g14_q1 : fld_get_port_8x;
}

}  // namespace

PROG_SET_RESULT prog_set_h170(T_TERM_REC* rec) { return set_9500(rec); }
PROG_SET_RESULT prog_get_h170(T_TERM_REC* rec) { return get_9500(rec); }
PROG_SET_RESULT prog_set_h171(T_TERM_REC* rec) { return set_9501(rec); }
PROG_SET_RESULT prog_get_h171(T_TERM_REC* rec) { return get_9501(rec); }

PROG_SET_RESULT keyset_nibble_set(T_TERM_REC* rec, const T_PROG_REC& pr) {
    const NibbleField* f = nibble_field(pr);
    if (f == nullptr) return prog_invalid;
    // Both ends must be the first port of a block of four.
    const PORT_RANGE r = read_port_range(rec, fld_get_port_g14_q1, dash_single);
    const std::uint8_t v = fld_get_u8(rec, at(value_pos(r)), 1, 1, f->max);
    if (!port_range_ok(r) || v == invalid8) return prog_invalid;
    PROG_SET_RESULT result = prog_ok;
    for (std::uint32_t i = r.first; i <= r.last; ++i) {
        std::uint8_t* b = keyset_rec(i) + f->byte;
        f->set(v, b);
        if (f->get(b) != v) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT keyset_nibble_get(T_TERM_REC* rec, const T_PROG_REC& pr) {
    const NibbleField* f = nibble_field(pr);
    const std::uint16_t p = fld_get_port_g14_q1(rec, at(port_first_pos));
    if (f == nullptr || !single_line(rec) || !port_named(p)) return prog_invalid;
    // A hexadecimal digit keeps the output to one character even if the stored nibble is above the
    // programme's maximum.
    prog_line_put(rec, hex_digit_char(f->get(keyset_rec(p) + f->byte)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h172(T_TERM_REC* rec) { return keyset_nibble_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h172(T_TERM_REC* rec) { return keyset_nibble_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h173(T_TERM_REC* rec) { return keyset_nibble_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h173(T_TERM_REC* rec) { return keyset_nibble_get(rec, prog_cur_rec()); }

// ---- slot 174: 9520, selector 1 or 2 and eight hexadecimal digits ----

PROG_SET_RESULT prog_set_h174(T_TERM_REC* rec) {
    const std::uint8_t sel = fld_get_u8(rec, at(selector_pos), 1, 1, 2);
    if (sel == invalid8) return prog_invalid;
    // Only hexadecimal digits are packed: anything else would be stored as
    // a nibble that can never read back.
    for (std::uint8_t k = 0; k < 8; ++k) {
        const char c = prog_line_char(rec, at(hex_pos) + k);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return prog_invalid;
    }
    // Selector 1 starts at byte 0 and selector 2 at byte 4, which is why sys_opt_j must have at
    // least 8 bytes.
    std::uint8_t* word = sys_opt_j + 4u * (sel - 1u);
    fld_get_hexnum(rec, 8, at(hex_pos), word);
    return fld_cmp_hexnum(rec, 8, at(hex_pos), word);
}

PROG_SET_RESULT prog_get_h174(T_TERM_REC* rec) {
    const std::uint8_t sel = fld_get_u8(rec, at(selector_pos), 1, 1, 2);
    if (sel == invalid8) return prog_invalid;
    fld_put_hexnum2(rec, 8, sys_opt_j + 4u * (sel - 1u));
    return prog_ok;
}

// ---- slot 175: 9502, 0..31 or 99 ----

PROG_SET_RESULT prog_set_h175(T_TERM_REC* rec) {
    const std::uint16_t p = fld_get_port_g14(rec, at(port_first_pos));
    if (!port_named(p)) return prog_invalid;
    std::uint8_t* k = keyset_rec(p);
    const std::uint8_t v = fld_get_u8(rec, at(value_one_addr), 2, 0, value_max_5bit);
    // 99 is above the maximum and so also arrives as invalid8; the two characters on the line tell
    // it from a bad value.
    if (v == invalid8) {
        if (prog_line_char(rec, at(value_one_addr)) != '9' || prog_line_char(rec, at(value_one_addr) + 1) != '9')
            return prog_invalid;
        // Unset is not the same as 0: the field itself is cleared to 0 as well, and only the
        // marker tells the two apart.
        pair_marker(p) = marker_unset;
        k[1] &= static_cast<std::uint8_t>(~field5_mask);
        return pair_marker(p) == marker_unset ? prog_ok : prog_differs;
    }
    // The new byte is built aside with the 9501 bits kept. It is stored only once the pair it
    // would form with the low bits of byte 0 has passed the duplicate check.
    const auto b1 = static_cast<std::uint8_t>((k[1] & ~field5_mask) | v);
    if (port_dup_check(p, b1, k[0] & field5_mask)) return prog_invalid;
    k[1] = b1;
    pair_marker(p) = 0;
    return (k[1] & field5_mask) == v ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h175(T_TERM_REC* rec) {
    const std::uint16_t p = fld_get_port_g14(rec, at(port_first_pos));
    if (!port_named(p)) return prog_invalid;
    const std::uint8_t v = pair_marker(p) == marker_unset ? marker_unset : keyset_rec(p)[1] & field5_mask;
    fld_put_num(rec, v, 2, 10);
    return prog_ok;
}

// ---- slot 176: 9521, a 9-digit number per group port ----

PROG_SET_RESULT prog_set_h176(T_TERM_REC* rec) {
    const std::uint16_t s = hi_port_at(rec);
    if (s == 0) return prog_invalid;
    const std::uint32_t n = fld_get_u32(rec, at(value_one_addr), long_len, 0, long_max);
    const std::uint8_t d = count_digits(line_at(rec, value_one_addr), long_len);
    const bool clear = clear_form(rec, value_one_addr);
    // Either exactly nine digits or a lone '0' is accepted. Nine zeros are therefore the number 0
    // and not a clear.
    if (n == 0xFFFFFFFF || (d != long_len && !clear)) return prog_invalid;

    if (!clear) {
        // A number belongs to one group port: another port that holds it loses the number, its
        // flag and possibly its terminal. The flag test matters because cleared records hold 0 too
        // and would match an entry of nine zeros.
        for (std::uint16_t o = hi_first; o <= hi_last; ++o) {
            std::uint8_t* other = h072_rec(o);
            if (o == s || rd32(other) != n || (other[h072_flag_at] & h072_flag) == 0) continue;
            wr32(other, 0);
            other[h072_flag_at] &= static_cast<std::uint8_t>(~h072_flag);
            release_terminal(s, o);
        }
    }
    std::uint8_t* own = h072_rec(s);
    wr32(own, n);
    if (rd32(own) != n) return prog_differs;
    // Only a clear may empty the port's own terminal; a change to a different number leaves that
    // terminal as it is.
    if (clear) {
        own[h072_flag_at] &= static_cast<std::uint8_t>(~h072_flag);
        release_terminal(s, s);
    } else {
        own[h072_flag_at] |= h072_flag;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h176(T_TERM_REC* rec) {
    const std::uint16_t s = hi_port_at(rec);
    if (s == 0) return prog_invalid;
    const std::uint8_t* own = h072_rec(s);
    // Without the flag nothing is printed, yet the answer is still prog_ok.
    if ((own[h072_flag_at] & h072_flag) != 0) fld_put_num32(rec, rd32(own), long_len, 10);
    return prog_ok;
}

// ---- slot 177: 9522, up to 5 dial digits per group port ----

PROG_SET_RESULT prog_set_h177(T_TERM_REC* rec) {
    const std::uint16_t s = hi_port_at(rec);
    if (s == 0) return prog_invalid;
    const std::uint8_t pos = at(value_one_addr);
    const std::uint8_t d = count_digits(line_at(rec, value_one_addr), short_len);
    // A line without digits holds no number; a leading '0' only as the clear.
    if (d == 0 || (d > 1 && prog_line_char(rec, pos) == '0')) return prog_invalid;
    const bool clear = d == 1 && prog_line_char(rec, pos) == '0';

    // Takes the number away from any other group port before it is stored. There is no flag as in
    // 9521: the digit field alone tells whether a port has a number here.
    for (std::uint16_t o = hi_first; o <= hi_last; ++o) {
        std::uint8_t* other = h072_rec(o) + h072_short_at;
        if (o == s || fld_cmp_dialnum(rec, short_len, pos, other) != 0) continue;
        // A nonzero answer means the digits were not cleared, and the line ends before the port's
        // own number is changed.
        if (dial_clear_verify(short_len, other) != 0) return prog_differs;
        release_terminal(s, o);
    }
    std::uint8_t* own = h072_rec(s) + h072_short_at;
    if (clear) {
        if (dial_clear_verify(short_len, own) != 0) return prog_differs;
        release_terminal(s, s);
        return prog_ok;
    }
    fld_get_dialnum(rec, short_len, pos, own);
    return fld_cmp_dialnum(rec, short_len, pos, own) == 0 ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h177(T_TERM_REC* rec) {
    const std::uint16_t s = hi_port_at(rec);
    if (s == 0) return prog_invalid;
    fld_put_dialnum(rec, short_len, h072_rec(s) + h072_short_at);
    return prog_ok;
}

// ---- slot 178: 742, a value 1..8 per port ----

PROG_SET_RESULT prog_set_h178(T_TERM_REC* rec) {
    const PORT_RANGE r = read_port_range(rec, fld_get_port_ext, dash_single);
    const std::uint8_t v = fld_get_u8(rec, at(value_pos(r)), 1, 1, 8);
    if (!port_range_ok(r) || v == invalid8) return prog_invalid;
    for (std::uint32_t i = r.first; i <= r.last; ++i) {
        const std::uint16_t s = port_index_map(static_cast<std::uint16_t>(i));
        // Indexes that are no port of the model are skipped.
        if (s == 0 || s > port_rec_count) continue;
        std::uint8_t* b = sys_h138_e + (s - 1u);
        bf_set_lo4(v, b);
        if (bf_get_lo4(b) != v) return prog_differs;
    }
    // Skipped indexes do not spoil the answer: a range made up of nothing else still ends in
    // prog_ok, while the GET refuses such a port.
    return prog_ok;
}

PROG_SET_RESULT prog_get_h178(T_TERM_REC* rec) {
    const std::uint16_t p = fld_get_port_ext(rec, at(port_first_pos));
    if (!single_line(rec) || !port_named(p)) return prog_invalid;
    const std::uint16_t s = port_index_map(p);
    if (s == 0 || s > port_rec_count) return prog_invalid;
    fld_put_num(rec, bf_get_lo4(sys_h138_e + (s - 1u)), 1, 10);
    return prog_ok;
}

// ---- slot 179: 9519, 9523, 9443 (four dial digits) and 0014 ----

PROG_SET_RESULT keyset_short_no_set(T_TERM_REC* rec, const T_PROG_REC& pr) {
    // Has to come before the next test: 0014 is variant 3, above var_9443, and would be refused
    // there.
    if (pr.variant == var_0014) return range_prog_d(rec);
    if (pr.variant > var_9443) return prog_invalid;
    const PORT_RANGE r = read_port_range(rec, short_no_reader(pr.variant), dash_single);
    if (!port_range_ok(r)) return prog_invalid;
    if (pr.variant != var_9519) {
        if (r.first < hi_first_linear || r.last < hi_first_linear) return prog_invalid;
        // For 9523 and 9443 the range form must also show the '-' at position 11; 9519 is not held
        // to that here.
        if (!r.single && !line_dash_at(rec, dash_range)) return prog_invalid;
    }
    const std::uint8_t p = value_pos(r);
    const bool clear = clear_form(rec, p);
    // Indexes without a target are passed over. Those with one get the same digits, so a number
    // may repeat here and no other port loses it, unlike in 9522.
    for (std::uint32_t i = r.first; i <= r.last; ++i) {
        std::uint8_t* target = short_no_target(pr.variant, i);
        if (target == nullptr) continue;
        if (clear) {
            if (dial_clear_verify(ext_len, target) != 0) return prog_differs;
            continue;
        }
        fld_get_dialnum(rec, ext_len, at(p), target);
        if (fld_cmp_dialnum(rec, ext_len, at(p), target) != 0) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT keyset_short_no_get(T_TERM_REC* rec, const T_PROG_REC& pr) {
    // This turns away 0014 as well, since its variant 3 is above var_9443; only its SET is served
    // by this slot.
    if (pr.variant > var_9443 || !single_line(rec)) return prog_invalid;
    const std::uint16_t port = short_no_reader(pr.variant)(rec, at(port_first_pos));
    if (!port_named(port)) return prog_invalid;
    if (pr.variant != var_9519 && port < hi_first_linear) return prog_invalid;
    const std::uint8_t* target = short_no_target(pr.variant, port);
    // A port without a target is an error here, whereas the SET just skips it.
    if (target == nullptr) return prog_invalid;
    fld_put_dialnum(rec, ext_len, target);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h179(T_TERM_REC* rec) { return keyset_short_no_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h179(T_TERM_REC* rec) { return keyset_short_no_get(rec, prog_cur_rec()); }
