// Member port lists of handler slots 7 and 43, keyed through the emulated
// terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/member_lists.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

// Storage index 449 (port 801) as its two bytes.
constexpr std::uint8_t p801_lo = 0xC1;
// 449 is 0x01C1 and words are stored low byte first. Ports count 64 to a group in storage: 101 is
// index 1, 201 is 65, and 801 is 7 * 64 + 1 = 449.
constexpr std::uint8_t p801_hi = 0x01;

// p is the storage index, counted from 1, so port 101 is p = 1. Each port has a 44-byte record and
// its key pattern is in byte 2.
void set_port_key_pattern(std::uint16_t p, std::uint8_t pattern) { port_cfg[44 * (p - 1) + 2] = pattern; }

// Each row gives the keys and reply of a store, the keys and reply of the read-back, and the bytes
// that the store changes. Example: 9145=48,6 has seven words per entry and members counted from 0,
// so its word is at 2 * (47 * 7 + 6), and port 201 is stored there as 65. A last element, where
// present, prepares the image; 0085 entry 5 needs it because it takes port 101 only while that
// port has key pattern 5.
const RoundTrip round_trips[] = {
    {"*92000301101#", "9200=03,01-101P", "*92000301#", "9200=03,01-101c", {{"sys_opt_c", 4 + 128 + 2, 1}}},
    {"*92011316801#", "9201=13,16-801P", "*92011316#", "9201=13,16-801c",
     {{"sys_opt_c", 836, p801_lo}, {"sys_opt_c", 837, p801_hi}}},
    {"*9145486201#", "9145=48,6-201P", "*9145486#", "9145=48,6-201c", {{"sys_p9145", 2 * (47 * 7 + 6), 65}}},
    {"*9607052801#", "9607=05,2-801P", "*9607052#", "9607=05,2-801c",
     {{"sys_opt_d", 738, p801_lo}, {"sys_opt_d", 739, p801_hi}}},
    {"*9607481896#", "9607=48,1-896P", "*9607481#", "9607=48,1-896c",
     {{"sys_opt_d", 1080, 0x20}, {"sys_opt_d", 1081, 0x02}}},
    {"*00840516356#", "0084=05,16-356P", "*00840516#", "0084=05,16-356c", {{"sys_m028", 34 * 5 + 30, 184}}},
    {"*00850501101#", "0085=05,01-101P", "*00850501#", "0085=05,01-101c", {{"sys_h083_words", 968, 1}},
     [] { set_port_key_pattern(1, 5); }},
    {"*00850101999#", "0085=01,01-999P", "*00850101#", "0085=01,01-999c",
     {{"sys_h083_words", 840, 0xE7}, {"sys_h083_words", 841, 0x03}}},
    {"*740110105#", "740=1-101,05P", "*7401#", "740=1-101,05c", {{"sys_h031", 0, 1}, {"sys_h031", 2, 5}}},
    {"*740814999#", "740=8-149,99P", "*7408#", "740=8-149,99c", {{"sys_h031", 134 * 7, 49}, {"sys_h031", 134 * 7 + 2, 99}}},
    {"*741163801#", "741=1,63-801P", "*741163#", "741=1,63-801c",
     {{"sys_h031", 130, p801_lo}, {"sys_h031", 131, p801_hi}}},
    {"*741800101#", "741=8,00-101P", "*741800#", "741=8,00-101c", {{"sys_h031", 134 * 7 + 4, 1}}},
    {"*751632101#", "751=6,32-101P", "*751632#", "751=6,32-101c", {{"sys_h043_c", 66 * 5 + 64, 1}}},
    {"*71448483#", "714=48,48-3P", "*7144848#", "714=48,48-3c", {{"sys_h043", 13 * 48 + 12, 3}}},
    {"*71400052#", "714=00,05-2P", "*7140005#", "714=00,05-2c", {{"sys_h043", 1, 0x08}}},
    {"*9436256" "65535#", "9436=2,56-65535P", "*9436256#", "9436=2,56-65535c",
     {{"slot_h043", 222, 0xFF}, {"slot_h043", 223, 0xFF}}},
    {"*9436101" "01024#", "9436=1,01-01024P", "*9436101#", "9436=1,01-01024c", {{"slot_h043", 1, 0x04}}},
};

// The parameter is the model size; 2 is the large configuration.
class MemberListSizes : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(MemberListSizes);

