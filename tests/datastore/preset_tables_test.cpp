// The preset tables of sys_h132_c and of the number and field tables, and
// the loaders that write them through the record setters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "datastore/preset_tables.h"
#include "engine/store_services.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Checks the preset tables twice: as rows in the program, and as bytes in the image once
// defaults_h206 and defaults_h211 have written them. The first test reads the tables through
// h206_preset, h211_numbers and h211_fields and calls no loader. The other two call a loader and
// compare chosen bytes with the same values, so a changed preset value may have to be changed in
// both places. continued_rows counts the rows flagged as continued; the tests use it to pin how
// many leading rows are known.
template <typename Table>
std::size_t continued_rows(const Table& t) {
    return static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [](const auto& r) { return r.continued; }));
}

class PresetTables : public ImageTest {};

// The known rows lead each table; the rest are marked continued.
TEST_F(PresetTables, KnownRowsAndContinuedRows) {
    for (std::uint8_t mode = 0; mode < h206_modes; ++mode) {
        SCOPED_TRACE(int(mode));
        const H206Preset p = h206_preset(mode);
        ASSERT_NE(p.records, nullptr);
        const H132RecordTable& r = *p.records;
        EXPECT_EQ(r[0].w1, 6000);
        EXPECT_EQ(r[1].w1, 4464);
        EXPECT_EQ(r[2].w1, 41258);
        EXPECT_EQ(continued_rows(r), 157u);
        EXPECT_FALSE(r[2].continued);
        EXPECT_EQ(r[159].entry, 160);
        const bool second = mode == 1 || mode == 2;
        // Three words for each of 160 entries make 480 rows; the first three are known, which
        // leaves 477 continued and ends at entry 160, k 3.
        const H132WordTable& w = *p.words;
        EXPECT_EQ(w[0].value, 360);
        EXPECT_EQ(w[2].value, second ? 480 : 360);
        EXPECT_EQ(continued_rows(w), 477u);
        EXPECT_EQ(w[479].entry, 160);
        EXPECT_EQ(w[479].k, 3);
        const H132PairTable& pr = *p.pairs;
        EXPECT_EQ(pr[0].x, second ? 9 : 8);
        EXPECT_EQ(pr[0].y, 10);
        EXPECT_EQ(continued_rows(pr), second ? 159u : 158u);
    }
    EXPECT_EQ(h206_preset(4).records, nullptr);
    // Modes 0 and 3 agree in the values checked above, so the address is what tells their tables
    // apart.
    EXPECT_NE(h206_preset(0).pairs, h206_preset(3).pairs);  // a pair table of its own

    const PresetNumberTable& n = h211_numbers();
    EXPECT_EQ(n[0].entry, 1);
    EXPECT_EQ(n[0].bytes[0], 18);
    EXPECT_EQ(n[0].bytes[1], 164);
    EXPECT_EQ(continued_rows(n), 299u);
    EXPECT_EQ(n[299].entry, 300);

    // Known rows by group, at index g - 1. Groups 2 and 3 have none, so there every row must be
    // continued.
    const std::size_t known_fields[] = {3, 0, 0, 1};
    for (std::uint8_t g = 1; g <= h211_groups; ++g) {
        SCOPED_TRACE(int(g));
        const PresetFieldTable* f = h211_fields(g);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(continued_rows(*f), h211_field_rows - known_fields[g - 1]);
        EXPECT_EQ((*f)[899].entry, 300);
        EXPECT_EQ((*f)[899].field, 3);
    }
    EXPECT_EQ((*h211_fields(1))[2].first, 7);
    EXPECT_EQ((*h211_fields(1))[2].second, 6);
    EXPECT_EQ((*h211_fields(4))[0].first, 10);
    EXPECT_EQ(h211_fields(0), nullptr);
    EXPECT_EQ(h211_fields(5), nullptr);
}

TEST_F(PresetTables, Defaults206LoadsTheModeAndRefusesModesAbove3) {
    // Both refusals come before the first accepted mode, because that load fills sys_h132_c and
    // the check for zeros would fail.
    EXPECT_EQ(defaults_h206(4, 1), 1);
    EXPECT_EQ(defaults_h206(4, 0), 1);
    EXPECT_TRUE(std::all_of(sys_h132_c, sys_h132_c + image_size::sys_h132_c, [](std::uint8_t b) { return b == 0; }));

    for (std::uint8_t mode = 0; mode < h206_modes; ++mode) {
        SCOPED_TRACE(int(mode));
        for (std::uint8_t verify : {0, 1}) EXPECT_EQ(defaults_h206(mode, verify), 0);
        const bool second = mode == 1 || mode == 2;
        // 0x17 0x70 is 6000, high byte first, while the three words from byte 8 are stored low
        // byte first: 0x68 0x01 is 360 and 0xE0 0x01 is 480. The pair takes the last two bytes.
        const std::uint8_t first[16] = {0,    0,    0x17, 0x70, 0,    0,    0, 0, 0x68, 0x01, 0x68, 0x01,
                                        static_cast<std::uint8_t>(second ? 0xE0 : 0x68), 0x01,
                                        static_cast<std::uint8_t>(second ? 9 : 8), 10};
        EXPECT_EQ(0, std::memcmp(sys_h132_c, first, 16));
        EXPECT_EQ(sys_h132_c[16 + 2], 0x11);  // 4464
        EXPECT_EQ(sys_h132_c[32 + 2], 0xA1);  // 41258
        EXPECT_EQ(sys_h132_c[32 + 3], 0x2A);
        // The pair of record 160 shows that the load reaches the last record.
        EXPECT_EQ(sys_h132_c[16 * 159 + 14], second ? 9 : 8);
    }
}

TEST_F(PresetTables, Defaults211LoadsTheNumberAndFieldTables) {
    // The fill makes the checks for zeros at the end prove that the loader clears both tables.
    std::memset(sys_p9320, 0x55, image_size::sys_p9320);
    std::memset(sys_h050, 0x55, image_size::sys_h050);
    for (std::uint8_t verify : {0, 1}) EXPECT_EQ(defaults_h211(verify), 0);
    const std::uint8_t number1[3] = {18, 164, 0};
    EXPECT_EQ(0, std::memcmp(sys_p9320_b, number1, 3));
    const std::uint8_t group1_entry1[6] = {9, 8, 7, 8, 7, 6};
    EXPECT_EQ(0, std::memcmp(sys_h050_b, group1_entry1, 6));
    EXPECT_EQ(sys_h050_b[3 * 1200], 10);
    EXPECT_EQ(sys_h050_b[3 * 1200 + 3], 10);
    EXPECT_TRUE(std::all_of(sys_p9320, sys_p9320 + image_size::sys_p9320, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(sys_h050, sys_h050 + image_size::sys_h050, [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
