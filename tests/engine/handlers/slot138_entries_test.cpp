// Handler slot 138: the variants over numbered entries, groups and lists,
// keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/slot138_entries.h"
#include "engine/keyin.h"
#include "image/bytes.h"
#include "image/image.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& text) { return term_key_line(text); }

// A line set straight into terminal 1 and dispatched, for forms the keys
// cannot produce.
PROG_SET_RESULT dispatch_set(const std::string& text) {
    prog_line_set_text(term_rec_of(1), text);
    return prog_set(term_rec_of(1));
}

class Slot138Entries : public ImageSizeTest {
protected:
    bool large() const { return GetParam() == 2; }
    bool small() const { return GetParam() == 0; }
};
VQ_ALL_MODEL_SIZES(Slot138Entries);

std::uint16_t word_at(const std::uint8_t* p, std::size_t byte) { return rd16(p + byte); }
std::uint16_t member_no(std::uint8_t group, int slot) { return rd16(grp_member_no_row(group) + 2 * slot); }

// One line of each programme: the reply, the bytes written, the value read
// back. 9538 and 9539 share a byte: the second keeps the first one's bit.
// Port 105 is storage index 5, 801 is 449 (group row 0).
const std::vector<RoundTrip>& round_trips() {
    static const std::vector<RoundTrip> cases = {
        {"*952502053#", "9525=02-05,3P", "*952502#", "9525=02-05,3c",
         {{"sys_h138_c", 2 * 16 + 12, 5}, {"sys_h138_c", 2 * 16 + 13, 3}}},
        {"*9526010412#", "9526=01,04-12P", "*95260104#", "9526=01,04-12c", {{"sys_h138_c", 16 + 3, 12}}},
        {"*952703700#", "9527=03-700P", "*952703#", "9527=03-700c",
         {{"sys_h138_b", 6, 0xBC}, {"sys_h138_b", 7, 0x02}}},
        {"*952805#12#", "9528=05,-12P", "*952805##", "9528=05,-12c", {{"sys_h138_c", 5 * 16 + 14, 12}}},
        {"*95381#", "9538=1P", "*9538#", "9538=1c", {{"sys_h138_b", 155, 1}}},
        {"*95391#", "9539=1P", "*9539#", "9539=1c", {{"sys_h138_b", 155, 3}}},
        {"*95342801#", "9534=2-801P", "*95342#", "9534=2-801c",
         {{"sys_h138_b", 158, 0xC1}, {"sys_h138_b", 159, 0x01}}},
        {"*941712359#", "9417=1,2359P", "*9417#", "9417=1,2359c",
         {{"sys_opt_a", 1213, 0x08}, {"sys_opt_a", 1217, 0x23}, {"sys_opt_a", 1218, 0x59}}},
        {"*12005#12#", "120=05,-12P", "*12005##", "120=05,-12-00c", {{"sys_opt_l", 5, 12}}},
        {"*83605#12#", "836=05,-12P", "*83605##", "836=05,-12c", {{"sys_h083_words", 2476, 12}}},
        {"*83705#07#", "837=05,-07P", "*83705##", "837=05,-07c", {{"sys_h083_words", 2428, 7}}},
        {"*36805#148#", "368=05,-1,48P", "*36805##", "368=05,-1,48c",
         {{"trunk_p368", 8, 1}, {"trunk_p368", 9, 48}}},
        {"*953600#152#", "9536=00,-15,2P", "*953600##", "9536=00,-15,2c", {{"sys_h138", 0, 0xF2}}},
        {"*954101#101123#", "9541=01,,101-123P", "*954101#101#", "9541=01,,101-123c",
         {{"grp_members", 10502, 123}}},
        {"*928005101102#", "9280=05-101,102,P", "*928005#", "9280=05-101,102,000,000,000c",
         {{"sys_p9280", 40, 1}, {"sys_p9280", 42, 2}}},
        {"*91313105#", "9131=3-105P", "*91313#", "9131=3-105c", {{"sys_p9131", 4, 5}}},
        {"*286801#03005#", "286=801,,03-005P", "*286801#03#", "286=801,,03-005c", {{"grp_p286", 4, 5}}},
        {"*91870203105#", "9187=02,03-105P", "*91870203#", "9187=02,03-105c", {{"grp_p9187", 64 + 4, 5}}},
    };
    return cases;
}

