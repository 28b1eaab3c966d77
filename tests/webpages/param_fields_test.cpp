// The walk of the parameter field table: where a path leads, and the fields
// that have no place.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/field_io.h"
#include "webpages/param_fields.h"
#include "webpages/param_format.h"

namespace {

using ParamFieldTest = ImageSizeTest;

// One path and the place it should reach: letter picks the table, number the definition, ix the
// indices in order. ix refers to a backing array that lives as long as the cases array it is
// written in, so a PlaceCase must not be copied out to outlive it.
struct PlaceCase {
    char letter;
    std::uint32_t number;
    std::initializer_list<std::uint32_t> ix;
    const std::uint8_t* at;  // null: no field
    // Compared just when a place is expected; the 0 in the rows without a place is filler.
    std::uint16_t size;
};

TEST_P(ParamFieldTest, PathsLeadToTheirPlaces) {
    // The offsets are written as sums so that the path shows in them. m043 {5, 2, 3} is row 5 - 1
    // = 4 of 96 bytes, then 30 + (3 - 1) = 32. Some indices count from 1 and some from 0: w010
    // account 420 is row 419, while m071 entry 9999 is row 9999. Port numbers have gaps, so 201 is
    // row 64 and 928 is row 448 + 127 = 575, but 165 and 557 have no row.
    const PlaceCase cases[] = {
        {'m', 43, {5, 2, 3}, sys_m044 + 4 * 96 + 32, 1},  // list 2 begins at byte 30
        {'m', 43, {5, 3, 3}, nullptr, 0},
        {'m', 43, {21, 1, 1}, nullptr, 0},
        {'m', 45, {1, 1, 1}, sys_m044 + 93, 1},
        {'m', 45, {2, 2, 3}, sys_m044 + 96 + 92, 1},
        {'m', 50, {165}, nullptr, 0},
        {'m', 50, {557}, nullptr, 0},
        {'m', 50, {201}, port_m051 + 64 * 18 + 5, 1},
        {'m', 50, {801}, port_m051 + 448 * 18 + 5, 1},
        {'m', 50, {928}, port_m051 + 575 * 18 + 5, 1},
        {'w', 15, {165, 1}, nullptr, 0},
        {'w', 15, {557, 2}, nullptr, 0},
        {'w', 15, {201, 1}, port_ext_no + 64 * 4, 2},
        {'w', 15, {801, 2}, net_cfg + 878 + 32 * 448, 32},
        {'w', 24, {2, 1}, web_cfg + 14241, 21},
        {'w', 24, {2, 2}, web_cfg + 1370 + 257, 257},
        {'w', 24, {2, 3}, web_cfg + 1076, 2},
        {'w', 24, {50, 5}, web_cfg + 1074 + 6 * 49, 2},
        {'w', 25, {101, 2}, web_cfg + 16374, 257},
        {'w', 25, {904, 2}, web_cfg + 16374 + 257 * 551, 257},
        {'w', 25, {905, 2}, nullptr, 0},  // beyond the text area
        {'w', 25, {905, 1}, nullptr, 0},  // its byte pair would be port 101's text
        {'w', 25, {201, 3}, web_cfg + 15270 + 2 * 64 + 1, 1},
        {'w', 4, {1}, net_cfg + 52, 4},
        {'w', 4, {10}, net_cfg + 52 + 36, 4},
        {'w', 4, {11}, nullptr, 0},
        {'w', 10, {3, 5}, web_user_cache + 2 * 16, 16},
        {'w', 10, {420, 2}, web_users + 419 * 60 + 52, 8},
        {'w', 21, {8}, web_cfg + 158238 + 1319, 257},
        {'w', 0, {}, net_cfg + 200, 1},
        {'m', 69, {96, 1}, sys_h044 + 2 * (99 + 96), 2},
        {'m', 69, {3, 2}, trunk_labels + 2 * 40 + 20, 20},
        {'m', 69, {101, 1}, port_ext_no, 2},
        {'m', 69, {301, 3}, port_m070 + 128 * 40, 20},
        {'m', 69, {97, 1}, nullptr, 0},
        {'m', 71, {9999, 15}, pbook_words + 9999 * 6 + 2, 2},
        {'m', 71, {10, 9}, pbook_rows + 10 * 128 + 50, 25},
        {'m', 71, {10000, 1}, nullptr, 0},
        {'m', 71, {10, 17}, nullptr, 0},
        {'m', 72, {999, 1}, ext_h044 + 999 * 2, 2},
        {'m', 17, {2, 100, 3}, sys_m017 + 2980 + 18 + 3 * 99 + 2, 1},
        {'m', 73, {48, 14}, sys_m030 + 48 * 175 + 2 + 13 * 12, 12},
        {'m', 20, {99, 1}, sys_m021 + 98 * 18 + 2, 16},
        {'m', 1, {4}, sys_m002 + 6, 1},
        {'m', 1, {5}, nullptr, 0},
        {'m', 3, {1}, nullptr, 0},     // no definition
        {'m', 92, {1}, nullptr, 0},    // above the highest number
        {'w', 39, {}, nullptr, 0},
    };
    for (const PlaceCase& c : cases) {
        PtContext ctx;
        // The trace holds letter and number alone, such as "m43"; cases that share these are told
        // apart by the addresses in the failure.
        SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.number));
        const std::uint8_t* at = field_addr(c.letter, c.number, c.ix, &ctx);
        EXPECT_EQ(at, c.at);
        if (c.at != nullptr) {
            EXPECT_EQ(ctx.size, c.size);
        }
    }
}

