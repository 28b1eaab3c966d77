// Small system settings and preset loads: slots 109 to 119, 140, 146, 206,
// 208, 210 and 232, keyed through the emulated terminal or run with records
// of their own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/small_values.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

std::string key(const std::string& text) { return term_key_line(text); }

const RoundTrip round_trips[] = {
    {"*933410101#", "9334=1,0,1,0,1P", "*9334#", "9334=1,0,1,0,1c", {{"sys_h002", 12, 0x50}, {"sys_h002", 28, 0x80}}},
    {"*933401010#", "9334=0,1,0,1,0P", "*9334#", "9334=0,1,0,1,0c", {{"sys_h002", 12, 0x20}, {"sys_h002", 28, 0x40}}},
    {"*0616017#", "0616=01-7P", "*061601#", "0616=01-7c", {{"sys_p9203", 2, 0x07}}},
    {"*0616137#", "0616=13-7P", "*061613#", "0616=13-7c", {{"sys_p9203", 50, 0x07}}},
    {"*0617135#", "0617=13-5P", "*061713#", "0617=13-5c", {{"sys_p9203", 51, 0x05}}},
    {"*0618017#", "0618=01-7P", "*061801#", "0618=01-7c", {{"sys_p9203", 3, 0x70}}},
    {"*062416#", "0624=1-6P", "*06241#", "0624=1-6c", {{"sys_h114", 0, 0x06}}},
    {"*062536#", "0625=3-6P", "*06253#", "0625=3-6c", {{"sys_h114", 2, 0x60}}},
    {"*9202013#", "9202=01-3P", "*920201#", "9202=01-3c", {{"sys_p9203", 0, 0x03}}},
    {"*9202042#", "9202=04-2P", "*920204#", "9202=04-2c", {{"sys_p9203", 12, 0x02}}},
    {"*9202133#", "9202=13-3P", "*920213#", "9202=13-3c", {{"sys_p9203", 48, 0x03}}},
    {"*9204019#", "9204=01-9P", "*920401#", "9204=01-9c", {{"sys_p9203", 1, 0x09}}},
    {"*9204131#", "9204=13-1P", "*920413#", "9204=13-1c", {{"sys_p9203", 49, 0x01}}},
    {"*9208013#", "9208=01-3P", "*920801#", "9208=01-3c", {{"sys_opt_a", 6, 0x30}}},
    {"*9208131#", "9208=13-1P", "*920813#", "9208=13-1c", {{"sys_opt_a", 18, 0x10}}},
    {"*920911#", "9209=1-1P", "*92091#", "9209=1-1c", {{"sys_opt_a", 6, 0x02}}},
    {"*920931#", "9209=3-1P", "*92093#", "9209=3-1c", {{"sys_opt_a", 8, 0x02}}},
    {"*1446#", "144=6P", "*144#", "144=6c", {{"sys_opt_h", 8, 0xC0}}},
    {"*2913#", "291=3P", "*291#", "291=3c", {{"sys_opt_f", 65, 0x03}}},
    {"*2916#", "291=6P", "*291#", "291=6c", {{"sys_opt_f", 65, 0x06}}},
    {"*5086#", "508=6P", "*508#", "508=6c", {{"sys_opt_b", 19, 0x60}}},
    {"*91146#", "9114=6P", "*9114#", "9114=6c", {{"sys_h039", 1, 0x60}}},
    {"*1494#", "149=4P", "*149#", "149=4c", {{"sys_opt_h", 26, 0x80}}},
    {"*1491#", "149=1P", "*149#", "149=1c", {{"sys_opt_h", 26, 0x20}}},
    {"*4221105#", "422=1-1,05P", "*4221#", "422=1-1,05c", {{"sys_p422", 0, 5}}},
    {"*4228148#", "422=8-1,48P", "*4228#", "422=8-1,48c", {{"sys_p422", 7, 48}}},
    {"*42212123456789#", "422=1-2,123456789P", "*4221#", "422=1-2,123456789c",
     {{"sys_h023", 4348, 0x12}, {"sys_h023", 4349, 0x34}, {"sys_h023", 4350, 0x56}, {"sys_h023", 4351, 0x78},
      {"sys_h023", 4352, 0x90}}},
    {"*4228201234567890#", "422=8-2,01234567890P", "*4228#", "422=8-2,01234567890c",
     {{"sys_h023", 4390, 0xA1}, {"sys_h023", 4391, 0x23}, {"sys_h023", 4392, 0x45}, {"sys_h023", 4393, 0x67},
      {"sys_h023", 4394, 0x89}, {"sys_h023", 4395, 0xA0}}},
    {"*9210110123456789012345#", "9210=1,1-0123456789012345P", "*921011#", "9210=1,1-0123456789012345c",
     {{"sys_p9210", 0, 0xA1}, {"sys_p9210", 1, 0x23}, {"sys_p9210", 2, 0x45}, {"sys_p9210", 3, 0x67},
      {"sys_p9210", 4, 0x89}, {"sys_p9210", 5, 0xA1}, {"sys_p9210", 6, 0x23}, {"sys_p9210", 7, 0x45}}},
    {"*92103298#", "9210=3,2-98P", "*921032#", "9210=3,2-98c", {{"sys_p9210", 48, 0x98}}},
    {"*92111112*##", "9211=1,1-12*#P", "*921111#", "9211=1,1-12*#c", {{"sys_p9210", 16, 0xBC}, {"sys_p9210", 17, 0x12}}},
    {"*9211325#", "9211=3,2-5P", "*921132#", "9211=3,2-5c", {{"sys_p9210", 59, 0x50}}},
};

