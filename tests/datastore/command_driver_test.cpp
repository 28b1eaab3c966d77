// The command-text driver's keying: key_input, the key requests it carries
// out, the feature-code check, the programme-121 queries and programme 9499.

#include "datastore/command_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/key_assign.h"
#include "engine/keyin.h"
#include "engine/ports.h"
#include "engine/sysquery_screens.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

// Programme lines are keyed as text on terminal 1 and judged by the reply, by the raw bytes of the
// image, or by both. They go in through key_input, whose result key_reply turns into text here, or
// through SetComm, and a later line without a value reads the setting back. The image is global,
// so within a test each line meets what the lines before it left, and the order of the steps
// matters. The feature-code check and the programme-121 functions are called directly.
std::string reply(const char* text) {
    const char* line = key_input(1, text);
    return line == nullptr ? std::string("(null)") : std::string(key_reply(line));
}

// Ports and keys both count from 1, with 848 bytes to a port and 4 to a key: port 1, key 5 is at
// byte 16.
std::uint8_t* key_entry(int port, int key) { return keyset_buttons + 848 * (port - 1) + 4 * (key - 1); }
// Console ports start at 257 with 1172 bytes each. The button number is used as it is, without
// taking off 1, so port 257, button 130 is at byte 520.
std::uint8_t* console_entry(int port, int button) { return keyset_buttons_b + 1172 * (port - 257) + 4 * button; }

class Driver : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // Cleared after the base set-up, so that whatever it leaves in the console buttons is gone
        // before a test reads them.
        std::memset(keyset_buttons_b, 0, image_size::keyset_buttons_b);
    }
};
VQ_ALL_MODEL_SIZES(Driver);

// ---- key_input ----

TEST_P(Driver, KeyInputRestoresBothTerminalWordsWhole) {
    // The four bytes of the two words all differ, so restoring only one byte of a word would show.
    wr16(chan_row() + chan_key_terminal, 0x1234);
    wr16(chan_row() + chan_cur_terminal, 0xABCD);
    EXPECT_EQ(reply("*12105##"), "121=05,-00c");
    EXPECT_EQ(rd16(chan_row() + chan_key_terminal), 0x1234);
    EXPECT_EQ(rd16(chan_row() + chan_cur_terminal), 0xABCD);
}

TEST(KeyInputCodes, DialProgrammesKeyInnerStarAndHashAsLetters) {
    auto codes = [](std::string_view text) {
        std::vector<std::uint16_t> out;
        // Decided once from the whole text. The first '*' and the last '#' keep 0x2A and 0x23
        // either way; only the inner ones depend on it.
        const bool dial = keyin_dial_programme(text);
        for (std::size_t i = 0; i < text.size(); ++i) out.push_back(keyin_code(text, i, dial));
        return out;
    };
    // In 0081 the '#' before the 2 becomes 0x42, 'B'; in 0082 below it stays 0x23. The inner '*'
    // of 0206 becomes 0x41, 'A'.
    EXPECT_EQ(codes("*00811#2#"), (std::vector<std::uint16_t>{0x2A, 0x30, 0x30, 0x38, 0x31, 0x31, 0x42, 0x32, 0x23}));
    EXPECT_EQ(codes("*00821#2#"), (std::vector<std::uint16_t>{0x2A, 0x30, 0x30, 0x38, 0x32, 0x31, 0x23, 0x32, 0x23}));
    EXPECT_EQ(codes("*0206*1#"), (std::vector<std::uint16_t>{0x2A, 0x30, 0x32, 0x30, 0x36, 0x41, 0x31, 0x23}));
}

TEST_P(Driver, KeyInputReadsAnAddressWithAStar) {
    sys_p0080[10] = 3;         // numbers starting with '*' have 4 digits
    // Two bytes a feature, one character in each half byte, with B for the star: B1 23 is "*123".
    ext_h044[2 * 999] = 0xB1;  // "*123" at feature 999
    ext_h044[2 * 999 + 1] = 0x23;
    EXPECT_EQ(reply("*0206*123#"), "0206=*123-0081,999c");
}

