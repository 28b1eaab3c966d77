/*
 * Sorts the per-owner order lists of two schedule tables, looks for clashing entries and answers
 * small lookups in the image. A Table value describes either schedule table, so sorting and the
 * duplicate test share one body for both. Sorting moves only entry numbers in the order record;
 * the 12-byte entries stay where they are.
 */
#include "engine/schedules.h"

#include <utility>

#include "image/image.h"

namespace {

constexpr std::size_t entry_len = 12;
constexpr std::uint8_t kind_range = 7;  // an entry with a time range
constexpr std::size_t pattern_words_from = 420;
constexpr std::uint8_t pattern_count = 48;
constexpr std::uint8_t pattern_len = 16;
constexpr std::uint16_t every_number = 999;

// One schedule table of an owner and its order record.
struct Table {
    std::uint8_t* entries;
    // Also the offset of the count byte in the order record, which follows the list directly.
    std::uint8_t entry_count;
    std::uint8_t* order;
    std::uint8_t date_bytes;
};

constexpr std::uint8_t m076_count = 20;
constexpr std::uint8_t m077_count = 100;
static_assert(image_size::sched_m076 == entry_len * m076_count * sched_owner_count);
static_assert(image_size::sched_m077 == entry_len * m077_count * sched_owner_count);
static_assert(image_rec::sys_b0_728 == 24 && image_count::sys_b0_728 == sched_owner_count);
static_assert(image_rec::sys_b0_727 == 104 && image_count::sys_b0_727 == sched_owner_count);
static_assert(image_size::sys_h083_words >= 2 * (pattern_words_from + pattern_count * pattern_len));

// The owner must have passed owner_ok, because owner 0 would make the offset wrap.
Table m076(std::uint8_t o) {
    return {sched_m076 + entry_len * m076_count * (o - 1u), m076_count, sys_b0_728 + image_rec::sys_b0_728 * (o - 1u), 2};
}
Table m077(std::uint8_t o) {
    return {sched_m077 + entry_len * m077_count * (o - 1u), m077_count, sys_b0_727 + image_rec::sys_b0_727 * (o - 1u), 3};
}

bool owner_ok(std::uint8_t o) { return o >= 1 && o <= sched_owner_count; }

// Date and time of a listed entry as one sort key; an entry number outside
// the table sorts last.
std::uint64_t key_of(const Table& t, std::uint8_t entry) {
    if (entry < 1 || entry > t.entry_count) return UINT64_MAX;
    const std::uint8_t* e = t.entries + entry_len * (entry - 1u);
    std::uint32_t date = 0;
    // The highest byte goes in first: bytes 5, 3, 1 give 1 * 65536 + 3 * 256 + 5 = 66309, and with
    // two date bytes 773.
    for (int i = t.date_bytes - 1; i >= 0; --i) date = date << 8 | e[i];
    // The time fills the low 16 bits, so it decides only between equal dates.
    return static_cast<std::uint64_t>(date) << 16 | rd16(e + 4);
}

void sort_order(const Table& t) {
    std::uint8_t* list = t.order;
    std::uint8_t n = list[t.entry_count];
    // The count is stored data; one above the table size would lead the sort past the list.
    if (n > t.entry_count) n = t.entry_count;
    // Each pass carries the smallest remaining key down to place i. Swapping only on a strictly
    // smaller key keeps equal entries in order. Lists of 0 or 1 entries are left alone.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = n - 1; j > i; --j)
            if (key_of(t, list[j]) < key_of(t, list[j - 1])) std::swap(list[j], list[j - 1]);
}

}  // namespace

void sched_sort_m077(std::uint8_t o) {
    if (owner_ok(o)) sort_order(m077(o));
}

void sched_sort_m076(std::uint8_t o) {
    if (owner_ok(o)) sort_order(m076(o));
}

bool sched_dup_check(std::uint8_t o, std::uint8_t, const std::uint8_t* date, std::uint8_t kind,
                     const std::uint8_t* time, std::uint16_t e, std::uint8_t table) {
    if (!owner_ok(o)) return false;
    const Table t = table == 1 ? m076(o) : m077(o);
    for (std::uint16_t i = 0; i < t.entry_count; ++i) {
        // Entry e is not compared with itself; with e = 0 no entry is skipped.
        if (i + 1u == e) continue;
        const std::uint8_t* other = t.entries + entry_len * i;
        if (other[0] != date[0] || other[1] != date[1] || other[2] != date[2]) continue;
        const std::uint8_t other_kind = other[3];
        if (other_kind < kind_range) return true;
        if (other_kind == kind_range && kind != kind_range) return true;
        // Two entries of kind 7 on one date clash only when both time bytes agree.
        if (other[4] == time[0] && other[5] == time[1]) return true;
    }
    return false;
}

std::uint8_t in_u16_table(std::uint8_t p, std::uint16_t n) {
    if (p == 0 || p > pattern_count) return 0;
    // Row 1 starts at byte 840, row 2 at 872.
    const std::uint8_t* row = sys_h083_words + 2 * (pattern_words_from + pattern_len * (p - 1u));
    // Only the first word works as the wildcard; 999 further on matches just n = 999.
    if (rd16(row) == every_number) return 1;
    for (std::uint8_t i = 0; i < pattern_len; ++i)
        if (rd16(row + 2 * i) == n) return 1;
    return 0;
}

std::uint16_t get_sys_param_a() { return rd16(sys_b0_750 + 4); }
std::uint16_t get_sys_param_b(std::uint16_t) { return rd16(sys_b0_763 + 4); }
