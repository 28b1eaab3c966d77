// Per-port and per-line settings of slots 180, 182, 185, 193, 194 and 230,
// keyed through the emulated terminal on every model size (slot 180, which
// no programme names, through its core).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/port_line_items.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

std::string key(const std::string& text) { return term_key_line(text); }

class PortLineItems : public ImageSizeTest {
protected:
    // Asks the engine and not the test parameter, so the expected sizes follow the model that is
    // loaded.
    static bool large() { return is_board_b() != 0; }
    static int lines() { return large() ? 96 : 48; }
    // Lines are keyed with two digits, so this text can be put straight into a key sequence or a
    // reply.
    static std::string last_line() { return large() ? "96" : "48"; }
};
VQ_ALL_MODEL_SIZES(PortLineItems);

// ---- slot 180 ----

const T_PROG_REC rec180 = variant_rec(180, 0);
// Calls the handler directly with a made-up record of variant 0, so what comes back is a result
// code and not a terminal reply.
PROG_SET_RESULT set180(const std::string& line) { return line_set(port_bit_set_h180, rec180, line); }
std::string get180(const std::string& line, PROG_SET_RESULT& result) {
    return line_get(port_bit_get_h180, rec180, line, result);
}

// Index i is bit (i - 1) % 8 of byte (i - 1) / 8. Ports 203 to 208 are indices 67 to 72, which are
// bits 2 to 7 of byte 8, or 0xFC. Clearing 204 to 207 takes out bits 3 to 6 and leaves 0x84.
TEST_P(PortLineItems, PortBitsOfSlot180) {
    PROG_SET_RESULT r = prog_ok;
    {
        const ImageSnapshot before;
        EXPECT_EQ(set180("180=101,-1"), prog_ok);
        EXPECT_EQ(set180("180=203,208-1"), prog_ok);
        EXPECT_EQ(before.changes(), (Bytes{{"sys_h180", 0, 0x01}, {"sys_h180", 8, 0xFC}}));
    }
    EXPECT_EQ(get180("180=101,-", r), "1");
    EXPECT_EQ(get180("180=202,-", r), "0");
    EXPECT_EQ(set180("180=204,207-0"), prog_ok);
    EXPECT_EQ(sys_h180[8], 0x84);
    EXPECT_EQ(get180("180=208,-", r), "1");
    EXPECT_EQ(r, prog_ok);
    // A range passes over the ports that the configuration lacks.
    EXPECT_EQ(set180("180=156,201-1"), prog_ok);
    // Ports 157 to 164 are indices 57 to 64 and fill byte 7 exactly, so this byte shows whether
    // they were passed over. Port 156 is the top bit of byte 6.
    EXPECT_EQ(sys_h180[7], large() ? 0xFF : 0x00);
    EXPECT_EQ(sys_h180[6], 0x80);
    EXPECT_EQ(sys_h180[8] & 0x01, 0x01);
}

