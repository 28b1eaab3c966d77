// Numbered system items of handler slots 30 to 39 (without 34 and 37).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/handlers/numbered_items.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

// Checks the numbered system items from both ends: the text shown after a keyed line, and the
// bytes that the line leaves in the image. Keyed lines go through term_key_line, where a reply
// ending in c shows a stored value, one ending in P answers a SET, and a bare --P is a refusal.
// Two tables of accepted and refused lines run for each model size, and single tests then seed
// bytes by hand to show what a SET must leave alone. Slot 33 and the variants without a programme
// record are called directly, with line text and digit shift prepared first.
class NumberedItems : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(NumberedItems);

// Every programme of the slots, with the first and the last entry of each table.
const RoundTrip round_trips[] = {
    // slot 30: 2-bit fields of sys_opt_b bytes 11..14
    {"*119013#", "119=01-3P", "*11901#", "119=01-3c", {{"sys_opt_b", 11, 0x03}}},
    {"*119063#", "119=06-3P", "*11906#", "119=06-3c", {{"sys_opt_b", 12, 0x0C}}},
    {"*119162#", "119=16-2P", "*11916#", "119=16-2c", {{"sys_opt_b", 14, 0x80}}},
    // slot 31
    {"*656011#", "656=01-1P", "*65601#", "656=01-1c", {{"sys_p656", 0, 0x01}}},
    {"*656241#", "656=24-1P", "*65624#", "656=24-1c", {{"sys_p656", 2, 0x80}}},
    {"*656001#", "656=00-1P", "*65612#", "656=12-1c",
     {{"sys_p656", 0, 0xFF}, {"sys_p656", 1, 0xFF}, {"sys_p656", 2, 0xFF}}},
    {"*74311#", "743=1-1P", "*7431#", "743=1-1c", {{"sys_h031", 132, 0x01}}},
    {"*74481#", "744=8-1P", "*7448#", "744=8-1c", {{"sys_h031", 7 * 134 + 132, 0x02}}},
    {"*0006991#", "0006=99-1P", "*000699#", "--P", {}},
    // slot 32: entry NN at bytes 91 + 2NN (day) and 92 + 2NN (month, flag)
    {"*9310011231" "1#", "9310=01-12,31,1P", "*931001#", "9310=01-12,31,1c",
     {{"sys_p9310", 93, 0x31}, {"sys_p9310", 94, 0x92}}},
    {"*9310031225" "1#", "9310=03-12,25,1P", "*931003#", "9310=03-12,25,1c",
     {{"sys_p9310", 97, 0x25}, {"sys_p9310", 98, 0x92}}},
    {"*9310200901" "0#", "9310=20-09,01,0P", "*931020#", "9310=20-09,01,0c",
     {{"sys_p9310", 131, 0x01}, {"sys_p9310", 132, 0x09}}},
    // slot 35: port lists, storage indexes as little-endian words
    {"*7271101#", "727=1-101P", "*7271#", "727=1-101c", {{"sys_p727", 0, 1}}},
    {"*7278801#", "727=8-801P", "*7278#", "727=8-801c", {{"sys_p727", 14, 0xC1}, {"sys_p727", 15, 0x01}}},
    {"*3281356#", "328=1-356P", "*3281#", "328=1-356c", {{"sys_opt_k", 0, 184}}},
    {"*3288201#", "328=8-201P", "*3288#", "328=8-201c", {{"sys_opt_k", 14, 65}}},
    {"*00711102#", "0071=1-102P", "*00711#", "0071=1-102c", {{"sys_h035", 24, 2}}},
    {"*00714656#", "0071=4-656P", "*00714#", "0071=4-656c", {{"sys_h035", 30, 0x70}, {"sys_h035", 31, 0x01}}},
    {"*7311101#", "731=1-101P", "*7311#", "731=1-101c", {{"sys_opt_d", 678, 1}}},
    {"*7318802#", "731=8-802P", "*7318#", "731=8-802c", {{"sys_opt_d", 692, 0xC2}, {"sys_opt_d", 693, 0x01}}},
    // slot 36
    {"*2569#", "256=9P", "*256#", "256=9c", {{"sys_opt_h", 13, 0x09}}},
    {"*6101#", "610=1P", "*610#", "610=1c", {{"sys_opt_f", 5, 0x10}}},
    {"*92697#", "9269=7P", "*9269#", "9269=7c", {{"sys_opt_a", 49, 0x07}}},
    {"*91499#", "9149=9P", "*9149#", "9149=9c", {{"sys_opt_a", 1215, 0x90}}},
    {"*8713#", "871=3P", "*871#", "871=3c", {{"sys_opt_i", 1, 0x03}}},
    {"*7645#", "764=5P", "*764#", "764=5c", {{"sys_opt_e", 3, 0x50}}},
    {"*28425#", "284=25P", "*284#", "284=25c", {{"sys_opt_j", 20, 25}}},
    {"*28401#", "284=01P", "*284#", "284=01c", {{"sys_opt_j", 20, 1}}},
    {"*9504000000000#", "9504=000000000P", "*9504#", "9504=000000000c", {}},
    // slot 38: clearing only
    {"*020200#", "0202=00P", "*0202#", "0202=00c", {}},
    {"*020400#", "0204=00P", "*0204#", "0204=00c", {}},
    // slot 39
    {"*15515#", "155=15P", "*155#", "155=15c", {{"sys_opt_b", 29, 0x0F}}},
    {"*15415#", "154=15P", "*154#", "154=15c", {{"sys_opt_b", 29, 0xF0}}},
    {"*61101#", "611=01P", "*611#", "611=01c", {{"sys_opt_b", 15, 0x10}}},
    {"*911548#", "9115=48P", "*9115#", "9115=48c", {{"sys_h039", 20, 48}}},
    {"*87315#", "873=15P", "*873#", "873=15c", {{"sys_opt_i", 1, 0xF0}}},
    {"*942312#", "9423=12P", "*9423#", "9423=12c", {{"sys_h039_d", 2, 12}}},
    {"*911632#", "9116=32P", "*9116#", "9116=32c", {{"sys_h039_c", 0, 32}}},
    {"*948116#", "9481=16P", "*9481#", "9481=16c", {{"sys_opt_g", 5, 0xF0}}},
    {"*948101#", "9481=01P", "*9481#", "9481=01c", {}},
};

