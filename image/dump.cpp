/*
 * Moves blocks between the little-endian image and big-endian dumps. A (group, index) pair selects
 * both the array, from data_block_list, and the layout that says which bytes to reverse; one copy
 * routine then serves both directions. A whole dump is loaded block by block after its length has
 * been checked. Each block copied into the image also raises a counter by which other code notices
 * that its derived tables are stale.
 */
#include "image/dump.h"

#include <algorithm>
#include <cstring>

#include "image/block_list.h"

namespace {

using Kind = BlockLayout::Kind;

// Byte offsets from the start of a record, or of the block when the record size is 0. Layouts hold
// spans of these arrays, not copies, so the arrays must outlive every layout.
constexpr std::uint16_t g0_20_s2[] = {4, 6, 8, 10, 26};
constexpr std::uint16_t g0_20_s4[] = {0};
constexpr std::uint16_t rec12_s2[] = {0, 2, 4};
constexpr std::uint16_t rec4_s2[] = {2};
constexpr std::uint16_t rec20_s2[] = {8, 10, 12};
constexpr std::uint16_t rec16_s4[] = {0};
constexpr std::uint16_t g0_111_s2[] = {4, 10, 12, 14};
constexpr std::uint16_t g1_3_s4[] = {12, 28, 44, 60, 68};
constexpr std::uint16_t g1_3_s2[] = {76, 78, 80, 82};
constexpr std::uint16_t g1_11_s2[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24};
constexpr std::uint16_t g2_17_s2[] = {10, 22};

constexpr BlockLayout fields(std::uint16_t record, std::span<const std::uint16_t> s2,
                             std::span<const std::uint16_t> s4 = {}) {
    return BlockLayout{Kind::fields, record, 0, 0, s2, s4};
}
// The bytes before `from` are copied unswapped: words(4, 12) keeps the first 12 and reverses each
// group of four after them.
constexpr BlockLayout words(std::uint8_t width, std::uint16_t from = 0) {
    return BlockLayout{Kind::words, 0, width, from, {}, {}};
}

void reverse_into(std::uint8_t* dst, const std::uint8_t* src, unsigned width) {
    for (unsigned i = 0; i < width; ++i) dst[i] = src[width - 1 - i];
}

}  // namespace

// The index, not the array, decides: port_m062 has 16-byte records at index 1 of group 1 but is
// plain at index 0, which dumps skip. A pair without a case is copied plain.
BlockLayout data_block_layout(std::uint8_t group, std::uint16_t index) {
    switch (group) {
    case 0:
        switch (index) {
        case 20: return fields(0, g0_20_s2, g0_20_s4);
        case 31: case 32: case 33: case 51: return fields(12, rec12_s2);
        case 37: return fields(4, rec4_s2);
        case 57: return fields(20, rec20_s2);
        case 73: return BlockLayout{Kind::first_word, 0, 0, 0, {}, {}};
        case 100: return words(2);
        case 109: return fields(16, {}, rec16_s4);
        case 111: return fields(16, g0_111_s2, rec16_s4);
        case 112: case 113: return words(4);
        default: break;
        }
        break;
    case 1:
        switch (index) {
        case 1: return fields(16, {}, rec16_s4);
        case 3: return fields(0, g1_3_s2, g1_3_s4);
        case 5: case 24: return words(4);
        case 6: return words(4, 12);
        case 11: return fields(0, g1_11_s2);
        default: break;
        }
        break;
    case 2:
        switch (index) {
        case 4: case 5: case 12: case 13: case 19: return words(2);
        case 17: return fields(0, g2_17_s2);
        default: break;
        }
        break;
    default: break;
    }
    return BlockLayout{};
}