TEST_P(Driver, KeyInputRefusals) {
    EXPECT_EQ(reply("*9499101#"), "(null)");  // the line shows "--P"
    EXPECT_EQ(std::string(prog_line_view(term_rec_of(1))).substr(0, 3), "--P");
    // '*' and 30 line characters is the longest text; one more is refused
    // whole and nothing is keyed.
    const std::string longest = "*" + std::string(29, '0') + "#";
    EXPECT_NE(key_input(1, longest.c_str()), nullptr);
    const std::string too_long = "*" + std::string(30, '1') + "#";
    // Taken after the longest text was keyed, so that a change can only come from the refused one.
    const ImageSnapshot snap;
    const std::string before(prog_text_view(term_rec_of(1)));
    EXPECT_EQ(key_input(1, too_long.c_str()), nullptr);
    EXPECT_EQ(std::string(prog_text_view(term_rec_of(1))), before);
    EXPECT_TRUE(snap.changes().empty());
    // A null text and terminal number 649 give the same null result as a refused line.
    EXPECT_EQ(key_input(1, nullptr), nullptr);
    EXPECT_EQ(key_input(649, "*12100##"), nullptr);
}

// ---- key requests ----

// The code shown by the GET of a key line.
std::string shown(const std::string& get) {
    const std::string r = reply(get.c_str());
    // The code is the three characters before the end mark: a reply ending in "-423c" gives "423".
    // A refused line gives "ull" from "(null)", which equals no code, so the comparison fails.
    return r.size() >= 4 ? r.substr(r.size() - 4, 3) : r;
}

TEST_P(Driver, KeyAssignmentsRoundTripThroughKeyInput) {
    EXPECT_EQ(reply("*0030101#05423#"), "0030=101,,05-423P");
    EXPECT_EQ(rd16(chan_row() + chan_key_result), 2);  // the request is consumed
    EXPECT_EQ(shown("*0030101#05#"), "423");
    // A range: every port of it.
    EXPECT_EQ(reply("*0030102104#06501#"), "0030=102,104,06-501P");
    for (const char* p : {"102", "103", "104"}) EXPECT_EQ(shown(std::string("*0030") + p + "#06#"), "501") << p;
    // A console button.
    EXPECT_EQ(reply("*9601501#130423#"), "9601=501,,130-423P");
    EXPECT_EQ(shown("*9601501#130#"), "423");
}

TEST_P(Driver, OneTouchKeysRoundTripAndEmpty) {
    EXPECT_EQ(reply("*728101#05102#"), "728=101,,05-102P");
    EXPECT_EQ(shown("*728101#05#"), "102");
    // The first byte tells what the key holds: 10 for an extension. Extension 101 is port 1 here.
    EXPECT_EQ(key_entry(1, 5)[0], 10);
    EXPECT_EQ(reply("*728101#05000#"), "728=101,,05-000P");
    EXPECT_EQ(shown("*728101#05#"), "000");
    // An emptied key is not all zero: its first byte becomes 12 and only the number at byte 2 is
    // 0.
    EXPECT_EQ(key_entry(1, 5)[0], 12);
    EXPECT_EQ(rd16(key_entry(1, 5) + 2), 0);

    EXPECT_EQ(reply("*9602501#130102#"), "9602=501,,130-102P");
    EXPECT_EQ(shown("*9602501#130#"), "102");
    // Extension 501 is port 257, the first one of the console table, and the first byte has the
    // same meaning there.
    EXPECT_EQ(console_entry(257, 130)[0], 10);
}

TEST_P(Driver, AssignmentKeepsAnExtensionKeyAgainstCodeZero) {
    EXPECT_EQ(reply("*728101#05102#"), "728=101,,05-102P");
    // The reply shows 000 as if it were stored, yet the entry keeps its 10. Emptying such a key
    // takes 728 with 000, as in the test before.
    EXPECT_EQ(reply("*0030101#05000#"), "0030=101,,05-000P");
    EXPECT_EQ(key_entry(1, 5)[0], 10);
}

