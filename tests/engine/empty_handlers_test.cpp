/*
 * Checks programme handlers that refuse or accept a line without acting on it, the clearing of
 * three terminal tables, and two tests on fields of the programme line. The handler tests put a
 * line into terminal 1's record and look at the result code, and one compares the whole record
 * before and after. The field tests take a position and a length in that line.
 */
#include "engine/handlers/empty.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using EmptyHandlers = ImageTest;

TEST_F(EmptyHandlers, SlotSixtyRefusesBothWays) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "0003=");
    EXPECT_EQ(prog_set(rec), prog_invalid);
    EXPECT_EQ(prog_get(rec), prog_invalid);
}

TEST_F(EmptyHandlers, EmptyHandlersTouchNothing) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "0209=01-");
    // Set before the copy is taken, so a handler that moves the write position is caught as well.
    rec->write_pos = 8;
    std::uint8_t before[98];
    std::memcpy(before, rec, sizeof before);
    EXPECT_EQ(prog_set_handlers[34](rec), prog_ok);
    EXPECT_EQ(prog_nop_invalid(rec), prog_invalid);
    EXPECT_EQ(prog_set_h051(rec), prog_ok);
    EXPECT_EQ(prog_get_h051(rec), prog_ok);
    EXPECT_EQ(prog_not_built(rec), prog_invalid);
    EXPECT_EQ(std::memcmp(before, rec, sizeof before), 0);
}

TEST_F(EmptyHandlers, TermTablesClear) {
    std::memset(ext_numtbl, 0xEE, image_size::ext_numtbl);
    std::memset(sys_p0081, 0xEE, image_size::sys_p0081);
    std::memset(sys_b2_7, 0xEE, image_size::sys_b2_7);
    term_tables_clear();
    for (std::size_t i = 0; i < image_size::ext_numtbl; ++i) ASSERT_EQ(ext_numtbl[i], 0) << i;
    for (std::size_t i = 0; i < 39; ++i) EXPECT_EQ(sys_p0081[i], 0) << i;
    // Only the first 39 bytes are cleared; the filler in byte 39 marks the boundary.
    EXPECT_EQ(sys_p0081[39], 0xEE);
    for (std::size_t i = 0; i < image_size::sys_b2_7; ++i) EXPECT_EQ(sys_b2_7[i], 0) << i;
}

TEST_F(EmptyHandlers, FieldTests) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "0080=000,010, 00-");
    EXPECT_EQ(fld_is_nonzero(rec, 5, 3), 0);
    EXPECT_EQ(fld_is_nonzero(rec, 9, 3), 1);
    EXPECT_EQ(fld_is_nonzero(rec, 13, 3), 1);  // a blank is not '0'
    // A length of 0 examines no character, so both field tests answer 0.
    EXPECT_EQ(fld_is_nonzero(rec, 9, 0), 0);
    EXPECT_EQ(fld_is_nonblank(rec, 20, 10), 0);
    EXPECT_EQ(fld_is_nonblank(rec, 13, 2), 1);
    EXPECT_EQ(fld_is_nonblank(rec, 13, 0), 0);
    EXPECT_EQ(fld_is_nonblank(rec, 30, 255), 1);  // the overflow bytes, not past them
}

}  // namespace
