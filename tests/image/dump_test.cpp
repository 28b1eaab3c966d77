/*
 * Checks the conversion of data blocks between their byte order in the image and the big-endian
 * order of a dump. The layout tests copy counted bytes, so that each output value tells which
 * source byte it came from. The other tests work on the image itself: make_dump joins the blocks
 * that data_block_put writes, and data_dump_load must restore them or refuse the dump as a whole.
 * The random contents come from fixed seeds, so a failure can be repeated.
 */
#include "image/dump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "image/block_list.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte i holds first + i, wrapping past 255. With first 1, an output value of 4 came from offset
// 3; with first 0, the value is the offset itself.
Bytes counting(std::size_t n, std::uint8_t first = 1) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), first);
    return b;
}

// The destination starts out as fill, so bytes the copy does not write stay visible. This works
// while the source holds no 0xEE (238); the counted sources used here end at 135 or below.
Bytes copy_with(const BlockLayout& layout, const Bytes& src, std::uint8_t fill = 0xEE) {
    Bytes dst(src.size(), fill);
    block_layout_copy(layout, dst.data(), src.data(), static_cast<std::uint32_t>(src.size()));
    return dst;
}

TEST(BlockLayout, SwapsTheFieldsOfEachRecord) {
    // Two 12-byte records of group 0 index 31: 2-swaps at 0, 2, 4.
    const Bytes out = copy_with(data_block_layout(0, 31), counting(24));
    // The second record starts at byte 12 and repeats the pattern: 14, 13, 16, 15, 18, 17, then 19
    // to 24 unchanged.
    const Bytes want = {2, 1, 4, 3, 6, 5, 7, 8, 9, 10, 11, 12, 14, 13, 16, 15, 18, 17, 19, 20, 21, 22, 23, 24};
    EXPECT_EQ(out, want);

    // The index is compared as a whole number.
    EXPECT_EQ(data_block_layout(0, 276).kind, BlockLayout::Kind::plain);
    // 276 is 256 + 20, so a comparison cut down to eight bits would take it for this index, which
    // does have fields.
    EXPECT_EQ(data_block_layout(0, 20).kind, BlockLayout::Kind::fields);
    EXPECT_EQ(data_block_layout(4, 1).kind, BlockLayout::Kind::plain);
}

TEST(BlockLayout, FieldsPastTheEndOfTheBlockAreCopiedAsTheyAre) {
    // Group 0 index 20 is laid out for 28 bytes; a 5-byte block gets its 4-swap only.
    EXPECT_EQ(copy_with(data_block_layout(0, 20), counting(5)), (Bytes{4, 3, 2, 1, 5}));
    // 4-swaps over 49 bytes: the 49th byte stays.
    const Bytes out = copy_with(data_block_layout(1, 24), counting(49));
    EXPECT_EQ(out[0], 4);
    // The last whole 4-swap covers offsets 44 to 47 with the values 45 to 48, so 48 comes first
    // and 45 last.
    EXPECT_EQ(out[44], 48);
    EXPECT_EQ(out[47], 45);
    EXPECT_EQ(out[48], 49);
    // Bytes 0..11 stay, then 4-swaps: a 7-byte block is copied unchanged.
    EXPECT_EQ(copy_with(data_block_layout(1, 6), counting(7)), counting(7));
    // A record cut short keeps the fields that fit.
    const Bytes rec = copy_with(data_block_layout(0, 31), counting(15));
    // Of the second record only 13, 14 and 15 are there. The 2-swap at offset 12 fits and puts 14
    // first; the one at 14 would need offset 15, so the 15 stays where it is.
    EXPECT_EQ(rec[12], 14);
    EXPECT_EQ(rec[14], 15);
}