TEST_P(ParamFieldTest, BitFieldsReadAndWriteTheirBitsOnly) {
    sys_m028[3 * 34 + 32] = 0xC5;  // bit 6 set, bits 0-1 = 1
    EXPECT_EQ(field_export('m', 27, {3}), "1");
    EXPECT_EQ(field_export('m', 28, {3}), "1");
    // 0xC5 with bits 0-1 replaced by 2 is 0xC6. Bit 6, which m027 reads from the same byte, must
    // survive the write.
    EXPECT_GT(field_import('m', 28, {3}, "2"), 0);
    EXPECT_EQ(sys_m028[3 * 34 + 32], 0xC6);
    EXPECT_EQ(field_import('m', 28, {3}, "4"), 0);  // wider than two bits
    EXPECT_EQ(sys_m028[3 * 34 + 32], 0xC6);

    // The low half 0xA exports as "10" and the high half 5 as "05", padded to two digits.
    // Importing 12 into item 2 puts 0xC in the high half and keeps the 0xA, giving 0xCA.
    sys_m030[175 * 2 + 1] = 0x5A;  // item 1 bits 0-3, item 2 bits 4-7
    EXPECT_EQ(field_export('m', 30, {2, 1}), "10");
    EXPECT_EQ(field_export('m', 30, {2, 2}), "05");
    EXPECT_GT(field_import('m', 30, {2, 2}, "12"), 0);
    EXPECT_EQ(sys_m030[175 * 2 + 1], 0xCA);
}

// The handler definitions and the definitions that stop at array levels.
TEST_P(ParamFieldTest, DefinitionsWithoutFieldExportAndImportNothing) {
    std::uint8_t before[128];
    // The return values alone would not show a stray write, so these bytes are compared again
    // after the imports.
    std::memcpy(before, sys_m038 + 149, sizeof before);
    for (std::uint32_t n : {16u, 57u, 58u, 74u}) {
        SCOPED_TRACE(n);
        const std::uint32_t index = n == 16 || n == 74 ? 1 : 101;
        // Tried with and without a further index, so that neither depth of path finds a field.
        EXPECT_EQ(field_export('m', n, {index}), "");
        EXPECT_EQ(field_export('m', n, {index, 1}), "");
        EXPECT_LT(field_import('m', n, {index}, "1"), 0);
        EXPECT_LT(field_import('m', n, {index, 1}, "1"), 0);
    }
    EXPECT_EQ(std::memcmp(before, sys_m038 + 149, sizeof before), 0);
    for (std::uint32_t n : {75u, 76u, 77u, 85u, 90u, 91u}) {
        PtIndexList idx{};
        PtContext ctx;
        EXPECT_EQ(pt_field_resolve(m_item_defs, n, idx, 1, ctx), 0) << n;
        // The name lists (90, 91) write their rows even from a cleared image.
        if (n != 90 && n != 91) {
            EXPECT_EQ(field_export('m', n, {1}), "");
        }
    }
}