TEST_P(NumberedItems, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        // The byte list of a case is complete only against a fresh image. Without the reset,
        // 656=00-1 would leave all its bits set for the cases after it.
        reset_image(GetParam());
        // A case reads as SET keys, reply, GET keys, reply, changed bytes. For 119=06-3 the item
        // index is 5: byte 11 + 5 / 4 = 12, shift 2 * (5 % 4) = 2, so 3 << 2 gives 0x0C. An empty
        // byte list stands for a SET that is accepted but leaves a fresh image as it was, such as
        // 9481=01, which is stored as 0.
        expect_round_trip(c);
    }
}

// Lines with a field outside its range, an invalid address or a form the
// programme does not take: refused, nothing changed.
const char* const refused_lines[] = {
    "*119003#", "*119173#", "*119014#",                                   // item 0, 17; value 4
    "*656251#", "*656012#", "*74391#", "*74301#", "*74412#",              // 656, 743, 744
    "*0006002#",                                                          // 0006 value 2
    "*9310211201" "1#", "*9310001201" "1#",                               // entry 21, 00
    "*9310031301" "1#", "*9310030500" "1#", "*9310030001" "0#",           // month 13; day 00; month 00 with a day
    "*9310031225" "2#", "*9310031232" "1#",                               // flag 2; day 32
    "*7279101#", "*7270101#", "*7271100#", "*00715101#", "*3281999#",     // items 9, 0, port 100, 0071 item 5, port 999
    "*00711801#",                                                         // 0071 does not take group 8
    "*2560#", "*6100#", "*28400#", "*28426#",                             // 1..9, 01..25
    "*9504000000001#", "*9504100000000#",                                 // only zeros clear
    "*020201#", "*020410#", "*020499#",                                   // only 00
    "*15516#", "*61100#", "*911500#", "*911549#", "*87316#",
    "*942300#", "*942313#", "*911633#", "*948100#", "*948117#",
};

