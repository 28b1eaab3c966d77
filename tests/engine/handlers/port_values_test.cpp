// Handler slot 138: the dispatch on the variant and the per-port variants,
// keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/port_values.h"
#include "engine/handlers/slot138.h"
#include "engine/keyin.h"
#include "engine/sysquery.h"
#include "image/image.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

// The text goes in as it stands, so each string below carries its own star and closing hash.
std::string key(const std::string& text) { return term_key_line(text); }

// A line set straight into terminal 1 and dispatched, for forms the keys
// cannot produce.
PROG_SET_RESULT dispatch_set(const std::string& text) {
    // The text must already have its equals sign, commas and dash, since no key-in step adds them
    // here.
    prog_line_set_text(term_rec_of(1), text);
    return prog_set(term_rec_of(1));
}
PROG_SET_RESULT dispatch_get(const std::string& text, std::string& shown) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, text);
    // The write position marks the end of the request, and the handler appends its answer from
    // there.
    rec->write_pos = static_cast<std::uint8_t>(text.size());
    const PROG_SET_RESULT r = prog_get(rec);
    // Takes only what was appended: with "9524=801,-" the ten characters of the request are left
    // out. This needs a write position that has not moved back.
    shown.assign(rec->prog_line + text.size(), rec->write_pos - text.size());
    return r;
}

class PortValues : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // Every port has key pattern 1, as after the factory defaults.
        for (std::size_t p = 0; p < image_count::port_cfg; ++p) port_cfg[p * image_rec::port_cfg + 2] = 1;
        // These flags are not covered by ImageSnapshot, so they are zeroed here and tests look at
        // them directly.
        std::memset(member_flags, 0, sizeof member_flags);
        std::memset(ext_flag_801, 0, image_size::ext_flag_801);
    }
    bool large() const { return GetParam() == 2; }
};
VQ_ALL_MODEL_SIZES(PortValues);

// One port of each programme: the line answered, the bytes written, the value
// read back. Port 105 has storage index 5 (record 4), 501 index 257, 801
// index 449. 9529 and 9442, 881 and 882 share a byte: the second keeps the
// first one's bits.
const std::vector<RoundTrip>& round_trips() {
    // The rows must keep their order and run on one image. 9529 sets bit 0 of its byte, and 9442
    // then expects 0x05, its own 0x04 together with that bit; 882 likewise expects 0x0E on top of
    // the 0x0C from 881.
    static const std::vector<RoundTrip> cases = {
        {"*9524801#5411#", "9524=801,-54,1,1P", "*9524801##", "9524=801,-54,1,1c",
         {{"sys_h138_b", 26, 54}, {"sys_h138_b", 164, 0x30}}},
        {"*9529801#1#", "9529=801,-1P", "*9529801##", "9529=801,-1c", {{"sys_h072", 14, 0x01}}},
        {"*9442801#1#", "9442=801,-1P", "*9442801##", "9442=801,-1c", {{"sys_h072", 14, 0x05}}},
        {"*419105#31#", "419=105,-3,1P", "*419105##", "419=105,-3,1c", {{"port_cfg", 4 * 44 + 42, 0x05}}},
        {"*726105123456#", "726=105-123456P", "*726105#", "726=105-123456c",
         {{"port_m060", 96, 0x12}, {"port_m060", 97, 0x34}, {"port_m060", 98, 0x56}}},
        {"*9462105#064#", "9462=105,-064P", "*9462105##", "9462=105,-064c", {{"port_h068", 37, 64}}},
        {"*122105#3#", "122=105,-3P", "*122105##", "122=105,-3-0c", {{"port_h068", 38, 3}}},
        {"*737105#41#", "737=105,-4,1P", "*737105##", "737=105,-4,1c", {{"port_m051", 4 * 18 + 16, 0x41}}},
        {"*02191050#", "0219=105-0P", "*0219105#", "0219=105-,c",
         {{"sys_h138_f", 20, 255}, {"sys_h138_f", 21, 255}, {"sys_h138_f", 22, 255},
          {"sys_h138_f", 23, 255}, {"sys_h138_f", 24, 255}}},
        {"*9449801#0305#", "9449=801,,03-05P", "*9449801#03#", "9449=801,,03-05c",
         {{"port_p9449", 448 * 6 + 1, 0x05}}},
        {"*881105#11#", "881=105,-1,1P", "*881105##", "881=105,-1,1c", {{"port_h068_g", 16, 0x0C}}},
        {"*882105#01#", "882=105,-0,1P", "*882105##", "882=105,-0,1c", {{"port_h068_g", 16, 0x0E}}},
        {"*883105#38#", "883=105,-3,8P", "*883105##", "883=105,-3,8c", {{"port_h068_g", 17, 0x83}}},
        {"*139105#11#", "139=105,-1,1P", "*139105##", "139=105,-1,1c", {{"port_m051", 72, 0x01}}},
        {"*9491501#3#", "9491=501,-3P", "*9491501##", "9491=501,-3c", {{"port_p9491", 256, 3}}},
        {"*867501#1#", "867=501,-1P", "*867501##", "867=501,-1c", {{"port_m051", 256 * 18 + 2, 0x08}}},
        {"*9290105#123#", "9290=105,-1,2,3P", "*9290105##", "9290=105,-1,2,3c", {{"port_p9290", 4, 0x39}}},
        {"*9291105#35#", "9291=105,,3-5P", "*9291105#3#", "9291=105,,3-5c", {{"port_p9291", 34, 0x05}}},
        {"*9292105#300#", "9292=105,-300P", "*9292105##", "9292=105,-300c",
         {{"port_p9292", 8, 0x2C}, {"port_p9292", 9, 0x01}}},
        {"*9287105#32#", "9287=105,-3,2P", "*9287105##", "9287=105,-3,2c", {{"port_m051", 73, 0xB0}}},
        {"*9288501#45#", "9288=501,,4-5P", "*9288501#4#", "9288=501,,4-5c", {{"port_p9288", 3, 0x50}}},
        {"*9288105#45#", "9288=105,,4-5P", "*9288105#4#", "9288=105,,4-5c", {{"port_p9291", 35, 0x50}}},
    };
    return cases;
}