TEST_P(ParamFieldTest, IndexTablesKnowTheirHighestNumbers) {
    EXPECT_EQ(m_item_defs.highest, 91);
    EXPECT_EQ(w_item_defs.highest, 38);
    const std::uint32_t m_numbers[] = {1,  2,  6,  12, 13, 14, 15, 16, 17, 18, 19, 20, 27, 28, 29, 30, 31, 32, 33,
                                       34, 35, 36, 37, 40, 42, 43, 44, 45, 46, 48, 50, 54, 57, 58, 59, 61, 62, 63,
                                       69, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 90, 91};
    // The numbers in the list are distinct and each must be found, so an equal count proves that
    // no other number up to the highest has a definition.
    unsigned m_count = 0, w_count = 0;
    for (std::uint32_t n = 0; n <= 91; ++n) m_count += m_item_defs.find(n) != nullptr;
    for (std::uint32_t n = 0; n <= 38; ++n) w_count += w_item_defs.find(n) != nullptr;
    EXPECT_EQ(m_count, std::size(m_numbers));
    for (std::uint32_t n : m_numbers) EXPECT_NE(m_item_defs.find(n), nullptr) << n;
    // 26 numbers from 0 to 25, plus the two checked by name below.
    EXPECT_EQ(w_count, 28u);  // w000..w025, w029, w033
    EXPECT_NE(w_item_defs.find(29), nullptr);
    EXPECT_NE(w_item_defs.find(33), nullptr);
    // Every integer and bit field prints and scans with a format of its own.
    for (const PtTable* table : {&m_item_defs, &w_item_defs}) {
        for (std::uint32_t n = 0; n <= table->highest; ++n) {
            const PtDef* def = table->find(n);
            if (def == nullptr) continue;
            for (const PtItem& it : def->items) {
                if (!it.is_level() && it.kind != pt_text) {
                    EXPECT_TRUE(pt_format_valid(it.format)) << n;
                }
            }
        }
    }
}

// Imports answer below 0 when the path is refused, 0 when the path is good but the text is not,
// and above 0 when the value is stored. The 7 set first would show any write by a refused import.
TEST_P(ParamFieldTest, BadInputLeavesTheImageUnchanged) {
    sys_m030[175 * 4] = 7;
    // More than 20 indices.
    PtIndexList idx{};
    // The first index and the text are good, so the count of 21 is the sole reason for the
    // refusal.
    idx[0] = 4;
    EXPECT_LT(pt_field_import(m_item_defs, 29, idx, 21, "9", 1), 0);
    // An index outside a non-alternative range, a failing scan, a value too
    // wide for its byte.
    EXPECT_LT(field_import('m', 29, {49}, "9"), 0);
    // The scan must use up the whole text: a leading 9 is not enough.
    EXPECT_EQ(field_import('m', 29, {4}, "9x"), 0);
    EXPECT_EQ(field_import('m', 29, {4}, ""), 0);
    EXPECT_EQ(field_import('m', 29, {4}, "256"), 0);
    EXPECT_EQ(field_import('m', 29, {4}, "-1"), 0);
    EXPECT_EQ(sys_m030[175 * 4], 7);
    // The largest value that fits goes in by the same path, which shows that the refusals above
    // came from their texts.
    EXPECT_GT(field_import('m', 29, {4}, "255"), 0);
    EXPECT_EQ(sys_m030[175 * 4], 255);
}

TEST_P(ParamFieldTest, IntegerFieldsAreLittleEndianInTheirWidth) {
    EXPECT_GT(field_import('m', 15, {60, 9}, "1193046"), 0);  // 0x123456 in bytes 10-12
    EXPECT_EQ(sys_m016[59 * 17 + 10], 0x56);
    EXPECT_EQ(sys_m016[59 * 17 + 11], 0x34);
    EXPECT_EQ(sys_m016[59 * 17 + 12], 0x12);
    EXPECT_EQ(field_export('m', 15, {60, 9}), "1193046");
    // 16777216 is 2 to the 24th, one more than three bytes can hold.
    EXPECT_EQ(field_import('m', 15, {60, 9}, "16777216"), 0);  // does not fit 3 bytes
    EXPECT_EQ(field_export('m', 61, {102}), "000");
    // 513 is 0x0201: its two bytes differ, so a swapped order would be noticed. Port 102 is row 1
    // of 20 bytes.
    EXPECT_GT(field_import('m', 61, {102}, "513"), 0);
    EXPECT_EQ(rd16(port_m062 + 20 + 10), 513);
    // Three digits do not fit in two characters, and the export gives nothing rather than a
    // shortened number.
    EXPECT_EQ(field_export('m', 61, {102}, 2), "");  // no room for the text
}

