/*
 * Tests input for port programmes: range3_check parses a line of three ports and a digit, while
 * the two port_dup_check functions search keyset_p0014 for a port that already holds the same pair
 * of values. True means trouble, an invalid line or a duplicate, and nothing is stored in the
 * image. The parser reads prog_digit_shift and port_dup_check_range the current programme record,
 * so both must belong to the line at hand before the call.
 */
#include "engine/port_fields_checks.h"

#include "engine/fields.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/prog_table.h"
#include "engine/sysquery.h"
#include "image/image.h"

namespace {

constexpr std::size_t pair_rec = 8;
static_assert(image_rec::keyset_p0014 == pair_rec);
static_assert(image_count::keyset_p0014 == 448 && image_size::port_pair_mark == 448);

// Linear indexes start at 1: index 3 is the record at byte 16, so this reads byte 17. An index of
// 0 would wrap to a huge offset.
std::uint8_t pair_b1(std::uint16_t i) { return keyset_p0014[pair_rec * (i - 1u) + 1] & 0x1F; }
std::uint8_t pair_v(std::uint16_t i) { return keyset_p0014[pair_rec * (i - 1u)] & 0x1F; }
bool pair_excluded(std::uint16_t i) { return port_pair_mark[i - 1u] == 'c'; }

// Port kind bits 1 and 3 keep a port out of the line.
bool kind_refused(std::uint16_t linear) {
    const std::uint8_t k = port_kind_bits2(port_index_map(linear));
    return k == 1 || k == 3;
}

// The small configuration's extension groups hold 56 ports of 64.
bool small_gap(std::uint16_t i) { return (i >= 57 && i <= 64) || (i >= 121 && i <= 128) || (i >= 185 && i <= 256); }

}  // namespace

bool range3_check(const T_TERM_REC* rec, std::uint16_t* first, std::uint16_t* last, std::uint16_t* third,
                  std::uint8_t* digit) {
    const std::uint8_t s = prog_digit_shift;
    std::uint16_t f = 0;
    std::uint16_t l = 0;
    std::uint16_t t = 0;
    std::uint8_t d = 0;
    // With a shift of 1 the separator is looked for at position 12, and the field starts below
    // move by the same one.
    if (prog_line_char(rec, 11u + s) != '-') {
        if (prog_line_char(rec, 8u + s) != '-') return true;
        f = fld_get_port_std(rec, static_cast<std::uint8_t>(4 + s));
        l = f;
        t = fld_get_port_std(rec, static_cast<std::uint8_t>(9 + s));
        d = fld_get_u8(rec, static_cast<std::uint8_t>(13 + s), 1, 0, 3);
    } else {
        f = fld_get_port_std(rec, static_cast<std::uint8_t>(4 + s));
        l = fld_get_port_std(rec, static_cast<std::uint8_t>(8 + s));
        t = fld_get_port_std(rec, static_cast<std::uint8_t>(12 + s));
        d = fld_get_u8(rec, static_cast<std::uint8_t>(16 + s), 1, 0, 3);
    }
    for (std::uint16_t p : {f, l, t})
        if (p == 0 || p == port_none) return true;
    if (d == 255 || f > l) return true;
    // Ports between first and last are not looked up; the kind test covers the two ends and the
    // third port.
    if (d <= 1) {
        if (kind_refused(f) || kind_refused(l) || kind_refused(t)) return true;
    } else if (kind_refused(t)) {
        return true;
    }
    // Outputs are written after the last test, so a refused line leaves the caller's variables
    // untouched.
    if (first != nullptr) *first = f;
    if (last != nullptr) *last = l;
    if (third != nullptr) *third = t;
    if (digit != nullptr) *digit = d;
    return false;
}

bool range3_check_line(const T_TERM_REC* rec) { return range3_check(rec, nullptr, nullptr, nullptr, nullptr); }

bool port_dup_check(std::uint16_t port, std::uint8_t b1, std::uint8_t v) {
    const bool big = is_board_b() != 0;
    const std::uint8_t key = b1 & 0x1F;
    for (std::uint16_t i = 1; i <= 256; ++i) {
        // The port's own record is skipped, so giving it its present pair again is no duplicate.
        if (i == port || (!big && small_gap(i))) continue;
        if (pair_b1(i) == key && pair_v(i) == v && !pair_excluded(i)) return true;
    }
    return false;
}

bool port_dup_check_range(std::uint16_t port, std::uint8_t b1, std::uint8_t v, std::uint16_t first,
                          std::uint16_t last) {
    const bool big = is_board_b() != 0;
    const bool b1_alone = prog_cur_rec().slot == 170;
    const std::uint8_t key = b1 & 0x1F;
    for (std::uint16_t i = 1; i <= 424; ++i) {
        if (i == port || (i >= 257 && i <= 260) || (!big && small_gap(i))) continue;
        // With first 10, last 20 and port 15, ports 10..14 count as set before; 16..20 do not and
        // are compared on both values.
        const bool set_before = first <= i && i <= port && i <= last;
        const bool match = (set_before && b1_alone) ? pair_b1(i) == key : pair_b1(i) == key && pair_v(i) == v;
        if (match && !pair_excluded(i)) return true;
    }
    return false;
}