TEST_P(Driver, SetCommOfAKeyLineWritesWhatTheKeyedLineWrites) {
    const char* line = "*0030101#01423#";
    key_input(1, line);
    std::vector<std::uint8_t> keyed(keyset_buttons, keyset_buttons + image_size::keyset_buttons);
    std::vector<std::uint8_t> keyed_line(term_line, term_line + image_size::term_line);
    // The second run must start from the same image as the first, or it would be compared with its
    // own leftovers.
    reset_image(GetParam());
    char text[64];
    std::strcpy(text, line);
    // The second argument is the size of the whole buffer, 64, not the length of the text.
    SetComm(text, sizeof text);
    EXPECT_EQ(std::vector<std::uint8_t>(keyset_buttons, keyset_buttons + image_size::keyset_buttons), keyed);
    EXPECT_EQ(std::vector<std::uint8_t>(term_line, term_line + image_size::term_line), keyed_line);
    // Without this, two runs that both wrote nothing would compare equal. It comes last because
    // keying the GET works on the terminal's line itself.
    EXPECT_EQ(shown("*0030101#01#"), "423");
}

TEST_P(Driver, KeyNinetyNineIsStoredAsThirtyOneByTheDriverAlone) {
    char text[64] = "*0030101#99423#";
    SetComm(text, sizeof text);
    // The code sent for key 99 is found at key 31, read with an ordinary keyed line.
    EXPECT_EQ(shown("*0030101#31#"), "423");
}

// ---- number_range_check ----

TEST_P(Driver, FeatureCodeRangesByModel) {
    const std::uint8_t size = GetParam();
    struct Edge {
        std::uint16_t code;
        bool s, m, l;
    };
    // The codes stand on both sides of each limit. For example 48 is the last one the middle size
    // takes and 49 the first that only the large one takes, up to 96.
    const Edge edges[] = {
        {0, true, true, true},     {8, true, true, true},     {9, false, true, true},   {48, false, true, true},
        {49, false, false, true},  {96, false, false, true},  {97, false, false, false}, {399, false, false, false},
        {400, true, true, true},   {448, true, true, true},   {449, false, false, false}, {450, false, false, false},
        {451, true, true, true},   {498, true, true, true},   {499, false, false, false}, {501, true, true, true},
        {548, true, true, true},   {549, false, false, false}, {551, true, true, true},   {648, true, true, true},
        {649, false, false, false}, {700, false, false, false}, {701, true, true, true},  {707, true, true, true},
        {708, false, false, false}, {710, true, true, true},   {714, true, true, true},   {715, false, false, false},
        {729, false, false, false}, {730, true, true, true},   {733, true, true, true},   {734, false, true, true},
        {735, false, true, true},   {736, false, false, false}, {740, false, false, false}, {741, true, true, true},
        {744, true, true, true},   {745, false, true, true},   {760, false, true, true},  {761, true, true, true},
        {762, true, true, true},   {763, false, false, false}, {768, false, false, false}, {769, true, true, true},
        {770, false, false, false}, {771, true, true, true},   {774, true, true, true},   {775, false, true, true},
        {790, false, true, true},  {791, false, false, false}, {800, false, false, false}, {801, true, true, true},
        {815, true, true, true},   {816, false, false, false}, {819, false, false, false}, {820, true, true, true},
        {825, true, true, true},   {826, false, false, false}, {830, false, false, false}, {831, true, true, true},
        {846, true, true, true},   {847, false, false, false}, {849, false, false, false}, {850, true, true, true},
        {858, true, true, true},   {859, false, false, false}, {871, false, false, false}, {872, true, true, true},
        {888, true, true, true},   {889, false, false, false}, {900, false, false, false}, {901, true, true, true},
        {916, true, true, true},   {917, false, false, false}, {918, false, false, false}, {919, true, true, true},
        {923, true, true, true},   {924, false, false, false}, {926, false, false, false}, {927, true, true, true},
        {928, false, false, false}, {931, false, false, false}, {932, true, true, true},  {952, true, true, true},
        {953, false, false, false}, {959, false, false, false}, {960, true, true, true},  {969, true, true, true},
        {970, false, false, false}, {971, false, false, false}, {972, true, true, true},  {975, true, true, true},
        {976, false, false, false}, {980, false, false, false}, {981, true, true, true},  {985, true, true, true},
        {986, false, false, false}, {989, false, false, false}, {990, true, true, true},  {999, true, true, true},
        {1000, false, false, false},
    };
    for (const Edge& e : edges) {
        // Size 0 reads column s, size 1 column m, and the remaining size column l.
        const bool accepted = size == 0 ? e.s : size == 1 ? e.m : e.l;
        EXPECT_EQ(number_range_check(e.code), accepted ? 0 : -1) << e.code;
    }
}