// dst and src must not overlap, because the reversal reads src after dst has been written.
void block_layout_copy(const BlockLayout& layout, std::uint8_t* dst, const std::uint8_t* src,
                       std::uint32_t size) {
    switch (layout.kind) {
    case Kind::plain:
        std::memcpy(dst, src, size);
        return;
    case Kind::first_word:
        if (size >= 2) reverse_into(dst, src, 2);
        else std::memcpy(dst, src, size);
        return;
    case Kind::words: {
        std::memcpy(dst, src, size);
        // A tail shorter than `width` keeps the order memcpy gave it. `width` must not be 0, or
        // the loop would not advance.
        for (std::uint32_t at = layout.from; at + layout.width <= size; at += layout.width)
            reverse_into(dst + at, src + at, layout.width);
        return;
    }
    case Kind::fields: {
        std::memcpy(dst, src, size);
        const std::uint32_t record = layout.record ? layout.record : size;
        // With record 12 and size 28 the last record starts at 24 and ends at 28: its field at
        // offset 2 is swapped (24 + 2 + 2 = 28), the one at offset 4 is not.
        for (std::uint32_t base = 0; base < size; base += record) {
            // A record cut short by the end of the block keeps only the fields inside it.
            const std::uint32_t end = std::min(base + record, size);
            for (std::uint16_t off : layout.swap2)
                if (base + off + 2 <= end) reverse_into(dst + base + off, src + base + off, 2);
            for (std::uint16_t off : layout.swap4)
                if (base + off + 4 <= end) reverse_into(dst + base + off, src + base + off, 4);
        }
        return;
    }
    }
}

namespace {
std::uint32_t blocks_loaded = 0;
}  // namespace

// src may be longer than the block; only its first b.size bytes count, so a caller can pass the
// whole rest of a dump and advance by `size`.
std::uint32_t data_block_get(std::uint8_t group, std::uint16_t index, std::span<const std::uint8_t> src,
                             std::uint32_t& size) {
    size = 0;
    const auto list = data_block_list(group);
    if (index >= list.size()) return 0;
    const DataBlock& b = list[index];
    if (src.size() < b.size) return 0;
    block_layout_copy(data_block_layout(group, index), b.addr, src.data(), b.size);
    size = b.size;
    ++blocks_loaded;
    return 1;
}

// Compare with a remembered value for inequality, not order: the counter wraps to 0 after its
// 32-bit maximum.
std::uint32_t data_blocks_loaded() { return blocks_loaded; }

void data_blocks_replaced() { ++blocks_loaded; }

// For a first_word block `size` is still the full block size though two bytes are written, so the
// caller should fill dst beforehand, as factory_dump does with zeros.
std::uint32_t data_block_put(std::uint8_t group, std::uint16_t index, std::span<std::uint8_t> dst,
                             std::uint32_t& size) {
    size = 0;
    const auto list = data_block_list(group);
    if (index >= list.size()) return 0;
    const DataBlock& b = list[index];
    if (dst.size() < b.size) return 0;
    // Every layout is its own inverse: swapping the same fields again restores them.
    block_layout_copy(data_block_layout(group, index), dst.data(), b.addr, b.size);
    size = b.size;
    return 1;
}

// The minimum with n keeps each range inside its list, so the loops over it can index without a
// further check.
DumpRange data_dump_range(std::uint8_t group) {
    const auto n = static_cast<std::uint16_t>(data_block_list(group).size());
    switch (group) {
    case 0: return {0, std::min<std::uint16_t>(853, n)};
    case 1: return {1, n};
    case 2: return {1, std::min<std::uint16_t>(20, n)};
    default: return {};
    }
}

std::uint32_t data_dump_size(std::uint8_t group) {
    const auto list = data_block_list(group);
    const DumpRange r = data_dump_range(group);
    std::uint32_t total = 0;
    for (std::uint16_t i = r.first; i < r.end; ++i) total += list[i].size;
    return total;
}

bool data_dump_load(std::uint8_t group, std::span<const std::uint8_t> dump) {
    const DumpRange r = data_dump_range(group);
    // The empty range is tested by itself, since an empty dump would match the size 0 of a group
    // without one. The exact length rules out a block failing halfway, after earlier ones were
    // already written.
    if (r.first >= r.end || dump.size() != data_dump_size(group)) return false;
    std::size_t at = 0;
    // An array listed twice is read twice, and the later copy in the dump stays.
    for (std::uint16_t i = r.first; i < r.end; ++i) {
        std::uint32_t size = 0;
        if (data_block_get(group, i, dump.subspan(at), size) == 0) return false;
        at += size;
    }
    return true;
}
