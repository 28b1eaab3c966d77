// The feature-code interpreter: key assignments over port ranges, the text
// adjustments, the keying of 9500 and the flags of 619.

#include "datastore/feature_cmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/codes_ports.h"
#include "engine/keyin.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Port and key both count from 1. A port takes 848 bytes and a key 4, so key 5 of port 2 starts at
// 848 + 16 = 864.
std::uint8_t* key_entry(int port, int key) { return keyset_buttons + 848 * (port - 1) + 4 * (key - 1); }
// Byte 0 of an entry is the kind and bytes 2 and 3 the code; byte 1 is not compared.
bool holds(int port, int key, std::uint8_t kind, std::uint16_t code) {
    return key_entry(port, key)[0] == kind && rd16(key_entry(port, key) + 2) == code;
}

// The interpreter edits the text in place, so the local copy is what comes back. The size argument
// is only what the interpreter is told, which lets a test claim a smaller buffer than the 64 bytes
// really there. The input must be shorter than 64 characters, since strcpy does not check.
std::string run(const char* in, std::size_t size = 64) {
    char text[64] = {};
    std::strcpy(text, in);
    EXPECT_EQ(exec_feature_cmd(text, size), 0);
    return text;
}

class FeatureCmd : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(keyset_buttons_b, 0, image_size::keyset_buttons_b);
        std::memset(sys_p0619_flags, 0, sizeof sys_p0619_flags);
    }
};
VQ_ALL_MODEL_SIZES(FeatureCmd);

TEST_P(FeatureCmd, ARangeAssignsEveryPortAndSkipsNumbersThatAreNoPort) {
    // The text splits into *0030, ports 101 to 105, key 05 and code 423. The code's first digit
    // chooses the kind (4 gives 76) and the other two are stored as hex digits, 0x23.
    EXPECT_EQ(run("*003010110505423#"), "*003010110505423#");
    for (int p = 1; p <= 5; ++p) EXPECT_TRUE(holds(p, 5, 76, 0x23)) << p;
    // Across the gap between two groups: only numbers that are ports.
    EXPECT_EQ(run("*003015020506501#"), "*003015020506501#");
    // The range 150 to 205 holds 56 numbers. The two checks on the count prove that some of them
    // are ports and some are not, so the gap really lies inside the range.
    int assigned = 0;
    for (int n = 150; n <= 205; ++n) {
        const std::uint16_t i = port_no_to_index(static_cast<std::uint16_t>(n));
        if (i >= 1 && i <= 448) {
            EXPECT_TRUE(holds(i, 6, 92, 0x01)) << n;
            ++assigned;
        }
    }
    EXPECT_GT(assigned, 0);
    EXPECT_LT(assigned, 56);
}

TEST_P(FeatureCmd, Code932StopsTheRange) {
    port_cfg[44 * 2 + 32] = 0x04;  // port 103 is of kind 1
    run("*003010110505932#");
    // The range runs upwards and stops at index 3, the port changed above; the two ports before it
    // keep what they were given.
    EXPECT_TRUE(holds(1, 5, 0x9C, 0x32));
    EXPECT_TRUE(holds(2, 5, 0x9C, 0x32));
    for (int p = 3; p <= 5; ++p) EXPECT_FALSE(holds(p, 5, 0x9C, 0x32)) << p;
    // Keys 31..36 stop at the first port.
    run("*003010110531932#");
    for (int p = 1; p <= 5; ++p) EXPECT_FALSE(holds(p, 31, 0x9C, 0x32)) << p;
}

TEST_P(FeatureCmd, KeysOutsideTheTableAssignNothing) {
    // Keys run from 01 to 36, so 00 and 37 lie just outside. The whole table is compared, because
    // a wrong offset would land in a neighbouring entry.
    const std::vector<std::uint8_t> before(keyset_buttons, keyset_buttons + image_size::keyset_buttons);
    run("*0030101#00423#");
    run("*0030101#37423#");
    run("*003010110505449#");  // a code the model refuses
    EXPECT_EQ(std::vector<std::uint8_t>(keyset_buttons, keyset_buttons + image_size::keyset_buttons), before);
}

