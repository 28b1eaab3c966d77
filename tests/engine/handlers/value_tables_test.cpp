// The small tables of handler slots 127, 132 and 133, keyed through the
// emulated terminal or run through the handlers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/handlers/value_tables.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

class ValueTables : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(ValueTables);

class ValueTableRecords : public ImageTest {};

constexpr std::size_t rec16(std::size_t entry) { return 16 * (entry - 1); }

const RoundTrip round_trips[] = {
    // 9317: word k of a record of sys_h132_c (u16 at 6 + 2k)
    {"*93170011002#", "9317=001,1-002P", "*93170011#", "9317=001,1-002c", {{"sys_h132_c", 8, 2}}},
    {"*93171603998#", "9317=160,3-998P", "*93171603#", "9317=160,3-998c",
     {{"sys_h132_c", rec16(160) + 12, 0xE6}, {"sys_h132_c", rec16(160) + 13, 0x03}}},
    // 9315: word (g - 1) x 48 + e x 3 + k - 1 of sys_h132
    {"*93151011002#", "9315=1,01,1-002P", "*93151011#", "9315=1,01,1-002c", {{"sys_h132", 6, 2}}},
    {"*93154133998#", "9315=4,13,3-998P", "*93154133#", "9315=4,13,3-998c",
     {{"sys_h132", 370, 0xE6}, {"sys_h132", 371, 0x03}}},
    // 9326: two tables of 4 x 3 values
    {"*932611001255#", "9326=1,1-001,255P", "*932611#", "9326=1,1-001,255c",
     {{"sys_h132_b", 0, 1}, {"sys_h132_b", 12, 255}}},
    {"*932643255128#", "9326=4,3-255,128P", "*932643#", "9326=4,3-255,128c",
     {{"sys_h132_b", 11, 255}, {"sys_h132_b", 23, 128}}},
    // 9325: two tables of 4 values
    {"*9325100110#", "9325=1-001,10P", "*93251#", "9325=1-001,10c", {{"sys_h132_b", 24, 1}, {"sys_h132_b", 28, 10}}},
    {"*9325418020#", "9325=4-180,20P", "*93254#", "9325=4-180,20c", {{"sys_h132_b", 27, 180}, {"sys_h132_b", 31, 20}}},
    // 9316: two values and an eleven-digit number of a record of sys_h132_c
    {"*931600125500012345678901#", "9316=001-255,000,12345678901P", "*9316001#", "9316=001-255,000,12345678901c",
     {{"sys_h132_c", 0, 255}, {"sys_h132_c", 2, 0x12}, {"sys_h132_c", 3, 0x34}, {"sys_h132_c", 4, 0x56},
      {"sys_h132_c", 5, 0x78}, {"sys_h132_c", 6, 0x9A}, {"sys_h132_c", 7, 0x10}}},
    {"*93161600000070#", "9316=160-000,007,0P", "*9316160#", "9316=160-000,007,0c",
     {{"sys_h132_c", rec16(160) + 1, 7}, {"sys_h132_c", rec16(160) + 2, 0xA0}}},
    // a number with both values 0
    {"*93160050000005551234#", "9316=005-000,000,5551234P", "*9316005#", "9316=005-000,000,5551234c",
     {{"sys_h132_c", rec16(5) + 2, 0x55}, {"sys_h132_c", rec16(5) + 3, 0x51}, {"sys_h132_c", rec16(5) + 4, 0x23},
      {"sys_h132_c", rec16(5) + 5, 0x40}}},
};