// A table of the test's own for the walk's limits: bit fields beyond their
// bytes and integers wider than four bytes.
std::uint8_t scratch[16];
// Each item answers to one index, its own number. They start at bytes 0, 4, 8 and 8 of scratch, so
// items 3 and 4 share a place: five bytes are over the limit, four just reach it.
constexpr PtItem scratch_items[] = {
    {6, 1, 1, 0, 2, 6, "%d", nullptr},  // 3 bits at bit 6 of a 16-bit word
    {6, 2, 2, 4, 1, 6, "%d", nullptr},  // 3 bits at bit 6 of one byte: outside it
    {pt_int, 3, 3, 8, 5, 0, "%d", nullptr},
    {pt_int, 4, 4, 8, 4, 0, "%X", nullptr},
};
constexpr PtDef scratch_def{scratch, scratch_items, nullptr};
constexpr const PtDef* scratch_defs[] = {&scratch_def};
constexpr PtTable scratch_table{'x', 0, scratch_defs};

std::string scratch_export(std::uint32_t item) {
    PtIndexList idx{};
    idx[0] = item;
    char out[32];
    // The text is taken by the returned length, so no terminator is needed. The length must not be
    // negative, as the cast would turn it into a huge size.
    return std::string(out, static_cast<std::size_t>(pt_field_export(scratch_table, 0, idx, 1, out, sizeof out)));
}

int scratch_import(std::uint32_t item, std::string_view text) {
    PtIndexList idx{};
    idx[0] = item;
    return pt_field_import(scratch_table, 0, idx, 1, text.data(), static_cast<int>(text.size()));
}

TEST_P(ParamFieldTest, BitFieldOfWidthThreeAtBitSixReadsItsThreeBits) {
    // scratch is not part of the image and keeps its bytes from one model size to the next, so it
    // is cleared here.
    std::memset(scratch, 0, sizeof scratch);
    for (unsigned byte : {0x00u, 0x40u, 0x80u, 0xC0u, 0xFFu}) {
        scratch[0] = static_cast<std::uint8_t>(byte);
        // Bit 8 lies in scratch[1], still 0, so 0xFF reads as 3. Once that byte is 1 the word is
        // 0x01FF and the field reads 7; importing 2 then leaves 0x00BF, which clears scratch[1]
        // too.
        EXPECT_EQ(scratch_export(1), std::to_string((byte >> 6) & 7)) << byte;
    }
    scratch[1] = 1;
    EXPECT_EQ(scratch_export(1), "7");
    EXPECT_GT(scratch_import(1, "2"), 0);
    EXPECT_EQ(scratch[0], 0xBF);
    EXPECT_EQ(scratch[1], 0);

    // The field would need bit 8 of a single byte. A clipped read would give 3 and a clipped write
    // would leave 0x40; both calls must refuse instead.
    scratch[4] = 0xC0;
    EXPECT_EQ(scratch_export(2), "");
    EXPECT_LT(scratch_import(2, "1"), 0);
    EXPECT_EQ(scratch[4], 0xC0);
    EXPECT_EQ(scratch_export(3), "");
    EXPECT_LT(scratch_import(3, "1"), 0);
    // The value is above the largest signed 32-bit integer, so all four bytes must be handled as
    // unsigned.
    EXPECT_GT(scratch_import(4, "DEADBEEF"), 0);
    EXPECT_EQ(rd32(scratch + 8), 0xDEADBEEFu);
    EXPECT_EQ(scratch_export(4), "DEADBEEF");
}

// The TEST_P bodies get their parameter values, and so run, through this instantiation.
VQ_ALL_MODEL_SIZES(ParamFieldTest);

}  // namespace
