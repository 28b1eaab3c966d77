// Small system settings of slots 2 to 48 (and 81, 82), keyed through the
// emulated terminal or run with records of their own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/small_settings.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

// Each row gives the SET line as keyed, its reply, the GET line, its reply, and the bytes the SET
// leaves behind. Words are stored low byte first: port 656 is held as 0x0170, so 0x70 stands at 54
// and 0x01 at 55, while port 101 lists one byte because its high byte is 0. Entries of 9273 and
// 9264 lie 58 bytes apart, hence 58 * 19 for entry 20. 9335 stores its value times 120: 10 becomes
// 1200, or 0x04B0.
const RoundTrip round_trips[] = {
    {"*00011101#", "0001=1-101P", "*00011#", "0001=1-101c", {{"sys_opt_b", 52, 1}}},
    {"*00012656#", "0001=2-656P", "*00012#", "0001=2-656c", {{"sys_opt_b", 54, 0x70}, {"sys_opt_b", 55, 0x01}}},
    {"*927320356#", "9273=20-356P", "*927320#", "9273=20-356c", {{"sys_opt_a", 54 + 58 * 19, 184}}},
    {"*927301000#", "9273=01-000P", "*927301#", "9273=01-000c", {}},
    {"*924110105#", "9241=1,0,1,0,5P", "*9241#", "9241=1,0,1,0,5c",
     {{"sys_h002", 36, 0xA5}, {"sys_h002_b", 1, 1}}},
    {"*931922313#", "9319=2,23,1-3P", "*93192231#", "9319=2,23,1-3c", {{"sys_p9319", 35, 3}}},
    {"*931900002#", "9319=0,00,0-2P", "*93190000#", "9319=0,00,0-2c", {{"sys_p9319", 0, 0x80}}},
    {"*3601#", "360=1,P", "*360#", "360=1,1c", {{"sys_opt_f", 0, 0x0C}}},
    {"*36001#", "360=0,1P", "*360#", "360=0,1c", {{"sys_opt_f", 0, 0x04}}},
    {"*92640154#", "9264=01-54P", "*926401#", "9264=01-54c", {{"sys_opt_a", 53, 54}}},
    {"*92642037#", "9264=20-37P", "*926420#", "9264=20-37c", {{"sys_opt_a", 53 + 58 * 19, 37}}},
    {"*5033#", "503=3P", "*503#", "503=3c", {{"sys_opt_a", 46, 3}}},
    {"*91852#", "9185=2P", "*9185#", "9185=2c", {{"sys_opt_e", 79, 2}}},
    {"*13042#", "130=42P", "*130#", "130=42c", {{"sys_opt_b", 8, 42}}},
    {"*933510#", "9335=10P", "*9335#", "9335=10c", {{"sys_h002", 4, 0xB0}, {"sys_h002", 5, 0x04}}},
    {"*62515#", "625=15P", "*625#", "625=15c", {{"sys_opt_a", 3, 15}}},
    {"*916409#", "9164=09P", "*9164#", "9164=09c", {{"sys_opt_a", 1216, 0x09}}},
    {"*917710#", "9177=10P", "*9177#", "9177=10c", {{"sys_opt_a", 1216, 0xA0}}},
};

// The parameter is the model size handed to reset_image; 2 is the large configuration, which has
// more ports than the others.
class SmallSettingsSizes : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(SmallSettingsSizes);