TEST_P(PortValues, EachProgrammeRoundTrips) {
    // Nothing is reset between rows, which the programmes sharing a byte depend on.
    for (const RoundTrip& c : round_trips()) expect_round_trip(c);
}

TEST_P(PortValues, ReadOnlyProgrammes) {
    EXPECT_EQ(key("*288105#"), "288=105-0,0c");
    // Record 448 belongs to index 449, port 801. Programme 288 shows the flag of the number first
    // and this value second.
    port_p288[448] = 7;
    ext_flag_801[0] = 1;  // number 801
    EXPECT_EQ(key("*288801#"), "288=801-1,7c");
    EXPECT_EQ(key("*288802#"), "288=802-0,0c");
    EXPECT_EQ(key("*9499802#"), "9499=802-c");  // flag clear: nothing shown
    EXPECT_EQ(key("*9499801#"), "9499=801-0c");
    // 9499 refuses a port of group 1, although 288 above accepts port 105.
    EXPECT_EQ(key("*9499101#"), "--P");
    const ImageSnapshot snap;
    // Both programmes can be read but not stored, so even a well-formed line is refused.
    EXPECT_EQ(dispatch_set("288=801-1"), prog_invalid);
    EXPECT_EQ(dispatch_set("9499=801-1"), prog_invalid);
    EXPECT_TRUE(snap.changes().empty());
}

