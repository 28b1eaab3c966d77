/*
 * Runs the size setting through each model size and checks what the rest of the engine then sees:
 * model type, board flag, model class and group capacity. The parameterised tests take their
 * expected values from one table and rely on the fixture to have set the size; the others call
 * set_io_syssize themselves.
 */
#include "datastore/model_size.h"

#include <gtest/gtest.h>

#include "engine/model.h"
#include "image/block_list.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

struct SizeExpect {
    std::uint8_t type, board_b, cls, is_b;
    std::uint16_t groups;
};

// Size 0 shares the default branch with unknown sizes: type 31 and 20 groups.
SizeExpect expected(std::uint8_t size) {
    switch (size) {
    case 1: return {16, 0, 4, 0, 96};
    case 2: return {16, 1, 4, 1, 128};
    default: return {31, 0, 0, 0, 20};
    }
}

using ModelSizeTest = ImageSizeTest;

TEST_P(ModelSizeTest, SetsTheModelAndCapacity) {
    const SizeExpect e = expected(GetParam());
    EXPECT_EQ(sys_model(), e.type);
    EXPECT_EQ(sys_board_b(), e.board_b);
    EXPECT_EQ(get_model_class(), e.cls);
    EXPECT_EQ(is_board_b(), e.is_b);
    // The base is the same for every size; only the count varies.
    EXPECT_EQ(grp_no_base, 448);
    EXPECT_EQ(grp_count, e.groups);
}

// The model must survive the clearing of all three data groups.
TEST_P(ModelSizeTest, ClearingTheImageKeepsTheModel) {
    const SizeExpect e = expected(GetParam());
    for (std::uint8_t g = 0; g < 3; ++g) data_group_clear(g);
    EXPECT_EQ(sys_model(), e.type);
    EXPECT_EQ(sys_board_b(), e.board_b);
    EXPECT_EQ(is_board_b(), e.is_b);
}

// Steps through all sizes from each starting size, so no value may linger from the one before.
TEST_P(ModelSizeTest, ChangingSizeReplacesTheLastChoice) {
    for (std::uint8_t next : {0, 1, 2}) {
        set_io_syssize(next);
        EXPECT_EQ(grp_count, expected(next).groups);
        EXPECT_EQ(sys_board_b(), expected(next).board_b);
    }
}

VQ_ALL_MODEL_SIZES(ModelSizeTest);

TEST(ModelSize, AnyOtherSizeSelectsTheSmallModel) {
    for (std::uint8_t size : {3, 5, 255}) {
        // Size 2 goes first so that the small model's values cannot be left over from the previous
        // pass.
        set_io_syssize(2);
        set_io_syssize(size);
        EXPECT_EQ(sys_model(), 31);
        EXPECT_EQ(sys_board_b(), 0);
        EXPECT_EQ(get_model_class(), 0);
        EXPECT_EQ(grp_count, 20);
    }
}

}  // namespace