class SmallValues : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(SmallValues);

TEST_P(SmallValues, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

TEST_P(SmallValues, RefusedLinesChangeNothing) {
    const char* const refused[] = {
        "*933420101#", "*933410102#",                                // flags 0..1
        "*0616047#", "*0616057#", "*0616007#", "*0616147#", "*0616018#", "*0618058#",
        "*062401#", "*062441#", "*062417#", "*062507#",              // entries 1..3, values 0..6
        "*9202003#", "*9202143#", "*9202134#",
        "*9204010#", "*9204140#",                                    // 9204 takes 1..9
        "*9208043#", "*9208053#", "*9208134#", "*920901#", "*920941#", "*920912#",
        "*1447#", "*2911#", "*2912#", "*2917#", "*5087#", "*91147#", "*1490#", "*1495#",
        "*4220205#", "*422010#", "*42211123#", "*4229105#", "*4221305#", "*4221197#",
        "*921041123#", "*921013123#", "*921101123#",
        "*061604#", "*062404#", "*920914#", "*4220#", "*4229#", "*921040#", "*921113#",  // GET
        "*93615#",
    };
    for (const char* line : refused) expect_refused(line);
}

// Line numbers of 422 run to 96 on the large configuration, to 48 on the
// others.
TEST_P(SmallValues, LineNumbersFollowTheConfiguration) {
    const bool large = GetParam() == 2;
    EXPECT_EQ(key("*4223149#"), large ? "422=3-1,49P" : "--P");
    EXPECT_EQ(key("*4223196#"), large ? "422=3-1,96P" : "--P");
    EXPECT_EQ(sys_p422[2], large ? 96 : 0);
}

class SmallValuesTest : public ImageTest {};

TEST_F(SmallValuesTest, Programme422SwitchesBetweenLineAndNumber) {
    EXPECT_EQ(key("*42232123#"), "422=3-2,123P");
    EXPECT_EQ(key("*4223#"), "422=3-2,123c");
    EXPECT_EQ(key("*4223105#"), "422=3-1,05P");
    EXPECT_EQ(key("*4223#"), "422=3-1,05c");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sys_h023[4348 + 12 + i], 0) << i;
    EXPECT_EQ(key("*42232123#"), "422=3-2,123P");
    EXPECT_EQ(sys_p422[2], 0);
    EXPECT_EQ(key("*4223100#"), "422=3-1,00P");
    EXPECT_EQ(sys_h023[4348 + 12], 0);
    EXPECT_EQ(key("*4223#"), "422=3-1,00c");
}

