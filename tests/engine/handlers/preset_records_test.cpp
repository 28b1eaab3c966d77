// Record setters of the preset tables: layouts, argument checks with and
// without verification, and the split of the 300-entry tables.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/handlers/preset_records.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

// Drives the setters for sys_h132_c, sys_p9320 and sys_h050 with fixed arguments and compares the
// image bytes with expected ones. The two table-driven tests take a snapshot, make the calls and
// then compare the recorded changes, so a stray write fails as surely as a missing one. The last
// test instead prefills single records and compares them whole. Numbers passed to the setters
// count from 1, while the expected offsets count from 0.
class PresetRecords : public ImageTest {};

// In a 16-byte sys_h132_c record, the first two arguments keep only their low byte (0x1FF is
// stored as 0xFF) and the next three go high byte first, so 0x1234 becomes 0x12, 0x34. The words
// at bytes 8 to 13 go low byte first: 998 is 0x3E6, stored as 0xE6, 0x03.
TEST_F(PresetRecords, RecordLayouts) {
    struct Case {
        const char* what;
        // Wrapped in a lambda so that the setter runs only after the reset and the snapshot, not
        // while the table is being built.
        std::function<std::uint8_t()> call;
        // Lists only bytes whose value changes. Record 1 therefore has no entry for byte 6, where
        // the high byte of 0x0001 is zero.
        Bytes stored;
    };
    // Entries 1 to 200 live in the _b arrays and 201 to 300 start again at offset 0 of the other
    // array: number 200 begins at 3 * 199 = 597, number 300 at 3 * 99 = 297. A sys_h050 field f
    // writes bytes f - 1 and f + 2 of a 6-byte entry, with groups 1200 bytes apart in the _b array
    // and 600 in the other. Some cases pass 0 for verification to show that valid arguments are
    // stored then too.
    const Case cases[] = {
        {"record 1", [] { return sys_h132_c_set(1, 0x1FF, 0x102, 0x1234, 0xABCD, 0x0001, 1); },
         {{"sys_h132_c", 0, 0xFF}, {"sys_h132_c", 1, 0x02}, {"sys_h132_c", 2, 0x12}, {"sys_h132_c", 3, 0x34},
          {"sys_h132_c", 4, 0xAB}, {"sys_h132_c", 5, 0xCD}, {"sys_h132_c", 7, 0x01}}},
        {"record 160", [] { return sys_h132_c_set(160, 1, 0, 0, 0, 0x0100, 0); },
         {{"sys_h132_c", 16 * 159, 1}, {"sys_h132_c", 16 * 159 + 6, 1}}},
        {"word 1", [] { return sys_h132_c_set_word(1, 1, 0x0102, 1); },
         {{"sys_h132_c", 8, 0x02}, {"sys_h132_c", 9, 0x01}}},
        {"word 3 of record 160", [] { return sys_h132_c_set_word(160, 3, 998, 1); },
         {{"sys_h132_c", 16 * 159 + 12, 0xE6}, {"sys_h132_c", 16 * 159 + 13, 0x03}}},
        {"pair", [] { return sys_h132_c_set_pair(160, 99, 7, 1); },
         {{"sys_h132_c", 16 * 159 + 14, 99}, {"sys_h132_c", 16 * 159 + 15, 7}}},
        {"number 1", [] { return sys_p9320_set(1, 18, 164, 5, 1); },
         {{"sys_p9320_b", 0, 18}, {"sys_p9320_b", 1, 164}, {"sys_p9320_b", 2, 5}}},
        {"number 200", [] { return sys_p9320_set(200, 1, 2, 3, 1); },
         {{"sys_p9320_b", 597, 1}, {"sys_p9320_b", 598, 2}, {"sys_p9320_b", 599, 3}}},
        {"number 201", [] { return sys_p9320_set(201, 1, 2, 3, 1); },
         {{"sys_p9320", 0, 1}, {"sys_p9320", 1, 2}, {"sys_p9320", 2, 3}}},
        {"number 300", [] { return sys_p9320_set(300, 1, 2, 3, 0); },
         {{"sys_p9320", 297, 1}, {"sys_p9320", 298, 2}, {"sys_p9320", 299, 3}}},
        {"field 1 of group 1 entry 1", [] { return sys_h050_set(1, 1, 1, 9, 8, 1); },
         {{"sys_h050_b", 0, 9}, {"sys_h050_b", 3, 8}}},
        {"field 3 of group 4 entry 200", [] { return sys_h050_set(4, 200, 3, 7, 6, 1); },
         {{"sys_h050_b", 3 * 1200 + 6 * 199 + 2, 7}, {"sys_h050_b", 3 * 1200 + 6 * 199 + 5, 6}}},
        {"field 2 of group 1 entry 201", [] { return sys_h050_set(1, 201, 2, 7, 6, 1); },
         {{"sys_h050", 1, 7}, {"sys_h050", 4, 6}}},
        {"field 1 of group 4 entry 300", [] { return sys_h050_set(4, 300, 1, 7, 6, 0); },
         {{"sys_h050", 3 * 600 + 6 * 99, 7}, {"sys_h050", 3 * 600 + 6 * 99 + 3, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the snapshot, or the reset itself would show up among the changes.
        reset_image(0);
        const ImageSnapshot before;
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(before.changes(), c.stored);
    }
}

// Out of range: nothing written; 1 with verification, 0 without.
TEST_F(PresetRecords, ArgumentsOutOfRange) {
    using Call = std::function<std::uint8_t(std::uint8_t verify)>;
    // Each lambda fixes one bad argument and leaves only the verification flag open, so both modes
    // see the same call.
    const std::pair<const char*, Call> cases[] = {
        {"record 0", [](std::uint8_t v) { return sys_h132_c_set(0, 1, 1, 1, 1, 1, v); }},
        {"record 161", [](std::uint8_t v) { return sys_h132_c_set(161, 1, 1, 1, 1, 1, v); }},
        {"word of record 161", [](std::uint8_t v) { return sys_h132_c_set_word(161, 1, 5, v); }},
        {"word 0", [](std::uint8_t v) { return sys_h132_c_set_word(1, 0, 5, v); }},
        {"word 4", [](std::uint8_t v) { return sys_h132_c_set_word(1, 4, 5, v); }},
        {"word value 1", [](std::uint8_t v) { return sys_h132_c_set_word(1, 1, 1, v); }},
        {"word value 999", [](std::uint8_t v) { return sys_h132_c_set_word(1, 1, 999, v); }},
        {"pair of record 0", [](std::uint8_t v) { return sys_h132_c_set_pair(0, 1, 1, v); }},
        {"pair x 100", [](std::uint8_t v) { return sys_h132_c_set_pair(1, 100, 1, v); }},
        {"pair y 100", [](std::uint8_t v) { return sys_h132_c_set_pair(1, 1, 100, v); }},
        {"number 0", [](std::uint8_t v) { return sys_p9320_set(0, 1, 1, 1, v); }},
        {"number 301", [](std::uint8_t v) { return sys_p9320_set(301, 1, 1, 1, v); }},
        {"group 0", [](std::uint8_t v) { return sys_h050_set(0, 1, 1, 1, 1, v); }},
        {"group 5", [](std::uint8_t v) { return sys_h050_set(5, 1, 1, 1, 1, v); }},
        {"field entry 0", [](std::uint8_t v) { return sys_h050_set(1, 0, 1, 1, 1, v); }},
        {"field entry 301", [](std::uint8_t v) { return sys_h050_set(1, 301, 1, 1, 1, v); }},
        {"field 0", [](std::uint8_t v) { return sys_h050_set(1, 1, 0, 1, 1, v); }},
        {"field 4", [](std::uint8_t v) { return sys_h050_set(1, 1, 4, 1, 1, v); }},
    };
    for (const auto& [what, call] : cases) {
        SCOPED_TRACE(what);
        // One snapshot spans both calls, so a write in either mode fails the case.
        const ImageSnapshot before;
        EXPECT_EQ(call(1), 1);
        EXPECT_EQ(call(0), 0);
        EXPECT_EQ(before.changes(), Bytes{});
    }
    // The accepted edges beside the refused values above: a word may be 0 although 1 is refused,
    // and 998 is the last value before the refused 999.
    EXPECT_EQ(sys_h132_c_set_word(1, 1, 0, 1), 0);
    EXPECT_EQ(sys_h132_c_set_word(1, 1, 998, 1), 0);
    EXPECT_EQ(sys_h132_c_set_pair(1, 0, 99, 1), 0);
}

// A field write leaves the other fields of the record alone.
TEST_F(PresetRecords, PartialWritesKeepTheRestOfTheRecord) {
    // A nonzero fill also exposes a stray zero, which would go unnoticed in a cleared record.
    std::memset(sys_h132_c, 0xEE, 16);
    EXPECT_EQ(sys_h132_c_set_word(1, 2, 360, 1), 0);
    EXPECT_EQ(sys_h132_c_set_pair(1, 8, 10, 1), 0);
    // Word 2 occupies bytes 10 and 11, and 360 is 0x168, hence 0x68, 0x01; the pair fills bytes 14
    // and 15.
    const std::uint8_t record[16] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                     0xEE, 0xEE, 0x68, 0x01, 0xEE, 0xEE, 8,    10};
    EXPECT_EQ(0, std::memcmp(sys_h132_c, record, 16));
    std::memset(sys_h050_b, 0xEE, 6);
    EXPECT_EQ(sys_h050_set(1, 1, 2, 1, 2, 1), 0);
    // Field 2 owns bytes 1 and 4, so its two values are not adjacent.
    const std::uint8_t fields[6] = {0xEE, 1, 0xEE, 0xEE, 2, 0xEE};
    EXPECT_EQ(0, std::memcmp(sys_h050_b, fields, 6));
}

}  // namespace
