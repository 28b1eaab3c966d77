/*
 * Each model size has one table of inclusive port ranges; the membership test and the port list
 * both pick it afresh from the image's model size on every call.
 */
#include "datastore/terminal_ranges.h"

#include <span>

#include "datastore/model_size.h"

namespace {

struct Range {
    std::uint16_t first, last;
};

// Each table ascends without overlaps, because wl_terminal_ports neither sorts nor drops
// duplicates.
constexpr Range small_ranges[] = {{101, 112}, {117, 120}, {125, 128}, {501, 520}};
constexpr Range large_ranges[] = {{101, 156}, {201, 256}, {301, 356}, {501, 556}, {601, 656}};
constexpr Range board_b_ranges[] = {{101, 164}, {201, 264}, {301, 364}, {401, 464},
                                    {501, 556}, {601, 656}, {701, 756}};

std::span<const Range> ranges_of(std::uint8_t size) {
    switch (size) {
    case model_size_m: return large_ranges;
    case model_size_l: return board_b_ranges;
    // Any other size gets the small table, where port 113, for example, falls between two ranges.
    default: return small_ranges;
    }
}

}  // namespace

bool wl_no_check(std::uint16_t port) {
    for (const Range& r : ranges_of(image_model_size()))
        if (port >= r.first && port <= r.last) return true;
    return false;
}

std::vector<std::uint16_t> wl_terminal_ports() {
    std::vector<std::uint16_t> ports;
    for (const Range& r : ranges_of(image_model_size()))
        for (unsigned p = r.first; p <= r.last; ++p) ports.push_back(static_cast<std::uint16_t>(p));
    return ports;
}