TEST_P(FeatureCmd, ConsoleButtonsOverARange) {
    key_entry(257, 3)[0] = 76;  // the same code on a key of the first console
    wr16(key_entry(257, 3) + 2, 0x23);
    // This reads as *9601, ports 501 to 504, button 130 and code 423. Ports 501 to 504 are indexes
    // 257 to 260.
    run("*9601501504130423#");
    for (int p = 257; p <= 260; ++p) {
        // A console takes 1172 bytes and its table starts with index 257. Button 130 is at offset
        // 4 * 130, without the minus one that key_entry needs.
        const std::uint8_t* e = keyset_buttons_b + 1172 * (p - 257) + 4 * 130;
        EXPECT_EQ(e[0], 76) << p;
        EXPECT_EQ(rd16(e + 2), 0x23) << p;
    }
    // The ordinary key that held the same code has been emptied to kind 12, code 0.
    EXPECT_TRUE(holds(257, 3, 12, 0));
    // Ports that are no consoles, and buttons past 130, are left alone.
    const std::vector<std::uint8_t> before(keyset_buttons_b, keyset_buttons_b + image_size::keyset_buttons_b);
    run("*9601101#130501#");
    run("*9601501#131501#");
    EXPECT_EQ(std::vector<std::uint8_t>(keyset_buttons_b, keyset_buttons_b + image_size::keyset_buttons_b), before);
}

TEST_P(FeatureCmd, BlankValuesAreAdjusted) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Several inputs come in near pairs, one changed and one left as it was: *9316123 45# has a
    // blank in its value and is cut to *9316123#, while *9316123456# stays whole.
    const Case cases[] = {
        {"*0085100 5#", "*0085100#"},   {"*0085110 5#", "*0085110 5#"}, {"*161110123#", "*161110#"},
        {"*16111512345 #", "*161110#"}, {"*1651203#", "*1651210#"},     {"*1661203#", "*1661210#"},
        {"*1651213#", "*1651213#"},      {"*18512005#", "*1851200#"},    {"*3511230001#", "*351123000#"},
        {"*9310120045#", "*93101200#"},  {"*9316123 45#", "*9316123#"},  {"*9316123456#", "*9316123456#"},
        {"*933700012#", "*9337000#"},    {"*93110012#", "*931100#"},     {"*7401000001#", "*74010#"},
        {"*7401000011#", "*7401000011#"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.in), c.out) << c.in;
    // An adjustment that does not fit the caller's buffer leaves it as it was.
    EXPECT_EQ(run("*165120#", 9), "*165120#");
    // The adjusted text has nine characters and needs ten bytes with its NUL. Size 9 holds just
    // the original eight and their NUL, so ten is the smallest size that lets the change through.
    EXPECT_EQ(run("*165120#", 10), "*1651210#");
}

TEST_P(FeatureCmd, FlagsOf619CarryFromOneTextToTheNext) {
    EXPECT_EQ(run("*61901310 #"), "*61901310 #");  // value 0 and a blank: the flag is set
    // The flag set by the text before makes this one lose its 555. The same text passes whole once
    // the flag is cleared, so the order of these calls matters.
    EXPECT_EQ(run("*6190132555#"), "*6190132#");
    EXPECT_EQ(sys_p0619_flags[0][3], 1);
    EXPECT_EQ(run("*61901315 #"), "*61901315 #");  // the flag is cleared
    EXPECT_EQ(run("*6190132555#"), "*6190132555#");
    // Row 00 has no flag.
    EXPECT_EQ(run("*61900310 #"), "*61900310 #");
    EXPECT_EQ(run("*6190032555#"), "*6190032555#");
}

TEST_P(FeatureCmd, ProgrammeNineFiveHundredIsKeyedHere) {
    // Both channel fields get values other than 1, the terminal whose record receives the keyed
    // line. The last two checks can then tell that the fields hold their old values after the
    // call.
    wr16(chan_row() + chan_key_terminal, 7);
    wr16(chan_row() + chan_cur_terminal, 9);
    T_TERM_REC* rec = term_rec_of(1);
    std::memset(rec->prog_line, ' ', prog_line_len);
    EXPECT_EQ(run("*9500101#1#"), "*9500101#1#");
    EXPECT_EQ(std::string(prog_line_view(rec)).substr(0, 9), term_key_line("*9500101#1#").substr(0, 9));
    EXPECT_EQ(rd16(chan_row() + chan_key_terminal), 7);
    EXPECT_EQ(rd16(chan_row() + chan_cur_terminal), 9);
}

TEST(FeatureCmdBuffers, ABufferWithoutNulIsLeftAlone) {
    char text[6];
    // The six characters fill the array and leave no room for a NUL, so the result must be read
    // back with an explicit length.
    std::memcpy(text, "*7401#", 6);
    EXPECT_EQ(exec_feature_cmd(text, sizeof text), 0);
    EXPECT_EQ(std::string(text, 6), "*7401#");
    EXPECT_EQ(exec_feature_cmd(nullptr, 64), 0);
}

}  // namespace