TEST_P(PortValues, RefusedLinesChangeNothing) {
    const char* lines[] = {
        // 9524: attribute set, ports of groups 8 and 9 only
        "*9524801#0811#", "*9524801#5511#", "*9524801#5421#", "*9524101#5411#", "*95241018015411#",
        "*95248028015411#",
        // 9529, 9442: ports of groups 8 and 9 only
        "*9529101#1#", "*9442801#2#",
        // 419: 4 and 5 need the mode; 737 1..5; 139 needs its mode for 2
        "*419105#41#", "*419105#01#", "*419105#12#", "*737105#61#", "*737105#01#", "*139105#21#",
        // 9462: 63 is not a value
        "*9462105#063#", "*9462105#256#",
        // 122: 1..4
        "*122105#5#", "*122105#0#",
        // 726: port 000 takes only the single 0
        "*726000123#", "*72600000#",
        // 0219: the value is 0
        "*02191051#",
        // 9449: slot 1..12, value 0..12
        "*9449801#1305#", "*9449801#0013#", "*9449101#0305#",
        // 883: 0..8; 9290: y 1..3; 9291: value 0..9 of class 0..8
        "*883105#39#", "*9290105#103#", "*9290105#143#", "*9291105#95#",
        // 9292: 1..300 or 900
        "*9292105#301#", "*9292105#899#", "*9292105#000#", "*9292105#901#",
        // 9287: b 0..2; 9288: value 0..5
        "*9287105#43#", "*9287105#03#", "*9288105#46#",
        // ports: 000 and a first port above the last
        "*419000#31#", "*41910510131#", "*9491000#1#", "*8676015011#",
        // 0105: 0..1
        "*0105501#2#",
    };
    // All lines run on the same image, so one that was wrongly accepted could also disturb the
    // lines after it.
    for (const char* keys : lines) expect_refused(keys);
    // Walks the two-dimensional array as one run of bytes. The check is needed because a change in
    // these flags does not appear in a snapshot.
    for (std::size_t i = 0; i < sizeof member_flags; ++i) EXPECT_EQ((&member_flags[0][0])[i], 0);
}

TEST_P(PortValues, GetsOfAnInvalidAddress) {
    // Refused are ports outside the programme's groups, port 000, slots 0 and 13 of 1..12, and
    // class 0, which may be stored but has no single value to show.
    for (const char* keys : {"*9524101##", "*9529101##", "*419000##", "*726000#", "*9449801#00#", "*9449801#13#",
                             "*9291105#0#", "*9288105#0#", "*9292000##", "*288000#", "*9499000#"})
        EXPECT_EQ(key(keys), "--P") << keys;
    std::string shown;
    // The range form is not read.
    EXPECT_EQ(dispatch_get("419=101,105-", shown), prog_invalid);
    EXPECT_EQ(dispatch_get("9449=801,802,03-", shown), prog_invalid);
    EXPECT_EQ(dispatch_get("9291=101,105,3-", shown), prog_invalid);
    // A value keyed after the port of 9524.
    EXPECT_EQ(dispatch_get("9524=801,-5", shown), prog_invalid);
}

TEST_F(ImageTest, TheDispatchRefusesVariantsWithoutARoutine) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "999=105,-1");
    // The handlers are called directly, so the digit shift is set by hand and not left to an
    // earlier key-in.
    prog_digit_shift = 0;
    const ImageSnapshot snap;
    // 44 and 45 are listed for storing only; the read loop below leaves them out.
    for (std::uint8_t v : {0, 1, 21, 44, 45, 47, 200, 255})
        EXPECT_EQ(h138_set_variant(rec, v), prog_invalid) << int(v);
    prog_line_set_text(rec, "999=105,-");
    rec->write_pos = 9;
    for (std::uint8_t v : {0, 1, 21, 47, 255}) EXPECT_EQ(h138_get_variant(rec, v), prog_invalid) << int(v);
    // A refused read appends nothing, so the position stays at 9, the length of "999=105,-".
    EXPECT_EQ(rec->write_pos, 9);
    EXPECT_TRUE(snap.changes().empty());
}