TEST_F(SmallValuesTest, Programme422ClearsEveryEntryWithEntry0) {
    for (int e = 0; e < 8; ++e) {
        sys_p422[e] = static_cast<std::uint8_t>(e + 1);
        sys_h023[4348 + 6 * e + 5] = 0x11;
    }
    EXPECT_EQ(key("*4220100#"), "422=0-1,00P");
    for (int e = 0; e < 8; ++e) EXPECT_EQ(sys_p422[e], 0) << e;
    for (int i = 4348; i < 4396; ++i) EXPECT_EQ(sys_h023[i], 0) << i;
    EXPECT_EQ(sys_h023[4347], 0);
}

// The stored pair is kept low byte first; reading it leaves the image alone.
TEST_F(SmallValuesTest, Programme9211ReadsASwappedCopy) {
    ASSERT_EQ(key("*92112212*##"), "9211=2,2-12*#P");
    EXPECT_EQ(sys_p9210[20 + 18], 0xBC);
    EXPECT_EQ(sys_p9210[20 + 19], 0x12);
    const ImageSnapshot before;
    EXPECT_EQ(key("*921122#"), "9211=2,2-12*#c");
    EXPECT_EQ(key("*921122#"), "9211=2,2-12*#c");
    EXPECT_EQ(before.changes(), Bytes{});
}

TEST_F(SmallValuesTest, Programme9210ClearsANumberWith000) {
    ASSERT_EQ(key("*9210211234#"), "9210=2,1-1234P");
    EXPECT_EQ(key("*921021000#"), "9210=2,1-000P");
    for (int i = 20; i < 28; ++i) EXPECT_EQ(sys_p9210[i], 0) << i;
    EXPECT_EQ(key("*921021#"), "9210=2,1-c");
    // Two or four zeros are a number like any other.
    EXPECT_EQ(key("*92102100#"), "9210=2,1-00P");
    EXPECT_EQ(sys_p9210[20], 0xAA);
}

// 9361 stores the choice and loads that preset into sys_h132_c.
TEST_F(SmallValuesTest, Programme9361LoadsThePresetOfItsValue) {
    sys_opt_a[50] = 0x15;
    EXPECT_EQ(key("*93612#1#"), "9361=2P");
    EXPECT_EQ(sys_opt_a[50], 0x95);
    const std::uint8_t first[16] = {0, 0, 0x17, 0x70, 0, 0, 0, 0, 0x68, 0x01, 0x68, 0x01, 0xE0, 0x01, 9, 10};
    EXPECT_EQ(0, std::memcmp(sys_h132_c, first, 16));
    EXPECT_EQ(sys_h132_c[16 * 159 + 12], 0xE0);
    EXPECT_EQ(sys_h132_c[16 * 159 + 14], 9);
    EXPECT_EQ(key("*9361#"), "9361=2c");

    EXPECT_EQ(key("*93610#1#"), "9361=0P");
    EXPECT_EQ(sys_opt_a[50], 0x15);
    EXPECT_EQ(sys_h132_c[12], 0x68);
    EXPECT_EQ(sys_h132_c[14], 8);
    EXPECT_EQ(key("*9361#"), "9361=0c");

    // Through the dispatch, past the confirmation of the key entry.
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "9361=5");
    const ImageSnapshot before;
    EXPECT_EQ(prog_set(rec), prog_invalid);
    EXPECT_EQ(before.changes(), Bytes{});
}

// ---- slots without a programme record ----

TEST_F(SmallValuesTest, Slot111) {
    const T_PROG_REC r = variant_rec(111, 0);
    PROG_SET_RESULT result = 0;
    EXPECT_EQ(line_set(no_rec<prog_set_h111>, r, "999=1-3"), prog_ok);
    EXPECT_EQ(sys_opt_d[15], 0x03);
    EXPECT_EQ(line_set(no_rec<prog_set_h111>, r, "999=2-2"), prog_ok);
    EXPECT_EQ(sys_opt_d[16], 0x02);
    EXPECT_EQ(line_get(no_rec<prog_get_h111>, r, "999=2-", result), "2");
    for (const char* line : {"999=0-1", "999=3-1", "999=1-4"}) {
        SCOPED_TRACE(line);
        const ImageSnapshot before;
        EXPECT_EQ(line_set(no_rec<prog_set_h111>, r, line), prog_invalid);
        EXPECT_EQ(before.changes(), Bytes{});
    }
}

