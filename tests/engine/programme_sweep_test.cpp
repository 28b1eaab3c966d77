// Every programme of the table on every model: the GET shows a value or
// refuses, the SET of the value shown stores it without changing a byte of
// the image, and the GET shows it again. The walk and its tables are in
// tests/support/programme_sweep.* and sweep_tables.* (shared with the
// benchmark).

#include <gtest/gtest.h>

#include <cstring>

#include "engine/prog_table.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/support/programme_sweep.h"

namespace {

// The image reset leaves the arrays outside the block lists alone; the sweep
// clears the ones programmes write, so that it starts from the same image
// whatever ran before it in this process.
class ProgrammeSweep : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
#define VQ_CLEAR(name) std::memset(name, 0, image_size::name)
        VQ_CLEAR(port_ext_no_b);
        VQ_CLEAR(sys_flag_bytes);
        VQ_CLEAR(sys_p0217);
        VQ_CLEAR(ip_entry_tbl);
        VQ_CLEAR(ext_flag_801);
        VQ_CLEAR(sys_opt_x);
        VQ_CLEAR(keycode_users);
        VQ_CLEAR(sys_p0101);
        VQ_CLEAR(sys_p0103);
        VQ_CLEAR(h197_rows);
#undef VQ_CLEAR
    }
};

TEST_P(ProgrammeSweep, EveryProgrammeKeepsItsValue) {
    const SweepReport report = run_programme_sweep();
    for (const std::string& f : report.faults) ADD_FAILURE() << f;
    // Every programme record but the memory-address commands 0023 and 0024.
    EXPECT_EQ(report.swept + report.exceptions + report.empty, 1479u - 2u);
    EXPECT_EQ(report.empty, 525u);
    EXPECT_GT(report.swept, 800u);
}

VQ_ALL_MODEL_SIZES(ProgrammeSweep);

// No programme record is left out unexplained: each is swept, an exception
// with its reason, or empty.
TEST(ProgrammeSweepTables, EveryRecordIsPlaced) {
    unsigned programmes = 0;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const SweepClass c = sweep_class_of(i);
        EXPECT_NE(c, SweepClass::unexplained) << sweep_number_of(i);
        if (c != SweepClass::no_record) ++programmes;
    }
    EXPECT_EQ(programmes, 1479u - 2u);  // without the memory-address commands 0023 and 0024
}

}  // namespace