TEST_P(PortLineItems, Slot180RefusesLinesAndPortsBeyondItsBitmap) {
    if (large()) {
        // Storage index 216 is the last bit of the bitmap: byte 27 is slot 0's
        // flag byte, so 217 (port 425) and above lie beyond it.
        EXPECT_EQ(set180("180=424,-1"), prog_ok);
        EXPECT_EQ(sys_h180[26], 0x80);
    }
    // Bit 0 of 0x5A is clear, so a store of 1 for port 425 would turn the byte into 0x5B and show
    // up in the snapshot.
    sys_h180[27] = 0x5A;
    const ImageSnapshot before;
    // A range must have two different ends in rising order, so "101,101" is refused. "420,428"
    // starts inside the bitmap and ends beyond it; it must be refused whole, without storing the
    // ports that would fit.
    for (const char* line : {"180=101,101-1", "180=105,101-1", "180=101,-2", "180=000,-1", "180=101,-",
                             "180=101,105,1", "180=501,-1", "180=425,-1", "180=432,-0", "180=420,428-1",
                             "180=433,-1", "180=301,501-1", "180=929,-1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(set180(line), prog_invalid);
    }
    EXPECT_EQ(before.changes(), Bytes{});
    PROG_SET_RESULT r = prog_ok;
    for (const char* line : {"180=501,-", "180=101,102-", "180=000,-", "180=425,-"}) {
        get180(line, r);
        EXPECT_EQ(r, prog_invalid) << line;
    }
}

// ---- slot 182 (305) ----

std::size_t h049(int storage, int byte) { return 32 * (storage - 1) + byte; }

// After the port come two digits for the entry and two for the value. Entry n is byte 11 + n of
// the record, so 01 to 10 take bytes 12 to 21, and values go up to 96.
TEST_P(PortLineItems, DilNumbersPerPort) {
    expect_round_trip({"*305201#0312#", "305=201,,03-12P", "*305201#03#", "305=201,,03-12c", {{"port_h049", h049(65, 14), 12}}});
    expect_round_trip({"*305101#1096#", "305=101,,10-96P", "*305101#10#", "305=101,,10-96c", {{"port_h049", h049(1, 21), 96}}});
    // The last port of the standard groups.
    const std::string last = large() ? "756" : "656";
    const int last_storage = large() ? 424 : 368;
    EXPECT_EQ(key("*305" + last + "#0101#"), "305=" + last + ",,01-01P");
    EXPECT_EQ(port_h049[h049(last_storage, 12)], 1);
    // A range stores into every port.
    EXPECT_EQ(key("*3052012030507#"), "305=201,203,05-07P");
    for (int s : {65, 66, 67}) EXPECT_EQ(port_h049[h049(s, 16)], 7) << s;
    // Entry 0 with value 0 clears all ten of the port.
    std::memset(port_h049 + h049(65, 10), 9, 14);
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*305201#0000#"), "305=201,,00-00P");
        Bytes cleared;
        for (int b = 12; b <= 21; ++b) cleared.push_back({"port_h049", h049(65, b), 0});
        EXPECT_EQ(before.changes(), cleared);
        EXPECT_EQ(port_h049[h049(65, 11)], 9);
        EXPECT_EQ(port_h049[h049(65, 22)], 9);
    }
    // In turn these are entry 0 with a value other than 0, entry 11, value 97, a port outside the
    // standard groups, no port, and a range that runs downwards.
    for (const char* k : {"*305201#0012#", "*305201#1101#", "*305201#0197#", "*305801#0101#", "*305000#0101#",
                          "*3052032010101#"})
        expect_refused(k);
    expect_refused("*305201#00#");  // a GET of entry 0
}

// ---- slot 185 (160, 167) ----

// A round trip whose lines are built at run time.
void trip(const std::string& set_keys, const std::string& set_reply, const std::string& get_keys,
          const std::string& get_reply, Bytes bytes) {
    expect_round_trip({set_keys.c_str(), set_reply.c_str(), get_keys.c_str(), get_reply.c_str(), std::move(bytes)});
}

// Each item is one byte, with the flag as bit 7 and the number below it: 3-1,05 is 128 + 5 = 133
// in byte 2. Programme 160 keeps 8 items per line and 167 keeps 5 bytes per line, of which items 1
// to 4 can be keyed.
TEST_P(PortLineItems, CarrierItemsPerLine) {
    const std::string last = last_line();
    const std::size_t last_at = lines() - 1;
    trip("*16001#3105#", "160=01,,3-1,05P", "*16001#3#", "160=01,,3-1,05c", {{"trunk_p160", 2, 133}});
    trip("*160" + last + "#8016#", "160=" + last + ",,8-0,16P", "*160" + last + "#8#", "160=" + last + ",,8-0,16c",
         {{"trunk_p160", 8 * last_at + 7, 16}});
    trip("*16701#1116#", "167=01,,1-1,16P", "*16701#1#", "167=01,,1-1,16c", {{"trunk_h167", 0, 144}});
    trip("*167" + last + "#4001#", "167=" + last + ",,4-0,01P", "*167" + last + "#4#", "167=" + last + ",,4-0,01c",
         {{"trunk_h167", 5 * last_at + 3, 1}});
    // A range of lines: every line of it, and no other.
    EXPECT_EQ(key("*16002" + last + "5100#"), "160=02," + last + ",5-1,00P");
    EXPECT_EQ(trunk_p160[8 * 0 + 4], 0);
    for (int n = 2; n <= lines(); ++n) ASSERT_EQ(trunk_p160[8 * (n - 1) + 4], 128) << n;
    EXPECT_EQ(key("*16702033012#"), "167=02,03,3-0,12P");
    EXPECT_EQ(trunk_h167[5 * 1 + 2], 12);
    EXPECT_EQ(trunk_h167[5 * 2 + 2], 12);

    // The two programmes differ on number 00: 160 took it for item 5 above, while 167 refuses it
    // here for item 3. Both refuse 17, and 160 also refuses a flag of 2.
    for (const char* k : {"*16001#9105#", "*16001#0105#", "*16001#3117#", "*16001#3205#", "*16000#3105#",
                          "*16005013105#", "*16701#5105#", "*16701#3000#", "*16701#3117#", "*16797#1101#"})
        expect_refused(k);
    if (!large()) {
        expect_refused("*16049#3105#");
        expect_refused("*16749#1101#");
    }
}