TEST_F(ImageTest, TheSmallModelKeysCodesThatItsOwnCheckRefuses) {
    // 734 passes the handler's check on every model, so the keyed line
    // stores it even where the driver's direct store would not.
    EXPECT_EQ(number_range_check(734), -1);
    EXPECT_EQ(reply("*0030101#05734#"), "0030=101,,05-734P");
    EXPECT_EQ(shown("*0030101#05#"), "734");
}

// ---- programme 121 ----

TEST_P(Driver, GroupUseRoundTrips) {
    EXPECT_EQ(SetUse(5, 7), 7);
    EXPECT_EQ(Get121Setting(5), 7);
    // GetUse takes an entry number, a hundred to a group, so 512 falls in group 5 and 499 in group
    // 4. Get121Setting takes the group itself.
    EXPECT_EQ(GetUse(512), 7);
    EXPECT_EQ(GetUse(499), 0);
    // Groups and uses both end at 99. The setter answers -1 beyond that, but the getters answer 0,
    // which looks the same as a stored use of 0.
    EXPECT_EQ(SetUse(100, 1), -1);
    EXPECT_EQ(SetUse(5, 100), -1);
    EXPECT_EQ(GetUse(10000), 0);  // group 100: refused
    EXPECT_EQ(Get121Setting(-1), 0);
    EXPECT_EQ(find_use_group(7), 5);
    EXPECT_EQ(find_use_group(8), -1);
}

TEST_P(Driver, GetTelNoTakesTheFirstFreeEntryOfAMatchingGroup) {
    // Every group starts with use 0; give them all use 1 first.
    for (int g = 0; g < 100; ++g) ASSERT_EQ(SetUse(g, 1), 1);
    EXPECT_EQ(GetTelNo(105), -1);
    EXPECT_EQ(SetUse(3, 99), 99);
    EXPECT_EQ(SetUse(7, 99), 99);
    EXPECT_EQ(GetTelNo(105), 300);  // a My-phone-book group takes any use above 100
    EXPECT_EQ(find_use_group(105), 3);
    // An entry counts as taken when either its byte 96 or its byte 75 is filled; the loop below
    // uses the other one.
    tel_row(300)[96] = 'A';
    EXPECT_EQ(GetTelNo(105), 301);
    for (int e = 300; e < 400; ++e) tel_row(static_cast<std::uint16_t>(e))[75] = 'a';
    EXPECT_EQ(GetTelNo(105), 700);  // group 3 is full
    EXPECT_EQ(GetTelNo(99), 700);
    // Group 0 still has use 1, so its first entry, 0, is a real result; only -1 means that none
    // was found.
    EXPECT_EQ(GetTelNo(1), 0);
}

// ---- programme 9499 ----

TEST_P(Driver, ProgrammeNineFourNineNineShowsTheStoredDigit) {
    char text[64] = "*94998013#";
    SetComm(text, sizeof text);
    EXPECT_EQ(reply("*9499801#"), "9499=801-3c");
    std::strcpy(text, "*94998507#");  // 7 is no kind: shown as 0
    SetComm(text, sizeof text);
    EXPECT_EQ(reply("*9499850#"), "9499=850-0c");
    // Without a digit SetComm empties the setting: the 3 stored above is gone and the reply has
    // nothing before its end mark, not a 0.
    std::strcpy(text, "*9499801#");
    SetComm(text, sizeof text);
    EXPECT_EQ(reply("*9499801#"), "9499=801-c");
}

}  // namespace
