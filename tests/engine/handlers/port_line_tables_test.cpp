// The line numbers of the groups (programme 104), the per-port bytes of slot
// 167 and the line bitmap of slot 168, keyed through the emulated terminal on
// every model size.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/handlers/port_line_tables.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// The parameter is the model size: 0 is small, 2 is large, and 1 answers false to both helpers,
// which is the size the tables below call ordinary. Expectations that differ by model are chosen
// through these helpers.
class PortLineTables : public ImageSizeTest {
protected:
    bool small() const { return GetParam() == 0; }
    bool large() const { return GetParam() == 2; }
};
VQ_ALL_MODEL_SIZES(PortLineTables);

// Adds the opening * and the closing # and returns the display line, which ends in P after a
// store, in c after a read, and is "--P" when refused. A # inside the keys closes a field left
// empty, so "101" "#" "2" shows as 101,,2.
std::string key(const std::string& keys) { return term_key_line("*" + keys + "#"); }

// ---- programme 104 ----

// The byte of group g, sub-field s in the table of line numbers.
std::uint8_t& line_byte(int g, int s) { return sys_h083_words[2520 + 2 * (8 * (g / 10 - 1) + g % 10 - 1) + s - 1]; }

// Groups run in tens of eight, two bytes to a group: group 13, sub-field 1 is byte 2520 + 2 * 2 =
// 2524. Group 19 would compute to the bytes of group 21, which is why a units digit of 9 has to be
// refused.
TEST_P(PortLineTables, LineNumbersOfTheGroups) {
    const struct {
        const char* fields;  // group, sub-field, line
        bool small, ordinary, large;
    } cases[] = {
        {"13" "1" "05", true, true, true},    {"12" "1" "01", true, true, true},
        {"14" "1" "99", true, true, true},    {"13" "1" "00", true, true, true},
        {"11" "1" "01", false, true, true},   {"15" "1" "01", false, true, true},
        {"13" "2" "01", false, true, true},   {"13" "1" "09", false, true, true},
        {"37" "2" "45", false, true, true},   {"17" "1" "01", false, true, true},
        {"18" "1" "01", false, false, true},  {"38" "1" "01", false, false, true},
        {"41" "2" "01", false, false, true},  {"48" "2" "93", false, false, true},
        {"13" "1" "49", false, false, true},  {"13" "1" "04", false, false, false},
        {"13" "1" "06", false, false, false}, {"13" "1" "97", false, false, false},
        {"13" "1" "98", false, false, false}, {"13" "3" "01", false, false, false},
        {"13" "0" "01", false, false, false}, {"10" "1" "01", false, false, false},
        {"19" "1" "01", false, false, false}, {"49" "1" "01", false, false, false},
        {"00" "1" "01", false, false, false},
    };
    for (const auto& c : cases) {
        reset_image(GetParam());
        const std::string f = c.fields;
        const bool accepted = small() ? c.small : large() ? c.large : c.ordinary;
        const OptSnapshot before;
        const std::string line = "104=" + f.substr(0, 2) + "," + f.substr(2, 1) + "-" + f.substr(3);
        EXPECT_EQ(key("104" + f), accepted ? line + "P" : "--P") << f;
        if (!accepted) {
            // A refused case ends here, before line_byte is used: group 00 would give an index in
            // front of the table, 2520 - 18.
            EXPECT_EQ(before.changes(), std::vector<OptDiff>{}) << f;
            continue;
        }
        const int g = std::stoi(f.substr(0, 2));
        const int s = f[2] - '0';
        const int v = std::stoi(f.substr(3));
        EXPECT_EQ(line_byte(g, s), v) << f;
        // The byte is 0 after the reset, so storing 00 makes no difference; any other line changes
        // its own byte and no other.
        EXPECT_EQ(before.changes().size(), v == 0 ? 0u : 1u) << f;
        // The same keys without the two line digits are a read.
        EXPECT_EQ(key("104" + f.substr(0, 3)), line + "c") << f;
    }
    EXPECT_EQ(key("104" "19" "1"), "--P");
}

TEST_P(PortLineTables, ALineMovesToItsNewGroup) {
    line_byte(13, 1) = 5;
    // Sub-field 2 is not part of the small model, which would leave a line there alone. The byte
    // stays 0 on that size, so the check after the move holds for every size.
    if (!small()) line_byte(27, 2) = 5;
    EXPECT_EQ(key("104" "14" "1" "05"), "104=14,1-05P");
    EXPECT_EQ(line_byte(13, 1), 0);
    EXPECT_EQ(line_byte(27, 2), 0);
    EXPECT_EQ(line_byte(14, 1), 5);

    // Storing the line again where it is leaves it there.
    EXPECT_EQ(key("104" "14" "1" "05"), "104=14,1-05P");
    EXPECT_EQ(line_byte(14, 1), 5);
}

