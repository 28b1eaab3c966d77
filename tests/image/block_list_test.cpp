/*
 * Checks which image arrays belong to each data group and what clearing a group does to memory.
 * Small helpers sum, deduplicate and search the lists from data_block_list, and tests of fixed
 * totals, named positions and overlap pin those lists down. The clear tests fill the listed arrays
 * with a marker byte, call data_group_clear and compare each block with zero or the marker. An
 * array may be listed in two groups, so the value expected after a clear goes by its address, not
 * by the list it was reached through.
 */
#include "image/block_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/model.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

std::uint64_t listed_bytes(std::uint8_t group) {
    std::uint64_t sum = 0;
    for (const DataBlock& b : data_block_list(group)) sum += b.size;
    return sum;
}

// Counts an array once even if several indices name it; the set of start addresses decides whether
// a block was seen before.
std::uint64_t distinct_bytes(std::uint8_t group) {
    std::set<const std::uint8_t*> seen;
    std::uint64_t sum = 0;
    for (const DataBlock& b : data_block_list(group))
        if (seen.insert(b.addr).second) sum += b.size;
    return sum;
}

std::size_t distinct_arrays(std::uint8_t group) {
    std::set<const std::uint8_t*> seen;
    for (const DataBlock& b : data_block_list(group)) seen.insert(b.addr);
    return seen.size();
}

// An empty range passes as well, so a length of 0 would prove nothing.
bool all_bytes(const std::uint8_t* p, std::size_t n, std::uint8_t v) {
    return std::all_of(p, p + n, [v](std::uint8_t b) { return b == v; });
}

// Compares start addresses only: a pointer into the middle of a block is not found.
bool in_group(std::uint8_t group, const std::uint8_t* addr) {
    const auto list = data_block_list(group);
    return std::any_of(list.begin(), list.end(), [addr](const DataBlock& b) { return b.addr == addr; });
}

using BlockListTest = ImageSizeTest;

TEST_P(BlockListTest, GroupsHaveTheirFixedCountsAndSums) {
    struct Expect {
        std::uint8_t group;
        std::size_t entries, arrays;
        std::uint64_t listed, distinct;
    };
    // In each row the entries exceed the arrays by one, because index 0 repeats the array of index
    // 1. The two sums differ by the size of that array: 558846 - 546046 = 12800 bytes in group 1,
    // 4 in group 2 and 112 in group 3.
    const Expect expect[] = {
        {1, 36, 35, 558'846, 546'046},
        {2, 26, 25, 1'337'778, 1'337'774},
        {3, 2, 1, 224, 112},
    };
    for (const Expect& e : expect) {
        SCOPED_TRACE(int(e.group));
        EXPECT_EQ(data_block_list(e.group).size(), e.entries);
        EXPECT_EQ(distinct_arrays(e.group), e.arrays);
        EXPECT_EQ(listed_bytes(e.group), e.listed);
        EXPECT_EQ(distinct_bytes(e.group), e.distinct);
        // Index 0 and 1 name the same array.
        EXPECT_EQ(data_block_list(e.group)[0].addr, data_block_list(e.group)[1].addr);
    }
    // A number without a list gives an empty one, so loops over it do nothing.
    EXPECT_TRUE(data_block_list(4).empty());
    EXPECT_TRUE(data_block_list(255).empty());
}

TEST_P(BlockListTest, NamedEntriesStandWhereTheListsPutThem) {
    const auto g0 = data_block_list(0);
    // Ends the test here if the list is too short, since the indexing below would read past its
    // end.
    ASSERT_GE(g0.size(), 2u);
    EXPECT_EQ(g0[0].addr, sys_p0007);
    EXPECT_EQ(g0[0].size, 4u);
    EXPECT_TRUE(in_group(0, term_rec));
    EXPECT_EQ(image_size::term_rec, 648u * 98u);
    EXPECT_EQ(image_size::pbook_sort_idx, 1'600'160u);
    // The largest entry of group 0 is the phone-book search index.
    EXPECT_EQ(std::max_element(g0.begin(), g0.end(),
                               [](const DataBlock& a, const DataBlock& b) { return a.size < b.size; })
                  ->addr,
              pbook_sort_idx);

    const auto g1 = data_block_list(1);
    EXPECT_EQ(g1[0].addr, port_m062);
    EXPECT_EQ(g1[27].addr, port_p310);
    EXPECT_EQ(g1[27].size, 368'640u);
    EXPECT_EQ(g1[35].addr, sys_h036);

    const auto g2 = data_block_list(2);
    EXPECT_EQ(g2[0].size, 4u);
    EXPECT_EQ(g2[5].addr, ext_numtbl);
    EXPECT_EQ(g2[10].addr, tan_rows);
    EXPECT_EQ(g2[12].addr, tan_sort_idx);
    EXPECT_EQ(g2[14].addr, keyset_buttons);
    EXPECT_EQ(g2[25].size, 1u);

    EXPECT_EQ(data_block_list(3)[0].addr, slot_card_type);
    EXPECT_EQ(data_block_list(3)[0].size, 112u);

    // Arrays shared by groups 0 and 2.
    for (const std::uint8_t* shared : {tan_rows, tan_sort_idx, ext_numtbl}) {
        EXPECT_TRUE(in_group(0, shared));
        EXPECT_TRUE(in_group(2, shared));
    }
}

TEST_P(BlockListTest, DistinctArraysDoNotOverlap) {
    std::vector<DataBlock> all;
    for (std::uint8_t g = 0; g < data_group_count; ++g)
        for (const DataBlock& b : data_block_list(g)) all.push_back(b);
    // Once sorted by address, repeats of an array stand side by side, and comparing neighbours is
    // enough to find an overlap anywhere.
    std::sort(all.begin(), all.end(), [](const DataBlock& a, const DataBlock& b) { return a.addr < b.addr; });
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].addr == all[i - 1].addr) {
            // A repeat must have the same size in whichever group lists it, or a clear through one
            // list would cover more than through the other.
            EXPECT_EQ(all[i].size, all[i - 1].size);
            continue;
        }
        // Blocks may touch: after 4 bytes at offset 0 the next may start at 4, but not at 3.
        EXPECT_GE(all[i].addr, all[i - 1].addr + all[i - 1].size);
    }
}