// On a zeroed image a refused line that still wrote zeros would go unseen. 0xA5 has set and clear
// bits in both nibbles, so a stray clear shows as well as a stray store. The fill picks arrays by
// name, so an array that a slot newly writes must match one of these names to be covered.
TEST_P(NumberedItems, RefusedLinesChangeNothing) {
    // Every byte the slots write holds a pattern that no refused line may touch.
    for (const ImageArrayRef& a : image_array_refs())
        if (std::string_view(a.name).starts_with("sys_opt_") || std::string_view(a.name).starts_with("sys_h03") ||
            std::string_view(a.name) == "sys_p656" || std::string_view(a.name) == "sys_p727" ||
            std::string_view(a.name) == "sys_p9310")
            std::memset(a.data, 0xA5, a.size);
    // The lines run one after another on the same filled image, with no reset between them,
    // because none of them may change it.
    for (const char* keys : refused_lines) expect_refused(keys);
}

// The bytes around a field keep their values.
TEST_F(ImageTest, Programme119ChangesOnlyItsField) {
    // Item 6 owns bits 2..3 of this byte. Storing 1 there gives (0xFF & ~0x0C) | 0x04 = 0xF7, and
    // items 5 and 7 in the neighbouring bit pairs must still read 3.
    sys_opt_b[12] = 0xFF;
    EXPECT_EQ(term_key_line("*119061#"), "119=06-1P");
    EXPECT_EQ(sys_opt_b[12], 0xF7);
    EXPECT_EQ(term_key_line("*11905#"), "119=05-3c");
    EXPECT_EQ(term_key_line("*11907#"), "119=07-3c");
}

TEST_F(ImageTest, Programme656ItemZeroSetsOrClearsAll) {
    // Bits 24..31 belong to no item. Seeding them shows that item 00 writes the whole 32-bit word
    // and does not merge 24 bits into it.
    wr32(sys_p656, 0xFF000000u);
    EXPECT_EQ(term_key_line("*656001#"), "656=00-1P");
    EXPECT_EQ(rd32(sys_p656), 0x00FFFFFFu);  // bits 24..31 cleared
    // Item NN is bit NN - 1, so item 05 clears bit 4 and the low byte goes from 0xFF to 0xEF.
    EXPECT_EQ(term_key_line("*656050#"), "656=05-0P");
    EXPECT_EQ(rd32(sys_p656), 0x00FFFFEFu);
    EXPECT_EQ(term_key_line("*65605#"), "656=05-0c");
    // Item 00 exists for SET only. As it stands for all 24 bits it has no single value to show,
    // and its GET is refused.
    EXPECT_EQ(term_key_line("*65600#"), "--P");
    EXPECT_EQ(term_key_line("*656000#"), "656=00-0P");
    EXPECT_EQ(rd32(sys_p656), 0u);
}

TEST_F(ImageTest, Programmes743And744ShareOneByte) {
    // Item N has a record of 134 bytes, and the shared byte is at offset 132 of it; for item 3
    // that is 2 * 134 + 132 = 400. 743 holds bit 0 and 744 bit 1. The seeded 0x80 stands for the
    // other bits, which both programmes must keep.
    sys_h031[2 * 134 + 132] = 0x80;
    EXPECT_EQ(term_key_line("*74331#"), "743=3-1P");
    EXPECT_EQ(term_key_line("*74431#"), "744=3-1P");
    EXPECT_EQ(sys_h031[2 * 134 + 132], 0x83);
    // Clearing 743 takes away bit 0 alone: 0x83 becomes 0x82, and 744 still shows 1 below.
    EXPECT_EQ(term_key_line("*74330#"), "743=3-0P");
    EXPECT_EQ(sys_h031[2 * 134 + 132], 0x82);
    EXPECT_EQ(term_key_line("*7433#"), "743=3-0c");
    EXPECT_EQ(term_key_line("*7443#"), "744=3-1c");
}

