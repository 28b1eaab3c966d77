/*
 * Turns a small entry number from a programme record into the address of an option byte. Each
 * table lists image bytes in a fixed order, and one shared lookup checks the entry number and
 * forms the address. Byte positions and table lengths are checked at build time, so the lookup has
 * only the entry number left to test.
 */
#include "engine/handlers/option_bytes.h"

#include <cstddef>
#include <iterator>

#include "image/image.h"

namespace {

// One entry: a byte of an image array.
struct OptRef {
    // The size is kept for the build-time check alone; entry_of uses just the array and the
    // offset.
    std::uint8_t* array;
    std::size_t size;
    std::uint16_t at;
};
// One name supplies both the array and its constant in image_size, so an entry cannot be paired
// with the size of another array.
#define OPT(name, at) OptRef{name, image_size::name, at}

// Must stay constexpr, as it is evaluated inside a static_assert.
template <std::size_t N>
constexpr bool all_inside(const OptRef (&table)[N]) {
    for (const OptRef& r : table)
        if (r.at >= r.size) return false;
    return true;
}

template <std::size_t N>
std::uint8_t* entry_of(const OptRef (&table)[N], std::uint8_t n) {
    // The bound is the table's own length, so a record with too large an entry number gets null,
    // which callers must test.
    return n < N ? table[n].array + table[n].at : nullptr;
}

// The position in the list is the number that records hold, so inserting or sorting entries would
// redirect programmes to other bytes. Numbers and offsets part early: entry 1 is byte 2, entry 11
// is byte 15, and the last entry, 32, is byte 32, placed after byte 58.
constexpr OptRef tbl_b[] = {
    OPT(sys_opt_b, 0),  OPT(sys_opt_b, 2),  OPT(sys_opt_b, 3),  OPT(sys_opt_b, 4),  OPT(sys_opt_b, 5),
    OPT(sys_opt_b, 6),  OPT(sys_opt_b, 7),  OPT(sys_opt_b, 8),  OPT(sys_opt_b, 9),  OPT(sys_opt_b, 10),
    OPT(sys_opt_b, 11), OPT(sys_opt_b, 15), OPT(sys_opt_b, 16), OPT(sys_opt_b, 17), OPT(sys_opt_b, 18),
    OPT(sys_opt_b, 19), OPT(sys_opt_b, 20), OPT(sys_opt_b, 21), OPT(sys_opt_b, 22), OPT(sys_opt_b, 23),
    OPT(sys_opt_b, 24), OPT(sys_opt_b, 25), OPT(sys_opt_b, 26), OPT(sys_opt_b, 27), OPT(sys_opt_b, 28),
    OPT(sys_opt_b, 29), OPT(sys_opt_b, 30), OPT(sys_opt_b, 34), OPT(sys_opt_b, 35), OPT(sys_opt_b, 56),
    OPT(sys_opt_b, 57), OPT(sys_opt_b, 58), OPT(sys_opt_b, 32),
};

// Not in ascending order: entry 6 is byte 45 and entry 7 is byte 13.
constexpr OptRef tbl_f[] = {
    OPT(sys_opt_f, 0), OPT(sys_opt_f, 1),  OPT(sys_opt_f, 4),  OPT(sys_opt_f, 5),
    OPT(sys_opt_f, 10), OPT(sys_opt_f, 12), OPT(sys_opt_f, 45), OPT(sys_opt_f, 13),
};

// Entries 18 and 19 leave sys_opt_h for sys_opt_a, so callers may not assume that one table means
// one array.
constexpr OptRef tbl_h[] = {
    OPT(sys_opt_h, 0),  OPT(sys_opt_h, 1),  OPT(sys_opt_h, 2),     OPT(sys_opt_h, 3),     OPT(sys_opt_h, 4),
    OPT(sys_opt_h, 5),  OPT(sys_opt_h, 10), OPT(sys_opt_h, 12),    OPT(sys_opt_h, 16),    OPT(sys_opt_h, 17),
    OPT(sys_opt_h, 18), OPT(sys_opt_h, 19), OPT(sys_opt_h, 20),    OPT(sys_opt_h, 21),    OPT(sys_opt_h, 22),
    OPT(sys_opt_h, 23), OPT(sys_opt_h, 24), OPT(sys_opt_h, 9),     OPT(sys_opt_a, 1221),  OPT(sys_opt_a, 1222),
};

constexpr OptRef tbl_d[] = {
    OPT(sys_opt_d, 0),   OPT(sys_opt_d, 1),   OPT(sys_opt_d, 2),   OPT(sys_opt_d, 14),  OPT(sys_opt_d, 17),
    OPT(sys_opt_d, 658), OPT(sys_opt_d, 659), OPT(sys_opt_d, 660), OPT(sys_opt_d, 661), OPT(sys_opt_d, 670),
};

// Parts from tbl_d at entry 5, which is byte 0 of sys_opt_h here and byte 658 of sys_opt_d there.
constexpr OptRef tbl_dh[] = {
    OPT(sys_opt_d, 0), OPT(sys_opt_d, 1), OPT(sys_opt_d, 2), OPT(sys_opt_d, 14), OPT(sys_opt_d, 17),
    OPT(sys_opt_h, 0), OPT(sys_opt_h, 1), OPT(sys_opt_h, 2), OPT(sys_opt_h, 3),  OPT(sys_opt_h, 4),
};

constexpr OptRef tbl_x[] = {
    OPT(sys_opt_x, 0),  OPT(sys_opt_x, 1),  OPT(sys_opt_x, 2),  OPT(sys_opt_x, 3),  OPT(sys_opt_x, 4),
    OPT(sys_opt_x, 5),  OPT(sys_opt_x, 6),  OPT(sys_opt_x, 7),  OPT(sys_opt_x, 8),  OPT(sys_opt_x, 9),
    OPT(sys_opt_x, 10), OPT(sys_opt_x, 11), OPT(sys_opt_x, 12), OPT(sys_opt_x, 13), OPT(sys_opt_x, 14),
    OPT(sys_opt_x, 15), OPT(sys_opt_x, 16),
};

// Entry 0 is byte 36, ahead of 34 and 35.
constexpr OptRef tbl_h017[] = {
    OPT(sys_h017, 36), OPT(sys_h017, 34), OPT(sys_h017, 35),
    OPT(sys_h017, 48), OPT(sys_h017, 49), OPT(sys_h017, 47),
};

#undef OPT

// An offset beyond its array stops the build here.
static_assert(all_inside(tbl_b) && all_inside(tbl_f) && all_inside(tbl_h) && all_inside(tbl_d) &&
              all_inside(tbl_dh) && all_inside(tbl_x) && all_inside(tbl_h017));
// Ties the counts in the header to the lists, so a change to one without the other does not build.
static_assert(std::size(tbl_b) == opt_tbl_b_count && std::size(tbl_f) == opt_tbl_f_count &&
              std::size(tbl_h) == opt_tbl_h_count && std::size(tbl_d) == opt_tbl_d_count &&
              std::size(tbl_dh) == opt_tbl_dh_count && std::size(tbl_x) == opt_tbl_x_count &&
              std::size(tbl_h017) == opt_tbl_h017_count);

}  // namespace

std::uint8_t* opt_tbl_b(std::uint8_t n) { return entry_of(tbl_b, n); }
std::uint8_t* opt_tbl_f(std::uint8_t n) { return entry_of(tbl_f, n); }
std::uint8_t* opt_tbl_h(std::uint8_t n) { return entry_of(tbl_h, n); }
std::uint8_t* opt_tbl_d(std::uint8_t n) { return entry_of(tbl_d, n); }
std::uint8_t* opt_tbl_dh(std::uint8_t n) { return entry_of(tbl_dh, n); }
std::uint8_t* opt_tbl_x(std::uint8_t n) { return entry_of(tbl_x, n); }
std::uint8_t* opt_tbl_h017(std::uint8_t n) { return entry_of(tbl_h017, n); }