TEST_P(PortValues, ModesWidenTheRangeOf419And139) {
    sys_opt_a[1213] = 0x40;  // bits 7-6 = 1: 1..4
    EXPECT_EQ(key("*419105#40#"), "419=105,-4,0P");
    EXPECT_EQ(key("*419105#50#"), "--P");
    sys_opt_a[1213] = 0xBF;  // 2: 1..5, the other bits set
    EXPECT_EQ(key("*419105#50#"), "419=105,-5,0P");
    // The value is stored less one, above the flag in bit 0: (5 - 1) * 2 + 0 = 0x08. The 0x05 in
    // the table is 3 with flag 1, (3 - 1) * 2 + 1.
    EXPECT_EQ(port_cfg[4 * 44 + 42], 0x08);
    EXPECT_EQ(key("*419105##"), "419=105,-5,0c");

    // With the mode bits still 0, programme 139 takes only the value 1.
    EXPECT_EQ(key("*139105#20#"), "--P");
    sys_opt_g[3] = 0x10;  // bits 5-4 = 1: 1..2
    EXPECT_EQ(key("*139105#20#"), "139=105,-2,0P");
    EXPECT_EQ(key("*139105#30#"), "--P");
    // Both mode bits set widen the range to include 3.
    sys_opt_g[3] = 0x30;
    EXPECT_EQ(key("*139105#30#"), "139=105,-3,0P");
    // The packing is that of 419: (3 - 1) * 2 + 0 = 0x04.
    EXPECT_EQ(port_m051[72], 0x04);
}

TEST_P(PortValues, OtherBitsOfTheByteStay) {
    // 419 owns the low four bits. Value 2 with flag 1 makes 3, and the upper four stay set.
    port_cfg[4 * 44 + 42] = 0xF0;
    EXPECT_EQ(key("*419105#21#"), "419=105,-2,1P");
    EXPECT_EQ(port_cfg[4 * 44 + 42], 0xF3);
    // 737 puts its value into bits 6 to 4 and its flag into bit 0. From 0x8E, bit 7 and bits 3 to
    // 1 stay, and 5 adds 0x50, which gives 0xDE.
    port_m051[4 * 18 + 16] = 0x8E;
    EXPECT_EQ(key("*737105#50#"), "737=105,-5,0P");
    EXPECT_EQ(port_m051[4 * 18 + 16], 0xDE);
    // 881 uses bits 2 and 3, and 882 uses bits 0 and 1 of the same byte. The values 0,1 set bit 3
    // alone, so 0xF3 becomes 0xFB.
    port_h068_g[16] = 0xF3;
    EXPECT_EQ(key("*881105#01#"), "881=105,-0,1P");
    EXPECT_EQ(port_h068_g[16], 0xFB);
    // Only the low three bits are replaced: 0xFF with the value 1 gives 0xF9.
    port_p9491[256] = 0xFF;
    EXPECT_EQ(key("*9491501#1#"), "9491=501,-1P");
    EXPECT_EQ(port_p9491[256], 0xF9);
    // Three two-bit fields fill the byte from the bottom, and the top two bits are kept. The
    // middle value 1 adds 4; in the table, 1,2,3 gives 1 + 8 + 0x30 = 0x39.
    port_p9290[4] = 0xC0;
    EXPECT_EQ(key("*9290105#010#"), "9290=105,-0,1,0P");
    EXPECT_EQ(port_p9290[4], 0xC4);
    sys_h138_b[164] = 0xCF;  // 9524 rewrites its flag byte whole
    EXPECT_EQ(key("*9524801#9901#"), "9524=801,-99,0,1P");
    // The first flag is 0x10 and the second 0x20, so 0,1 leaves 0x20 and nothing of the old 0xCF.
    EXPECT_EQ(sys_h138_b[164], 0x20);
}