// Clearing forms of 9310: month 00 with the day left out, or all zeros.
TEST_F(ImageTest, Programme9310Clears) {
    struct Case {
        const char* keys;
        const char* reply;
    };
    const Case cases[] = {
        {"*931003" "00#", "9310=03-00,P"},
        {"*931003" "0000" "0#", "9310=03-00,00,0P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Entry 03 lies at 91 + 6 = 97 and 92 + 6 = 98. Both bytes are seeded again for each form,
        // with 25 December and the flag, so that the second form cannot pass on the zeros left by
        // the first.
        sys_p9310[97] = 0x25;
        sys_p9310[98] = 0x92;
        // The short form ends in a comma with no day after it, as the reply repeats the line as
        // keyed. The stored result is the same for both forms, and the GET then shows the full
        // zero entry.
        EXPECT_EQ(term_key_line(c.keys), c.reply);
        EXPECT_EQ(sys_p9310[97], 0);
        EXPECT_EQ(sys_p9310[98], 0);
        EXPECT_EQ(term_key_line("*931003#"), "9310=03-00,00,0c");
    }
    // A flag without a date is no clearing form.
    expect_refused("*93100300001#");
}

TEST_F(ImageTest, Programme9310FlagKeepsTheMonth) {
    // The month byte holds the month as two decimal digits, one per nibble, with the flag in bit
    // 7: month 10 is 0x10, and with the flag 0x90. Month 12 still fits, as 0x12 needs only the low
    // five bits.
    EXPECT_EQ(term_key_line("*9310051012" "1#"), "9310=05-10,12,1P");
    EXPECT_EQ(sys_p9310[102], 0x90);
    // Storing the entry again with flag 0 must take bit 7 away, so the SET replaces the byte and
    // does not OR into it. Day 12 stays 0x12 in the byte before it.
    EXPECT_EQ(term_key_line("*9310051012" "0#"), "9310=05-10,12,0P");
    EXPECT_EQ(sys_p9310[102], 0x10);
    EXPECT_EQ(sys_p9310[101], 0x12);
}

// A port stands in a list once: storing it at another item clears the first.
TEST_P(NumberedItems, PortListsHoldAPortOnce) {
    const char* const lists[] = {"727", "328", "731", "0071"};
    for (const std::string p : lists) {
        SCOPED_TRACE(p);
        EXPECT_EQ(term_key_line("*" + p + "1105#"), p + "=1-105P");
        EXPECT_EQ(term_key_line("*" + p + "2106#"), p + "=2-106P");
        // Port 105 already stands at item 1. This SET is accepted and moves it: item 1 then reads
        // 000, while item 2 with port 106 is left alone, so only the matching entry is cleared.
        EXPECT_EQ(term_key_line("*" + p + "3105#"), p + "=3-105P");
        EXPECT_EQ(term_key_line("*" + p + "1#"), p + "=1-000c");
        EXPECT_EQ(term_key_line("*" + p + "2#"), p + "=2-106c");
        EXPECT_EQ(term_key_line("*" + p + "3#"), p + "=3-105c");
        // Port 000 is the clearing value. It is accepted like a port and reads back as 000, the
        // same as an item that lost its port to another one.
        EXPECT_EQ(term_key_line("*" + p + "3000#"), p + "=3-000P");
        EXPECT_EQ(term_key_line("*" + p + "3#"), p + "=3-000c");
    }
}

// Ports that only the large configuration has.
TEST_P(NumberedItems, PortListsFollowTheConfiguration) {
    const bool large = GetParam() == 2;
    // In these keys the digit after the programme number is the item and the last three are the
    // port, so they store ports 401, 901 and 756. Port 801, in contrast, is accepted in every size
    // by the round trips above.
    for (const char* keys : {"*7271401#", "*3282901#", "*7313756#"}) {
        SCOPED_TRACE(keys);
        if (large)
            EXPECT_NE(term_key_line(keys), "--P");
        else
            expect_refused(keys);
    }
    // 0071 reads groups 1..7 only.
    if (large)
        EXPECT_EQ(term_key_line("*00712701#"), "0071=2-701P");
    else
        expect_refused("*00712701#");
}

TEST_F(ImageTest, Programme9504ClearsTheCounters) {
    // Each of the 24 bytes gets a value other than zero, so that a cleared byte shows as a change
    // and a kept one does not.
    for (std::size_t i = 0; i < 8; ++i) sys_h036_b[i] = static_cast<std::uint8_t>(0x11 * (i + 1));
    for (std::size_t i = 0; i < 16; ++i) sys_h036[i] = static_cast<std::uint8_t>(0xF0 + i);
    // (0xF9 << 21) + (0xFA << 13) + (0xFB << 5) + (0xFC mod 32)
    EXPECT_EQ(term_key_line("*9504#"), "9504=524246908c");
    const ImageSnapshot before;
    EXPECT_EQ(term_key_line("*9504000000000#"), "9504=000000000P");
    std::vector<ImageByte> want;
    // The lists name what is cleared; bytes 1..7 and 15 of sys_h036 and byte 7 of sys_h036_b must
    // survive. The comparison is between vectors, so the entries have to stand in the order in
    // which changes() reports them.
    for (std::size_t i : {0, 8, 9, 10, 11, 12, 13, 14}) want.push_back({"sys_h036", i, 0});
    for (std::size_t i : {0, 1, 2, 3, 4, 5, 6}) want.push_back({"sys_h036_b", i, 0});
    EXPECT_EQ(before.changes(), want);
    EXPECT_EQ(term_key_line("*9504#"), "9504=000000000c");
    // Eight zeros are too few: the key entry waits, and the handler refuses the line.
    T_TERM_REC* rec = term_rec_of(1);
    // A marker in a byte that the full form clears: it shows that the short line is refused before
    // the clearing starts, not halfway through.
    sys_h036[0] = 7;
    prog_line_set_text(rec, "9504=00000000");
    EXPECT_EQ(prog_set(rec), prog_invalid);
    EXPECT_EQ(sys_h036[0], 7);
}

TEST_F(ImageTest, ClearOfTheCountersStopsAtTheFirstField) {
    sys_h036[9] = 1;
    // The function reports 0 and still leaves this word. Code that calls it alone does not get the
    // full effect of 9504.
    EXPECT_EQ(h036_data_clear(), 0);
    EXPECT_EQ(sys_h036[9], 1);  // the word at 9..12 is the SET's own step
}

TEST_F(ImageTest, Programmes0202And0204ShowWhatIsHeld) {
    // 0202 shows its byte as two hex digits, while 0204 shows only the low nibble of the next
    // byte, as a two-digit decimal: 0x5C gives 12 and 0x57 gives 07.
    sys_p9310[57] = 0xAB;
    sys_p9310[58] = 0x5C;
    EXPECT_EQ(term_key_line("*0202#"), "0202=ABc");
    EXPECT_EQ(term_key_line("*0204#"), "0204=12c");
    sys_p9310[58] = 0x57;
    EXPECT_EQ(term_key_line("*0204#"), "0204=07c");
    sys_p9310[58] = 0x5C;
    EXPECT_EQ(term_key_line("*020200#"), "0202=00P");
    EXPECT_EQ(term_key_line("*020400#"), "0204=00P");
    EXPECT_EQ(sys_p9310[57], 0);
    // Only the low nibble belongs to 0204. The clear turns 0x5C into 0x50 and must leave the upper
    // 5 alone.
    EXPECT_EQ(sys_p9310[58], 0x50);
}

TEST_F(ImageTest, Programme9481RefusesATakenValue) {
    // Entries are four bytes long and site N is at index N - 1. Something set for site 5 is enough
    // to refuse value 05, so the programme checks this array as well as its own field.
    sys_h149[4 * 4 + 2] = 1;  // remote site 5 has an address
    expect_refused("*948105#");
    // Here the value itself is compared: a 9 in one of the first eight bytes blocks 09.
    sys_h039_b[7] = 9;
    expect_refused("*948109#");
    sys_h039_b[8] = 10;  // beyond the eight bytes tested
    EXPECT_EQ(term_key_line("*948110#"), "9481=10P");
    // The value is stored less one in the high nibble: 10 becomes 9, hence 0x90. In this way
    // 01..16 fit into four bits.
    EXPECT_EQ(sys_opt_g[5], 0x90);
}

TEST_F(ImageTest, NibbleProgrammesKeepTheOtherNibble) {
    // 155 takes the low nibble and 154 the high one: 0x5A becomes 0x53 after 155=03, then 0x03
    // after 154=00.
    sys_opt_b[29] = 0x5A;
    EXPECT_EQ(term_key_line("*15503#"), "155=03P");
    EXPECT_EQ(sys_opt_b[29], 0x53);
    EXPECT_EQ(term_key_line("*15400#"), "154=00P");
    EXPECT_EQ(sys_opt_b[29], 0x03);
    // The 284 field is five bits wide, as 25 does not fit into a nibble. 17 is 0x11, and together
    // with the upper three bits 0xE0 it gives 0xF1. The GET must mask those three bits off to show
    // 17.
    sys_opt_j[20] = 0xE0;
    EXPECT_EQ(term_key_line("*28417#"), "284=17P");
    EXPECT_EQ(sys_opt_j[20], 0xF1);
    EXPECT_EQ(term_key_line("*284#"), "284=17c");
}

// ---- slot 33: no programme record ----

struct Slot33 : ImageTest {
    PROG_SET_RESULT set(const std::string& line) {
        prog_line_set_text(term_rec_of(1), line);
        // The shift is a global and outlives a call, so both helpers zero it before they call a
        // handler directly.
        prog_digit_shift = 0;
        return prog_set_h033(term_rec_of(1));
    }
    std::string get(const std::string& line, PROG_SET_RESULT& result) {
        T_TERM_REC* rec = term_rec_of(1);
        prog_line_set_text(rec, line);
        // A GET handler appends its text at write_pos, so this has to be the end of the line
        // before the call. The position is one byte wide, hence a line must be shorter than 256
        // characters.
        rec->write_pos = static_cast<std::uint8_t>(line.size());
        prog_digit_shift = 0;
        result = prog_get_h033(rec);
        // What the handler added lies between the old end of the line and the new write_pos. A
        // handler that adds nothing yields an empty string.
        return std::string(rec->prog_line + line.size(), rec->write_pos - line.size());
    }
};

TEST_F(Slot33, NumberAndValue) {
    EXPECT_EQ(set("999=8,255,012345678901"), prog_ok);
    // Entry 8 starts at 7 * 8 = 56. Byte 0 is not written, bytes 1..6 hold the digits two to a
    // byte, and byte 7 holds the value. Digit 0 is kept as nibble 0xA, so 01 at either end becomes
    // 0xA1 and nibble 0 is left to mean no digit.
    const std::uint8_t want[] = {0, 0xA1, 0x23, 0x45, 0x67, 0x89, 0xA1, 255};
    EXPECT_EQ(0, std::memcmp(sys_h033 + 56, want, 8));
    // The start value 9 is not prog_ok, so a handler that never sets the result cannot pass.
    PROG_SET_RESULT r = 9;
    EXPECT_EQ(get("999=8-", r), "255,012345678901");
    EXPECT_EQ(r, prog_ok);
    EXPECT_EQ(set("999=1,007,12"), prog_ok);
    // The value comes back with three digits, and the number stops after 12 at the first empty
    // nibble.
    EXPECT_EQ(get("999=1-", r), "007,12");
    EXPECT_EQ(sys_h033[1], 0x12);
}

TEST_F(Slot33, ClearAndRefusals) {
    std::memset(sys_h033 + 16, 0x77, 8);
    EXPECT_EQ(set("999=3,000"), prog_ok);
    // Value 000 without a number is the clearing form. It empties bytes 1..7 of entry 3 and keeps
    // byte 0, which is why the seed 0x77 stays there.
    const std::uint8_t want[] = {0x77, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(sys_h033 + 16, want, 8));
    const ImageSnapshot before;
    // In turn: a value with no number, entry 0, entry 9, and a value that does not fit into a
    // byte.
    for (const char* line : {"999=3,005", "999=0,001,1", "999=9,001,1", "999=3,256,1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(set(line), prog_invalid);
    }
    EXPECT_TRUE(before.changes().empty());
    PROG_SET_RESULT r = 0;
    get("999=9-", r);
    EXPECT_EQ(r, prog_invalid);
}

// ---- variants no programme record uses ----

T_PROG_REC two_digit_rec(std::uint8_t slot, std::uint8_t variant, std::uint8_t extra1 = 0) {
    // The initialiser is positional, so it must follow the field order of T_PROG_REC. The first
    // byte of the digit table gives the two-digit length, and extra1 is 0 unless a case needs it.
    return T_PROG_REC{0, 0x01, {0x22, 0, 0, 0, 0, 0}, 0, slot, variant, extra1, 0};
}

std::string run_get(PROG_SET_RESULT (*get)(T_TERM_REC*, const T_PROG_REC&), const T_PROG_REC& r,
                    PROG_SET_RESULT& result) {
    return call_get([&](T_TERM_REC* rec) { return get(rec, r); }, result);
}

PROG_SET_RESULT run_set(PROG_SET_RESULT (*set)(T_TERM_REC*, const T_PROG_REC&), const T_PROG_REC& r,
                        const std::string& value) {
    T_TERM_REC* rec = term_rec_of(1);
    // 999 is only a placeholder: the handler gets its record as an argument, so no lookup by
    // number takes place.
    prog_line_set_text(rec, "999=" + value);
    prog_digit_shift = 0;
    return set(rec, r);
}

TEST_F(ImageTest, Slot36Variant3KeepsANibbleOfTheUnsavedOptions) {
    // The option array is cleared by hand before use and the tested byte is zeroed at the end, so
    // the test neither relies on values left in it nor leaves its own behind.
    std::memset(sys_opt_x, 0, image_size::sys_opt_x);
    sys_opt_x[16] = 0xA0;
    const T_PROG_REC r = one_digit_rec(36, 3);
    EXPECT_EQ(run_set(numbered_set_h036, r, "6"), prog_ok);
    EXPECT_EQ(sys_opt_x[16], 0xA6);
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(run_get(numbered_get_h036, r, result), "6");
    EXPECT_EQ(run_set(numbered_set_h036, r, "0"), prog_invalid);
    EXPECT_EQ(run_set(numbered_set_h036, one_digit_rec(36, 1), "1"), prog_invalid);
    run_get(numbered_get_h036, one_digit_rec(36, 11), result);
    EXPECT_EQ(result, prog_invalid);
    sys_opt_x[16] = 0;
}

TEST_F(ImageTest, Slot38Variant3ClearsFourBytes) {
    std::memset(sys_h038, 0xC3, 4);
    // A byte that differs from the rest fixes the order of the four in the reply, and shows that a
    // small value keeps its leading zero.
    sys_h038[1] = 0x0F;
    const T_PROG_REC r = two_digit_rec(38, 3);
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(run_get(numbered_get_h038, r, result), "C3,0F,C3,C3");
    EXPECT_EQ(run_set(numbered_set_h038, r, "01"), prog_invalid);
    EXPECT_EQ(run_set(numbered_set_h038, r, "00"), prog_ok);
    EXPECT_EQ(run_get(numbered_get_h038, r, result), "00,00,00,00");
    // Other variants clear nothing and answer 0; their GET is refused.
    const ImageSnapshot before;
    EXPECT_EQ(run_set(numbered_set_h038, two_digit_rec(38, 7), "00"), prog_ok);
    EXPECT_TRUE(before.changes().empty());
    run_get(numbered_get_h038, two_digit_rec(38, 7), result);
    EXPECT_EQ(result, prog_invalid);
}

TEST_F(ImageTest, Slot39Variant3KeepsALowNibble) {
    sys_h017[36] = 0x90;
    const T_PROG_REC r = two_digit_rec(39, 3);
    EXPECT_EQ(run_set(numbered_set_h039, r, "15"), prog_ok);
    EXPECT_EQ(sys_h017[36], 0x9F);
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(run_get(numbered_get_h039, r, result), "15");
    // 15 is the largest value that a nibble holds; 16 would reach into the upper 9.
    EXPECT_EQ(run_set(numbered_set_h039, r, "16"), prog_invalid);
    // A table entry beyond the option table, and a variant without a field.
    EXPECT_EQ(run_set(numbered_set_h039, two_digit_rec(39, 1, 33), "01"), prog_invalid);
    EXPECT_EQ(run_set(numbered_set_h039, two_digit_rec(39, 9), "01"), prog_invalid);
}

TEST_F(ImageTest, Slot31RefusesVariantsWithoutAProgramme) {
    T_PROG_REC r = one_digit_rec(31, 2);
    r.counts = 0x11;
    EXPECT_EQ(run_set(numbered_set_h031, r, "01-1"), prog_invalid);
}

}  // namespace
