/*
 * Checks the values derived from single bytes of sys_model_cfg, and the row of context data that
 * belongs to a task number. The ModelTest cases write a type, board or option byte and then call
 * the getters, several times within one test, so a getter must follow the current byte and not
 * remember an earlier answer. The task checks write nothing.
 */
#include "engine/model.h"

#include <gtest/gtest.h>

#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using ModelTest = ImageTest;

TEST_F(ModelTest, ClassFollowsTheSystemType) {
    struct Case {
        std::uint8_t type, cls, small_b;
    };
    const Case cases[] = {
        {1, 0, 1}, {17, 0, 1}, {25, 0, 1}, {29, 0, 1}, {31, 0, 0},
        {30, 1, 0}, {24, 3, 0}, {16, 4, 0}, {2, 2, 0}, {0, 2, 0}, {255, 2, 0},
    };
    for (const Case& c : cases) {
        sys_model_cfg[sys_model_at] = c.type;
        EXPECT_EQ(get_model_class(), c.cls) << int(c.type);
        EXPECT_EQ(is_type_small_b(), c.small_b) << int(c.type);
        EXPECT_EQ(model_flag_c(), 0);
    }
}

// The board byte counts only together with the class: type 31 is class 0 and gives 0, while 16 and
// 30, classes 4 and 1, give 1.
TEST_F(ModelTest, BoardBNeedsALargeClass) {
    sys_model_cfg[sys_board_b_at] = 1;
    sys_model_cfg[sys_model_at] = 31;
    EXPECT_EQ(is_board_b(), 0);
    sys_model_cfg[sys_model_at] = 16;
    EXPECT_EQ(is_board_b(), 1);
    sys_model_cfg[sys_model_at] = 30;
    EXPECT_EQ(is_board_b(), 1);
    sys_model_cfg[sys_board_b_at] = 0;
    EXPECT_EQ(is_board_b(), 0);
}

TEST_F(ModelTest, SysOptBIsByteEightEqualToOne) {
    for (std::uint8_t v : {0, 2, 255}) {
        sys_model_cfg[sys_opt_b_at] = v;
        EXPECT_EQ(is_sys_opt_b(), 0) << int(v);
    }
    sys_model_cfg[sys_opt_b_at] = 1;
    EXPECT_EQ(is_sys_opt_b(), 1);
}

TEST(TaskContext, TasksSelectTheirRows) {
    EXPECT_EQ(get_cur_task(), 0u);
    EXPECT_EQ(task_context_offset(get_cur_task()), 0u);
    struct Case {
        std::uint32_t task;
        std::uint8_t row;
    };
    // Row 1 is the default from task 64 up, with task 84 as the exception between 83 and 85. Its
    // row 2 starts at 2 * 702 = 1404.
    for (const Case c : {Case{0, 0}, Case{63, 0}, Case{64, 1}, Case{83, 1}, Case{84, 2}, Case{85, 1}, Case{1000, 1}}) {
        EXPECT_EQ(task_context(c.task), c.row) << c.task;
        EXPECT_EQ(task_context_offset(c.task), 702u * c.row) << c.task;
    }
}

}  // namespace