// The programmes with the key pattern test leave a port without a key pattern
// alone inside a range and still answer 0.
TEST_P(PortValues, PortsWithoutAKeyPatternAreSkipped) {
    struct Case {
        const char* keys;
        // Must be the name that the snapshot reports for the array behind the data pointer,
        // because the two are compared below.
        const char* array;
        std::uint8_t* data;
        std::size_t rec_size;
        std::size_t at;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"*41910110531#", "port_cfg", port_cfg, 44, 42, 0x05},
        {"*73710110541#", "port_m051", port_m051, 18, 16, 0x41},
        {"*88110110511#", "port_h068_g", port_h068_g, 4, 0, 0x0C},
        {"*88210110511#", "port_h068_g", port_h068_g, 4, 0, 0x03},
        {"*88310110538#", "port_h068_g", port_h068_g, 4, 1, 0x83},
    };
    port_cfg[2 * 44 + 2] = 0;  // port 103: no key pattern
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const ImageSnapshot snap;
        // A skipped port is not an error: the line is still answered as stored.
        EXPECT_EQ(key(c.keys).back(), 'P');
        std::vector<ImageByte> want;
        // Records 0, 1, 3 and 4 are ports 101, 102, 104 and 105; record 2, port 103, must not
        // appear among the changes.
        for (std::size_t r : {0, 1, 3, 4}) want.push_back({c.array, r * c.rec_size + c.at, c.value});
        EXPECT_EQ(snap.changes(), want);
        // Zeroed again because 881 and 882 write the same byte, and each row expects only its own
        // bits.
        for (std::size_t r = 0; r < 5; ++r) c.data[r * c.rec_size + c.at] = 0;
    }
    // 139 has no key pattern test.
    EXPECT_EQ(key("*13910110511#"), "139=101,105-1,1P");
    // All five ports are written, port 103 included.
    for (std::size_t r = 0; r < 5; ++r) EXPECT_EQ(port_m051[r * 18], 0x01) << r;
}

// Groups 4, 7 and 9, and the ports 897..899, exist on the large
// configuration only.
TEST_P(PortValues, PortGroupsFollowTheModel) {
    struct Case {
        const char* keys;
        const char* reply_large;
    };
    const Case cases[] = {
        {"*9449901#0305#", "9449=901,,03-05P"}, {"*419401#11#", "419=401,-1,1P"},
        {"*867701#1#", "867=701,-1P"},          {"*9290401#010#", "9290=401,-0,1,0P"},
        {"*9524928#0111#", "9524=928,-01,1,1P"}, {"*726928123#", "726=928-123P"},
        {"*9529897#1#", "9529=897,-1P"},
    };
    // The same keys are expected to be refused on the small configuration, so one table serves
    // both.
    for (const Case& c : cases) EXPECT_EQ(key(c.keys), large() ? c.reply_large : "--P") << c.keys;
    // The bytes below were written only if the lines above were accepted.
    if (!large()) return;
    // The last port of group 9 has the last bytes of sys_h138_b and port_m060.
    EXPECT_EQ(sys_h138_b[153], 1);
    EXPECT_EQ(sys_h138_b[291], 0x30);
    // Record 575 has 24 bytes like the others; its first byte holds the digits 1 and 2.
    EXPECT_EQ(port_m060[575 * 24], 0x12);
    EXPECT_EQ(key("*9524928##"), "9524=928,-01,1,1c");
}

// Ports that are not ports of the configuration are skipped by the mapped
// variants; the range goes on past them.
TEST_P(PortValues, MappedRangesSkipPortsTheModelLacks) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "999=156,201-1");  // variant 34 has no programme
    prog_digit_shift = 0;
    const ImageSnapshot snap;
    // The routine is called directly, since no programme leads to this variant.
    EXPECT_EQ(prog_set_h138_v34(rec), prog_ok);
    std::vector<ImageByte> want;
    for (std::size_t index = 56; index <= 65; ++index)
        if (large() || index == 56 || index == 65) want.push_back({"port_p9491", index - 1, 0x10});
    EXPECT_EQ(snap.changes(), want);
    prog_line_set_text(rec, "999=201,-");
    rec->write_pos = 9;
    EXPECT_EQ(prog_get_h138_v34(rec), prog_ok);
    EXPECT_EQ(std::string(rec->prog_line + 9, 1), "1");
}

// Ranges of the programmes that need '-' after the last port, against one
// that does not.
TEST_P(PortValues, RangeFormsWithoutTheClosingDash) {
    const ImageSnapshot snap;
    // Each line has a comma where the dash belongs, while its ports and values are valid, so only
    // the form can cause the refusal.
    for (const char* line : {"9529=801,802,1", "9442=801,802,1", "737=101,105,4,1", "881=101,105,1,1",
                             "882=101,105,1,1", "883=101,105,3,8", "139=101,105,1,1", "9449=801,802,03,05"})
        EXPECT_EQ(dispatch_set(line), prog_invalid) << line;
    EXPECT_TRUE(snap.changes().empty());
    EXPECT_EQ(dispatch_set("419=101,102,3,1"), prog_ok);
    // Ports 101 and 102 are records 0 and 1, so the bytes are at 42 and 44 + 42, each with 3 and
    // flag 1 packed as 0x05.
    EXPECT_EQ(snap.changes(), (std::vector<ImageByte>{{"port_cfg", 42, 0x05}, {"port_cfg", 44 + 42, 0x05}}));
}

