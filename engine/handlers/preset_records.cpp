/*
 * Copies preset rows into fixed-size records held in the image arrays. Each setter checks its
 * index arguments first, turns the 1-based entry into a record address through one of the helpers,
 * writes the bytes and, when verify is 1, reads them back from the array. The three sys_h132_c
 * setters fill separate parts of one 16-byte record (bytes 0..7, 8..13 and 14..15), so they can
 * run in any order without overwriting each other. The 300-entry tables are split over two arrays,
 * which the address helpers hide from the setters.
 */
#include "engine/handlers/preset_records.h"

#include <cstddef>

#include "image/image.h"

namespace {

// Only the value 1 turns checking on; 2 or 255 counts as off, just like 0.
constexpr std::uint8_t verify_on = 1;
constexpr std::uint8_t result_ok = 0;
constexpr std::uint8_t result_bad = 1;
constexpr std::uint8_t result_differs = 2;

// An argument out of range: refused only when the caller asked for checks.
std::uint8_t refused(std::uint8_t verify) { return verify == verify_on ? result_bad : result_ok; }

// ---- sys_h132_c ----
constexpr std::size_t h132_rec = 16;
constexpr std::size_t h132_words_at = 8;  // word k at 6 + 2k
constexpr std::size_t h132_pair_at = 14;
constexpr std::uint16_t h132_word_limit = 999;
constexpr std::uint16_t h132_word_refused = 1;
constexpr std::uint8_t h132_pair_max = 99;
static_assert(image_rec::sys_h132_c == h132_rec && image_count::sys_h132_c == h132_entries);

// Needs entry 1..160, checked by the callers: the subtraction is unsigned, so entry 0 would wrap
// to a huge offset. Entry 160 gives offset 2544.
std::uint8_t* h132_record(std::uint8_t entry) { return sys_h132_c + h132_rec * (entry - 1u); }

// Fixes the byte order explicitly: 0x1234 is stored as 0x12, 0x34. The words written by
// sys_h132_c_set_word go through wr16 instead, so the two helpers must not be swapped.
void put_hi_first(std::uint8_t* p, std::uint16_t w) {
    p[0] = static_cast<std::uint8_t>(w >> 8);
    p[1] = static_cast<std::uint8_t>(w);
}
bool is_hi_first(const std::uint8_t* p, std::uint16_t w) {
    return p[0] == static_cast<std::uint8_t>(w >> 8) && p[1] == static_cast<std::uint8_t>(w);
}

// ---- the 300-entry tables: entries 1..200 in the first array ----
constexpr std::uint16_t first_part = 200;

constexpr std::size_t p9320_rec = 3;
static_assert(image_rec::sys_p9320_b == p9320_rec && image_count::sys_p9320_b == first_part);
static_assert(image_rec::sys_p9320 == p9320_rec && image_count::sys_p9320 == preset_entries - first_part);

// The second array restarts at offset 0: entry 200 is at byte 597 of sys_p9320_b, entry 201 at
// byte 0 of sys_p9320.
std::uint8_t* p9320_record(std::uint16_t entry) {
    if (entry <= first_part) return sys_p9320_b + p9320_rec * (entry - 1u);
    return sys_p9320 + p9320_rec * (entry - first_part - 1u);
}

constexpr std::size_t h050_rec = 6;
constexpr std::uint8_t h050_fields = 3;
// A group takes 1200 bytes in the first array and 600 in the second, so each array needs its own
// stride.
constexpr std::size_t h050_group_b = h050_rec * first_part;
constexpr std::size_t h050_group = h050_rec * (preset_entries - first_part);
static_assert(image_size::sys_h050_b == h050_groups * h050_group_b);
static_assert(image_size::sys_h050 == h050_groups * h050_group);

// Groups are the outer dimension in both arrays. Group 2, entry 200 is at 1200 + 1194 = 2394 of
// sys_h050_b; group 2, entry 201 is at 600 of sys_h050.
std::uint8_t* h050_record(std::uint8_t group, std::uint16_t entry) {
    if (entry <= first_part) return sys_h050_b + h050_group_b * (group - 1u) + h050_rec * (entry - 1u);
    return sys_h050 + h050_group * (group - 1u) + h050_rec * (entry - first_part - 1u);
}

}  // namespace

std::uint8_t sys_h132_c_set(std::uint8_t entry, std::uint16_t a, std::uint16_t b, std::uint16_t w1,
                            std::uint16_t w2, std::uint16_t w3, std::uint8_t verify) {
    if (entry < 1 || entry > h132_entries) return refused(verify);
    std::uint8_t* r = h132_record(entry);
    r[0] = static_cast<std::uint8_t>(a);
    r[1] = static_cast<std::uint8_t>(b);
    put_hi_first(r + 2, w1);
    put_hi_first(r + 4, w2);
    put_hi_first(r + 6, w3);
    if (verify != verify_on) return result_ok;
    // a and b are cut to their low bytes here too, so 0x0123 stored as 0x23 does not count as a
    // difference.
    if (r[0] != static_cast<std::uint8_t>(a) || r[1] != static_cast<std::uint8_t>(b) || !is_hi_first(r + 2, w1) ||
        !is_hi_first(r + 4, w2) || !is_hi_first(r + 6, w3))
        return result_differs;
    return result_ok;
}

std::uint8_t sys_h132_c_set_word(std::uint8_t entry, std::uint8_t k, std::uint16_t value, std::uint8_t verify) {
    // 0 and 2..998 pass. The limit on k also protects the neighbouring field: k = 4 would land on
    // bytes 14 and 15, the pair.
    if (entry < 1 || entry > h132_entries || k < 1 || k > 3 || value >= h132_word_limit || value == h132_word_refused)
        return refused(verify);
    std::uint8_t* p = h132_record(entry) + h132_words_at + 2u * (k - 1u);
    wr16(p, value);
    if (verify == verify_on && rd16(p) != value) return result_differs;
    return result_ok;
}

std::uint8_t sys_h132_c_set_pair(std::uint8_t entry, std::uint8_t x, std::uint8_t y, std::uint8_t verify) {
    // Both values are checked before either is written, so a refused call never leaves half a
    // pair.
    if (entry < 1 || entry > h132_entries || x > h132_pair_max || y > h132_pair_max) return refused(verify);
    std::uint8_t* p = h132_record(entry) + h132_pair_at;
    p[0] = x;
    p[1] = y;
    if (verify == verify_on && (p[0] != x || p[1] != y)) return result_differs;
    return result_ok;
}

std::uint8_t sys_p9320_set(std::uint16_t entry, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                           std::uint8_t verify) {
    if (entry < 1 || entry > preset_entries) return refused(verify);
    std::uint8_t* p = p9320_record(entry);
    p[0] = b0;
    p[1] = b1;
    p[2] = b2;
    if (verify == verify_on && (p[0] != b0 || p[1] != b1 || p[2] != b2)) return result_differs;
    return result_ok;
}

std::uint8_t sys_h050_set(std::uint8_t group, std::uint16_t entry, std::uint8_t field, std::uint8_t first,
                          std::uint8_t second, std::uint8_t verify) {
    if (group < 1 || group > h050_groups || entry < 1 || entry > preset_entries || field < 1 || field > h050_fields)
        return refused(verify);
    std::uint8_t* r = h050_record(group, entry);
    // The record holds three first values, then three second values, so a field's two bytes lie 3
    // apart: field 2 uses bytes 1 and 4.
    r[field - 1u] = first;
    r[field + 2u] = second;
    if (verify == verify_on && (r[field - 1u] != first || r[field + 2u] != second)) return result_differs;
    return result_ok;
}