TEST_P(ValueTables, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

const char* const refused_lines[] = {
    "*93170011001#", "*93170011999#", "*93171611002#", "*93170010002#", "*93170014002#",  // 9317
    "*93170001005#",                                  // entry 0 clears only with 000
    "*93170001#", "*93171611#", "*93170014#",          // 9317 GET addresses
    "*93150011002#", "*93155011002#", "*93151001002#", "*93151141002#", "*93151010002#", "*93151014002#",
    "*93151011001#", "*93151011999#",                  // 9315: g, e, k, value 2..998
    "*93150011#", "*93151141#",                        // 9315 GET addresses
    "*932601001001#", "*932651001001#", "*932610001001#", "*932614001001#",
    "*932611000001#", "*932611001256#", "*932611300001#",  // 9326: values 1..255, no wrap
    "*9325000110#", "*9325500110#", "*9325100010#", "*9325118110#", "*9325100109#", "*9325100121#",
    "*93250#", "*93255#",                              // 9325
    "*93161610000001#", "*9316001256000#", "*9316001000300#",  // 9316: entry, a, b
    "*9316000000000123#",                               // entry 0 with a number
    "*9316000001000#", "*9316005001000#",               // values without a number
    "*9316000#", "*9316161#",                           // 9316 GET addresses
};

TEST_P(ValueTables, RefusedLinesChangeNothing) {
    std::memset(sys_h132_c, 0x33, image_size::sys_h132_c);
    for (const char* keys : refused_lines) expect_refused(keys);
}

TEST_P(ValueTables, Programme9317EntryZeroClearsWordKOfEveryRecord) {
    std::memset(sys_h132_c, 0x77, image_size::sys_h132_c);
    EXPECT_EQ(term_key_line("*93170002000#"), "9317=000,2-000P");
    for (std::size_t e = 1; e <= 160; ++e)
        for (std::size_t b = 0; b < 16; ++b)
            EXPECT_EQ(sys_h132_c[rec16(e) + b], b == 10 || b == 11 ? 0 : 0x77) << e << "/" << b;
}

// 9316 with no number clears bytes 0..7 of one record or of all 160; the
// words of 9317 stay.
TEST_P(ValueTables, Programme9316ClearsTheValuesAndTheNumber) {
    std::memset(sys_h132_c, 0x77, image_size::sys_h132_c);
    EXPECT_EQ(term_key_line("*9316007000000#"), "9316=007-000,000,P");
    for (std::size_t e = 1; e <= 160; ++e)
        for (std::size_t b = 0; b < 16; ++b)
            EXPECT_EQ(sys_h132_c[rec16(e) + b], e == 7 && b < 8 ? 0 : 0x77) << e << "/" << b;
    EXPECT_EQ(term_key_line("*9316000000000#"), "9316=000-000,000,P");
    for (std::size_t e = 1; e <= 160; ++e)
        for (std::size_t b = 0; b < 16; ++b) EXPECT_EQ(sys_h132_c[rec16(e) + b], b < 8 ? 0 : 0x77) << e << "/" << b;
    EXPECT_EQ(term_key_line("*9316007#"), "9316=007-000,000,c");
}

// An odd-length number leaves the low nibble of its last byte.
TEST_P(ValueTables, Programme9316KeepsTheLowNibbleAfterTheEleventhDigit) {
    sys_h132_c[7] = 0x0C;
    EXPECT_EQ(term_key_line("*931600100100212345678909#"), "9316=001-001,002,12345678909P");
    EXPECT_EQ(sys_h132_c[7], 0x9C);
    EXPECT_EQ(sys_h132_c[0], 1);
    EXPECT_EQ(sys_h132_c[1], 2);
}

TEST_F(ValueTableRecords, Slot132VariantsWithoutATableAreRefused) {
    for (std::uint8_t v : {0, 5, 255}) {
        EXPECT_EQ(line_set(value_table_set_h132, variant_rec(132, v), "999=1,1-001,001"), prog_invalid) << int(v);
        PROG_SET_RESULT got = prog_ok;
        EXPECT_EQ(line_get(value_table_get_h132, variant_rec(132, v), "999=1,1-", got), "");
        EXPECT_EQ(got, prog_invalid) << int(v);
    }
}

// ---- slot 127: no programme record ----

TEST_F(ValueTableRecords, Slot127CopiesTwelveCharacters) {
    const auto set = no_rec<prog_set_h127>;
    const auto get = no_rec<prog_get_h127>;
    const T_PROG_REC r = variant_rec(127, 0);
    PROG_SET_RESULT got = prog_invalid;

    EXPECT_EQ(line_set(set, r, "127=3-ABCDEFGHIJKLMN"), prog_ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sys_m020) + 24, 12), "ABCDEFGHIJKL");
    EXPECT_EQ(sys_m020[36], 0);
    EXPECT_EQ(line_get(get, r, "127=3-", got), "ABCDEFGHIJKL");
    EXPECT_EQ(got, prog_ok);

    EXPECT_EQ(line_set(set, r, "127=0-NAME"), prog_ok);  // all eight, blanks behind the text
    for (std::size_t e = 0; e < 8; ++e)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sys_m020) + 12 * e, 12), "NAME        ") << e;
    EXPECT_EQ(sys_m020[96], 0);  // entry 9 is not one of them

    const ImageSnapshot before;
    EXPECT_EQ(line_set(set, r, "127=9-NAME"), prog_invalid);
    EXPECT_TRUE(before.changes().empty());
    for (const char* line : {"127=0-", "127=9-"}) {
        line_get(get, r, line, got);
        EXPECT_EQ(got, prog_invalid) << line;
    }
}

}  // namespace