TEST_P(PortLineTables, OnlyTheModelsGroupsAreCleared) {
    // Bytes outside the groups of the model keep a line that moves.
    const std::uint8_t line = small() ? 1 : 9;
    // The copies are written straight into the table because key entry refuses some of these
    // groups on the smaller models and would move the line instead of duplicating it.
    for (const auto& [g, s] : {std::pair{12, 1}, {13, 2}, {15, 1}, {18, 1}, {28, 2}, {48, 2}}) line_byte(g, s) = line;
    EXPECT_EQ(key(std::string("104" "14" "1" "0") + char('0' + line)).back(), 'P');
    EXPECT_EQ(line_byte(14, 1), line);
    EXPECT_EQ(line_byte(12, 1), 0);
    const std::uint8_t kept_ordinary = small() ? line : 0;  // sub-field 2, groups 15 and up
    // Group 18 is record 7, group 28 is record 8 + 7 = 15 and group 48 is record 24 + 7 = 31, so
    // each of the three checks below falls in the part that only the large model clears.
    const std::uint8_t kept_large = large() ? 0 : line;     // records 7, 15 and 23..31
    EXPECT_EQ(line_byte(13, 2), kept_ordinary);
    EXPECT_EQ(line_byte(15, 1), kept_ordinary);
    EXPECT_EQ(line_byte(18, 1), kept_large);
    EXPECT_EQ(line_byte(28, 2), kept_large);
    EXPECT_EQ(line_byte(48, 2), kept_large);
}

// Value 99 is exempt from the rule that a line belongs to one group, so two groups may hold it at
// once.
TEST_P(PortLineTables, NinetyNineClearsNothing) {
    line_byte(13, 1) = 99;
    EXPECT_EQ(key("104" "14" "1" "99"), "104=14,1-99P");
    EXPECT_EQ(line_byte(13, 1), 99);
    EXPECT_EQ(line_byte(14, 1), 99);
}

// ---- slot 167: programme 364 ----

std::uint8_t h068_d(int storage, int sub) { return port_h068_d[5 * (storage - 1) + sub - 1]; }

// Each storage index has five bytes. Sub-field 2 of port 101 is byte 1 and sub-field 3 of index
// 449 is byte 5 * 448 + 2 = 2242; the read of sub-field 1 shows that its neighbour was not
// touched.
TEST_P(PortLineTables, PortByteRoundTrips) {
    EXPECT_EQ(key("364" "101" "#" "2" "96"), "364=101,,2-96P");
    EXPECT_EQ(h068_d(1, 2), 96);
    EXPECT_EQ(key("364" "101" "#" "2"), "364=101,,2-96c");
    EXPECT_EQ(key("364" "101" "#" "1"), "364=101,,1-00c");

    // Group 8 lies at storage index 449 and up.
    EXPECT_EQ(key("364" "801" "#" "3" "07"), "364=801,,3-07P");
    EXPECT_EQ(h068_d(449, 3), 7);
    EXPECT_EQ(key("364" "801" "#" "3"), "364=801,,3-07c");
}

TEST_P(PortLineTables, PortRangeSkipsIndexesWithoutAPort) {
    // 156..202: linear 56..66; 157..164 exist only on the large configuration.
    const OptSnapshot before;
    // The range runs over storage indexes, not over the keyed numbers: 156 is 56 and 202 is 64 + 2
    // = 66, which makes eleven indexes. Absent ports inside it are passed over without refusing
    // the line.
    EXPECT_EQ(key("364" "156" "202" "1" "33"), "364=156,202,1-33P");
    std::vector<OptDiff> expected;
    for (int s = 56; s <= 66; ++s)
        if (large() || s == 56 || s >= 65) expected.push_back({"port_h068_d", std::size_t(5 * (s - 1)), 0, 33});
    EXPECT_EQ(before.changes(), expected);
}

TEST_P(PortLineTables, RefusedPortLinesLeaveTheImageUnchanged) {
    // These fail on every size: no first port, a range that runs backwards, sub-field 0 or 4, a
    // value above 96, 000 as range end, and a port number ending in 00.
    std::vector<std::string> refused = {
        "364" "000" "#" "1" "01", "364" "103" "101" "1" "01", "364" "101" "103" "0" "01",
        "364" "101" "#" "4" "01", "364" "101" "#" "1" "97", "364" "101" "000" "1" "01",
        "364" "100" "#" "1" "01",
    };
    // Unlike ports inside a range, both ends must exist: 101 to 157 is refused here although 156
    // to 202 is accepted above.
    if (!large()) {
        refused.push_back("364" "157" "#" "1" "01");         // no port on this model
        refused.push_back("364" "101" "157" "1" "01");       // the range ends on no port
        refused.push_back("364" "401" "#" "1" "01");
    }
    for (const std::string& keys : refused) {
        const OptSnapshot before;
        EXPECT_EQ(key(keys), "--P") << keys;
        EXPECT_EQ(before.changes(), std::vector<OptDiff>{}) << keys;
    }
    EXPECT_EQ(key("364" "101" "103" "1"), "--P");  // a read takes one port
    EXPECT_EQ(key("364" "000" "#" "1"), "--P");
}

