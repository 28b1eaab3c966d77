// Feature numbers (programme 0081): length rules, '*' and '#', the release
// with 999 and the purge of the other number holders.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/handlers/feature_numbers.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& text) { return term_key_line(text); }

std::uint16_t feature(int f) { return static_cast<std::uint16_t>(ext_h044[2 * f] << 8 | ext_h044[2 * f + 1]); }
// The index counts from 0 here, and each entry has four bytes, of which the first two hold the
// number.
std::uint16_t port_no(int p) { return static_cast<std::uint16_t>(port_ext_no[4 * p] << 8 | port_ext_no[4 * p + 1]); }
std::uint16_t virtual_no(int i) { return static_cast<std::uint16_t>(sys_h044[2 * i] << 8 | sys_h044[2 * i + 1]); }

void put_feature(int f, std::uint16_t v) {
    ext_h044[2 * f] = static_cast<std::uint8_t>(v >> 8);
    ext_h044[2 * f + 1] = static_cast<std::uint8_t>(v);
}

// sys_p0080 byte of the first digit: key code 1..9, 10 for '0', 11 '*', 12 '#'.
void length_of(int code, std::uint8_t length) { sys_p0080[code - 1] = static_cast<std::uint8_t>(length - 1); }
// When on, a number may have fewer digits than the length set for its first character; features 0
// to 99 still need the full length.
void variable_length(bool on) { sys_opt_g[1] = on ? 1 : 0; }

class FeatureNumbers : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // Ports start without numbers, so a port holding one in these tests got it from the test
        // itself.
        std::memset(port_ext_no_b, 0, image_size::port_ext_no_b);
        length_of(1, 2);   // '1x'
        length_of(2, 3);   // '2xx'
        length_of(10, 1);  // '0'
        length_of(11, 2);  // '*x'
        length_of(12, 2);  // '#x'
    }
};

TEST_F(FeatureNumbers, LengthRules) {
    const struct {
        bool variable;
        const char* keys;
        const char* line;  // "--P" when refused
    } cases[] = {
        {false, "*008150012#", "0081=500-12P"},
        {false, "*00815001#", "--P"},    // fixed length: 1 is short of 2
        {false, "*0081500123#", "--P"},  // too long
        {true, "*00815001#", "0081=500-1P"},
        {true, "*0081500123#", "--P"},
        {true, "*00810051#", "--P"},  // features 0..99 need the full length
        {true, "*008100512#", "0081=005-12P"},
        {false, "*00815000#", "0081=500-0P"},
        {false, "*008150001#", "--P"},
        {false, "*0081500*1#", "0081=500-*1P"},
        {false, "*0081500#1#", "0081=500-#1P"},
        {true, "*00815001#" "#", "--P"},  // '#' behind the first character in variable length
        {false, "*00815001#" "#", "0081=500-1#P"},
        {false, "*0081805#1#", "--P"},  // 800..998 take no '*' or '#'
        {false, "*0081905*1#", "--P"},
        {false, "*008180512#", "0081=805-12P"},
        {false, "*008199512#", "--P"},  // 991..998
        {false, "*008101612#", "--P"},  // not in the list
    };
    // The cases share one image and run in order, so a number stored by one is still there for the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        variable_length(c.variable);
        // Taken after the option is written, so that this write does not count as a change made by
        // a refused line.
        const ImageSnapshot before;
        EXPECT_EQ(key(c.keys), c.line);
        if (std::string(c.line) == "--P") {
            EXPECT_TRUE(before.changes().empty());
        }
    }
    // '#' is packed as C, so "1#" gives 0x1C00. The refused lines for 500 left earlier stores
    // alone.
    EXPECT_EQ(feature(500), 0x1C00);  // the last store: '1', '#'
    EXPECT_EQ(feature(805), 0x1200);
}