// ---- slot 193 (0214) ----

std::uint8_t* sync_log(int line) { return trunk_p0214 + 251 * (line - 1); }

TEST_P(PortLineItems, SynchronisationLogIsOnlyCleared) {
    // The filling differs from both values that a clear writes, 255 and 0, so bytes that were not
    // reached can be told from cleared ones.
    std::memset(trunk_p0214, 0x11, image_size::trunk_p0214);
    EXPECT_EQ(key("*021401000#"), "0214=01,00-0P");
    for (int k = 0; k < 250; ++k) ASSERT_EQ(sync_log(1)[k], 255) << k;
    EXPECT_EQ(sync_log(1)[250], 0);
    EXPECT_EQ(sync_log(2)[0], 0x11);
    // Line 0: every line of the model.
    EXPECT_EQ(key("*021400000#"), "0214=00,00-0P");
    EXPECT_EQ(sync_log(lines())[249], 255);
    EXPECT_EQ(sync_log(lines())[250], 0);
    if (!large()) {
        EXPECT_EQ(sync_log(49)[0], 0x11);
    }
    // Only 00 and 0 are taken after the line, so no single entry can be cleared or written. The
    // last sequence names a line beyond 96.
    for (const char* k : {"*021401010#", "*021401001#", "*021401500#", "*021497000#"}) expect_refused(k);
    if (!large()) expect_refused("*021449000#");
}

TEST_P(PortLineItems, SynchronisationLogEntriesInHexadecimal) {
    EXPECT_EQ(key("*021400000#").back(), 'P');
    const std::uint8_t stamp[5] = {0x20, 0x24, 0x01, 0x12, 0x3F};
    // Entry 50 is the last one and starts at byte 5 x 49 = 245. Its bytes are shown as plain
    // hexadecimal digits, three before the comma and two after it, so 0x3F reads as 3F.
    std::memcpy(sync_log(lines()) + 5 * 49, stamp, 5);
    const std::string last = last_line();
    EXPECT_EQ(key("*0214" + last + "50#"), "0214=" + last + ",50-202401,123Fc");
    // An entry of five 255 bytes, as the clear leaves it, is shown empty with only the comma.
    EXPECT_EQ(key("*02140101#"), "0214=01,01-,c");
    for (const char* k : {"*02140100#", "*02140151#", "*02140001#"}) EXPECT_EQ(key(k), "--P") << k;
}

// ---- slot 194 (0026) ----

TEST_P(PortLineItems, PolarityBitPerLine) {
    const std::string last = last_line();
    trip("*002601#1#", "0026=01,-1P", "*002601##", "0026=01,-1c", {{"trunk_p0026", 0, 0x01}});
    trip("*0026" + last + "#1#", "0026=" + last + ",-1P", "*0026" + last + "##", "0026=" + last + ",-1c",
         {{"trunk_p0026", std::size_t(lines() / 8 - 1), 0x80}});
    EXPECT_EQ(key("*0026" + std::string("02") + last + "1#"), "0026=02," + last + "-1P");
    for (int n = 1; n <= lines(); ++n) ASSERT_EQ((trunk_p0026[(n - 1) / 8] >> ((n - 1) % 8)) & 1, 1) << n;
    EXPECT_EQ(key("*002603050#"), "0026=03,05-0P");
    EXPECT_EQ(trunk_p0026[0], 0xE3);
    EXPECT_EQ(key("*002604##"), "0026=04,-0c");
    for (const char* k : {"*002600#1#", "*002601#2#", "*002605031#", "*002697#1#"}) expect_refused(k);
    if (!large()) expect_refused("*002649#1#");
}

// ---- slot 230 (769, 280) ----