TEST_P(Slot138Entries, EachProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips()) expect_round_trip(c);
}

TEST_P(Slot138Entries, RefusedLinesChangeNothing) {
    std::vector<std::string> lines = {
        // 9525: entry 1..48, a 0..31, k 0..7
        "*952549053#", "*952502323#", "*952502058#",
        // 9526: slot 0..12; slot 0 only with trunk 0
        "*9526011305#", "*9526010005#", "*9526490105#",
        // 9527: the fixed list; entry 1..12
        "*952701599#", "*952701997#", "*952701550#", "*952701701#", "*952713700#",
        // 9528: 1..48
        "*952805#49#", "*952805#00#", "*9528050300#",
        // 9538: 0..1
        "*95382#",
        // 9534: ports of groups 8 and 9; entry 1..4
        "*95342101#", "*95345801#",
        // 9417: hour 0..23, minute 0..59, flag 0..1
        "*941712400#", "*941712360#", "*941722359#",
        // 120: 1..20; 836: 1..48; 837: 0..48
        "*12005#21#", "*12005#00#", "*83605#00#", "*83705#49#",
        // 368: a 0..2, b 0..48, trunks 1..96
        "*36805#349#", "*36805#049#", "*36897#100#",
        // 9536: a 3..15, b 0..7, entries 0..31
        "*953600#022#", "*953600#162#", "*953600#038#", "*953632#032#",
        // 9541: the value is a single 0 or three digits; member port 000
        // only clears; groups 1..48
        "*954101#10112#", "*954101#1011#", "*954101#000123#", "*954149#101123#", "*95410301101123#",
        // 121: 0..20 or 99
        "*12105#21#", "*12105#98#",
        // 9280: the second port in full; entry 0 only with key port 000
        "*928005101#", "*92800510110#", "*928000101102#", "*928081101102#", "*928005501102#",
        "*9280051011021#",
        // 9131: entry 1..8
        "*91319105#",
        // 286: 97 on every model; slot 1..16; group ports only
        "*286801#01097#", "*286801#17001#", "*286101#01001#",
        // 9187: slot 0 only with port 000; group 1..48; slot 0..32
        "*91870200105#", "*91874901105#", "*91870233105#",
    };
    if (small()) lines.insert(lines.end(), {"*286801#01009#", "*9526010149#"});
    if (!large()) lines.push_back("*286801#01049#");
    for (const std::string& line : lines) expect_refused(line);
    // Forms the keys cannot produce: 120 in the range form without '-' at
    // position 9; 368 and 9536 with '-' at position 8; 286 without '-' at
    // position 11 or 14.
    for (const char* line : {"120=01,03,12", "368=01,0-,1,00", "9536=01,0-,03,1", "286=801,,03,005"}) {
        SCOPED_TRACE(line);
        const ImageSnapshot snap;
        EXPECT_EQ(dispatch_set(line), prog_invalid);
        EXPECT_TRUE(snap.changes().empty());
    }
}

