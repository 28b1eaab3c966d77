// System items of slots 20 to 29 and 34, keyed through the emulated terminal
// or run with records of their own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handlers/opt_a_records.h"
#include "engine/handlers/system_items.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys every character as it stands into terminal 1 (no '*' or '#' is
// turned into a dial character) and returns the line.
std::string key_raw(std::string_view text) {
    // The reply is read from the same terminal's record after the last key, so the text has to
    // carry its own closing '#'.
    for (const char c : text) term_key_press(1, static_cast<std::uint8_t>(c));
    return prog_line_text(term_rec_of(1));
}

// Entries count from 1, so entry 5 starts four record sizes after the base. An entry of 0 would
// wrap around in the unsigned subtraction and give an offset far outside the table.
constexpr std::size_t opt_a_byte(std::uint8_t entry, std::size_t at) {
    return opt_a_rec_base + opt_a_rec_size * (entry - 1u) + at;
}

// Each row gives the keys and reply of a SET, the keys and reply of the GET after it, and the
// bytes expected in the image. An empty byte list stands for a value that is stored as zero. Dial
// digits are packed two to a byte, high nibble first, with the digit 0 stored as A: 03 becomes
// 0xA3, and the eleventh digit 1 becomes 0x10. Times are stored as minutes, then hours, so 12:10
// is 0x10, 0x12. Programmes 115 and 186 store the value minus one: 115=16 puts 15 in the high
// nibble, 0xF0.
const RoundTrip round_trips[] = {
    // slot 21
    {"*5055#", "505=5P", "*505#", "505=5c", {{"sys_p181", 0, 5}}},
    {"*5050#", "505=0P", "*505#", "505=0c", {{"sys_p181", 0, 10}}},
    {"*50500#", "505=00P", "*505#", "505=00c", {}},
    {"*5079#", "507=9P", "*507#", "507=9c", {{"sys_p181", 4, 9}}},
    {"*1813#", "181=3P", "*181#", "181=3c", {{"sys_p181", 5, 3}}},
    // slot 23
    {"*0086105#", "0086=1-05P", "*00861#", "0086=1-05c", {{"sys_p0086", 0, 5}}},
    {"*008620312345678#", "0086=2-0312345678P", "*00862#", "0086=2-0312345678c",
     {{"sys_h023", 6, 0xA3}, {"sys_h023", 7, 0x12}, {"sys_h023", 8, 0x34}, {"sys_h023", 9, 0x56},
      {"sys_h023", 10, 0x78}}},
    {"*0086212345678901#", "0086=2-12345678901P", "*00862#", "0086=2-12345678901c",
     {{"sys_h023", 6, 0x12}, {"sys_h023", 7, 0x34}, {"sys_h023", 8, 0x56}, {"sys_h023", 9, 0x78},
      {"sys_h023", 10, 0x9A}, {"sys_h023", 11, 0x10}}},
    // slot 24
    {"*9261051#", "9261=05-1P", "*926105#", "9261=05-1c", {{"sys_opt_a", opt_a_byte(5, 0), 0x04}}},
    {"*9261200#", "9261=20-0P", "*926120#", "9261=20-0c", {}},
    // slot 25
    {"*9297101#1210123010#", "9297=101,-1210,1230,1,0P", "*9297101##", "9297=101,-1210,1230,1,0c",
     {{"sys_p9297", 0, 0x10}, {"sys_p9297", 1, 0x12}, {"sys_p9297", 2, 0x30}, {"sys_p9297", 3, 0x12},
      {"sys_p9297", 12, 0x01}}},
    {"*9299102#0000235901#", "9299=102,-0000,2359,0,1P", "*9299102##", "9299=102,-0000,2359,0,1c",
     {{"sys_p9297", 13 + 10, 0x59}, {"sys_p9297", 13 + 11, 0x23}, {"sys_p9297", 13 + 12, 0x20}}},
    {"*9298501#0800170011#", "9298=501,-0800,1700,1,1P", "*9298501##", "9298=501,-0800,1700,1,1c",
     {{"sys_p9297_b", 5, 0x08}, {"sys_p9297_b", 7, 0x17}, {"sys_p9297_b", 12, 0x0C}}},
    // slot 26
    {"*9260073#", "9260=07-3P", "*926007#", "9260=07-3c", {{"sys_opt_a", opt_a_byte(7, 50), 3}}},
    {"*92620720#", "9262=07-20P", "*926207#", "9262=07-20c", {{"sys_opt_a", opt_a_byte(7, 56), 20}}},
    {"*9267013#", "9267=01-3P", "*926701#", "9267=01-3c", {{"sys_opt_a", opt_a_byte(1, 0), 0x30}}},
    {"*9265202#", "9265=20-2P", "*926520#", "9265=20-2c", {{"sys_opt_a", opt_a_byte(20, 0), 0x80}}},
    // slot 28
    {"*92630210312#", "9263=02,1-0312P", "*9263021#", "9263=02,1-0312c",
     {{"sys_opt_a", opt_a_byte(2, 5), 0xA3}, {"sys_opt_a", opt_a_byte(2, 6), 0x12}}},
    {"*92630231234567890123456#", "9263=02,3-1234567890123456P", "*9263023#", "9263=02,3-1234567890123456c",
     {{"sys_opt_a", opt_a_byte(2, 21), 0x12}, {"sys_opt_a", opt_a_byte(2, 22), 0x34},
      {"sys_opt_a", opt_a_byte(2, 23), 0x56}, {"sys_opt_a", opt_a_byte(2, 24), 0x78},
      {"sys_opt_a", opt_a_byte(2, 25), 0x9A}, {"sys_opt_a", opt_a_byte(2, 26), 0x12},
      {"sys_opt_a", opt_a_byte(2, 27), 0x34}, {"sys_opt_a", opt_a_byte(2, 28), 0x56}}},
    {"*9263204102#", "9263=20,4-102P", "*9263204#", "9263=20,4-102c", {{"sys_opt_a", opt_a_byte(20, 30), 2}}},
    {"*9263015999#", "9263=01,5-999P", "*9263015#", "9263=01,5-999c", {{"sys_opt_a", opt_a_byte(1, 52), 0x80}}},
    {"*9263016048#", "9263=01,6-048P", "*9263016#", "9263=01,6-048c", {{"sys_opt_a", opt_a_byte(1, 53), 0xB0}}},
    {"*9263014000#", "9263=01,4-000P", "*9263014#", "9263=01,4-000c", {}},
    // slot 29
    {"*11516#", "115=16P", "*115#", "115=16c", {{"sys_opt_b", 6, 0xF0}}},
    {"*18601#", "186=01P", "*186#", "186=01c", {}},
    {"*18610#", "186=10P", "*186#", "186=10c", {{"sys_p186", 0, 9}}},
    {"*94386#", "9438=6P", "*9438#", "9438=6c", {{"sys_h008_b", 211, 6}}},
};

