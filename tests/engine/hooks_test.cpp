/*
 * Pins down the results of small hook functions and of the routines beside them. The hooks are
 * called with arbitrary arguments and compared with fixed results, and a shared buffer must come
 * back zero. The bank tests follow values into the task row or into two global flag bytes; these
 * keep their state from call to call, so the order of the calls matters there. A table of worked
 * values covers scale_value.
 */
#include "engine/hooks.h"

#include <gtest/gtest.h>

#include "engine/term.h"
#include "tests/support/image_fixture.h"

namespace {

TEST(Hooks, FixedResults) {
    std::uint8_t buf[8] = {};
    EXPECT_EQ(hook_ret2_40(), 2);
    EXPECT_EQ(hook_ret2_41(), 2);
    EXPECT_EQ(hook_ret2_42(), 2);
    EXPECT_EQ(hook_ret1_09(7), 1);
    EXPECT_EQ(hook_ret1_01(buf, 3, 1), 1);
    EXPECT_EQ(hook_ret1_02(buf, 3, 1), 1);
    EXPECT_EQ(hook_ret1_03(buf, 3, 1), 1);
    EXPECT_EQ(hook_ret1_05(4), 1);
    EXPECT_EQ(hook_ret1_08(1), 1);
    EXPECT_EQ(hook_ret1_04(5), 1);
    EXPECT_EQ(hook_ret1_06(5), 1);
    EXPECT_EQ(hook_ret_ff(12), 255);
    EXPECT_EQ(hook_ret_ff_01(), 255);
    EXPECT_EQ(unit_hook_ff(), 255);
    EXPECT_EQ(hook_ret0_msg(6, buf), 0);
    EXPECT_EQ(hook_ret0_10(0, 0, 37, 648, 0), 0);
    EXPECT_EQ(hook_ret0_14(), 0);
    EXPECT_FALSE(hook_false_05(3));
    EXPECT_FALSE(hook_false_41(4));
    EXPECT_FALSE(prog_mode_hook(199, 0, 0));
    EXPECT_FALSE(hook_false_07(1));
    EXPECT_FALSE(hook_false_01(128, buf, 0));
    for (std::uint8_t b : buf) EXPECT_EQ(b, 0);  // no hook fills a buffer

    std::uint8_t* given = buf;
    // The hook takes the pointer by address because it sets it to null; buf is an array, so a
    // separate pointer variable is needed.
    EXPECT_EQ(unit_tlv_hook_a(&given, 4), 0);
    EXPECT_EQ(given, nullptr);
    EXPECT_EQ(unit_tlv_hook_b(15, buf), 0);
    hook_nop_42(3, 0);
    hook_nop_08(21, 0, 0, 0, 0);
    term_send_msg_b(buf);
}

using Banks = ImageTest;

TEST_F(Banks, SettersWriteTheTaskRow) {
    std::uint8_t* row = chan_row();
    bank_set_byte_a(0x11);
    bank_set_byte_b(0x22);
    EXPECT_EQ(bank_set_disp_pos(0x3344), 0x3344);
    bank_set_disp_col(0x5566);
    bank_set_disp_line(0x7788);
    EXPECT_EQ(row[55], 0x11);
    EXPECT_EQ(row[56], 0x22);
    EXPECT_EQ(rd16(row + 64), 0x3344);
    EXPECT_EQ(rd16(row + 66), 0x5566);
    EXPECT_EQ(rd16(row + 68), 0x7788);
}

TEST(BankFlags, FlagBytes) {
    bank_flag_byte_a = 0;
    bank_flag_byte_b = 0;
    EXPECT_EQ(bank_set_flag_a(1, 3), 0x04);
    EXPECT_EQ(bank_flag_byte_a, 0x04);
    bank_set_flag_a(1, 5);
    bank_set_flag_a(2, 1);
    EXPECT_EQ(bank_flag_byte_a, 0x04);
    // The pair (0, 3) takes away the bit that (1, 3) set; the two pairs before it changed nothing.
    bank_set_flag_a(0, 3);
    EXPECT_EQ(bank_flag_byte_a, 0x00);

    bank_set_flag_b(2, 4);
    EXPECT_EQ(bank_flag_byte_b, 0x80);
    bank_set_flag_b(3, 1);
    bank_set_flag_b(1, 0);
    EXPECT_EQ(bank_flag_byte_b, 0x80);
    // The new bit replaces the old one: 0x80 gives way to 0x40, the two are not combined.
    bank_set_flag_b(1, 4);
    EXPECT_EQ(bank_flag_byte_b, 0x40);
}

TEST(ScaleValue, AdjustmentModes) {
    struct Case {
        std::uint32_t x;
        std::uint16_t factor;
        std::uint8_t mode;
        std::uint32_t y;
    };
    // The factor counts in thousandths: 1001 * 1500 / 1000 = 1501.5 becomes 1502 in modes 0 and 2
    // and 1501 in modes 1 and 9. Mode 4 raises 1001 to the next ten, 1010; mode 6 goes to the
    // nearest, 1005 to 1010 but 1004 to 1000. A result too large for 32 bits stays at 0xFFFFFFFF.
    for (const Case c : {Case{1000, 1050, 5, 1050}, Case{1001, 1000, 4, 1010}, Case{999, 1000, 0, 999},
                         Case{1001, 1500, 0, 1502}, Case{1001, 1500, 1, 1501}, Case{1001, 1500, 2, 1502},
                         Case{1005, 1000, 6, 1010}, Case{1004, 1000, 6, 1000}, Case{1004, 1000, 7, 1000}, Case{1001, 1500, 9, 1501},
                         Case{0xFFFFFFFF, 65535, 1, 0xFFFFFFFF}})
        EXPECT_EQ(scale_value(c.x, c.factor, c.mode), c.y) << c.x << " " << c.factor << " " << int(c.mode);
}

}  // namespace