// Fills every listed array, the loose arrays and the storage behind
// term_chan's block with a marker, so a clear shows exactly what it touched.
void fill_everything(std::uint8_t v) {
    for (std::uint8_t g = 0; g < data_group_count; ++g)
        for (const DataBlock& b : data_block_list(g)) std::memset(b.addr, v, b.size);
    std::memset(data_version, v, sizeof data_version);
    std::memset(term_chan, v, sizeof term_chan);
}

TEST_P(BlockListTest, ClearingGroupZero) {
    // Both values are read before the marker overwrites them and put back after it, so that the
    // clear can be seen to keep them.
    const std::uint8_t model = sys_model();
    const std::uint8_t board = sys_board_b();
    fill_everything(0xA5);
    sys_model_cfg[sys_model_at] = model;
    sys_model_cfg[sys_board_b_at] = board;

    data_group_clear(0);

    for (const DataBlock& b : data_block_list(0)) {
        // The one block that is not wholly zeroed; its bytes are checked one part at a time below.
        if (b.addr == sys_model_cfg) continue;
        EXPECT_TRUE(all_bytes(b.addr, b.size, 0)) << static_cast<const void*>(b.addr);
    }
    EXPECT_EQ(sys_model(), model);
    EXPECT_EQ(sys_board_b(), board);
    EXPECT_EQ(sys_model_cfg[0], 0);
    // These are bytes 3 to 9. With byte 0 above, only bytes 1 and 2 are left out of the zero
    // check.
    EXPECT_TRUE(all_bytes(sys_model_cfg + 3, 7, 0));
    // data_version goes with group 0: it is zeroed here, while the tests below expect it to keep
    // the marker.
    EXPECT_TRUE(all_bytes(data_version, sizeof data_version, 0));
    // The storage behind term_chan's block is not part of it.
    EXPECT_TRUE(all_bytes(term_chan + image_size::term_chan, 6, 0xA5));

    for (const DataBlock& b : data_block_list(1)) EXPECT_TRUE(all_bytes(b.addr, b.size, 0xA5));
    for (const DataBlock& b : data_block_list(2))
        EXPECT_TRUE(all_bytes(b.addr, b.size, in_group(0, b.addr) ? 0 : 0xA5));
    EXPECT_TRUE(all_bytes(slot_card_type, sizeof slot_card_type, 0xA5));
}

TEST_P(BlockListTest, ClearingGroupsOneAndTwo) {
    for (std::uint8_t group : {1, 2}) {
        SCOPED_TRACE(int(group));
        // Filled again for each group, since zeros left by the group before would look like the
        // work of this one.
        fill_everything(0x5A);
        data_group_clear(group);
        for (std::uint8_t g = 0; g < data_group_count; ++g)
            for (const DataBlock& b : data_block_list(g)) {
                // After clearing group 2, tan_rows must read as zero through the list of group 0
                // as well.
                const bool cleared = in_group(group, b.addr);
                EXPECT_TRUE(all_bytes(b.addr, b.size, cleared ? 0 : 0x5A)) << int(g);
            }
        EXPECT_TRUE(all_bytes(data_version, sizeof data_version, 0x5A));
    }
}

TEST_P(BlockListTest, ClearingAnyOtherGroupChangesNothing) {
    // Group 3 has a block of its own, yet the clear must leave it alone, as it does for numbers
    // without a list such as 4 and 255.
    for (std::uint8_t group : {3, 4, 200, 255}) {
        fill_everything(0x33);
        data_group_clear(group);
        for (std::uint8_t g = 0; g < data_group_count; ++g)
            for (const DataBlock& b : data_block_list(g)) EXPECT_TRUE(all_bytes(b.addr, b.size, 0x33));
        EXPECT_TRUE(all_bytes(data_version, sizeof data_version, 0x33));
    }
}

VQ_ALL_MODEL_SIZES(BlockListTest);

}  // namespace