TEST_F(SmallValuesTest, Slot112Variants) {
    PROG_SET_RESULT result = 0;
    EXPECT_EQ(line_set(small_value_set, variant_rec(112, 1), "999=2-2"), prog_ok);
    EXPECT_EQ(sys_p9250[6], 0x02);
    EXPECT_EQ(line_get(small_value_get, variant_rec(112, 1), "999=2-", result), "2");
    EXPECT_EQ(line_set(small_value_set, variant_rec(112, 1), "999=1-1"), prog_ok);
    EXPECT_EQ(sys_p9250[0], 0x01);
    EXPECT_EQ(line_set(small_value_set, variant_rec(112, 1), "999=1-3"), prog_invalid);
    EXPECT_EQ(line_set(small_value_set, variant_rec(112, 2), "999=4-96"), prog_ok);
    EXPECT_EQ(line_set(small_value_set, variant_rec(112, 2), "999=1-07"), prog_ok);
    EXPECT_EQ(sys_h112[3], 96);
    EXPECT_EQ(sys_h112[0], 7);
    EXPECT_EQ(line_get(small_value_get, variant_rec(112, 2), "999=1-", result), "07");
    EXPECT_EQ(line_set(small_value_set, variant_rec(112, 2), "999=1-97"), prog_invalid);
    EXPECT_EQ(line_set(small_value_set, variant_rec(112, 2), "999=5-01"), prog_invalid);
    EXPECT_EQ(line_set(small_value_set, variant_rec(112, 3), "999=1-1"), prog_invalid);
    line_get(small_value_get, variant_rec(112, 0), "999=1-", result);
    EXPECT_EQ(result, prog_invalid);
}

// The slot's own handlers take the variant of whichever record is current,
// although no record names slot 112.
TEST_F(SmallValuesTest, Slot112HandlersUseTheVariantOfTheCurrentRecord) {
    const auto index_of_variant = [](std::uint8_t v) {
        std::uint16_t i = 0;
        while (prog_def_table[i].variant != v || prog_def_table[i].slot == 112) ++i;
        return i;
    };
    const struct {
        std::uint8_t variant;
        const char* line;
        PROG_SET_RESULT result;
        std::size_t at;  // byte of sys_p9250 (variant 1) or sys_h112 (variant 2)
        std::uint8_t stored;
        const char* shown;
    } cases[] = {
        {1, "999=2-2", prog_ok, 6, 0x02, "2"},
        {2, "999=4-96", prog_ok, 3, 96, "96"},
        {3, "999=1-1", prog_invalid, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ImageSnapshot before;
        const std::uint16_t saved = prog_cur_index;
        prog_cur_index = index_of_variant(c.variant);
        const T_PROG_REC r = variant_rec(0, 0);  // the handlers read no record of the test's own
        EXPECT_EQ(line_set(no_rec<prog_set_h112>, r, c.line), c.result);
        if (c.result == prog_ok) {
            EXPECT_EQ((c.variant == 1 ? sys_p9250 : sys_h112)[c.at], c.stored);
            PROG_SET_RESULT result = prog_invalid;
            EXPECT_EQ(line_get(no_rec<prog_get_h112>, r, std::string(c.line, 6), result), c.shown);
            EXPECT_EQ(result, prog_ok);
        } else {
            EXPECT_EQ(before.changes(), Bytes{});
        }
        prog_cur_index = saved;
    }
}

TEST_F(SmallValuesTest, Slot113CopiesTwelveCharacters) {
    const T_PROG_REC r = variant_rec(113, 0);
    PROG_SET_RESULT result = 0;
    EXPECT_EQ(line_set(no_rec<prog_set_h113>, r, "999=AB 012345678"), prog_ok);
    EXPECT_EQ(0, std::memcmp(sys_h101 + 10, "AB 012345678", 12));
    EXPECT_EQ(sys_h101[9], 0);
    EXPECT_EQ(line_get(no_rec<prog_get_h113>, r, "999=", result), "AB 012345678");
}

TEST_F(SmallValuesTest, Slot140ChecksItsLine) {
    const T_PROG_REC r = variant_rec(140, 0);
    const struct {
        const char* line;
        PROG_SET_RESULT result;
    } cases[] = {
        {"999=2-1A,FF", prog_ok},  {"999=2-01,01", prog_ok},  {"999=1-1A,FF", prog_invalid},
        {"999=6-1A,FF", prog_invalid}, {"999=2-00,FF", prog_invalid}, {"999=2-1A,00", prog_invalid},
        {"999=2-1a,FF", prog_invalid}, {"999=2-1G,FF", prog_invalid}, {"999=2-1A,FF1", prog_invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ImageSnapshot before;
        EXPECT_EQ(line_set(no_rec<prog_set_h140>, r, c.line), c.result);
        EXPECT_EQ(before.changes(), Bytes{});
    }
}

TEST_F(SmallValuesTest, HexPairsReadUpperCaseOnly) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "9999=9F,A0,0b");
    prog_digit_shift = 1;
    EXPECT_EQ(fld_get_hex2(rec, 4), 0x9F);
    EXPECT_EQ(fld_get_hex2(rec, 7), 0xA0);
    EXPECT_EQ(fld_get_hex2(rec, 10), 0);
}

