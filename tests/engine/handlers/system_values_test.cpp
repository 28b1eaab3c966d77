// System items of slots 50 to 67, keyed through the emulated terminal, run
// through the dispatch (programme 0007) or run with records of their own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handlers/system_values.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "platform/settings.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"

namespace {

const RoundTrip round_trips[] = {
    // slot 50
    {"*93210011255007#", "9321=001,1-255,007P", "*93210011#", "9321=001,1-255,007c",
     {{"sys_h050_b", 0, 255}, {"sys_h050_b", 3, 7}}},
    {"*93222003100200#", "9322=200,3-100,200P", "*93222003#", "9322=200,3-100,200c",
     {{"sys_h050_b", 1200 + 6 * 199 + 2, 100}, {"sys_h050_b", 1200 + 6 * 199 + 5, 200}}},
    {"*93243002001002#", "9324=300,2-001,002P", "*93243002#", "9324=300,2-001,002c",
     {{"sys_h050", 3 * 600 + 6 * 99 + 1, 1}, {"sys_h050", 3 * 600 + 6 * 99 + 4, 2}}},
    // slot 52
    {"*9311051030#", "9311=05,10,30P", "*9311#", "9311=05,10,30c",
     {{"sys_h002", 22, 30}, {"sys_h002", 23, 10}, {"sys_h002", 24, 5}}},
    {"*9637282359#", "9637=28,23,59P", "*9637#", "9637=28,23,59c",
     {{"sys_opt_d", 675, 28}, {"sys_opt_d", 676, 23}, {"sys_opt_d", 677, 59}}},
    {"*931100#", "9311=00,P", "*9311#", "9311=00c", {}},
    {"*0220240229#", "0220=24,02,29P", "*0220#", "0220=24,02,29c",
     {{"sys_p0220", 0, 0x24}, {"sys_p0220", 1, 0x02}, {"sys_p0220", 2, 0x29}}},
    {"*0220991231#", "0220=99,12,31P", "*0220#", "0220=99,12,31c",
     {{"sys_p0220", 0, 0x99}, {"sys_p0220", 1, 0x12}, {"sys_p0220", 2, 0x31}}},
    // slot 53
    {"*14101312345#", "141=01-312345P", "*14101#", "141=01-312345c",
     {{"sys_p141_c", 0, 0x31}, {"sys_p141_c", 1, 0x23}, {"sys_p141_c", 2, 0x45}}},
    {"*141321234567890#", "141=32-1234567890P", "*14132#", "141=32-1234567890c",
     {{"sys_p141_c", 155, 0x12}, {"sys_p141_c", 156, 0x34}, {"sys_p141_c", 157, 0x56},
      {"sys_p141_c", 158, 0x78}, {"sys_p141_c", 159, 0x9A}}},
    {"*1620298760#", "162=02-98760P", "*16202#", "162=02-98760c",
     {{"sys_p141_b", 3, 0x98}, {"sys_p141_b", 4, 0x76}, {"sys_p141_b", 5, 0xA0}}},
    {"*2972120#", "297=2-120P", "*2972#", "297=2-120c", {{"sys_p297", 2, 0x12}, {"sys_p297", 3, 0xA0}}},
    // slot 54
    {"*93141234#", "9314=1234P", "*9314#", "9314=1234c", {{"sys_h002", 6, 0xD2}, {"sys_h002", 7, 0x04}}},
    {"*93149999#", "9314=9999P", "*9314#", "9314=9999c", {{"sys_h002", 6, 0x0F}, {"sys_h002", 7, 0x27}}},
    // slot 55
    {"*3351101#", "335=1-101P", "*3351#", "335=1-101c", {{"sys_opt_b", 36, 1}}},
    {"*3358801#", "335=8-801P", "*3358#", "335=8-801c", {{"sys_opt_b", 50, 0xC1}, {"sys_opt_b", 51, 0x01}}},
    {"*85316302#", "853=16-302P", "*85316#", "853=16-302c", {{"sys_opt_a", 1254, 130}}},
    // slot 56
    {"*850356#", "850=356P", "*850#", "850=356c", {{"sys_opt_h", 6, 184}}},
    {"*850000#", "850=000P", "*850#", "850=000c", {}},
    // slot 57
    {"*9320001123456#", "9320=001-123456P", "*9320001#", "9320=001-123456c",
     {{"sys_p9320_b", 0, 0x12}, {"sys_p9320_b", 1, 0x34}, {"sys_p9320_b", 2, 0x56}}},
    {"*932030007#", "9320=300-07P", "*9320300#", "9320=300-07c", {{"sys_p9320", 297, 0xA7}}},
    // slot 58
    {"*361051031234567#", "361=05,1-031234567P", "*361051#", "361=05,1-031234567c",
     {{"sys_h023", 3196 + 48, 0xA3}, {"sys_h023", 3196 + 49, 0x12}, {"sys_h023", 3196 + 50, 0x34},
      {"sys_h023", 3196 + 51, 0x56}, {"sys_h023", 3196 + 52, 0x70}}},
    // slot 63
    {"*933712312#", "9337=123,1,2P", "*9337#", "9337=123,1,2c", {{"sys_h002", 8, 123}, {"sys_h002", 19, 0x06}}},
    {"*963999901#", "9639=999,0,1P", "*9639#", "9639=999,0,1c",
     {{"sys_h002", 10, 0xE7}, {"sys_h002", 11, 0x03}, {"sys_h002", 25, 0x01}}},
    // slot 64
    {"*00001234#", "0000=1234P", "*0000#", "0000=1234c", {{"sys_h064", 0, 0x12}, {"sys_h064", 1, 0x34}}},
    {"*00830100#", "0083=0100P", "*0083#", "0083=0100c", {{"sys_h064", 4, 0xA1}, {"sys_h064", 5, 0xAA}}},
    {"*000000#", "0000=00P", "*0000#", "0000=c", {}},
    // slot 65
    {"*930003123456789#", "9300=03123456789P", "*9300#", "9300=03123456789c",
     {{"sys_b0_607", 32, 1}, {"sys_h002", 13, 0xA3}, {"sys_h002", 14, 0x12}, {"sys_h002", 15, 0x34},
      {"sys_h002", 16, 0x56}, {"sys_h002", 17, 0x78}, {"sys_h002", 18, 0x90}, {"sys_h053", 5, 1}}},
    {"*1641234#", "164=1234P", "*164#", "164=1234c", {{"sys_p163", 0, 0x12}, {"sys_p163", 1, 0x34}}},
    {"*1647#", "164=7P", "*164#", "164=7c", {{"sys_p163", 0, 0x70}}},
    {"*16398765#", "163=98765P", "*163#", "163=98765c",
     {{"sys_opt_a", 41, 0x98}, {"sys_opt_a", 42, 0x76}, {"sys_opt_a", 43, 0x50}}},
    // slot 66
    {"*9336123456#", "9336=123456P", "*9336#", "9336=123456c",
     {{"sys_h002", 0, 0x40}, {"sys_h002", 1, 0xE2}, {"sys_h002", 2, 0x01}}},
    {"*0999000000#", "0999=000000P", "*0999#", "0999=000000c", {}},
    {"*09981#", "0998=1P", "*0998#", "0998=1c", {{"sys_p0998", 0, 1}}},
    {"*09971#", "0997=1P", "*0997#", "0997=1c", {{"sys_p0997", 0, 1}}},
    {"*09961#", "0996=1P", "*0996#", "0996=1c", {{"sys_p0996", 0, 1}}},
};

class SystemValuesSizes : public ImageSizeTest {
protected:
    ScopedConfigFolder config_;  // the built-in settings
};
VQ_ALL_MODEL_SIZES(SystemValuesSizes);

TEST_P(SystemValuesSizes, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

// Lines that a field check refuses: the error line, nothing changed.
TEST_P(SystemValuesSizes, RefusedLinesChangeNothing) {
    const char* const refused[] = {
        "*93213011001001#", "*93210014001001#", "*93210011256001#", "*93210011001300#",  // limits
        "*93210001001001#", "*93210010001001#", "*93210010000001#",                    // entry or sub 0
        "*93213011#", "*93210010#",                                                    // GETs
        "*9311291030#", "*9311052430#", "*9311051060#", "*9311001030#", "*931105#",    // day, hour, minute
        "*0220230229#", "*0220240230#", "*0220240431#", "*0220241131#", "*0220241301#",
        "*0220240001#", "*0220240100#",
        "*14133123#", "*14101012#", "*1410012#", "*16201012#",                         // entry 33, leading 0
        "*2973123#", "*2970123#", "*2971012#", "*14100#",
        "*3359101#", "*3350101#", "*3351100#", "*85300101#", "*85317101#", "*85301501#", "*3350#",
        "*850501#", "*850801#",
        "*93203011#", "*93200001#", "*9320000#",
        "*361971012#", "*361003012#", "*361001012#", "*361052123#", "*3610200000#",
        "*933700010#", "*933712330#", "*933712303#", "*9337123#",
        "*0000123#", "*000012#", "*00001#", "*000001#",
        "*930031234567890#", "*93000012345678#", "*93000120123456#", "*93000701234567#",
        "*93000801234567#", "*93000901234567#", "*93000990123456#",
        "*16412345#", "*16400001#", "*16301#", "*1630123#",
        "*0999123456#", "*0999720916#", "*09982#", "*09972#", "*09962#",
        "*0208000#", "*0208999#",
    };
    for (const char* line : refused) expect_refused(line);
}

// Ports that only the large configuration has.
TEST_P(SystemValuesSizes, PortsFollowTheConfiguration) {
    const bool large = GetParam() == 2;
    for (const char* line : {"*3351164#", "*85301401#", "*850401#", "*0208401#"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(term_key_line(line) == "--P", !large);
    }
}

class SystemValuesTest : public ImageTest {
protected:
    ScopedConfigFolder config_;
};

TEST_F(SystemValuesTest, Slot50ClearsTheTablesOfItsVariantOnly) {
    std::memset(sys_h050_b, 0x11, image_size::sys_h050_b);
    std::memset(sys_h050, 0x22, image_size::sys_h050);
    EXPECT_EQ(term_key_line("*93220000000000#"), "9322=000,0-000,000P");
    for (int table = 0; table < 4; ++table) {
        SCOPED_TRACE(table);
        const std::uint8_t b = table == 1 ? 0 : 0x11;
        const std::uint8_t c = table == 1 ? 0 : 0x22;
        EXPECT_EQ(sys_h050_b[1200 * table], b);
        EXPECT_EQ(sys_h050_b[1200 * table + 1199], b);
        EXPECT_EQ(sys_h050[600 * table], c);
        EXPECT_EQ(sys_h050[600 * table + 599], c);
    }
    // Three digits above 255 are refused, not wrapped (300 would store 44).
    EXPECT_EQ(term_key_line("*93210011300000#"), "--P");
    EXPECT_EQ(sys_h050_b[0], 0x11);
}

TEST_F(SystemValuesTest, Slot52DatesOfTheCalendar) {
    struct Case {
        const char* keys;
        bool stored;
    };
    const Case cases[] = {
        {"*0220240229#", true},  {"*0220230229#", false}, {"*0220000229#", true},  {"*0220240228#", true},
        {"*0220240230#", false}, {"*0220240431#", false}, {"*0220240430#", true},  {"*0220240631#", false},
        {"*0220240931#", false}, {"*0220241131#", false}, {"*0220241231#", true},  {"*0220240731#", true},
        {"*0220241332#", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(term_key_line(c.keys) != "--P", c.stored);
    }
}

TEST_F(SystemValuesTest, Slot52DayZeroClears) {
    EXPECT_EQ(term_key_line("*9637011200#"), "9637=01,12,00P");
    EXPECT_EQ(term_key_line("*963700#"), "9637=00,P");
    EXPECT_EQ(sys_opt_d[675] | sys_opt_d[676] | sys_opt_d[677], 0);
    EXPECT_EQ(term_key_line("*9637#"), "9637=00c");
}

TEST_F(SystemValuesTest, Slot53ClearsEntriesAndTables) {
    for (const char* keys : {"*14101111#", "*14102222#", "*14132333#"}) term_key_line(keys);
    EXPECT_EQ(term_key_line("*141020#"), "141=02-0P");
    EXPECT_EQ(sys_p141_c[5], 0);
    EXPECT_EQ(sys_p141_c[0], 0x11);
    EXPECT_EQ(term_key_line("*14102#"), "141=02-c");
    EXPECT_EQ(term_key_line("*141000#"), "141=00-0P");
    for (std::size_t k = 0; k < image_size::sys_p141_c; ++k) ASSERT_EQ(sys_p141_c[k], 0) << k;
    // A 0 followed by digits is a number beginning with '0'.
    EXPECT_EQ(term_key_line("*1410201#"), "--P");
}

TEST_F(SystemValuesTest, Slot53VariantsWithoutProgramme) {
    struct Case {
        std::uint8_t variant;
        const char* line;
        std::uint8_t* at;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {2, "999=20-0123456789012345", sys_h053_b + 8 * 19, 0xA1},
        {4, "999=96-0123", trunk_h083_c + 6 * 95, 0xA1},
        {5, "999=99-0987654321", sys_p141 + 11 * 98, 0xA9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const T_PROG_REC r = variant_rec(53, c.variant);
        EXPECT_EQ(line_set(sysval_set_h053, r, c.line), prog_ok);
        EXPECT_EQ(*c.at, c.byte);
        PROG_SET_RESULT res = 1;
        const std::string_view line = c.line;
        EXPECT_EQ(line_get(sysval_get_h053, r, line.substr(0, 7), res), line.substr(7));
        EXPECT_EQ(res, prog_ok);
    }
    // Entry 0 with the number 0 clears the whole table, the bytes of the numbers only.
    std::memset(sys_p141, 0xFF, image_size::sys_p141);
    EXPECT_EQ(line_set(sysval_set_h053, variant_rec(53, 5), "999=00-0"), prog_ok);
    for (int e = 0; e < 99; ++e) {
        EXPECT_EQ(sys_p141[11 * e + 7], 0);
        EXPECT_EQ(sys_p141[11 * e + 8], 0xFF);
    }
    EXPECT_EQ(line_set(sysval_set_h053, variant_rec(53, 4), "999=97-1234"), prog_invalid);
    EXPECT_EQ(line_set(sysval_set_h053, variant_rec(53, 7), "999=01-1234"), prog_invalid);
}

TEST_F(SystemValuesTest, Slot54RefusesAFieldTheReaderRefuses) {
    // Once stored as 65535 with success.
    for (const char* line : {"9314=999:", "9314=12 4", "9314=    "}) {
        SCOPED_TRACE(line);
        T_TERM_REC* rec = term_rec_of(1);
        prog_line_set_text(rec, line);
        EXPECT_EQ(prog_set(rec), prog_invalid);
        EXPECT_EQ(rd16(sys_h002 + 6), 0);
    }
}

TEST_F(SystemValuesTest, Slot55ClearsTheListOf335) {
    for (const char* keys : {"*3351101#", "*3355102#", "*3358103#"}) term_key_line(keys);
    EXPECT_EQ(term_key_line("*3350000#"), "335=0-000P");
    for (int k = 36; k < 52; ++k) EXPECT_EQ(sys_opt_b[k], 0) << k;
    EXPECT_EQ(term_key_line("*3355#"), "335=5-000c");
    // 853 has no clear form: port 000 stores 0.
    EXPECT_EQ(term_key_line("*85301101#"), "853=01-101P");
    EXPECT_EQ(term_key_line("*85301000#"), "853=01-000P");
    EXPECT_EQ(rd16(sys_opt_a + 1224), 0);
}

TEST_F(SystemValuesTest, Slot56OnlyVariant2) {
    EXPECT_EQ(line_set(sysval_set_h056, variant_rec(56, 1), "999=101"), prog_invalid);
    PROG_SET_RESULT r = 0;
    EXPECT_EQ(line_get(sysval_get_h056, variant_rec(56, 3), "999=", r), "");
    EXPECT_EQ(r, prog_invalid);
}

TEST_F(SystemValuesTest, Slot57ClearForms) {
    term_key_line("*9320001123456#");
    term_key_line("*9320201654321#");
    EXPECT_EQ(term_key_line("*93202010#"), "9320=201-0P");
    EXPECT_EQ(sys_p9320[0] | sys_p9320[1] | sys_p9320[2], 0);
    EXPECT_EQ(term_key_line("*9320201#"), "9320=201-c");
    EXPECT_EQ(term_key_line("*93200000#"), "9320=000-0P");
    EXPECT_EQ(sys_p9320_b[0], 0);
}

TEST_F(SystemValuesTest, Slot58TwoNumbersPerLine) {
    std::uint8_t* line5 = sys_h023 + 3196 + 12 * 4;
    EXPECT_EQ(term_key_line("*361052123#"), "--P");  // no first number yet
    EXPECT_EQ(term_key_line("*361051123#"), "361=05,1-123P");
    EXPECT_EQ(term_key_line("*361052456#"), "361=05,2-456P");
    EXPECT_EQ(line5[6], 0x45);
    EXPECT_EQ(term_key_line("*36105200000#"), "361=05,2-00000P");
    EXPECT_EQ(line5[6], 0);
    EXPECT_EQ(line5[0], 0x12);
    term_key_line("*361052456#");
    EXPECT_EQ(term_key_line("*36105100000#"), "361=05,1-00000P");
    EXPECT_EQ(line5[0] | line5[6], 0);
    // Line 0: sub-field 1 clears every line, sub-field 2 is refused.
    term_key_line("*361961789#");
    EXPECT_EQ(term_key_line("*36100200000#"), "--P");
    EXPECT_EQ(term_key_line("*36100100000#"), "361=00,1-00000P");
    EXPECT_EQ(sys_h023[3196 + 12 * 95], 0);
    // Six zeros are a number.
    EXPECT_EQ(term_key_line("*361011000000#"), "361=01,1-000000P");
    EXPECT_EQ(sys_h023[3196], 0xAA);
}

// Programme 0007 keyed, and through the dispatch with the line that the
// clear question leaves (positions shifted by one for the four-digit number).
class SystemClearTest : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        wr16(sys_opt_b + 52, 1);
        wr16(sys_opt_b + 54, 257);
        std::memset(ext_numtbl, 0x5A, image_size::ext_numtbl);
    }
    static PROG_SET_RESULT run(std::uint16_t terminal, std::string_view line) {
        wr16(chan_row() + chan_key_terminal, terminal);
        T_TERM_REC* rec = term_rec_of(terminal);
        prog_line_set_text(rec, line);
        const PROG_SET_RESULT r = prog_set(rec);
        wr16(chan_row() + chan_key_terminal, 1);
        return r;
    }
    static bool untouched() { return sys_p0007[0] == 0 && sys_p0007[3] == 0 && ext_numtbl[0] == 0x5A; }
};

// The question lines: clear (three katakana bytes), reset (four).
const std::string clear_yes = "0007=\xB8\xD8\xB1 Y:1/N:0 1";
const std::string clear_no = "0007=\xB8\xD8\xB1 Y:1/N:0 0";
const std::string reset_yes = "0007=\xD8\xBE\xAF\xC4 Y:1/N:0 1";

VQ_ALL_MODEL_SIZES(SystemClearTest);

TEST_P(SystemClearTest, TheNamedTerminalsClearOnYes) {
    for (std::uint16_t terminal : {1, 257}) {
        SCOPED_TRACE(terminal);
        SetUp();
        EXPECT_EQ(run(terminal, clear_no), prog_ok);
        EXPECT_TRUE(untouched());
        EXPECT_EQ(run(terminal, clear_yes), prog_ok);
        EXPECT_EQ(sys_p0007[0], 255);
        EXPECT_EQ(sys_p0007[1], 255);
        EXPECT_EQ(sys_p0007[2], 255);
        EXPECT_EQ(sys_p0007[3], 0);
        EXPECT_EQ(ext_numtbl[0], 0);
        EXPECT_EQ(ext_numtbl[image_size::ext_numtbl - 1], 0);
    }
}

TEST_P(SystemClearTest, TheResetWordDoesNothingHere) {
    EXPECT_EQ(run(1, reset_yes), prog_ok);
    EXPECT_TRUE(untouched());
}

TEST_P(SystemClearTest, OtherTerminalsAreRefused) {
    EXPECT_EQ(run(2, clear_yes), prog_invalid);
    EXPECT_EQ(run(645, clear_yes), prog_invalid);
    // Terminal 645 may ask for the reset, which clears nothing here.
    EXPECT_EQ(run(645, reset_yes), prog_ok);
    EXPECT_EQ(run(644, reset_yes), prog_invalid);
    EXPECT_TRUE(untouched());
}

// The whole road through the key entry: code, question, answer.
TEST_P(SystemClearTest, KeyedThroughTheTerminal) {
    EXPECT_EQ(term_key_line("*000700#0#"), clear_no + "P");
    EXPECT_TRUE(untouched());
    EXPECT_EQ(term_key_line("*000799#1#"), reset_yes + "P");
    EXPECT_TRUE(untouched());
    EXPECT_EQ(term_key_line("*000701#"), "--P");
    EXPECT_EQ(term_key_line("*000700#1#"), clear_yes + "P");
    EXPECT_EQ(sys_p0007[0], 255);
    EXPECT_EQ(ext_numtbl[0], 0);

    // The question in the other display language clears as well.
    SetUp();
    sys_opt_h[12] = 0x80;
    EXPECT_EQ(term_key_line("*000700#1#"), "0007=CLR Y:1/N:0 1P");
    EXPECT_EQ(sys_p0007[0], 255);

    // Another terminal is refused.
    SetUp();
    for (const char c : std::string_view("*000700#1#")) term_key_press(2, static_cast<std::uint8_t>(c));
    EXPECT_EQ(prog_line_text(term_rec_of(2)), "--P");
    EXPECT_TRUE(untouched());
}

TEST_P(SystemClearTest, TheWordIsComparedAsBytes) {
    // One byte off, or plain letters, is no reset word.
    std::string near = reset_yes;
    near[8] = '\xC5';
    EXPECT_EQ(run(645, near), prog_invalid);
    EXPECT_EQ(run(645, "0007=RESET Y:1/N:0 1"), prog_invalid);
    // Other variants do nothing.
    EXPECT_EQ(line_set(sysval_set_h061, variant_rec(61, 1), "999=1"), prog_ok);
    EXPECT_TRUE(untouched());
}

TEST_F(SystemValuesTest, Slot62VariantsWithoutProgramme) {
    const T_PROG_REC v1 = variant_rec(62, 1);
    T_PROG_REC v2 = variant_rec(62, 2);
    v2.extra1 = 95;
    const T_PROG_REC v3 = variant_rec(62, 3);
    PROG_SET_RESULT r = 1;

    EXPECT_EQ(line_set(sysval_set_h062, v1, "999=1234"), prog_ok);
    EXPECT_EQ(sys_h017[8], 0x12);
    EXPECT_EQ(line_get(sysval_get_h062, v1, "999=", r), "1234");
    EXPECT_EQ(line_set(sysval_set_h062, v1, "999=12345"), prog_invalid);
    EXPECT_EQ(line_set(sysval_set_h062, v1, "999=00000"), prog_ok);
    EXPECT_EQ(sys_h017[8], 0);
    EXPECT_EQ(line_get(sysval_get_h062, v1, "999=", r), "");

    EXPECT_EQ(line_set(sysval_set_h062, v2, "999=123456789"), prog_ok);
    EXPECT_EQ(trunk_h083[18 * 95 + 3], 0x12);
    EXPECT_EQ(trunk_h083[18 * 95 + 7], 0x90);
    EXPECT_EQ(line_set(sysval_set_h062, v2, "999=12345678"), prog_invalid);
    EXPECT_EQ(line_set(sysval_set_h062, v2, "999=B"), prog_ok);
    EXPECT_EQ(trunk_h083[18 * 95 + 3], 0);
    line_get(sysval_get_h062, v2, "999=", r);
    EXPECT_EQ(r, prog_invalid);
    v2.extra1 = 96;
    EXPECT_EQ(line_set(sysval_set_h062, v2, "999=123456789"), prog_invalid);

    EXPECT_EQ(line_set(sysval_set_h062, v3, "999=1234567890123456"), prog_ok);
    EXPECT_EQ(line_get(sysval_get_h062, v3, "999=", r), "1234567890123456");
    EXPECT_EQ(line_set(sysval_set_h062, v3, "999=0"), prog_ok);
    EXPECT_EQ(sys_h017[0], 0);
    EXPECT_EQ(line_set(sysval_set_h062, variant_rec(62, 4), "999=1"), prog_invalid);
}

TEST_F(SystemValuesTest, Slot63ValueZeroClears) {
    sys_h002[19] = 0xF8;
    EXPECT_EQ(term_key_line("*933712312#"), "9337=123,1,2P");
    EXPECT_EQ(sys_h002[19], 0xFE);
    EXPECT_EQ(term_key_line("*9337000#"), "9337=000,P");
    EXPECT_EQ(rd16(sys_h002 + 8), 0);
    EXPECT_EQ(sys_h002[19], 0xF8);
    EXPECT_EQ(term_key_line("*9337#"), "9337=000,0,0c");
}

TEST_F(SystemValuesTest, Slot65ClearForms) {
    EXPECT_EQ(term_key_line("*1641234#"), "164=1234P");
    EXPECT_EQ(term_key_line("*16400000#"), "164=00000P");
    EXPECT_EQ(sys_p163[0] | sys_p163[1], 0);
    EXPECT_EQ(term_key_line("*164#"), "164=c");
    EXPECT_EQ(term_key_line("*16312#"), "163=12P");
    EXPECT_EQ(term_key_line("*1630#"), "163=0P");
    EXPECT_EQ(sys_opt_a[41] | sys_opt_a[42] | sys_opt_a[43], 0);
    // 9300 takes numbers that only resemble the refused beginnings.
    for (const char* keys : {"*930001211234567#", "*930009911234567#", "*93000711234567#", "*93000312345678#"}) {
        SCOPED_TRACE(keys);
        EXPECT_NE(term_key_line(keys), "--P");
    }
}

TEST_P(SystemValuesSizes, Slot66AcceptsOnlyTheAcceptanceValue) {
    const std::string value = setting_default("engine", "reset_acceptance");
    ASSERT_EQ(value.size(), 6u);
    EXPECT_EQ(reset_acceptance_value(), std::stoul(value));
    EXPECT_EQ(term_key_line("*0999" + value + "#"), "0999=" + value + "P");
    EXPECT_EQ(rd32(sys_h066), std::stoul(value));
    EXPECT_EQ(term_key_line("*0999000000#"), "0999=000000P");
    EXPECT_EQ(rd32(sys_h066), 0u);

    // A site's own value replaces the default.
    config_.write("[engine]\nreset_acceptance = 123456\n");
    EXPECT_EQ(term_key_line("*0999123456#"), "0999=123456P");
    EXPECT_EQ(term_key_line("*0999" + value + "#"), "--P");
    EXPECT_EQ(rd32(sys_h066), 123456u);
    // A setting that is not six digits accepts nothing but 0.
    for (const char* text : {"[engine]\nreset_acceptance = 12345\n", "[engine]\nreset_acceptance = 12345x\n"}) {
        config_.write(text);
        EXPECT_FALSE(reset_acceptance_value().has_value());
        EXPECT_EQ(term_key_line("*0999123456#"), "--P");
        EXPECT_EQ(term_key_line("*0999000000#"), "0999=000000P");
    }
}

TEST_P(SystemValuesSizes, Slot67ShowsWhetherATerminalIsFree) {
    struct Case {
        std::uint16_t type;
        std::uint8_t flags;
        const char* reply;
    };
    const Case cases[] = {
        {0, 0x00, "0208=102-1c"}, {0, 0x3F, "0208=102-1c"}, {163, 0x00, "0208=102-0c"},
        {0, 0x40, "0208=102-0c"}, {0, 0x80, "0208=102-0c"},
    };
    for (const Case& c : cases) {
        set_term_type(term_rec_of(2), c.type);
        term_rec_of(2)->term_flags = c.flags;
        EXPECT_EQ(term_key_line("*0208102#"), c.reply);
    }
    // A port of group 5 is its own record.
    set_term_type(term_rec_of(257), 163);
    EXPECT_EQ(term_key_line("*0208501#"), "0208=501-0c");
}

}  // namespace