TEST_P(Slot138Entries, RefusedAddressesOnGet) {
    for (const char* line : {"*952549#", "*95260113#", "*95260100#", "*952713#", "*95345#", "*928081#",
                             "*928000#", "*91319#", "*91870233#", "*91870200#", "*286801#17#", "*286101#01#",
                             "*954101#000#", "*953632##"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(key(line), "--P");
    }
}

TEST_P(Slot138Entries, ModelLimits) {
    // 9526: trunks up to 96 on the large configuration, 48 otherwise.
    EXPECT_EQ(key("*9526010148#"), "9526=01,01-48P");
    EXPECT_EQ(key("*9526010196#"), large() ? "9526=01,01-96P" : "--P");
    // 286: 8 numbers on the small model, 48 on the other large models, 96 on
    // the large configuration.
    EXPECT_EQ(key("*286801#01008#"), "286=801,,01-008P");
    EXPECT_EQ(key("*286801#01048#"), small() ? "--P" : "286=801,,01-048P");
    EXPECT_EQ(key("*286801#01096#"), large() ? "286=801,,01-096P" : "--P");
}

TEST_P(Slot138Entries, PairStandsInOneEntry) {
    EXPECT_EQ(key("*952507053#"), "9525=07-05,3P");
    EXPECT_EQ(key("*952502053#"), "9525=02-05,3P");
    EXPECT_EQ(key("*952507#"), "9525=07-31,7c");
    EXPECT_EQ(key("*952502#"), "9525=02-05,3c");
}

TEST_P(Slot138Entries, TrunkStandsInOneSlot) {
    EXPECT_EQ(key("*9526010912#"), "9526=01,09-12P");
    EXPECT_EQ(key("*9526010412#"), "9526=01,04-12P");
    EXPECT_EQ(key("*95260109#"), "9526=01,09-00c");
    EXPECT_EQ(key("*95260104#"), "9526=01,04-12c");
    EXPECT_EQ(key("*9526010305#"), "9526=01,03-05P");
    EXPECT_EQ(key("*9526010300#"), "9526=01,03-00P");  // slot with trunk 0: that slot only
    EXPECT_EQ(key("*95260104#"), "9526=01,04-12c");
    EXPECT_EQ(key("*9526010000#"), "9526=01,00-00P");  // slot 0, trunk 0: all twelve
    for (int i = 0; i < 12; ++i) EXPECT_EQ(sys_h138_c[16 + i], 0) << i;
}

TEST_P(Slot138Entries, NumberListOf9527) {
    struct Case {
        int value;
        bool stored;
    };
    // The list's edges: 0, 551..598, 700, 771..790, 877..880, 965, 969, 972,
    // 973, 980, 984, 990, 992, 994..996, 998.
    const Case cases[] = {{551, true},  {598, true},  {550, false}, {599, false}, {700, true},  {699, false},
                          {771, true},  {790, true},  {791, false}, {877, true},  {880, true},  {881, false},
                          {965, true},  {966, false}, {969, true},  {972, true},  {973, true},  {974, false},
                          {980, true},  {984, true},  {990, true},  {991, false}, {992, true},  {993, false},
                          {994, true},  {995, true},  {996, true},  {997, false}, {998, true},  {999, false}};
    for (const Case& c : cases) {
        const std::string value = std::to_string(c.value);
        SCOPED_TRACE(value);
        EXPECT_EQ(key("*952701" + value + "#"), c.stored ? "9527=01-" + value + "P" : "--P");
    }
    // A number stands in one word only; 0 empties a word.
    EXPECT_EQ(key("*952708700#"), "9527=08-700P");
    EXPECT_EQ(key("*952703700#"), "9527=03-700P");
    EXPECT_EQ(key("*952708#"), "9527=08-000c");
    EXPECT_EQ(key("*952703000#"), "9527=03-000P");
    EXPECT_EQ(key("*952703#"), "9527=03-000c");
}

TEST_P(Slot138Entries, EntryRanges) {
    // Ranges store into every entry from the first to the last.
    EXPECT_EQ(key("*9528010312#"), "9528=01,03-12P");
    EXPECT_EQ(key("*120010307#"), "120=01,03-07P");
    EXPECT_EQ(key("*836010309#"), "836=01,03-09P");
    EXPECT_EQ(key("*837010300#"), "837=01,03-00P");
    EXPECT_EQ(key("*3689596220#"), "368=95,96-2,20P");
    EXPECT_EQ(key("*95360031152#"), "9536=00,31-15,2P");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(sys_h138_c[16 * n + 14], 12) << n;
        EXPECT_EQ(sys_opt_l[n] & 0x1F, 7) << n;
        EXPECT_EQ(sys_h083_words[2471 + n], 9) << n;
    }
    EXPECT_EQ(sys_h138_c[16 * 4 + 14], 0);
    EXPECT_EQ(sys_opt_l[4], 0);
    EXPECT_EQ(trunk_p368[2 * 94], 2);
    EXPECT_EQ(trunk_p368[2 * 95 + 1], 20);
    for (int n = 0; n < 32; ++n) EXPECT_EQ(sys_h138[n], 0xF2) << n;
    // The bits around the fields are kept.
    sys_opt_l[5] = 0xE0;
    trunk_p368[2 * 4] = 0xFC;
    trunk_p368[2 * 4 + 1] = 0xC0;
    sys_h138[5] = 0x08;
    EXPECT_EQ(key("*12005#12#"), "120=05,-12P");
    EXPECT_EQ(key("*36805#148#"), "368=05,-1,48P");
    EXPECT_EQ(key("*953605#031#"), "9536=05,-03,1P");
    EXPECT_EQ(sys_opt_l[5], 0xEC);
    EXPECT_EQ(trunk_p368[2 * 4], 0xFD);
    EXPECT_EQ(trunk_p368[2 * 4 + 1], 0xF0);
    EXPECT_EQ(sys_h138[5], 0x39);
    // A first entry above the last is refused.
    EXPECT_EQ(key("*9528030112#"), "--P");
    // The GET of 120 shows the second value from sys_h083_words.
    sys_h083_words[2375 + 5] = 0xE9;
    EXPECT_EQ(key("*12005##"), "120=05,-12-09c");
}

