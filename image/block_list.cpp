/*
 * Keeps one table of address and size per group of image arrays and hands it out as a span, so
 * that callers can walk the image without naming its arrays. A position in a table is the index by
 * which image/dump.cpp finds a block and its byte order, so moving, adding or dropping an entry
 * means changing that file too. Clearing a group walks the same tables.
 */
#include "image/block_list.h"

#include <array>
#include <cstring>

#include "image/image.h"

namespace {

// Sizes come from image_size; an IMAGE_ARRAY line expands to nothing, so it takes no index in
// group 0.
#define IMAGE_BLOCK(name, elem, count, pad) DataBlock{name, static_cast<std::uint32_t>(image_size::name)},
#define IMAGE_AGAIN(name) DataBlock{name, static_cast<std::uint32_t>(image_size::name)},
#define IMAGE_ARRAY(name, elem, count, pad)
constexpr DataBlock group0[] = {
#include "image/arrays.inc"
    DataBlock{nullptr, 0},
};
#undef IMAGE_BLOCK
#undef IMAGE_AGAIN
#undef IMAGE_ARRAY

#define B(name) DataBlock{name, static_cast<std::uint32_t>(image_size::name)}

constexpr DataBlock group1[] = {
    B(port_m062),    B(port_m062),  B(trunk_h083_b), B(sys_p9310),  B(sys_b1_4),    B(sys_h129),
    B(sys_h053),     B(sys_b1_7),   B(port_h068_b),  B(sys_h181),   B(sys_h180),    B(sys_h138_b),
    B(sys_p355),     B(sys_h010),   B(sys_b1_14),    B(sys_b1_15),  B(sys_b1_16),   B(sys_b1_17),
    B(sys_h003),     B(port_h068_d), B(sys_p260),    B(sys_b1_21),  B(sys_b1_22),   B(sys_b1_23),
    B(sys_b1_24),    B(sys_h002_b), B(sys_m038),     B(port_p310),  B(sys_m030),    B(sys_p141),
    B(port_m070),    B(port_m060),  B(sys_m021),     B(pbook_m015), B(keyset_m058), B(sys_h036),
    DataBlock{nullptr, 0},
};

// The entries from index 20 on are cleared with the group but lie outside its dump.
constexpr DataBlock group2[] = {
    B(sys_b2_0),     B(sys_b2_0),   B(sys_h004),     B(sys_b2_3),   B(sys_b2_4),    B(ext_numtbl),
    B(sys_p0081),    B(sys_b2_7),   B(sys_b2_8),     B(keyset_p0034), B(tan_rows),  B(sys_b2_11),
    B(tan_sort_idx), B(sys_b2_13),  B(keyset_buttons), B(sys_b2_15), B(sys_b2_16),  B(sys_b2_17),
    B(sys_b2_18),    B(sys_b2_19),  B(sys_b2_20),    B(sys_b2_21),  B(sys_b2_22),   B(sys_b2_23),
    B(sys_b2_24),    B(sys_b2_25),
    DataBlock{nullptr, 0},
};

// Group 3 is only ever indexed, never walked: no closing entry.
constexpr DataBlock group3[] = {B(slot_card_type), B(slot_card_type)};

#undef B

// N counts the closing entry, so N - 1 drops it: group1 has 37 elements and gives indexes 0 to 35.
template <std::size_t N>
constexpr std::span<const DataBlock> walked(const DataBlock (&g)[N]) {
    return std::span<const DataBlock>(g, N - 1);
}

}  // namespace

std::span<const DataBlock> data_block_list(std::uint8_t group) {
    switch (group) {
    case 0: return walked(group0);
    case 1: return walked(group1);
    case 2: return walked(group2);
    case 3: return std::span<const DataBlock>(group3);
    default: return {};
    }
}

void data_group_clear(std::uint8_t group) {
    if (group > 2) return;
    // Read before the loop, since the zeroing may cover sys_model_cfg; put back for group 0 only.
    const std::uint8_t model = sys_model_cfg[1];
    const std::uint8_t board_b = sys_model_cfg[2];
    for (const DataBlock& b : data_block_list(group)) std::memset(b.addr, 0, b.size);
    if (group == 0) {
        std::memset(data_version, 0, sizeof data_version);
        sys_model_cfg[1] = model;
        sys_model_cfg[2] = board_b;
    }
}