TEST_P(PortValues, Programme9462TakesEveryByteBut63) {
    EXPECT_EQ(key("*9462105#062#"), "9462=105,-062P");
    EXPECT_EQ(key("*9462105#064#"), "9462=105,-064P");
    EXPECT_EQ(key("*9462105#255#"), "9462=105,-255P");
    EXPECT_EQ(key("*9462105#063#"), "--P");
    // The refused 063 must leave the 255 stored just before it.
    EXPECT_EQ(key("*9462105##"), "9462=105,-255c");
}

TEST_P(PortValues, Programme9292) {
    EXPECT_EQ(key("*9292101103900#"), "9292=101,103-900P");
    // The word is stored low byte first: 900 is 0x0384, so the bytes are 0x84 and 0x03.
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(port_p9292[2 * r] | port_p9292[2 * r + 1] << 8, 900);
    // Overwrites one port of the range with the smallest allowed value.
    EXPECT_EQ(key("*9292103#001#"), "9292=103,-001P");
    EXPECT_EQ(key("*9292103##"), "9292=103,-001c");
}

TEST_P(PortValues, Programme726ClearsOneOrEveryNumber) {
    EXPECT_EQ(key("*726105123#"), "726=105-123P");
    EXPECT_EQ(key("*7268011234567890123456#"), "726=801-1234567890123456P");
    EXPECT_EQ(key("*726801#"), "726=801-1234567890123456c");
    EXPECT_EQ(key("*7261050#"), "726=105-0P");
    // A cleared number is read as nothing after the dash, not as 0.
    EXPECT_EQ(key("*726105#"), "726=105-c");
    // Stored again so that clearing through port 000 has a number of 105 to remove besides that of
    // 801.
    EXPECT_EQ(key("*726105123#"), "726=105-123P");
    EXPECT_EQ(key("*7260000#"), "726=000-0P");
    for (std::size_t i = 0; i < image_size::port_m060; ++i) ASSERT_EQ(port_m060[i], 0) << i;
    EXPECT_EQ(key("*726105#"), "726=105-c");
    const ImageSnapshot snap;
    // The star is no digit. The whole line is refused, and the valid 12 before it is not stored
    // either.
    EXPECT_EQ(dispatch_set("726=105-12*4"), prog_invalid);
    EXPECT_TRUE(snap.changes().empty());
}

TEST_P(PortValues, Programme9449HoldsAValueInOneSlotOnly) {
    // Port 801 and port 802 both get value 5 in slot 7, so that the later move on 801 can be
    // compared with an untouched 802.
    EXPECT_EQ(key("*94498018020705#"), "9449=801,802,07-05P");
    EXPECT_EQ(key("*9449801#1209#"), "9449=801,,12-09P");
    // Value 5 may sit in one slot of a port only: storing it in slot 3 empties slot 7 of 801, but
    // not that of 802.
    EXPECT_EQ(key("*9449801#0305#"), "9449=801,,03-05P");
    EXPECT_EQ(key("*9449801#07#"), "9449=801,,07-00c");
    EXPECT_EQ(key("*9449801#03#"), "9449=801,,03-05c");
    EXPECT_EQ(key("*9449802#07#"), "9449=802,,07-05c");
    // Value 00 empties the slot it names and leaves slot 12 alone.
    EXPECT_EQ(key("*9449801#0300#"), "9449=801,,03-00P");
    // Each port has six bytes with two slots each, the odd slot in the low half. Slot 12 of 801 is
    // the upper half of byte 5, 0x90, and slot 7 of 802 the lower half of byte 3, 0x05.
    EXPECT_EQ(key("*9449801#12#"), "9449=801,,12-09c");
    EXPECT_EQ(std::vector<std::uint8_t>(port_p9449 + 448 * 6, port_p9449 + 450 * 6),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0x90, 0, 0, 0, 0x05, 0, 0}));
}