TEST(BlockLayout, FirstWordOnlyWritesTwoBytes) {
    const Bytes out = copy_with(data_block_layout(0, 73), counting(8));
    // The 0xEE bytes are the destination's own fill: this layout does not even copy the rest,
    // unlike the layouts above.
    EXPECT_EQ(out, (Bytes{2, 1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(BlockLayout, OtherListedLayouts) {
    const Bytes g1_3 = copy_with(data_block_layout(1, 3), counting(136, 0));
    // Offsets 12 to 15 show a 4-swap, 76 and 77 a 2-swap, and 84 is copied as it is.
    EXPECT_EQ((Bytes{g1_3[12], g1_3[13], g1_3[14], g1_3[15]}), (Bytes{15, 14, 13, 12}));
    EXPECT_EQ((Bytes{g1_3[76], g1_3[77], g1_3[84]}), (Bytes{77, 76, 84}));
    const Bytes g1_11 = copy_with(data_block_layout(1, 11), counting(30, 0));
    EXPECT_EQ((Bytes{g1_11[0], g1_11[1], g1_11[2], g1_11[3], g1_11[24], g1_11[25], g1_11[26], g1_11[27]}),
              (Bytes{0, 1, 3, 2, 25, 24, 26, 27}));
    const Bytes g2_17 = copy_with(data_block_layout(2, 17), counting(24, 0));
    // The swap at 10 comes again at 22, as it would in repeated 12-byte records.
    EXPECT_EQ((Bytes{g2_17[10], g2_17[11], g2_17[12], g2_17[22], g2_17[23]}), (Bytes{11, 10, 12, 23, 22}));
    const Bytes g0_111 = copy_with(data_block_layout(0, 111), counting(16, 0));
    EXPECT_EQ(g0_111, (Bytes{3, 2, 1, 0, 5, 4, 6, 7, 8, 9, 11, 10, 13, 12, 15, 14}));
}

using DumpTest = ImageTest;

TEST_F(DumpTest, BlockGetConvertsIntoTheImage) {
    // Group 1 index 1: 16-byte records with a 4-swap at 0.
    const Bytes src = counting(image_size::port_m062);
    std::uint32_t size = 0;
    ASSERT_EQ(data_block_get(1, 1, src, size), 1u);
    EXPECT_EQ(size, image_size::port_m062);
    EXPECT_EQ((Bytes{port_m062[0], port_m062[1], port_m062[2], port_m062[3], port_m062[4]}),
              (Bytes{4, 3, 2, 1, 5}));
    // The second record holds the source values 17 to 20, so its first byte becomes 20 and its
    // fourth 17.
    EXPECT_EQ((Bytes{port_m062[16], port_m062[19], port_m062[20]}), (Bytes{20, 17, 21}));
}

TEST_F(DumpTest, BlockGetRefusesWhatItCannotTake) {
    // A megabyte is more than all of group 1 together (558846 bytes), so index 36 cannot be
    // refused for lack of source bytes.
    const Bytes src(1 << 20, 0x77);
    const std::uint8_t before = sys_h053[0];
    // Starts at a value other than 0 to show that a refused call sets the size itself.
    std::uint32_t size = 1234;
    EXPECT_EQ(data_block_get(4, 0, src, size), 0u);
    EXPECT_EQ(size, 0u);
    size = 1234;
    EXPECT_EQ(data_block_get(1, 36, src, size), 0u);   // past the list
    EXPECT_EQ(size, 0u);
    size = 1234;
    EXPECT_EQ(data_block_get(1, 6, std::span(src).first(6), size), 0u);  // 7-byte block
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(sys_h053[0], before);
    Bytes dst(4, 0);
    EXPECT_EQ(data_block_put(5, 0, dst, size), 0u);
    EXPECT_EQ(size, 0u);
}

void randomise(std::uint8_t group, std::mt19937& rng) {
    for (const DataBlock& b : data_block_list(group))
        for (std::uint32_t i = 0; i < b.size; ++i) b.addr[i] = static_cast<std::uint8_t>(rng());
}

// Each block is written where the one before it ended, as data_block_put reports the length it
// used. Indices outside data_dump_range are left out. At the end the position must equal
// data_dump_size, so no bytes are left over.
Bytes make_dump(std::uint8_t group) {
    Bytes dump(data_dump_size(group));
    const DumpRange r = data_dump_range(group);
    std::size_t at = 0;
    for (std::uint16_t i = r.first; i < r.end; ++i) {
        std::uint32_t size = 0;
        EXPECT_EQ(data_block_put(group, i, std::span(dump).subspan(at), size), 1u);
        at += size;
    }
    EXPECT_EQ(at, dump.size());
    return dump;
}

// Holds copies, one for each list index including those outside the dump range, so an index means
// the same block in two snapshots.
std::vector<Bytes> snapshot(std::uint8_t group) {
    std::vector<Bytes> s;
    for (const DataBlock& b : data_block_list(group)) s.emplace_back(b.addr, b.addr + b.size);
    return s;
}

TEST_F(DumpTest, DumpLoadsBackByteForByte) {
    std::mt19937 rng(7);
    for (std::uint8_t group : {0, 1, 2}) {
        SCOPED_TRACE(int(group));
        randomise(group, rng);
        const auto before = snapshot(group);
        const Bytes dump = make_dump(group);
        // Without the clear, a load that did nothing would still find the old bytes in place and
        // pass.
        data_group_clear(group);
        ASSERT_TRUE(data_dump_load(group, dump));
        const auto after = snapshot(group);
        const DumpRange r = data_dump_range(group);
        for (std::uint16_t i = r.first; i < r.end; ++i) {
            // Such a layout carries just the first two bytes through a dump, so the whole block
            // cannot be expected back.
            if (data_block_layout(group, i).kind == BlockLayout::Kind::first_word) continue;
            EXPECT_EQ(after[i], before[i]) << "block " << i;
        }
    }
}

TEST_F(DumpTest, DumpIsBigEndian) {
    // Group 1 index 5 (sys_h129): 4-swaps over the whole block.
    for (std::size_t i = 0; i < image_size::sys_h129; i += 4) wr32(sys_h129 + i, 0x01020304u + i);
    const Bytes dump = make_dump(1);
    // The dump of group 1 begins with index 1, so block 5 starts after the sizes of blocks 1 to 4.
    std::size_t at = 0;
    for (std::uint16_t i = 1; i < 5; ++i) at += data_block_list(1)[i].size;
    EXPECT_EQ((Bytes(dump.begin() + at, dump.begin() + at + 4)), (Bytes{1, 2, 3, 4}));
}

TEST_F(DumpTest, TruncatedOrOverlongDumpsAreRefusedWithoutTouchingTheImage) {
    std::mt19937 rng(11);
    for (std::uint8_t group : {0, 1, 2}) {
        SCOPED_TRACE(int(group));
        randomise(group, rng);
        Bytes dump = make_dump(group);
        // A constant filling, unlike the random image, makes blocks loaded before a refusal show
        // up in the snapshot.
        std::fill(dump.begin(), dump.end(), 0x99);
        const auto before = snapshot(group);

        EXPECT_FALSE(data_dump_load(group, std::span(dump).first(dump.size() - 1)));
        EXPECT_FALSE(data_dump_load(group, std::span(dump).first(0)));
        Bytes longer = dump;
        longer.push_back(0);
        EXPECT_FALSE(data_dump_load(group, longer));
        EXPECT_EQ(snapshot(group), before);
    }
    const Bytes any(1000, 1);
    // Group 3 has a block but no dump: its dump size is 0, and the load is refused just as for
    // group 4.
    EXPECT_FALSE(data_dump_load(3, any));
    EXPECT_FALSE(data_dump_load(4, any));
    EXPECT_EQ(data_dump_size(3), 0u);
}

TEST(DumpRangeTest, GroupsTakeTheirListedBlocks) {
    EXPECT_EQ(data_dump_range(1).first, 1);
    EXPECT_EQ(data_dump_range(1).end, 36);
    EXPECT_EQ(data_dump_range(2).first, 1);
    EXPECT_EQ(data_dump_range(2).end, 20);
    EXPECT_EQ(data_dump_range(0).first, 0);
    EXPECT_EQ(data_dump_range(0).end, std::min<std::size_t>(853, data_block_list(0).size()));
    // Index 0 repeats the 12800-byte array of index 1 and is left out, so the dump has 546046
    // bytes, the sum of the distinct arrays.
    EXPECT_EQ(data_dump_size(1), 558'846u - 12'800u);
}

}  // namespace