// Calls the handlers directly with a record whose value after 167 is 3. That variant keeps its
// value in the high nibble of byte 30 of the port's 32-byte row in port_h049.
TEST_F(ImageTest, PortNibbleVariantOfSlot167) {
    const T_PROG_REC r{0, 0x31, {0x33, 0x03, 0x11, 0x22, 0, 0}, 3, 167, 3, 0, 0};
    port_h049[32 * 1 + 30] = 0x07;
    EXPECT_EQ(call_set_line(port_byte_set, r, "999=102,,1-05"), prog_ok);
    // The low nibble 7 was there before and must survive the store.
    EXPECT_EQ(port_h049[32 * 1 + 30], 0x57);
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(call_get_line(port_byte_get, r, "999=102,,1-", result), "05");
    EXPECT_EQ(result, prog_ok);
    EXPECT_EQ(call_set_line(port_byte_set, r, "999=101,103,1-15"), prog_ok);
    EXPECT_EQ(port_h049[30] >> 4, 15);
    EXPECT_EQ(port_h049[32 * 2 + 30] >> 4, 15);
    // Values above 15 do not fit the nibble: stored cut, reported as a difference.
    EXPECT_EQ(call_set_line(port_byte_set, r, "999=101,,1-16"), prog_differs);
    EXPECT_EQ(call_set_line(port_byte_set, r, "999=101,,1-33"), prog_invalid);

    // Differs from r only in the value after 167, 2 instead of 3, which both handlers refuse.
    const T_PROG_REC other{0, 0x31, {0x33, 0x03, 0x11, 0x22, 0, 0}, 3, 167, 2, 0, 0};
    EXPECT_EQ(call_set_line(port_byte_set, other, "999=101,,1-05"), prog_invalid);
    EXPECT_EQ(call_get_line(port_byte_get, other, "999=101,,1-", result), "");
    EXPECT_EQ(result, prog_invalid);
}

// ---- slot 168: programme 260 ----

bool line_bit(int n) { return (sys_p260[(n - 1) / 8] >> ((n - 1) % 8) & 1) != 0; }

TEST_P(PortLineTables, LineBitsOneAndRange) {
    EXPECT_EQ(key("260" "05" "#" "1"), "260=05,-1P");
    EXPECT_EQ(sys_p260[0], 0x10);
    EXPECT_EQ(key("260" "05" "#"), "260=05,-1c");

    const int last = large() ? 96 : 48;
    const std::string last_text = std::to_string(last);
    EXPECT_EQ(key("260" "03" + last_text + "1"), "260=03," + last_text + "-1P");
    // Counting to 112 goes past the last line of the large model, so a range that writes too far
    // is noticed.
    for (int n = 1; n <= 112; ++n) EXPECT_EQ(line_bit(n), n >= 3 && n <= last) << n;
    EXPECT_EQ(key("260" + last_text + "#"), "260=" + last_text + ",-1c");

    EXPECT_EQ(key("260" "04" "40" "0"), "260=04,40-0P");
    for (int n = 1; n <= 112; ++n) EXPECT_EQ(line_bit(n), n == 3 || (n > 40 && n <= last)) << n;
    EXPECT_EQ(key("260" "04" "#"), "260=04,-0c");
}

TEST_P(PortLineTables, RefusedLineBitLines) {
    std::vector<std::string> refused = {
        "260" "00" "#" "1", "260" "05" "#" "2", "260" "10" "05" "1", "260" "00" "05" "1",
        "260" "97" "#" "1", "260" "01" "97" "1",
    };
    if (!large()) {
        refused.push_back("260" "49" "#" "1");
        refused.push_back("260" "01" "49" "1");
    }
    for (const std::string& keys : refused) {
        const OptSnapshot before;
        EXPECT_EQ(key(keys), "--P") << keys;
        EXPECT_EQ(before.changes(), std::vector<OptDiff>{}) << keys;
    }
    EXPECT_EQ(key("260" "01" "05"), "--P");  // a read takes one line
    EXPECT_EQ(key("260" "97" "#"), "--P");
}

}  // namespace