TEST_P(SmallSettingsSizes, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        // Rows share bytes, so each needs a fresh image. After 9164 has put 9 into the low nibble
        // of sys_opt_a byte 1216, 9177 would leave 0xA9 there instead of the 0xA0 its row expects.
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

// Lines that a field check refuses: the error line, nothing changed.
TEST_P(SmallSettingsSizes, RefusedLinesChangeNothing) {
    // The first lines probe the port programmes: 0001 refuses entries 0 and 3, 9273 refuses
    // entries 0 and 21, both refuse port 801, and 099 is no port. For 625 and 9177 the values lie
    // just outside the range, such as 11 after the accepted 10.
    const char* const refused[] = {
        "*00013101#", "*00010101#", "*00011801#", "*00011099#", "*927321101#", "*927300101#", "*927301801#",
        "*924120105#", "*924110125#", "*924110107#",                   // flags 0..1, number 0..6
        "*931932313#", "*931922413#", "*931922323#", "*931922310#",    // entry 3, index 24, sub 2, value 0
        "*36021#", "*36012#",                                          // values 0..1
        "*92640118#", "*92640110#", "*92640155#", "*92640150#",        // no group code
        "*92640038#", "*92642138#",                                    // entries 1..20
        "*5030#", "*5034#", "*91850#", "*91854#",                      // 1..3
        "*62500#", "*62516#", "*916400#", "*916416#", "*917700#", "*917711#",
        "*93193231#", "*926421#",                                      // GET of an invalid address
    };
    for (const char* line : refused) expect_refused(line);
}

// Ports that only the large configuration has.
TEST_P(SmallSettingsSizes, PortsFollowTheConfiguration) {
    const bool large = GetParam() == 2;
    for (const char* line : {"*00011164#", "*00011756#", "*927301401#"}) {
        SCOPED_TRACE(line);
        // One comparison covers both outcomes: the large configuration must give something other
        // than the error line, and the smaller ones must give exactly that line.
        EXPECT_EQ(term_key_line(line) == "--P", !large);
    }
}

class SmallSettingsTest : public ImageTest {};

// The four flags go to bits 7..4 and the number to bits 2..0. From 0xFF, the input 0,1,0,1,6 gives
// 0101 for the flags, the old 1 in bit 3 and 110 for the number, which is 0x5E.
TEST_F(SmallSettingsTest, Slot2KeepsBit3AndMarksOnlyAfterAStore) {
    sys_h002[36] = 0xFF;
    EXPECT_EQ(term_key_line("*924101016#"), "9241=0,1,0,1,6P");
    EXPECT_EQ(sys_h002[36], 0x5E);
    EXPECT_EQ(sys_h002_b[1], 1);

    // Without this reset the mark left by the first store would already satisfy the check at the
    // end of the test.
    sys_h002_b[1] = 0;
    EXPECT_EQ(term_key_line("*924101010#"), "9241=0,1,0,1,0P");
    EXPECT_EQ(sys_h002[36], 0x58);  // number 0 leaves bits 2..0 clear
    EXPECT_EQ(term_key_line("*924111117#"), "--P");
    EXPECT_EQ(sys_h002_b[1], 1);
}

// A record of 9319 takes 12 bytes, and each byte serves two indexes with two sub-fields of two
// bits. Indexes 4 and 5 both fall into byte 4 / 2 = 2, so the four cases together cover one whole
// byte of record 1.
TEST_F(SmallSettingsTest, Slot5WritesOneFieldOfFour) {
    struct Case {
        const char* line;
        std::uint8_t byte;  // of record 1
        std::uint8_t after;
    };
    // The expected bytes start from 0xFF with one pair of bits replaced: value 1 in bits 7..6
    // gives 01 11 11 11, or 0x7F, and value 2 in bits 3..2 gives 11 11 10 11, or 0xFB.
    const Case cases[] = {
        {"*931910401#", 2, 0x7F},  // even index, sub-field 0: bits 7..6
        {"*931910411#", 2, 0xDF},  // even index, sub-field 1: bits 5..4
        {"*931910502#", 2, 0xFB},  // odd index, sub-field 0: bits 3..2
        {"*931910513#", 2, 0xFF},  // odd index, sub-field 1: bits 1..0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // All four cases hit the same byte, so it is refilled each time; otherwise the bits
        // cleared by one case would show up in the next.
        std::memset(sys_p9319, 0xFF, image_size::sys_p9319);
        term_key_line(c.line);
        EXPECT_EQ(sys_p9319[12 + c.byte], c.after);
    }
}

TEST_F(SmallSettingsTest, Slot46Particulars) {
    // 9335 shows the word div 120, through (div 60) div 2.
    wr16(sys_h002 + 4, 1319);
    // 1319 is the highest word that still shows as 10: 1319 div 60 is 21, and 21 div 2 is 10. From
    // 1320 on the display would be 11.
    EXPECT_EQ(term_key_line("*9335#"), "9335=10c");
    // The two nibbles of sys_opt_a byte 1216 are set apart.
    sys_opt_a[1216] = 0x77;
    EXPECT_EQ(term_key_line("*916402#"), "9164=02P");
    // 9164 owns the low nibble and 9177 the high one, so 0x77 turns into 0x72 first and then into
    // 0x12.
    EXPECT_EQ(sys_opt_a[1216], 0x72);
    EXPECT_EQ(term_key_line("*917701#"), "9177=01P");
    EXPECT_EQ(sys_opt_a[1216], 0x12);
}

TEST_F(SmallSettingsTest, Slot40AcceptsTheGroupCodesAsListed) {
    // These are the edges of the accepted runs: 0 alone, then 11..17, 21..27, 31..37, 41..47 and
    // the shorter 51..54. The code is stored as a plain number, not as two digits.
    for (int g : {0, 11, 17, 21, 27, 31, 37, 41, 47, 51, 54}) {
        const std::string digits = (g < 10 ? "0" : "") + std::to_string(g);
        EXPECT_EQ(term_key_line("*926405" + digits + "#"), "9264=05-" + digits + "P") << g;
        EXPECT_EQ(sys_opt_a[53 + 58 * 4], g);
    }
    // The neighbours just outside those runs. A simple check against 0..54 would wrongly let most
    // of them through.
    for (int g : {1, 10, 18, 20, 28, 30, 38, 40, 48, 50, 55, 99}) {
        const std::string digits = (g < 10 ? "0" : "") + std::to_string(g);
        EXPECT_EQ(term_key_line("*926405" + digits + "#"), "--P") << g;
    }
}

// ---- slots and variants without a programme record ----

TEST_F(SmallSettingsTest, Slot3Variant2ExtensionPorts) {
    // This variant is reached by calling the handler with a record built here, so the line is
    // written out in full, with its '=' and '-', instead of being keyed.
    const T_PROG_REC r = variant_rec(3, 2);
    PROG_SET_RESULT result = 9;
    const ImageSnapshot before;
    EXPECT_EQ(line_set(small_set_h003, r, "999=2-356"), prog_ok);
    EXPECT_EQ(before.changes(), (Bytes{{"sys_h003", 8, 184}}));
    EXPECT_EQ(line_get(small_get_h003, r, "999=2-", result), "356");
    EXPECT_EQ(line_set(small_set_h003, r, "999=2-501"), prog_invalid);
    EXPECT_EQ(line_set(small_set_h003, r, "999=3-101"), prog_invalid);
    EXPECT_EQ(line_set(small_set_h003, variant_rec(3, 4), "999=1-101"), prog_invalid);
    EXPECT_EQ(line_get(small_get_h003, variant_rec(3, 4), "999=1-", result), "");
    EXPECT_EQ(result, prog_invalid);
    EXPECT_EQ(line_set(small_set_h003, r, "999=2-000"), prog_ok);
    // The snapshot dates from before the first store. Storing 000 returns byte 8 to 0, so an empty
    // difference also proves that the refused lines in between left nothing behind.
    EXPECT_EQ(before.changes(), Bytes{});
}

// A name row is 40 bytes long and rows count from storage index 1, so index 449 starts at 40 *
// 448. The handler writes the first six bytes of the row.
TEST_F(SmallSettingsTest, Slot81SixCharactersOfAPortName) {
    const T_PROG_REC r = variant_rec(81, 0);
    const auto set = no_rec<prog_set_h081>;
    const auto get = no_rec<prog_get_h081>;
    PROG_SET_RESULT result = 9;
    std::uint8_t* name = port_m070 + 40 * 448;  // port 801: storage index 449
    // The filler makes an overrun visible: the comparison below spans seven bytes and expects the
    // seventh to be 0x11 still.
    std::memset(name, 0x11, 40);
    EXPECT_EQ(line_set(set, r, "999=801-AB CD "), prog_ok);
    EXPECT_EQ(std::memcmp(name, "AB CD \x11", 7), 0);
    EXPECT_EQ(line_get(get, r, "999=801-", result), "AB CD ");
    EXPECT_EQ(result, prog_ok);
    EXPECT_EQ(rd16(sys_p0081), 449);  // the port takes its place in the name order

    // With nothing after the '-', the name counts as blank. It is kept as zero bytes, not as
    // spaces, yet GET turns it back into six spaces.
    EXPECT_EQ(line_set(set, r, "999=801-"), prog_ok);  // six blanks store zeros
    EXPECT_EQ(std::memcmp(name, std::vector<std::uint8_t>(6).data(), 6), 0);
    EXPECT_EQ(line_get(get, r, "999=801-", result), "      ");

    const ImageSnapshot before;
    for (const char* line : {"999=000-ABCDEF", "999=099-ABCDEF", "999=164-ABCDEF", "999=999-ABCDEF"}) {
        EXPECT_EQ(line_set(set, r, line), prog_invalid) << line;
        // The first 8 characters are the address with its '-', for example \"999=000-\", which is
        // where GET would append the name.
        EXPECT_EQ(line_get(get, r, std::string_view(line, 8), result), "");
        EXPECT_EQ(result, prog_invalid);
    }
    EXPECT_EQ(before.changes(), Bytes{});
}

// Each number has 8 bytes, two digits per byte with the earlier digit in the low nibble. '0' is
// kept as 0xA and '#' as 0xB, since a zero nibble ends the number. So 0,3 packs to 0x3A, 1,2 to
// 0x21 and 3,# to 0xB3. Entry 2 begins at byte 16.
TEST_F(SmallSettingsTest, Slot6NumbersOfSixteenDigits) {
    const T_PROG_REC r = variant_rec(6, 0);
    const auto set = no_rec<prog_set_h006>;
    const auto get = no_rec<prog_get_h006>;
    EXPECT_EQ(line_set(set, r, "999=2-03123#"), prog_ok);
    const std::uint8_t packed[] = {0x3A, 0x21, 0xB3, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(sys_h006 + 16, packed, 8), 0);
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(line_get(get, r, "999=2-", result), "03123#");
    EXPECT_EQ(result, prog_ok);

    // Sixteen digits fill every nibble and leave no room for an end mark, so reading has to stop
    // at the eighth byte.
    EXPECT_EQ(line_set(set, r, "999=0-1234567890123456"), prog_ok);
    EXPECT_EQ(line_get(get, r, "999=0-", result), "1234567890123456");

    EXPECT_EQ(line_set(set, r, "999=2-00"), prog_ok);  // '00' alone clears
    EXPECT_EQ(std::memcmp(sys_h006 + 16, std::vector<std::uint8_t>(8).data(), 8), 0);
    EXPECT_EQ(line_get(get, r, "999=2-", result), "");

    const ImageSnapshot before;
    EXPECT_EQ(line_set(set, r, "999=3-123"), prog_invalid);
    EXPECT_EQ(line_get(get, r, "999=3-", result), "");
    EXPECT_EQ(result, prog_invalid);
    EXPECT_EQ(before.changes(), Bytes{});
}

TEST_F(SmallSettingsTest, Slot9TwoTablesOfTwoNumbers) {
    PROG_SET_RESULT result = 9;
    for (std::uint8_t variant : {1, 2}) {
        const T_PROG_REC r = variant_rec(9, variant);
        // Each variant has a table of 8 bytes: the first numbers of entries 0..3, then their
        // second numbers. Entry 3 therefore uses base + 3 and base + 7. Entry 4 has to be refused,
        // as its first number would land on the second number of entry 0.
        const std::size_t base = variant == 1 ? 0 : 8;
        const ImageSnapshot before;
        EXPECT_EQ(line_set(small_set_h009, r, "999=3-12,99"), prog_ok);
        EXPECT_EQ(before.changes(), (Bytes{{"sys_h009", base + 3, 12}, {"sys_h009", base + 7, 99}}));
        EXPECT_EQ(line_get(small_get_h009, r, "999=3-", result), "12,99");
        EXPECT_EQ(line_set(small_set_h009, r, "999=4-12,99"), prog_invalid);
    }
    EXPECT_EQ(line_set(small_set_h009, variant_rec(9, 3), "999=1-12,34"), prog_invalid);
    EXPECT_EQ(line_get(small_get_h009, variant_rec(9, 3), "999=1-", result), "");
    EXPECT_EQ(result, prog_invalid);
}

TEST_F(SmallSettingsTest, Slot46VariantsWithoutAProgramme) {
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(line_set(small_set_h046, variant_rec(46, 3), "999=77"), prog_ok);
    EXPECT_EQ(sys_b0_34[1], 77);
    EXPECT_EQ(line_get(small_get_h046, variant_rec(46, 3), "999=", result), "77");
    // For these variants SET and GET answer differently: SET reports prog_ok and stores nothing,
    // while GET reports prog_invalid and shows nothing.
    for (std::uint8_t variant : {0, 4, 8, 200}) {
        SCOPED_TRACE(int(variant));
        const ImageSnapshot before;
        EXPECT_EQ(line_set(small_set_h046, variant_rec(46, variant), "999=42"), prog_ok);
        EXPECT_EQ(before.changes(), Bytes{});
        EXPECT_EQ(line_get(small_get_h046, variant_rec(46, variant), "999=", result), "");
        EXPECT_EQ(result, prog_invalid);
    }
}

// Here the earlier digit sits in the high nibble, unlike slot 6. 120 becomes 0x12 in byte 38 and
// 0xA in the high nibble of byte 39, because '0' is kept as 10. A two-digit entry leaves that
// third nibble 0, and a single 0 clears the three digits.
TEST_F(SmallSettingsTest, Slot48ThreeDialCharacters) {
    const T_PROG_REC r = variant_rec(48, 0);
    const auto set = no_rec<prog_set_h048>;
    const auto get = no_rec<prog_get_h048>;
    PROG_SET_RESULT result = 9;
    sys_opt_f[39] = 0x05;  // the low nibble belongs to something else
    EXPECT_EQ(line_set(set, r, "999=120"), prog_ok);
    EXPECT_EQ(sys_opt_f[38], 0x12);
    EXPECT_EQ(sys_opt_f[39], 0xA5);
    EXPECT_EQ(line_get(get, r, "999=", result), "120");
    EXPECT_EQ(line_set(set, r, "999=12"), prog_ok);
    EXPECT_EQ(sys_opt_f[39], 0x05);
    EXPECT_EQ(line_get(get, r, "999=", result), "12");
    EXPECT_EQ(line_set(set, r, "999=0"), prog_ok);
    EXPECT_EQ(sys_opt_f[38], 0);
    EXPECT_EQ(sys_opt_f[39], 0x05);
    EXPECT_EQ(line_get(get, r, "999=", result), "");

    const ImageSnapshot before;
    // A lone digit other than 0 is refused.
    EXPECT_EQ(line_set(set, r, "999=5"), prog_invalid);
    EXPECT_EQ(before.changes(), Bytes{});
}

TEST_F(SmallSettingsTest, Slot82AndOtherVariantsWithoutAByte) {
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(line_set(small_set_h082, variant_rec(82, 1), "999=96"), prog_ok);
    EXPECT_EQ(sys_opt_f[6], 96);
    EXPECT_EQ(line_set(small_set_h082, variant_rec(82, 2), "999=05"), prog_ok);
    EXPECT_EQ(sys_opt_f[3], 5);
    EXPECT_EQ(line_get(small_get_h082, variant_rec(82, 2), "999=", result), "05");

    // Taken after the two accepted stores, so it watches just the refused lines that follow.
    const ImageSnapshot before;
    EXPECT_EQ(line_set(small_set_h082, variant_rec(82, 1), "999=97"), prog_invalid);
    EXPECT_EQ(line_set(small_set_h082, variant_rec(82, 3), "999=01"), prog_invalid);
    // 01-54 is a valid line for 9264, so the refusal comes from the variant and not from the
    // fields.
    EXPECT_EQ(line_set(small_set_h040, variant_rec(40, 2), "999=01-54"), prog_invalid);
    EXPECT_EQ(line_set(small_set_h045, variant_rec(45, 1), "999=1"), prog_invalid);
    EXPECT_EQ(before.changes(), Bytes{});
    EXPECT_EQ(line_get(small_get_h040, variant_rec(40, 2), "999=01-", result), "");
    EXPECT_EQ(result, prog_invalid);
    EXPECT_EQ(line_get(small_get_h045, variant_rec(45, 1), "999=", result), "");
    EXPECT_EQ(result, prog_invalid);
}

}  // namespace