TEST_F(FeatureNumbers, ValidFeatureList) {
    const std::uint16_t valid[] = {0, 15, 100, 115, 205, 237, 245, 281, 302, 349, 379, 383, 390, 395,
                                   409, 437, 446, 596, 648, 684, 689, 748, 784, 812, 947, 990, 999};
    // Many of these are direct neighbours of valid numbers, such as 16 after 15, 99 before 100,
    // 116 after 115 and 991 after 990, so a range limit off by one shows up.
    const std::uint16_t invalid[] = {16, 99, 116, 199, 202, 204, 238, 246, 303, 350, 378, 384, 410, 438,
                                     440, 447, 502, 649, 685, 749, 813, 948, 989, 991, 998};
    for (std::uint16_t f : valid) EXPECT_TRUE(feature_no_valid(f)) << f;
    for (std::uint16_t f : invalid) EXPECT_FALSE(feature_no_valid(f)) << f;
}

TEST_F(FeatureNumbers, AssignedNumberLeavesEveryOtherHolder) {
    put_feature(12, 0x2A10);  // "201" elsewhere: a feature, a port, a virtual extension
    port_ext_no[4 * 40] = 0x2A;
    port_ext_no[4 * 40 + 1] = 0x10;
    // The third byte of the port entry is not part of the number and must survive when the number
    // is cleared.
    port_ext_no[4 * 40 + 2] = 0x77;
    sys_h044[2 * 150] = 0x2A;
    sys_h044[2 * 150 + 1] = 0x10;
    put_feature(13, 0x2A20);  // "202" stays
    // The digit 0 is packed as A, so 201 matches the planted 0x2A10 and must be removed from all
    // three holders, while 202 remains.
    EXPECT_EQ(key("*0081600201#"), "0081=600-201P");
    EXPECT_EQ(feature(600), 0x2A10);
    EXPECT_EQ(feature(12), 0);
    EXPECT_EQ(port_no(40), 0);
    EXPECT_EQ(port_ext_no[4 * 40 + 2], 0x77);
    EXPECT_EQ(virtual_no(150), 0);
    EXPECT_EQ(feature(13), 0x2A20);
    EXPECT_EQ(key("*0081600#"), "0081=600-201c");
}

TEST_F(FeatureNumbers, ReleaseWith999TouchesOnlyTheFeatures) {
    put_feature(500, 0x1200);
    put_feature(700, 0x1200);
    // The port holds the same number 12, packed as 0x1200, to show that this release leaves ports
    // alone.
    port_ext_no[4 * 3] = 0x12;
    EXPECT_EQ(key("*008199912#"), "0081=999-12P");
    EXPECT_EQ(feature(500), 0);
    EXPECT_EQ(feature(700), 0);
    EXPECT_EQ(feature(999), 0);  // nothing is stored for 999
    EXPECT_EQ(port_no(3), 0x1200);

    // The release takes the length from the two low bits only.
    variable_length(true);
    sys_p0080[0] = 0x05;  // bits 1..0: length 2, the whole byte: 6
    put_feature(500, 0x1230);
    // Three digits do not match the release length of 2, so feature 500 keeps its number. The
    // ordinary store below accepts them, since 3 is within 6 and shorter numbers are allowed.
    EXPECT_EQ(key("*0081999123#"), "--P");
    EXPECT_EQ(feature(500), 0x1230);
    EXPECT_EQ(key("*0081500123#"), "0081=500-123P");
}

TEST_F(FeatureNumbers, ReadsOnlyListedFeaturesUpTo990) {
    put_feature(990, 0xB1C0);
    // B, 1 and C are shown as '*', '1' and '#', and the zero nibble ends the number. A listed
    // feature without a number shows an empty value instead of a refusal.
    EXPECT_EQ(key("*0081990#"), "0081=990-*1#c");
    EXPECT_EQ(key("*0081001#"), "0081=001-c");
    // 999 passes feature_no_valid but cannot be read, 16 is not in the list, and 995 lies above
    // 990.
    for (const char* line : {"*0081999#", "*0081016#", "*0081995#"}) EXPECT_EQ(key(line), "--P") << line;
}

TEST_F(FeatureNumbers, LineWithoutANumberIsRefused) {
    T_TERM_REC* rec = term_rec_of(1);
    // The first line ends right after '-', with no character from which a length could be chosen;
    // the second begins with a character that has no key code.
    prog_line_set_text(rec, "0081=500-");
    EXPECT_EQ(prog_set(rec), prog_invalid);
    prog_line_set_text(rec, "0081=500-x1");
    EXPECT_EQ(prog_set(rec), prog_invalid);
    EXPECT_EQ(feature(500), 0);
}

}  // namespace