TEST_P(Slot138Entries, FlagAndTimeOf9417) {
    sys_opt_a[1213] = 0xF7;
    EXPECT_EQ(key("*941710800#"), "9417=1,0800P");
    EXPECT_EQ(sys_opt_a[1213], 0xFF);
    EXPECT_EQ(sys_opt_a[1217], 0xA8);  // '0' is kept as 10
    EXPECT_EQ(sys_opt_a[1218], 0xAA);
    EXPECT_EQ(key("*9417#"), "9417=1,0800c");
    EXPECT_EQ(key("*941700000#"), "9417=0,0000P");
    EXPECT_EQ(sys_opt_a[1213], 0xF7);
    EXPECT_EQ(key("*9417#"), "9417=0,0000c");
}

TEST_P(Slot138Entries, PortsOfGroups8And9In9534) {
    EXPECT_EQ(key("*95341801#"), "9534=1-801P");
    EXPECT_EQ(key("*95341000#"), "9534=1-000P");
    EXPECT_EQ(word_at(sys_h138_b, 156), 0);
    EXPECT_EQ(key("*95341#"), "9534=1-000c");
    if (large()) {
        EXPECT_EQ(key("*95344928#"), "9534=4-928P");
        EXPECT_EQ(word_at(sys_h138_b, 162), 576);
    } else {
        EXPECT_EQ(key("*95344928#"), "--P");
    }
}

TEST_P(Slot138Entries, GroupMemberNumbers) {
    // A port, then an outside line (line 5 is member 1005, slot 556).
    EXPECT_EQ(key("*954101#105123#"), "9541=01,,105-123P");
    EXPECT_EQ(member_no(1, 4), 123);
    EXPECT_EQ(key("*954101#005456#"), "9541=01,,005-456P");
    EXPECT_EQ(member_no(1, 556), 456);
    EXPECT_EQ(key("*954101#005#"), "9541=01,,005-456c");
    // A number stands in one slot of a group: storing 123 for line 5 takes it
    // from port 105.
    EXPECT_EQ(key("*954101#005123#"), "9541=01,,005-123P");
    EXPECT_EQ(member_no(1, 4), 65535);
    EXPECT_EQ(key("*954101#105#"), "9541=01,,105-c");  // empty slot: nothing shown
    // The single 0 empties one member of each group of the range.
    EXPECT_EQ(key("*95410204005012#"), "9541=02,04,005-012P");
    EXPECT_EQ(key("*954102040050#"), "9541=02,04,005-0P");
    for (std::uint8_t g = 2; g <= 4; ++g) EXPECT_EQ(member_no(g, 556), 65535) << int(g);
}