TEST_P(PortLineItems, MultiCallTargets) {
    trip("*769120105#", "769=1-201,05P", "*7691#", "769=1-201,05c",
         {{"sys_h102", 268, 65}, {"sys_h102", 270, 5}});
    const std::string last = large() ? "928" : "896";
    const int storage = large() ? 576 : 544;
    trip("*7695" + last + "96#", "769=5-" + last + ",96P", "*7695#", "769=5-" + last + ",96c",
         {{"sys_h102", 284, std::uint8_t(storage & 0xFF)}, {"sys_h102", 285, std::uint8_t(storage >> 8)}, {"sys_h102", 286, 96}});
    // A port held by another entry is refused; its own entry may keep it.
    expect_refused("*769220101#");
    EXPECT_EQ(key("*769120107#"), "769=1-201,07P");
    // Clear one entry, then all.
    EXPECT_EQ(key("*769100000#"), "769=1-000,00P");
    EXPECT_EQ(rd16(sys_h102 + 268), 0);
    EXPECT_EQ(sys_h102[270], 0);
    EXPECT_EQ(rd16(sys_h102 + 284), storage);
    EXPECT_EQ(key("*769000000#"), "769=0-000,00P");
    for (int k = 268; k < 288; k += 4) {
        EXPECT_EQ(rd16(sys_h102 + k), 0) << k;
        EXPECT_EQ(sys_h102[k + 2], 0) << k;
    }
    // A port and its number must both be given or both be zero: 000 with 05 and 201 with 00 are
    // each refused. Entry 0 takes nothing but the full clear.
    for (const char* k : {"*769620105#", "*769120197#", "*769020105#", "*769100005#", "*769120100#",
                          "*769192905#"})
        expect_refused(k);
    EXPECT_EQ(key("*7690#"), "--P");
}

std::uint8_t* mobile(int n) { return trunk_p280 + 4 * (n - 1); }

// A port may stand in one record only. Unlike 769, which refuses a port that another entry holds,
// 280 takes it out of the old record and stores it in the new one.
TEST_P(PortLineItems, MobilePortsMoveToTheirNewRecord) {
    trip("*2800120110#", "280=01-201,1,0P", "*28001#", "280=01-201,1,0c", {{"trunk_p280", 0, 65}, {"trunk_p280", 2, 1}});
    mobile(1)[2] |= 0x80;  // a bit beside the two flags stays
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*2809620101#"), "280=96-201,0,1P");
        // Port 201 is index 65. Record 1 loses its port and its flag, so 0x81 becomes 0x80, and
        // record 96 at byte 4 x 95 = 380 receives the port with the second flag, which is bit 1.
        EXPECT_EQ(before.changes(), (Bytes{{"trunk_p280", 0, 0}, {"trunk_p280", 2, 0x80}, {"trunk_p280", 380, 65}, {"trunk_p280", 382, 2}}));
    }
    EXPECT_EQ(key("*28001#"), "280=01-000,0,0c");
    EXPECT_EQ(key("*28096#"), "280=96-201,0,1c");
    // Clear one record, then all.
    EXPECT_EQ(key("*2800210211#").back(), 'P');
    // A clear is keyed without the two flags, and its reply leaves them out too. With the flags
    // added, port 000 is refused, as the list below shows.
    EXPECT_EQ(key("*28096000#"), "280=96-000,P");
    EXPECT_EQ(rd16(mobile(96)), 0);
    EXPECT_EQ(mobile(96)[2], 0);
    EXPECT_EQ(rd16(mobile(2)), 2);
    EXPECT_EQ(key("*28000000#"), "280=00-000,P");
    EXPECT_EQ(rd16(mobile(2)), 0);
    EXPECT_EQ(mobile(2)[2], 0);
    EXPECT_EQ(mobile(1)[2], 0x80);
    for (const char* k : {"*2809720110#", "*2800020110#", "*2800120120#", "*2800100010#", "*2800192910#"})
        expect_refused(k);
}

// The same keys are sent twice and only this one byte differs, so the first refusal cannot come
// from the port number or the flags.
TEST_P(PortLineItems, MobilePortsAboveThePortNumbersMustBeUsable) {
    // Port 801 is storage index 449, the first above grp_no_base.
    sys_h138_b[26] = 10;
    expect_refused("*2800180110#");
    sys_h138_b[26] = 0;
    EXPECT_EQ(key("*2800180110#"), "280=01-801,1,0P");
    EXPECT_EQ(rd16(mobile(1)), 449);
}

// Both lines are well formed and would be taken under the variants that the programmes use.
// Variant 2 alone must make the set and the get of each handler answer invalid.
TEST_P(PortLineItems, OtherVariantsAnswerInvalid) {
    PROG_SET_RESULT r = prog_ok;
    EXPECT_EQ(line_set(carrier_item_set, variant_rec(185, 2), "160=01,,3-1,05"), prog_invalid);
    line_get(carrier_item_get, variant_rec(185, 2), "160=01,,3-", r);
    EXPECT_EQ(r, prog_invalid);
    EXPECT_EQ(line_set(port_entry_set, variant_rec(230, 2), "769=1-201,05"), prog_invalid);
    line_get(port_entry_get, variant_rec(230, 2), "769=1-", r);
    EXPECT_EQ(r, prog_invalid);
}

}  // namespace