class SystemItemsSizes : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(SystemItemsSizes);

TEST_P(SystemItemsSizes, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        // Several rows share bytes, for example the windows and flags of one port, so each row
        // needs a fresh image; otherwise an earlier row would leave bits that the expected values
        // don't include.
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

// Lines that a field check refuses: the error line, nothing changed.
TEST_P(SystemItemsSizes, RefusedLinesChangeNothing) {
    // The rows share one image. That works because a refused line leaves the image as it was, so
    // no line can prepare the ground for the next one.
    const char* const refused[] = {
        "*50505#", "*50550#",                                    // two characters other than 00
        "*00863#", "*00861005#", "*008610#",                    // selector 1..2; exactly two digits
        "*9261211#", "*9261001#", "*9261012#",                   // entries 1..20, value 0..1
        "*0303011#", "*0303331#",                                // no terminal; entries 1..32
        "*9297101#1230121010#",                                 // ends before it starts
        "*9297101#2400240010#", "*9297101#1260130010#",        // 24:00, minute 60
        "*9297101#1300120010#", "*9297101#1200130020#",        // hours reversed, flag 2
        "*92971031010000120000#", "*9297000#0000120000#",       // first above last; no port
        "*9297101103#",                                          // GET of a range
        "*9260075#", "*92620721#", "*9267074#", "*9265014#",     // values
        "*9260003#", "*9260213#",                                // entries
        "*9263017101#", "*9263210312#", "*926301410#",           // sub-field 7, entry 21, two characters
        "*92630141011#", "*9263014049#",                         // four characters, group 49
        "*11500#", "*11517#", "*18600#", "*94387#", "*94380#",
        "*020900#", "*021000#", "*021549#", "*022111#", "*948517#",
    };
    for (const char* line : refused) expect_refused(line);
}

// Outside lines and ports that only the large configuration has.
TEST_P(SystemItemsSizes, LinesAndPortsFollowTheConfiguration) {
    const bool large = GetParam() == 2;
    for (const char* line : {"*0086149#", "*0086196#", "*9297401#0000000000#", "*9263014401#", "*020949#"}) {
        SCOPED_TRACE(line);
        // Both sides are booleans: on the large configuration the line must be accepted, on the
        // others it must give the error line. A plain check for refusal would fail on one of the
        // two.
        EXPECT_EQ(term_key_line(line) == "--P", !large);
    }
    for (const char* line : {"*0086148#", "*9297556#0000000000#", "*020948#"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(term_key_line(line), "--P");
    }
}

class SystemItemsTest : public ImageTest {};

TEST_F(SystemItemsTest, Slot21Values) {
    // A stored 0 shows as two zeros; the other nibbles as one digit.
    struct Case {
        std::uint8_t nibble;
        const char* reply;
    };
    // Nibble 10 stands for the digit 0 and nibble 0 for an empty setting, which is why the replies
    // differ as 0 and 00. The preset high nibble F must not leak into the reply.
    for (const Case& c : {Case{0, "505=00c"}, Case{1, "505=1c"}, Case{9, "505=9c"}, Case{10, "505=0c"}}) {
        sys_p181[0] = static_cast<std::uint8_t>(0xF0 | c.nibble);
        EXPECT_EQ(term_key_line("*505#"), c.reply);
    }
    // The high nibble stays.
    sys_p181[4] = 0x5F;
    EXPECT_EQ(term_key_line("*5072#"), "507=2P");
    EXPECT_EQ(sys_p181[4], 0x52);
}

// These variants are run with records made here, so the number 999 in the lines is only a filler.
// Each variant selects its own byte: 1 writes sys_opt_b[17] and 5 writes sys_opt_a[50].
TEST_F(SystemItemsTest, Slot21VariantsWithoutProgramme) {
    const T_PROG_REC v1 = variant_rec(21, 1);
    const T_PROG_REC v5 = variant_rec(21, 5);
    EXPECT_EQ(line_set(sysitem_set_h021, v1, "999=7"), prog_ok);
    EXPECT_EQ(sys_opt_b[17], 7);
    EXPECT_EQ(line_set(sysitem_set_h021, v5, "999=3"), prog_ok);
    EXPECT_EQ(sys_opt_a[50], 3);
    // The digit 0 is stored as 10, the same coding as programme 505, and the read further down
    // turns it back into 0.
    EXPECT_EQ(line_set(sysitem_set_h021, v5, "999=0"), prog_ok);
    EXPECT_EQ(sys_opt_a[50], 10);
    // Variant 5 takes a smaller range than a full digit: 3 was stored above, while 4 and 9 are
    // refused and the byte keeps its 10.
    for (const char* line : {"999=4", "999=9"}) EXPECT_EQ(line_set(sysitem_set_h021, v5, line), prog_invalid);
    EXPECT_EQ(sys_opt_a[50], 10);
    EXPECT_EQ(line_set(sysitem_set_h021, v1, "999=001"), prog_invalid);
    EXPECT_EQ(line_set(sysitem_set_h021, variant_rec(21, 6), "999=1"), prog_invalid);
    PROG_SET_RESULT r = 0;
    EXPECT_EQ(line_get(sysitem_get_h021, v5, "999=", r), "0");
    // An unknown variant must leave the reply empty as well as set the result; a caller that
    // looked at the text alone would see no value.
    EXPECT_EQ(line_get(sysitem_get_h021, variant_rec(21, 0), "999=", r), "");
    EXPECT_EQ(r, prog_invalid);
}

TEST_P(SystemItemsSizes, Slot22FindsTheHolderOfANumber) {
    // Numbers starting with 1 and 5 have 3 digits, with 2 and '*' 4, with 4 two.
    sys_p0080[0] = 2;
    sys_p0080[1] = 3;
    sys_p0080[3] = 1;
    sys_p0080[4] = 2;
    sys_p0080[10] = 3;
    // Numbers take four nibbles, with 0 coded as A and an unused last nibble left at 0, so 505 is
    // 5A 50. The table is indexed directly by the feature number.
    ext_h044[2 * 12] = 0x5A;                         // "505" at feature 12
    ext_h044[2 * 12 + 1] = 0x50;
    sys_h044[2 * 104] = 0x2A;                        // "2010" at entry 104: virtual extension 5
    sys_h044[2 * 104 + 1] = 0x1A;
    // Storage indexes count from 1 and each port has four bytes, hence the factor 3 for index 4.
    // Port 802 has index 7 * 64 + 2 = 450 and lies at 4 * 449.
    port_ext_no[4 * 3] = 0x1A;                       // "102" at storage index 4 (port 104)
    port_ext_no[4 * 3 + 1] = 0x20;
    port_ext_no[4 * 449] = 0x1A;                     // "103" at storage index 450 (port 802)
    port_ext_no[4 * 449 + 1] = 0x30;
    port_ext_no[4 * 500] = 0x1A;                     // "103" again later: the first hit wins
    port_ext_no[4 * 500 + 1] = 0x30;
    // '*' is coded as nibble B, so *123 fills all four nibbles as B1 23. Feature 999 also checks
    // the far end of the search.
    ext_h044[2 * 999] = 0xB1;                        // "*123" at feature 999
    ext_h044[2 * 999 + 1] = 0x23;

    struct Case {
        const char* keys;
        const char* reply;
    };
    // The reply names the programme where the number was found and its entry there: 0081 for a
    // feature, 0082 for a virtual extension or a port. A number with no holder gives 999. Numbers
    // of fewer than four characters are closed by a '#' of their own before the '#' that ends the
    // line.
    const Case cases[] = {
        {"*0206505##", "0206=505-0081,012c"},
        {"*02062010#", "0206=2010-0082,005c"},
        {"*0206102##", "0206=102-0082,104c"},
        {"*0206103##", "0206=103-0082,802c"},
        {"*0206105##", "0206=105-999c"},
        {"*020641##", "0206=41-999c"},
        {"*020610##", "--P"},    // too short
        {"*02061234#", "--P"},   // too long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(key_raw(c.keys), c.reply);
    }
    // '*' and '#' belong to the number.
    EXPECT_EQ(term_key_line("*0206*123#"), "0206=*123-0081,999c");
    // Shorter numbers are allowed when sys_opt_g says so; longer ones never.
    sys_opt_g[1] = 0x01;
    EXPECT_EQ(key_raw("*020610##"), "0206=10-999c");
    EXPECT_EQ(key_raw("*02061234#"), "--P");
}

// An outside line and a dial number exclude each other here: storing one clears the other. The
// steps build on each other, so their order matters.
TEST_F(SystemItemsTest, Slot23SwitchesBetweenLineAndNumber) {
    EXPECT_EQ(term_key_line("*008621234#"), "0086=2-1234P");
    EXPECT_EQ(sys_h023[6], 0x12);
    EXPECT_EQ(term_key_line("*0086107#"), "0086=1-07P");
    EXPECT_EQ(sys_p0086[0], 7);
    EXPECT_EQ(sys_h023[6], 0);
    // Both number bytes are checked because 1234 filled two of them; clearing only the first would
    // leave 34 behind.
    EXPECT_EQ(sys_h023[7], 0);
    EXPECT_EQ(term_key_line("*00862#"), "0086=2-c");
    // Storing the number sets the line back to 0, which the final GET shows as 00.
    EXPECT_EQ(term_key_line("*008629#"), "0086=2-9P");
    EXPECT_EQ(sys_p0086[0], 0);
    EXPECT_EQ(term_key_line("*00861#"), "0086=1-00c");
}

TEST_P(SystemItemsSizes, Slot24FlagsOfTerminalsNamedByTheImage) {
    // The entries are 16-bit terminal numbers at 190 + 2 * n, with n counted from 1, so entry 1 is
    // at 192 and entry 32 at 254. The flag itself is not in this table but in the record of the
    // terminal named here.
    wr16(sys_p0303 + 190 + 2 * 1, 5);    // entry 1: terminal 5
    wr16(sys_p0303 + 190 + 2 * 32, 648); // entry 32: terminal 648
    wr16(sys_p0303 + 190 + 2 * 2, 649);  // entry 2: beyond the terminals
    wr16(sys_p0303 + 190 + 2 * 3, 0xFFFF);
    // The two low bits are preset to show that the programme changes bit 7 alone: 0x03 becomes
    // 0x83 and then 0x03 again.
    term_rec_of(5)->term_flags = 0x03;
    EXPECT_EQ(term_key_line("*0303011#"), "0303=01-1P");
    EXPECT_EQ(term_rec_of(5)->term_flags, 0x83);
    EXPECT_EQ(term_key_line("*030301#"), "0303=01-1c");
    EXPECT_EQ(term_key_line("*0303010#"), "0303=01-0P");
    EXPECT_EQ(term_rec_of(5)->term_flags, 0x03);
    // 648 is the highest terminal number accepted, one below the 649 that entry 2 holds for the
    // refused case.
    EXPECT_EQ(term_key_line("*0303321#"), "0303=32-1P");
    EXPECT_EQ(term_rec_of(648)->term_flags, 0x80);

    // A terminal number outside 1..648 names no record: refused, nothing written.
    for (const char* line : {"*0303021#", "*0303031#", "*030302#"}) expect_refused(line);
}

TEST_F(SystemItemsTest, Slot24VariantsWithoutProgramme) {
    T_PROG_REC v2 = variant_rec(24, 2);
    // extra2 carries the bit mask of the flag, and the same mask shows up in the stored byte: 0x10
    // at index 12 for entry 3.
    v2.extra2 = 0x10;
    T_PROG_REC v3 = variant_rec(24, 3);
    v3.extra2 = 0x01;
    EXPECT_EQ(line_set(sysitem_set_h024, v2, "999=3-1"), prog_ok);
    EXPECT_EQ(sys_h024[12], 0x10);
    EXPECT_EQ(line_set(sysitem_set_h024, v3, "999=1-1"), prog_ok);
    EXPECT_EQ(sys_h024[1], 0x01);
    // Entry 4 is outside the range of variant 3, although its entry 1 was accepted just before.
    EXPECT_EQ(line_set(sysitem_set_h024, v3, "999=4-1"), prog_invalid);
    PROG_SET_RESULT r = 0;
    EXPECT_EQ(line_get(sysitem_get_h024, v2, "999=3-", r), "1");
    // 0303 needs its mask.
    T_PROG_REC v4 = variant_rec(24, 4);
    v4.extra2 = 0x40;
    // Entry 1 names a valid terminal, so the refusal below can come only from the mask 0x40 and
    // not from a missing terminal. The flags are read afterwards to show that nothing was written.
    wr16(sys_p0303 + 192, 5);
    EXPECT_EQ(line_set(sysitem_set_h024, v4, "999=01-1"), prog_invalid);
    EXPECT_EQ(term_rec_of(5)->term_flags, 0);
}

TEST_F(SystemItemsTest, Slot25RangesAndWindows) {
    // Three ports, the second window; the other windows stay.
    std::memset(sys_p9297, 0xEE, 3 * 13);
    EXPECT_EQ(term_key_line("*92981011030830174510#"), "9298=101,103-0830,1745,1,0P");
    for (int port = 0; port < 3; ++port) {
        SCOPED_TRACE(port);
        const std::uint8_t* p = sys_p9297 + 13 * port;
        EXPECT_EQ(p[4], 0x30);
        EXPECT_EQ(p[5], 0x08);
        EXPECT_EQ(p[6], 0x45);
        EXPECT_EQ(p[7], 0x17);
        // Each window owns two flag bits, and the second owns bits 2 and 3. From 0xEE, flags 1,0
        // keep bit 2 and clear bit 3, which gives 0xE6.
        EXPECT_EQ(p[12], 0xE6);  // bit 2 set, bit 3 cleared, the rest kept
        EXPECT_EQ(p[0], 0xEE);
        EXPECT_EQ(p[8], 0xEE);
    }
    // Port 104 comes right after the range and must still hold the cleared value.
    EXPECT_EQ(sys_p9297[3 * 13 + 4], 0);
    // A GET takes a single port, so the second port in the reply stays empty.
    EXPECT_EQ(term_key_line("*9298102##"), "9298=102,-0830,1745,1,0c");
    // A range over the two tables: port 356 (linear 184) to 501 (linear 257).
    EXPECT_EQ(term_key_line("*92973565010000120011#"), "9297=356,501-0000,1200,1,1P");
    // Record indexes count from 0, so linear 184 is record 183. The first table ends at record
    // 255, and linear 257 is record 0 of sys_p9297_b. Both edges are checked because the switch of
    // tables happens between them.
    for (int record : {183, 255}) {
        EXPECT_EQ(sys_p9297[13 * record + 3], 0x12);
        EXPECT_EQ(sys_p9297[13 * record + 12], 0x03);
    }
    EXPECT_EQ(sys_p9297[13 * 182 + 3], 0);
    EXPECT_EQ(sys_p9297_b[3], 0x12);
    EXPECT_EQ(sys_p9297_b[12], 0x03);
}

TEST_F(SystemItemsTest, Slot25TimeLimits) {
    struct Case {
        const char* keys;
        bool stored;
    };
    // Hours and minutes must each be valid and the start may not be later than the end. An equal
    // start and end is accepted, also at 23:59.
    const Case cases[] = {
        {"*9297101#1210123000#", true},   // 12:10 to 12:30
        {"*9297101#1230121000#", false},  // 12:30 to 12:10
        {"*9297101#1230123000#", true},   // one minute long
        {"*9297101#2359235900#", true},
        {"*9297101#2400240000#", false},
        {"*9297101#0960100000#", false},  // minute 60
        {"*9297101#3000300000#", false},  // hour tens 3
        {"*9297101#1300120000#", false},  // start hour above end hour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(term_key_line(c.keys) != "--P", c.stored);
    }
}

// Giving a record the value 3 or 4 takes that value away from the first record that holds it. What
// the old holder gets depends on its position: here records 2 and 4 fall back to 0, and records 1,
// 6 and 20 to 1.
TEST_F(SystemItemsTest, Slot26MovesTheFirstHolderOfValues3And4) {
    struct Case {
        std::uint8_t holder;  // record that holds the value before
        std::uint8_t after;   // its byte afterwards
    };
    for (const Case& c : {Case{2, 0}, Case{4, 0}, Case{6, 1}, Case{1, 1}, Case{20, 1}}) {
        SCOPED_TRACE(int(c.holder));
        // A holder left from the previous case could be found first and would hide the one under
        // test.
        reset_image(0);
        *opt_a_kind(c.holder) = 3;
        // With records 2 and 20 both holding 3, only record 2 is changed, so two holders of 3
        // remain: 20 and the new record 7. The search stops at its first hit.
        if (c.holder < 20) *opt_a_kind(20) = 3;  // a later holder stays
        EXPECT_EQ(term_key_line("*9260073#"), "9260=07-3P");
        EXPECT_EQ(*opt_a_kind(c.holder), c.after);
        if (c.holder < 20) {
            EXPECT_EQ(*opt_a_kind(20), 3);
        }
        EXPECT_EQ(*opt_a_kind(7), 3);
    }
    // The record itself may be the first holder; value 4 too.
    reset_image(0);
    *opt_a_kind(3) = 4;
    EXPECT_EQ(term_key_line("*9260034#"), "9260=03-4P");
    // The record must end with the new value even though it was itself the holder to be cleared,
    // so clearing has to come before storing.
    EXPECT_EQ(*opt_a_kind(3), 4);
    // Values 0..2 move nothing.
    *opt_a_kind(5) = 2;
    EXPECT_EQ(term_key_line("*9260082#"), "9260=08-2P");
    EXPECT_EQ(*opt_a_kind(5), 2);
}

TEST_F(SystemItemsTest, Slot26KeepsTheOtherBits) {
    *opt_a_count(1) = 0xFF;
    EXPECT_EQ(term_key_line("*92620105#"), "9262=01-05P");
    // The count takes the low five bits: from 0xFF, the value 5 leaves 0xE0 and gives 0xE5.
    EXPECT_EQ(*opt_a_count(1), 0xE5);
    *opt_a_flags(1) = 0xFF;
    EXPECT_EQ(term_key_line("*9267010#"), "9267=01-0P");
    // Programme 9267 owns bits 4 and 5, so its value 0 turns 0xFF into 0xCF. Programme 9265 then
    // puts 1 into bits 6 and 7, giving 0x4F, and bit 2 is still set for the read of 9261.
    EXPECT_EQ(*opt_a_flags(1), 0xCF);
    EXPECT_EQ(term_key_line("*9265011#"), "9265=01-1P");
    EXPECT_EQ(*opt_a_flags(1), 0x4F);
    EXPECT_EQ(term_key_line("*926101#"), "9261=01-1c");
}

TEST_F(SystemItemsTest, Slot28SubFields) {
    // "000" clears a number; a port clears the group and a group the port.
    EXPECT_EQ(term_key_line("*926305212345#"), "9263=05,2-12345P");
    // Exactly three zeros mean clear. With a fourth zero the line is a dial number, stored as A
    // nibbles, hence 0xAA below.
    EXPECT_EQ(term_key_line("*9263052000#"), "9263=05,2-000P");
    for (int k = 0; k < 8; ++k) EXPECT_EQ(opt_a_number(5, 2)[k], 0);
    EXPECT_EQ(term_key_line("*92630520000#"), "9263=05,2-0000P");  // four zeros are a number
    EXPECT_EQ(opt_a_number(5, 2)[0], 0xAA);

    EXPECT_EQ(term_key_line("*9263056012#"), "9263=05,6-012P");
    // A group sets bit 7 and keeps its number in the bits below, so group 12 is 0x80 + 12 = 0x8C.
    EXPECT_EQ(*opt_a_group_byte(5, 6), 0x8C);
    EXPECT_EQ(term_key_line("*9263056301#"), "9263=05,6-301P");
    EXPECT_EQ(*opt_a_group_byte(5, 6), 0);
    // A port is stored as its linear number: port 301 is 2 * 64 + 1 = 129. The group byte must be
    // 0 by then, since a byte with bit 7 set would still name a group.
    EXPECT_EQ(rd16(opt_a_port_word(5, 6)), 129);
    EXPECT_EQ(term_key_line("*9263056999#"), "9263=05,6-999P");
    EXPECT_EQ(rd16(opt_a_port_word(5, 6)), 0);
    // 999 leaves bit 7 set with number 0 and a port word of 0, which differs from a cleared
    // sub-field, where both are 0.
    EXPECT_EQ(*opt_a_group_byte(5, 6), 0x80);
    // Groups 8 and 9 are stored moved up by 24.
    EXPECT_EQ(term_key_line("*9263044801#"), "9263=04,4-801P");
    EXPECT_EQ(rd16(opt_a_port_word(4, 4)), 449);
    EXPECT_EQ(term_key_line("*9263044#"), "9263=04,4-801c");
}

TEST_P(SystemItemsSizes, Slot34ReadOnlyDisplays) {
    trunk_h083_b[11 * 4] = 0x97;              // line 5
    wr16(line_port_no + 2 * 2, 7);            // line 3: terminal 7
    wr16(reinterpret_cast<std::uint8_t*>(term_rec_of(7)) + 10, 450);
    wr16(line_port_no + 2 * 3, 700);          // line 4: beyond the terminals
    // The first value comes from bit 6 and the second from bits 0 and 1, so 0x43 reads as 1,3.
    // Group 13 holds the complement, 0xBC, which reads as 0,0 and shows that the other bits are
    // ignored.
    sys_m028[34 * 12 + 32] = 0x43;            // group 12
    sys_m028[34 * 13 + 32] = 0xBC;            // group 13
    sys_opt_g[5] = 0x20;                      // 9485 entry 3 is the one refused
    // Each byte gets a different value, so an entry read from the wrong position shows up: entry n
    // must reply with n - 1.
    for (std::uint8_t k = 0; k < 10; ++k) sys_flag_bytes[k] = k;

    struct Case {
        const char* keys;
        const char* reply;
    };
    const Case cases[] = {
        {"*020905#", "0209=05-7c"}, {"*020901#", "0209=01-0c"},
        {"*021003#", "0210=03-802c"}, {"*021001#", "--P"}, {"*021004#", "--P"},
        {"*021512#", "0215=12-1,3c"}, {"*021513#", "0215=13-0,0c"},
        {"*022101#", "0221=01-0c"}, {"*022102#", "0221=02-1c"}, {"*022103#", "0221=03-2c"},
        {"*022104#", "0221=04-3c"}, {"*022110#", "0221=10-9c"},
        {"*948501#", "9485=01-0c"}, {"*948503#", "--P"}, {"*948516#", "9485=16-0c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(term_key_line(c.keys), c.reply);
    }
    // With the bytes cleared the same entries must reply 0, so the earlier values did come from
    // this array.
    std::memset(sys_flag_bytes, 0, image_size::sys_flag_bytes);
    for (const char* keys : {"*022101#", "*022105#", "*022110#"}) EXPECT_NE(term_key_line(keys).find("-0c"), std::string::npos);
}

TEST_F(SystemItemsTest, Slots20And27WithoutProgramme) {
    const T_PROG_REC none = variant_rec(20, 0);
    // Names are ten characters stored as they stand, including the space, at ten bytes per entry;
    // entry 3 begins at offset 30.
    EXPECT_EQ(line_set(no_rec<prog_set_h020>, none, "999=3-AB CDEFGHI"), prog_ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sys_h020 + 30), 10), "AB CDEFGHI");
    PROG_SET_RESULT r = 0;
    EXPECT_EQ(line_get(no_rec<prog_get_h020>, none, "999=3-", r), "AB CDEFGHI");
    EXPECT_EQ(r, prog_ok);
    EXPECT_EQ(line_set(no_rec<prog_set_h020>, none, "999=A-1234567890"), prog_invalid);

    // The value goes into the top three bits. The five low bits are preset to ones and must
    // survive: 5 is binary 101, so 0x1F becomes 0xBF.
    sys_h024[6] = 0x1F;
    EXPECT_EQ(line_set(no_rec<prog_set_h027>, none, "999=2-5"), prog_ok);
    EXPECT_EQ(sys_h024[6], 0xBF);
    EXPECT_EQ(line_get(no_rec<prog_get_h027>, none, "999=2-", r), "5");
    // Entries 0 and 5 lie outside the range, and so does the value 6 for entry 1.
    for (const char* line : {"999=5-1", "999=0-1", "999=1-6"})
        EXPECT_EQ(line_set(no_rec<prog_set_h027>, none, line), prog_invalid);
}

}  // namespace
