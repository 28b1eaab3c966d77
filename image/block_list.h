#pragma once
// data_block_list: the image's own catalogue of its arrays, in four groups.
// Groups 0 to 2 are what the reset clears; the dump loader takes blocks by
// (group, index), so the order of every group is part of the dump format.
// An array may stand more than once; each standing is an entry of its own.

#include <cstdint>
#include <span>

struct DataBlock {
    std::uint8_t* addr;
    std::uint32_t size;
};

inline constexpr std::uint8_t data_group_count = 4;

// The entries of a group (without the closing size-0 entry); empty for a
// group above 3.
std::span<const DataBlock> data_block_list(std::uint8_t group);

// Zeroes every array of the group. Group 0 also zeroes data_version; the
// model bytes sys_model and sys_board_b keep their values. Groups 1 and 2
// zero their arrays; any other group does nothing.
void data_group_clear(std::uint8_t group);