TEST_P(Slot138Entries, ClearingAllMembersOfGroups) {
    for (std::uint8_t g = 1; g <= 4; ++g)
        for (int s = 0; s < 650; ++s) wr16(grp_member_no_row(g) + 2 * s, 7);
    EXPECT_EQ(key("*954101030000#"), "9541=01,03,000-0P");
    for (std::uint8_t g = 1; g <= 3; ++g) {
        for (int s = 0; s < 648; ++s) ASSERT_EQ(member_no(g, s), 65535) << int(g) << " " << s;
        // Words 648 and 649 belong to other programmes.
        EXPECT_EQ(member_no(g, 648), 7);
        EXPECT_EQ(member_no(g, 649), 7);
    }
    EXPECT_EQ(member_no(4, 0), 7);
}

TEST_P(Slot138Entries, PhoneBookBlocks) {
    EXPECT_EQ(key("*121020399#"), "121=02,03-99P");
    for (int b = 2; b <= 3; ++b) {
        EXPECT_EQ(sys_p121[b], 99);
        for (int r = 100 * b; r < 100 * b + 100; ++r) ASSERT_EQ(pbook_rows[128 * r + 118], 99) << r;
    }
    EXPECT_EQ(pbook_rows[128 * 199 + 118], 0);
    EXPECT_EQ(pbook_rows[128 * 400 + 118], 0);
    EXPECT_EQ(key("*12103##"), "121=03,-99c");
    EXPECT_EQ(key("*12100#20#"), "121=00,-20P");
    EXPECT_EQ(key("*12100##"), "121=00,-20c");
    // A block with a row in use is refused, and so is a range holding one.
    pbook_rows[128 * 345 + 96] = 'A';
    const ImageSnapshot snap;
    EXPECT_EQ(key("*12103#05#"), "--P");
    EXPECT_EQ(key("*121020405#"), "--P");
    EXPECT_TRUE(snap.changes().empty());
}

TEST_P(Slot138Entries, PortLists) {
    EXPECT_EQ(key("*928009101102103104105#"), "9280=09-101,102,103,104,105P");
    EXPECT_EQ(key("*928009#"), "9280=09-101,102,103,104,105c");
    // The key port moves to entry 5, which keeps two ports.
    EXPECT_EQ(key("*928005101110#"), "9280=05-101,110,P");
    EXPECT_EQ(key("*928009#"), "9280=09-000,000,000,000,000c");
    EXPECT_EQ(key("*928005#"), "9280=05-101,110,000,000,000c");
    // Key port 000 empties the entry; entry 0 with key port 000 empties all.
    EXPECT_EQ(key("*928006201202203#"), "9280=06-201,202,203,P");
    EXPECT_EQ(key("*928006000#"), "9280=06-000,P");
    EXPECT_EQ(key("*928006#"), "9280=06-000,000,000,000,000c");
    EXPECT_EQ(key("*928000000#"), "9280=00-000,P");
    for (std::size_t i = 0; i < image_size::sys_p9280; ++i) ASSERT_EQ(sys_p9280[i], 0) << i;
}

TEST_P(Slot138Entries, PortsOfGroupsIn9187) {
    EXPECT_EQ(key("*91870103105#"), "9187=01,03-105P");
    EXPECT_EQ(key("*91870103105#"), "--P");  // already in the group, even in that slot
    EXPECT_EQ(key("*91870104105#"), "--P");
    EXPECT_EQ(key("*91870104801#"), "9187=01,04-801P");
    EXPECT_EQ(word_at(grp_p9187, 6), 449);
    EXPECT_EQ(key("*91870103000#"), "9187=01,03-000P");
    EXPECT_EQ(key("*91870103#"), "9187=01,03-000c");
    EXPECT_EQ(key("*91870100000#"), "9187=01,00-000P");
    EXPECT_EQ(word_at(grp_p9187, 6), 0);
}

TEST_P(Slot138Entries, NumbersOfGroupPortsIn286) {
    // The same number in another slot moves; a range stores into each group.
    EXPECT_EQ(key("*286801#05007#"), "286=801,,05-007P");
    EXPECT_EQ(key("*28680180302007#"), "286=801,803,02-007P");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(word_at(grp_p286, 32 * row + 2), 7) << row;
        EXPECT_EQ(word_at(grp_p286, 32 * row + 8), 0) << row;
    }
    EXPECT_EQ(key("*286802#02#"), "286=802,,02-007c");
    EXPECT_EQ(key("*286804#02#"), "286=804,,02-000c");
}

}  // namespace
