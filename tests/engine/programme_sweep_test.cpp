// Every programme of the table on every model: the GET shows a value or
// refuses, the SET of the value shown stores it without changing a byte of
// the image, and the GET shows it again. The walk and its tables are in
// tests/support/programme_sweep.* and sweep_tables.* (shared with the
// benchmark).

#include <gtest/gtest.h>

#include "engine/prog_table.h"
#include "tests/support/image_fixture.h"
#include "tests/support/programme_sweep.h"

namespace {

// The sweep starts from the factory image of each model size.
class ProgrammeSweep : public FactoryImageSizeTest {};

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