TEST_F(SmallValuesTest, Slot146ChecksItsLine) {
    const T_PROG_REC r = variant_rec(146, 0);
    PROG_SET_RESULT result = 0;
    const struct {
        const char* line;
        PROG_SET_RESULT result;
    } cases[] = {
        {"999=101-00000", prog_ok},      {"999=000-00000", prog_ok},      {"999=801-00000", prog_ok},
        {"999=165-00000", prog_invalid}, {"999=101-00010", prog_invalid}, {"999=101-0000", prog_invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(line_set(no_rec<prog_set_h146>, r, c.line), c.result);
    }
    EXPECT_EQ(line_get(no_rec<prog_get_h146>, r, "999=101-", result), "");
    EXPECT_EQ(result, prog_ok);
    line_get(no_rec<prog_get_h146>, r, "999=000-", result);
    EXPECT_EQ(result, prog_invalid);
    line_get(no_rec<prog_get_h146>, r, "999=165-", result);
    EXPECT_EQ(result, prog_invalid);
}

TEST_F(SmallValuesTest, Slot232LoadsTheNumberAndFieldPresets) {
    const T_PROG_REC r = variant_rec(232, 0);
    for (const char* line : {"999=0", "999=2", "999="}) {
        SCOPED_TRACE(line);
        const ImageSnapshot before;
        EXPECT_EQ(line_set(no_rec<prog_set_h232>, r, line), prog_invalid);
        EXPECT_EQ(before.changes(), Bytes{});
    }
    sys_p9320[0] = 0x55;
    sys_h050[5] = 0x55;
    EXPECT_EQ(line_set(no_rec<prog_set_h232>, r, "999=1"), prog_ok);
    const std::uint8_t number1[3] = {18, 164, 0};
    EXPECT_EQ(0, std::memcmp(sys_p9320_b, number1, 3));
    EXPECT_EQ(sys_p9320[0], 0);
    const std::uint8_t group1_entry1[6] = {9, 8, 7, 8, 7, 6};
    EXPECT_EQ(0, std::memcmp(sys_h050_b, group1_entry1, 6));
    EXPECT_EQ(sys_h050_b[3 * 1200], 10);
    EXPECT_EQ(sys_h050_b[3 * 1200 + 3], 10);
    EXPECT_EQ(sys_h050[5], 0);
}

}  // namespace