TEST_P(PortValues, Class0StandsForEveryClass) {
    EXPECT_EQ(key("*929110110207#"), "9291=101,102,0-7P");
    // Two ports with eight classes each make 16 bytes, and 9291 uses the lower half of each.
    EXPECT_EQ(std::vector<std::uint8_t>(port_p9291, port_p9291 + 16), std::vector<std::uint8_t>(16, 0x07));
    EXPECT_EQ(key("*9288101#03#"), "9288=101,,0-3P");
    // For port 101, 9288 writes the upper half of the same bytes, so 3 joins the 7 to make 0x37.
    EXPECT_EQ(std::vector<std::uint8_t>(port_p9291, port_p9291 + 8), std::vector<std::uint8_t>(8, 0x37));
    EXPECT_EQ(key("*9291101#8#"), "9291=101,,8-7c");
    EXPECT_EQ(key("*9288101#8#"), "9288=101,,8-3c");
    EXPECT_EQ(key("*9291101#0#"), "--P");
}

TEST_P(PortValues, Programme0219) {
    EXPECT_EQ(key("*0219000#"), "0219=000-256,101c");  // a cleared image: every record in use
    EXPECT_EQ(key("*02190000#"), "0219=000-0P");
    // A record of 255s counts as unused; one of zeros counts as used, which is why the cleared
    // image reports 256.
    for (std::size_t i = 0; i < image_size::sys_h138_f; ++i) ASSERT_EQ(sys_h138_f[i], 255) << i;
    EXPECT_EQ(key("*0219000#"), "0219=000-000,000c");
    const std::uint8_t stamp[5] = {0x26, 0x12, 0x17, 0x09, 0x5A};
    // Port 203 is index 67, so its five bytes start at record 66.
    std::memcpy(sys_h138_f + 5 * 66, stamp, 5);  // port 203
    std::memcpy(sys_h138_f + 5 * 76, stamp, 5);  // port 213
    // The answer is the number of used records, then the first port that has one.
    EXPECT_EQ(key("*0219000#"), "0219=000-002,203c");
    // The bytes are shown as hexadecimal pairs, with a comma after the third.
    EXPECT_EQ(key("*0219203#"), "0219=203-261217,095Ac");
    EXPECT_EQ(key("*02192030#"), "0219=203-0P");
    // With 203 cleared, one record is left and the first used port moves on to 213.
    EXPECT_EQ(key("*0219000#"), "0219=000-001,213c");
}

TEST_P(PortValues, Programme0105MarksMembers) {
    const ImageSnapshot snap;
    EXPECT_EQ(key("*01055015050#"), "0105=501,505-0P");
    for (std::size_t i = 0; i < sizeof member_flags; ++i) EXPECT_EQ((&member_flags[0][0])[i], 0);
    EXPECT_EQ(key("*01055015051#"), "0105=501,505-1P");
    // The marks do not belong to the image the snapshot compares, so storing them shows no change
    // there.
    EXPECT_TRUE(snap.changes().empty());
    // Ports 501 to 505 land at positions 8 to 12; position 13 shows that the range stops at its
    // last port.
    for (int pos = 8; pos <= 12; ++pos) EXPECT_EQ(member_flags[0][pos], 1) << pos;
    EXPECT_EQ(member_flags[0][13], 0);
    // The read takes its answer from this record of port 501, five bytes long, and not from the
    // marks set above.
    port_h068_e[256 * 5 + 4] = 0x01;
    EXPECT_EQ(key("*0105501##"), "0105=501,-1c");
}

TEST(PortIndexChk256, PassesTheFirst256Ports) {
    for (std::uint16_t i : {1, 2, 255, 256}) EXPECT_EQ(port_index_chk256(i), i);
    // 65535 is the answer for an index outside 1..256, so callers must compare with it before
    // using the result as an index.
    for (std::uint16_t i : {0, 257, 424, 65535}) EXPECT_EQ(port_index_chk256(i), 65535) << i;
}

}  // namespace
