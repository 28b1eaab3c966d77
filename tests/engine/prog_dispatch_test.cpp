// Lookup of programme numbers, dispatch, and the converter's table queries.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/prog_table.h"
#include "image/block_list.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Each call overwrites the text in terminal 1's record and returns that same record, so only the
// latest line can be used; an earlier pointer sees the new text.
T_TERM_REC* line(const char* text) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, text);
    return rec;
}

TEST(ProgIndexOfLine, NumbersAndTheirRecords) {
    struct Case {
        const char* line;
        std::uint16_t index;
    };
    // Numbers do not map straight to records, because closing rows sit between groups: 0099 is
    // record 99 but 0100 is 101, and the neighbours 9219 and 9220 are 1143 and 1145. The cases sit
    // on both sides of such borders. A blank among the digits makes the number unknown.
    const Case cases[] = {
        {"100=", 380},  {"192=", 472},  {"193=", prog_not_found}, {"0001=", 1},   {"0099=", 99},
        {"0100=", 101}, {"0109=", 110}, {"0110=", prog_not_found}, {"9219=", 1143}, {"9220=", 1145},
        {"9239=", 1164}, {"9240=", 1166}, {"9299=", 1227}, {"9392=", 1321}, {"9393=", prog_not_found},
        {"9472=", 1395}, {"9473=", prog_not_found}, {"9480=", 1397}, {"9499=", 1416}, {"9500=", 1418},
        {"9545=", prog_not_found}, {"9550=", prog_not_found}, {"9643=", 1507}, {"9644=", prog_not_found},
        {"9000=", prog_not_found}, {"9700=", prog_not_found}, {"771=", prog_not_found}, {"770=", 919},
        {"896=", 1018}, {"899=", 1021}, {"9100=", 1023}, {"999=", prog_not_found},
        {"1 0=", prog_not_found}, {"0 01=", prog_not_found}, {"   =", prog_not_found},
    };
    for (const Case& c : cases) EXPECT_EQ(prog_index_of_line(line(c.line)), c.index) << c.line;
}

TEST(ProgIndexOfLine, FourDigitNumbers) {
    EXPECT_EQ(prog_is_4digit(line("0080=")), 1);
    EXPECT_EQ(prog_is_4digit(line("9211=")), 1);
    EXPECT_EQ(prog_is_4digit(line("729=")), 0);
}

// Copies of every block of the image, to see that nothing changed.
std::vector<std::vector<std::uint8_t>> snapshot() {
    // Holds copies of the bytes, not pointers to the blocks, since the image is changed in place
    // and a pointer would show the new state on both sides of a comparison.
    std::vector<std::vector<std::uint8_t>> out;
    for (std::uint8_t g = 0; g < data_group_count; ++g)
        for (const DataBlock& b : data_block_list(g)) out.emplace_back(b.addr, b.addr + b.size);
    return out;
}

using ProgDispatch = ImageTest;

TEST_F(ProgDispatch, EmptyAndUnknownProgrammesAreRefusedWithoutAStore) {
    // The texts reach the refusal by different ways: a number without a record, a record with no
    // programme in it, and 0023 and 0024, whose records are filled but name no handler.
    for (const char* text : {"0003=", "100=1-1", "0991=", "193=", "771=", "9545=01-1", "0023=1,1,0000-",
                             "0024=1,1,0000-12"}) {
        T_TERM_REC* rec = line(text);
        // Set before the copy is taken, so that the test's own write cannot show up as a
        // difference.
        rec->write_pos = 5;
        const auto before = snapshot();
        EXPECT_EQ(prog_set(rec), prog_invalid) << text;
        EXPECT_EQ(prog_get(rec), prog_invalid) << text;
        // One comparison covers both calls. Inside EXPECT_TRUE a failure prints the programme text
        // and not two whole images.
        EXPECT_TRUE(snapshot() == before) << text;
    }
}

TEST_F(ProgDispatch, SetsTheCurrentRecordAndShift) {
    prog_set(line("0003="));
    // The lookup result is stored even though the programme is then refused. The shift is 1 for a
    // four-digit number and 0 for a three-digit one.
    EXPECT_EQ(prog_cur_index, 3);
    EXPECT_EQ(prog_digit_shift, 1);
    prog_get(line("193="));
    EXPECT_EQ(prog_cur_index, prog_not_found);
    EXPECT_EQ(prog_digit_shift, 0);
    // An unknown number still yields a readable record, an empty one, although prog_cur_index
    // names no row of the table.
    EXPECT_EQ(prog_cur_rec().slot, prog_slot_empty);
}

TEST(GetProgRow, ItsOwnNumbering) {
    struct Case {
        const char* text;
        std::uint16_t row;
    };
    // This lookup takes a bare text without '=' and finds other rows than a line does: 0080 gives
    // 8 here, while 0720 gives 72, the last digit being dropped. Characters after the fourth are
    // ignored, as in "0080xyz".
    const Case cases[] = {
        {"0080", 8},   {"0003", 0},   {"0720", 72},  {"100", 101},   {"109", 110},  {"110", prog_row_not_found},
        {"120", prog_row_not_found},  {"200", prog_row_not_found},   {"300", 112},  {"801", 258},
        {"829", prog_row_not_found},  {"9105", 273}, {"9150", prog_row_not_found}, {"9211", 290},
        {"9245", 479}, {"9299", 692}, {"9301", 721}, {"9330", prog_row_not_found}, {"9401", 749},
        {"9450", prog_row_not_found}, {"9485", 854}, {"9490", 922}, {"9520", 1043},
        {"9540", prog_row_not_found}, {"9643", prog_row_not_found}, {"", prog_row_not_found},
        {"12", prog_row_not_found},   {"0080xyz", 8},
    };
    for (const Case& c : cases) EXPECT_EQ(get_prog_row(c.text), c.row) << c.text;
    EXPECT_EQ(get_prog_row(nullptr), prog_row_not_found);
}

TEST(GetProgRow, ConverterQueriesReadTheRowFound) {
    // "024" finds the record of 0024: three address fields (1, 1, 4 digits), one value field.
    EXPECT_EQ(get_paramsu("024"), 3u);
    // Row 8 is an index into the same table that lines use, but it is not the record a line with
    // 0080 would find.
    EXPECT_EQ(get_paramsu("0080"), prog_addr_count(prog_def_table[8]));
    EXPECT_EQ(prog_value_count_of(24), 1u);
    EXPECT_EQ(prog_value_count_of(23), 0u);

    // Starts as zeros, so lengths[1] shows that no more entries are filled than there are value
    // fields.
    std::array<std::uint32_t, 5> lengths{};
    EXPECT_EQ(get_datlenmax("024", lengths), 1u);
    EXPECT_EQ(lengths[0], 1u);  // the first field's maximum, whichever kind it is
    EXPECT_EQ(lengths[1], 0u);

    // No room: the count comes back, nothing is written.
    EXPECT_EQ(get_datlenmax("024", std::span<std::uint32_t>{}), 1u);
}

TEST(FmtCountSpecs, CountsEveryPercentSign) {
    // The escaped "%%" counts as two, which with "%d" makes 3. A null format counts as 0.
    EXPECT_EQ(fmt_count_specs(nullptr, "%d of 100%%", nullptr), 3);
    EXPECT_EQ(fmt_count_specs(nullptr, "none", nullptr), 0);
    EXPECT_EQ(fmt_count_specs(nullptr, nullptr, nullptr), 0);
}

}  // namespace