TEST_P(MemberListSizes, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        // The byte values assume that the rest of the image is empty. 714=00,05-2, for instance,
        // expects the whole byte to be 0x08, which holds only if the other three fields in it are
        // 0.
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

// Ports that only the large configuration has.
TEST_P(MemberListSizes, PortsFollowTheConfiguration) {
    // The same lines serve both outcomes: the large configuration must store them, and the others
    // must answer --P and leave the image alone.
    const bool large = GetParam() == 2;
    const char* const lines[] = {
        "*92000301164#",  // 164: 64 ports per group
        "*9145011401#",   // group 4
        "*9607052900#",   // group 9
        "*9607052897#",   // 897
        "*741101756#",    // group 7
        "*740115705#",    // 157: first of a slot on the large configuration only
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // Taken anew for each line, because on the large configuration the earlier lines have
        // already changed the image.
        const ImageSnapshot before;
        const std::string reply = term_key_line(line);
        EXPECT_EQ(reply == "--P", !large) << reply;
        EXPECT_EQ(before.changes().empty(), !large);
    }
}

TEST_P(MemberListSizes, RefusedLinesChangeNothing) {
    // Something in every list, so that a wrong store or clear would show.
    std::memset(sys_opt_c, 0x11, image_size::sys_opt_c);
    std::memset(sys_opt_d, 0x11, image_size::sys_opt_d);
    std::memset(sys_p9145, 0x11, image_size::sys_p9145);
    std::memset(sys_m028, 0x11, image_size::sys_m028);
    std::memset(sys_h083_words, 0x11, image_size::sys_h083_words);
    std::memset(sys_h031, 0x11, image_size::sys_h031);
    std::memset(sys_h043_c, 0x11, image_size::sys_h043_c);
    std::memset(slot_h043, 0x11, image_size::slot_h043);
    // Entries of sys_h031 are 134 bytes: the entry's own port in bytes 0 and 1, its number in byte
    // 2, then 64 port words from byte 4. Port 101 or number 07 in entry 2 therefore blocks them
    // for entries 1 and 3.
    wr16(sys_h031 + 134, 1);         // entry 2 holds port 101 and number 07
    sys_h031[134 + 2] = 7;
    // This makes 741=1,10-102 a repeat even though it names the same place, and it also keeps 102
    // from becoming the entry's own port in 740=1-102,05.
    wr16(sys_h031 + 4 + 2 * 10, 2);  // entry 1, place 10: port 102
    wr16(sys_h043_c + 2 * 3, 2);     // entry 1, place 3: port 102
    // Makes 9436=1,01-02000 a repeat within list 1. The other refused numbers fail by range: 500
    // and 1023 are below 1024, and 65536 does not fit a word.
    wr16(slot_h043 + 2 * 4, 2000);   // list 1, member 5: 2000
    // Port 101 gets pattern 5 below, so 0084=05,01-101 fails on the pattern alone; its group and
    // member are both valid.
    sys_h043_b[298 * 5 + 236] = 7;   // group 5 lists key pattern 7
    set_port_key_pattern(1, 5);

    // Several members are refused only because of the port behind them. Member 00 of 9200 and 751,
    // member 0 of 9607 and place 99 of 741 stand for the whole entry and take port 000, never a
    // real port.
    const char* const refused[] = {
        "*92000300101#", "*92001401101#", "*92000017101#", "*92000301099#",
        "*9145490101#", "*9145000101#", "*9145018101#",
        "*9607490801#", "*9607055801#", "*9607050801#", "*9607051101#",
        "*00840501101#",                   // key pattern 5, group 5 lists 7
        "*00840001101#", "*00840517101#",
        "*00850601101#",                   // key pattern 5 in entry 6
        "*00850502999#", "*00850517101#",
        "*740110205#", "*7401000#", "*740910105#", "*740101#", "*740110107#", "*740310107#",
        "*74011055#", "*74011052#", "*7401105#",  // a number of fewer than two digits behind a port
        "*741164101#", "*741199101#", "*741110102#", "*741900101#",
        "*751701101#", "*751133101#", "*751100101#", "*751104102#",
        "*71449001#", "*71400491#", "*71400004#",
        "*9436101" "00500#", "*9436101" "01023#", "*9436301" "01024#", "*9436157" "01024#",
        "*9436100" "01024#", "*9436101" "02000#", "*9436101" "65536#",
        // GETs of invalid addresses
        "*92000300#", "*9145017#", "*9607055#", "*741164#", "*751100#", "*7140049#", "*9436100#",
    };
    // The lines share one image, so the values prepared above serve a later line only because no
    // earlier line changes anything.
    for (const char* line : refused) expect_refused(line);
}

class MemberListTest : public ImageTest {};

// Member 0 with the empty port clears every word of the addressed entry and nothing beside it.
TEST_F(MemberListTest, Slot7MemberZeroClearsTheEntry) {
    std::memset(sys_opt_c, 0x11, image_size::sys_opt_c);
    // Taken after the fill, so that only the cleared bytes count as changes. Since no byte was 0
    // before, every cleared byte shows up: 16 words give 32 changes.
    const ImageSnapshot before;
    EXPECT_EQ(term_key_line("*92000300000#"), "9200=03,00-000P");
    const auto changes = before.changes(100);
    ASSERT_EQ(changes.size(), 32u);  // the 16 words of entry 3 of 9200
    EXPECT_EQ(changes.front(), (ImageByte{"sys_opt_c", 4 + 128 + 2, 0}));
    EXPECT_EQ(changes.back(), (ImageByte{"sys_opt_c", 4 + 128 + 33, 0}));

    std::memset(sys_opt_d, 0x11, image_size::sys_opt_d);
    const ImageSnapshot before_d;
    EXPECT_EQ(term_key_line("*9607000000#"), "9607=00,0-000P");
    // An entry of 9607 has four words, hence 8 bytes. Entry 00 is the first one, at bytes 696 to
    // 703, and the two reads below check its first and last word.
    EXPECT_EQ(before_d.changes(100).size(), 8u);
    EXPECT_EQ(rd16(sys_opt_d + 696), 0);
    EXPECT_EQ(rd16(sys_opt_d + 702), 0);
}

// Member 7 is no place of its own: it writes the port to members 0 to 6. This list therefore
// allows the same port several times in one entry.
TEST_F(MemberListTest, Slot7Member7FillsTheWholeEntry) {
    EXPECT_EQ(term_key_line("*9145027102#"), "9145=02,7-102P");
    for (int m = 0; m < 7; ++m) EXPECT_EQ(rd16(sys_p9145 + 2 * (7 + m)), 2) << m;
    // Word 14 is member 0 of entry 3, so the fill must end one word before it.
    EXPECT_EQ(rd16(sys_p9145 + 2 * 14), 0);
    EXPECT_EQ(term_key_line("*9145027000#"), "9145=02,7-000P");
    for (int m = 0; m < 7; ++m) EXPECT_EQ(rd16(sys_p9145 + 2 * (7 + m)), 0) << m;
}

TEST_F(MemberListTest, Slot7ListOfHighPortsHoldsAPortOnce) {
    // Entries count from 0 and members from 1. word(5, 2) is 696 + 40 + 2 = 738, the place that
    // the round trip of 9607=05,2 expects.
    auto word = [](int e, int m) { return sys_opt_d + 696 + 8 * e + 2 * (m - 1); };
    wr16(word(7, 3), 449);
    wr16(word(9, 1), 449);
    wr16(word(9, 4), 449);  // only the first place of an entry is emptied
    // A different port in the addressed entry, which must survive the store beside it.
    wr16(word(5, 1), 450);
    EXPECT_EQ(term_key_line("*9607052801#"), "9607=05,2-801P");
    EXPECT_EQ(rd16(word(7, 3)), 0);
    EXPECT_EQ(rd16(word(9, 1)), 0);
    EXPECT_EQ(rd16(word(9, 4)), 449);
    EXPECT_EQ(rd16(word(5, 1)), 450);
    EXPECT_EQ(rd16(word(5, 2)), 449);
}

TEST_F(MemberListTest, Slot43GroupMembersMoveBetweenGroups) {
    // A record is 34 bytes, of which the first 32 are the sixteen member words. Records count from
    // 0 and members from 1.
    auto member = [](int rec, int m) { return sys_m028 + 34 * rec + 2 * (m - 1); };
    wr16(member(0, 3), 1);
    // Records 0 and 48 are the ends of the search, and two places of record 48 hold the port. Both
    // must be emptied, whereas 9607 empties only the first place of an entry.
    wr16(member(48, 16), 1);
    wr16(member(48, 15), 1);
    wr16(member(49, 1), 1);  // beyond the 49 records that are searched
    wr16(member(5, 2), 2);
    sys_h043_b[298 * 5 + 236] = 0xC9;  // bits 7..6 take no part
    // 0xC9 without bits 7..6 is 0x09, so the port's pattern matches the group's and the store is
    // accepted.
    set_port_key_pattern(1, 0x09);
    EXPECT_EQ(term_key_line("*00840501101#"), "0084=05,01-101P");
    EXPECT_EQ(rd16(member(0, 3)), 0);
    EXPECT_EQ(rd16(member(48, 16)), 0);
    EXPECT_EQ(rd16(member(48, 15)), 0);
    EXPECT_EQ(rd16(member(49, 1)), 1);
    EXPECT_EQ(rd16(member(5, 1)), 1);
    EXPECT_EQ(term_key_line("*00840502000#"), "0084=05,02-000P");  // the empty port clears one member
    EXPECT_EQ(rd16(member(5, 2)), 0);
    EXPECT_EQ(rd16(member(5, 1)), 1);
}

TEST_F(MemberListTest, Slot43KeyPatternListsKeepAPortOncePerEntry) {
    // Here entries count from 1 as well: member(5, 1) is 840 + 32 * 4 = 968, with sixteen words to
    // an entry.
    auto member = [](int e, int m) { return sys_h083_words + 840 + 32 * (e - 1) + 2 * (m - 1); };
    set_port_key_pattern(1, 5);
    wr16(member(5, 7), 1);
    // The port is also put into the neighbouring entry, to show that the store removes it from its
    // own entry only.
    wr16(member(6, 7), 1);
    EXPECT_EQ(term_key_line("*00850501101#"), "0085=05,01-101P");
    EXPECT_EQ(rd16(member(5, 7)), 0);
    EXPECT_EQ(rd16(member(6, 7)), 1);
    EXPECT_EQ(rd16(member(5, 1)), 1);
    // 999 is stored as the number itself, not as a storage index, and needs no matching key
    // pattern. It is accepted at member 1; the refused lines have it at member 2.
    EXPECT_EQ(term_key_line("*00850501999#"), "0085=05,01-999P");
    EXPECT_EQ(rd16(member(5, 1)), 999);
}

TEST_F(MemberListTest, Slot43EntryOwnPortAndNumber) {
    std::uint8_t* own = sys_h031;
    wr16(own, 1);
    own[2] = 5;
    own[3] = 0x77;  // the byte after the number is not the number's
    EXPECT_EQ(term_key_line("*74010#"), "740=1-0P");  // a lone '0'
    EXPECT_EQ(rd16(own), 0);
    EXPECT_EQ(own[2], 0);
    EXPECT_EQ(own[3], 0x77);

    // The order matters from here on: each line relies on the ports and numbers that the lines
    // before it left in entries 1 and 2.
    EXPECT_EQ(term_key_line("*740110500#"), "740=1-105,00P");
    EXPECT_EQ(term_key_line("*740210900#"), "740=2-109,00P");  // number 0 may repeat
    EXPECT_EQ(term_key_line("*740110507#"), "740=1-105,07P");  // the entry's own values do not count
    EXPECT_EQ(term_key_line("*740100000#"), "740=1-000,00P");  // '000' with '00'
    EXPECT_EQ(rd16(own), 0);
    EXPECT_EQ(own[2], 0);
    EXPECT_EQ(term_key_line("*7401#"), "740=1-000,00c");
}

TEST_F(MemberListTest, Slot43SixtyFourAndThirtyTwoPlaceLists) {
    EXPECT_EQ(term_key_line("*741105101#"), "741=1,05-101P");
    EXPECT_EQ(term_key_line("*741105101#"), "--P");  // the port is in the entry already
    // Repeats are refused within one entry only, so entry 2 may list the port that entry 1 has.
    EXPECT_EQ(term_key_line("*741205101#"), "741=2,05-101P");
    std::memset(sys_h031 + 4, 0x11, 128);
    // Byte 132 directly follows the 64 words at bytes 4 to 131, so a clear that runs one word too
    // far would change it.
    sys_h031[132] = 0x03;
    EXPECT_EQ(term_key_line("*741199000#"), "741=1,99-000P");
    for (int j = 0; j < 64; ++j) EXPECT_EQ(rd16(sys_h031 + 4 + 2 * j), 0) << j;
    EXPECT_EQ(sys_h031[132], 0x03);

    EXPECT_EQ(term_key_line("*751105101#"), "751=1,05-101P");
    EXPECT_EQ(term_key_line("*751105101#"), "751=1,05-101P");  // the same place again
    EXPECT_EQ(term_key_line("*751106101#"), "--P");
    std::memset(sys_h043_c, 0x11, 66);
    EXPECT_EQ(term_key_line("*751100000#"), "751=1,00-000P");
    EXPECT_EQ(sys_h043_c[0], 0x11);  // bytes 0 and 1 are option bytes
    EXPECT_EQ(sys_h043_c[1], 0x11);
    // Places count from 1 because word 0 of the 66-byte record is not a port. Programme 750 keeps
    // its values in byte 0, and clearing the list must not lose them.
    for (int j = 1; j <= 32; ++j) EXPECT_EQ(rd16(sys_h043_c + 2 * j), 0) << j;
}

TEST_F(MemberListTest, Slot43TwoBitFields) {
    std::memset(sys_h043, 0xFF, image_size::sys_h043);
    // Member 99 sets all fields of the record to the value. Starting from 0xFF shows both the
    // fields written and the bits left alone.
    EXPECT_EQ(term_key_line("*71402991#"), "714=02,99-1P");
    // Records are 13 bytes and count from 0, so record 2 covers bytes 26 to 38. Bytes 25 and 39,
    // checked below, belong to its neighbours.
    const std::uint8_t* rec = sys_h043 + 26;
    for (int b = 0; b < 12; ++b) EXPECT_EQ(rec[b], 0x55) << b;
    EXPECT_EQ(rec[12], 0xFD);  // member 48 in bits 1..0; bits 7..2 kept
    EXPECT_EQ(sys_h043[25], 0xFF);
    EXPECT_EQ(sys_h043[39], 0xFF);
    EXPECT_EQ(term_key_line("*71402072#"), "714=02,07-2P");
    // Member m is in byte m / 4, from bit 2 * (m % 4) up. For member 7 that is byte 1, bit 6, and
    // 0x55 becomes 0x95 with the value 2 there.
    EXPECT_EQ(rec[1], 0x95);  // member 7: bits 7..6 of byte 1
    EXPECT_EQ(term_key_line("*7140207#"), "714=02,07-2c");
}

// A number may occur once in a list, but zero marks an empty member and may repeat. The last line
// succeeds because member 1 gave up 1024 two lines earlier.
TEST_F(MemberListTest, Slot43NumberListsRefuseRepeats) {
    EXPECT_EQ(term_key_line("*9436101" "01024#"), "9436=1,01-01024P");
    EXPECT_EQ(term_key_line("*9436102" "01024#"), "--P");
    EXPECT_EQ(term_key_line("*9436201" "01024#"), "9436=2,01-01024P");
    EXPECT_EQ(term_key_line("*9436101" "01024#"), "9436=1,01-01024P");  // its own member
    EXPECT_EQ(term_key_line("*9436101" "00000#"), "9436=1,01-00000P");
    EXPECT_EQ(term_key_line("*9436102" "00000#"), "9436=1,02-00000P");
    EXPECT_EQ(term_key_line("*9436102" "01024#"), "9436=1,02-01024P");
}

TEST_F(MemberListTest, VariantsWithoutAListAreRefused) {
    PROG_SET_RESULT result = 9;
    const ImageSnapshot before;
    // The handlers are called directly with made-up records, since the variant comes from the
    // programme record and not from the keys.
    for (std::uint8_t v : {0, 4, 100, 102}) {
        EXPECT_EQ(line_set(member_set_h007, variant_rec(7, v), "999=01,01-101"), prog_invalid);
        EXPECT_EQ(line_get(member_get_h007, variant_rec(7, v), "999=01,01-", result), "");
        EXPECT_EQ(result, prog_invalid);
    }
    for (std::uint8_t v : {0, 8}) {
        EXPECT_EQ(line_set(member_set_h043, variant_rec(43, v), "999=1,01-101"), prog_invalid);
        EXPECT_EQ(line_get(member_get_h043, variant_rec(43, v), "999=1,01-", result), "");
        EXPECT_EQ(result, prog_invalid);
    }
    // One snapshot covers both loops, so neither handler may have stored anything before refusing.
    EXPECT_EQ(before.changes(), Bytes{});
}

}  // namespace
