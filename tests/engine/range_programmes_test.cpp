// The range programmes 0011 to 0014.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/key_positions.h"
#include "engine/key_entry.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "engine/ports_keys.h"
#include "engine/range_programmes.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"
#include "tests/support/slot_swap.h"

namespace {

// Puts a line on terminal 1 for a direct call of a range programme. The text goes in first, since
// prog_is_4digit judges the record, and the global prog_digit_shift has to match the line. A
// second call replaces the first line.
T_TERM_REC* line_of(const std::string& text) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, text);
    prog_digit_shift = prog_is_4digit(rec);
    return rec;
}

// Key 36 + k of console terminal t: kind and code.
struct ConsoleKey {
    // In these tests kind 10 is a port key with the port in code, 12 with code 0 is a key that was
    // cleared, and 0/0 is a key not written.
    std::uint8_t kind;
    std::uint16_t code;
    bool operator==(const ConsoleKey&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ConsoleKey& k) { return os << int(k.kind) << "/" << k.code; }

ConsoleKey console_key(std::uint16_t t, std::uint16_t k) {
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(t, static_cast<std::uint16_t>(k + 36), &kind, &code);
    return {*kind, rd16(code)};
}
void set_console_key(std::uint16_t t, std::uint16_t k, ConsoleKey v) {
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(t, static_cast<std::uint16_t>(k + 36), &kind, &code);
    *kind = v.kind;
    wr16(code, v.code);
}

// The port numbers on the keys of terminal t from key k on, up to the first
// key without one.
std::vector<std::uint16_t> numbers_from(std::uint16_t t, std::uint16_t k) {
    std::vector<std::uint16_t> out;
    // A key of another kind ends the list, so comparing the whole list also shows that no port
    // number was put on the key right after it.
    for (; k <= 130 && console_key(t, k).kind == 10; ++k) out.push_back(console_key(t, k).code);
    return out;
}

// Lists the numbers between the bounds, ends included, without the gaps: 50 to 70 with 57 to 64
// left out gives 50 to 56 and 65 to 70. The upper bound must be below 65535, or n would wrap and
// the loop would not end.
std::vector<std::uint16_t> run(std::uint16_t from, std::uint16_t to, const std::vector<std::uint16_t>& gaps = {}) {
    std::vector<std::uint16_t> out;
    for (std::uint16_t n = from; n <= to; ++n)
        if (std::find(gaps.begin(), gaps.end(), n) == gaps.end()) out.push_back(n);
    return out;
}

// p counts from 0, so port 101 is p 0, with four bytes per port. The number stands in nibbles from
// the left, A for the digit 0 and 0 as filler: 0x2A10 is 201.
std::uint16_t ext_no(int p) { return static_cast<std::uint16_t>(port_ext_no[4 * p] << 8 | port_ext_no[4 * p + 1]); }
std::uint16_t ext_no_b(int p) {
    return static_cast<std::uint16_t>(port_ext_no_b[10 * p] << 8 | port_ext_no_b[10 * p + 1]);
}

class RangeProgrammes : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(keyset_buttons_b, 0, image_size::keyset_buttons_b);
        std::memset(port_ext_no_b, 0, image_size::port_ext_no_b);
        std::memset(keycode_users, 0, image_size::keycode_users);
    }
    bool large() const { return is_board_b() != 0; }
};
VQ_ALL_MODEL_SIZES(RangeProgrammes);

// ---- 0013 ----

TEST_P(RangeProgrammes, ConsoleKeysTakeConsecutivePortNumbers) {
    // 150..206: storage 50..70; the small configuration has no ports 57..64.
    EXPECT_EQ(range_prog_c(line_of("0013=501,,001-150,206")), 0);
    // Number 164 is port 64 and 201 is port 65, so 206 is port 70. The large configuration fills
    // keys 1 to 21, the small one keys 1 to 13, with no key left blank for a missing port.
    EXPECT_EQ(numbers_from(257, 1), large() ? run(50, 70) : run(50, 70, {57, 58, 59, 60, 61, 62, 63, 64}));
    EXPECT_EQ(console_key(258, 1), (ConsoleKey{0, 0}));

    // Ports 425..448 have no number on either configuration; the small one
    // has no group 4 and no group 7.
    const std::string across = large() ? "0013=502,503,010-755,802" : "0013=502,503,010-355,502";
    EXPECT_EQ(range_prog_c(line_of(across)), 0);
    const std::vector<std::uint16_t> expected =
        large() ? std::vector<std::uint16_t>{423, 424, 449, 450} : std::vector<std::uint16_t>{183, 184, 257, 258};
    for (std::uint16_t t : {258, 259}) EXPECT_EQ(numbers_from(t, 10), expected) << t;
    EXPECT_EQ(console_key(258, 9), (ConsoleKey{0, 0}));
    EXPECT_EQ(console_key(260, 10), (ConsoleKey{0, 0}));
}

TEST_P(RangeProgrammes, ConsoleKeysStopAtKey130) {
    EXPECT_EQ(range_prog_c(line_of("0013=504,,128-101,110")), 0);
    // Ten ports are asked for but three keys are left; the other ports are dropped and the result
    // is still 0.
    EXPECT_EQ(numbers_from(260, 128), run(1, 3));
    EXPECT_EQ(console_key(260, 127), (ConsoleKey{0, 0}));
}

TEST_P(RangeProgrammes, ZeroRangeClearsOnlyPortKeysFromTheKeyNumberOn) {
    set_console_key(257, 4, {10, 7});
    set_console_key(257, 5, {10, 8});
    set_console_key(257, 6, {28, 5});  // a function key
    set_console_key(258, 130, {10, 9});
    EXPECT_EQ(range_prog_c(line_of("0013=501,502,005-000,000")), 0);
    EXPECT_EQ(console_key(257, 4), (ConsoleKey{10, 7}));
    // A cleared key reads 12/0, not 0/0. Key 4 lies before the start and key 6 is no port key, so
    // both stay.
    EXPECT_EQ(console_key(257, 5), (ConsoleKey{12, 0}));
    EXPECT_EQ(console_key(257, 6), (ConsoleKey{28, 5}));
    EXPECT_EQ(console_key(258, 130), (ConsoleKey{12, 0}));
}

TEST_P(RangeProgrammes, InvalidConsoleLinesWriteNothing) {
    set_console_key(257, 1, {10, 7});
    // The lines fail on the terminal, the terminal order, the key number or the ports. A zero at
    // one end of the port range is refused, as clearing takes zero at both ends.
    for (const char* text : {"0013=505,,001-101,102", "0013=000,,001-101,102", "0013=502,501,001-101,102",
                             "0013=501,,000-101,102", "0013=501,,131-101,102", "0013=501,,001-102,101",
                             "0013=501,,001-000,102", "0013=501,,001-101,000", "0013=501,,001-101,999"}) {
        const ImageSnapshot before;
        EXPECT_EQ(range_prog_c(line_of(text)), 1) << text;
        EXPECT_TRUE(before.changes().empty()) << text;
    }
}

// ---- 0014 ----

TEST_P(RangeProgrammes, PortsTakeConsecutiveExtensionNumbers) {
    // The index is the first digit less one: [1] serves 2 here, and [2] serves 3 in the next test.
    sys_p0080[1] = 2;  // numbers beginning with '2' have three digits
    port_ext_no[4 * 40] = 0x2A;  // port 41 holds 202 already
    port_ext_no[4 * 40 + 1] = 0x20;
    ext_h044[2 * 7] = 0x2A;  // and feature 7 holds 203
    ext_h044[2 * 7 + 1] = 0x30;
    EXPECT_EQ(range_prog_d(line_of("0014=101,103-201")), 0);
    EXPECT_EQ(ext_no(0), 0x2A10);
    EXPECT_EQ(ext_no(1), 0x2A20);
    EXPECT_EQ(ext_no(2), 0x2A30);
    EXPECT_EQ(ext_no_b(2), 0x2A30);
    // Ports 102 and 103 took 202 and 203, so port 41 and feature 7 lose them and the numbers are
    // not held twice.
    EXPECT_EQ(ext_no(40), 0);
    EXPECT_EQ(ext_h044[14], 0);
    EXPECT_EQ(ext_no(3), 0);

    // 299 is the last number that begins with 2.
    EXPECT_EQ(range_prog_d(line_of("0014=110,113-298")), 0);
    EXPECT_EQ(ext_no(9), 0x2980);
    EXPECT_EQ(ext_no(10), 0x2990);
    // Port 112 would need 300, which begins with another digit, so 112 and 113 stay without a
    // number and the result is still 0.
    EXPECT_EQ(ext_no(11), 0);
    EXPECT_EQ(ext_no(12), 0);

    // One port.
    EXPECT_EQ(range_prog_d(line_of("0014=120,-250")), 0);
    EXPECT_EQ(ext_no(19), 0x25A0);
}

TEST_P(RangeProgrammes, ExtensionNumbersPassOverThePortsOfTheSmallConfiguration) {
    sys_p0080[2] = 2;
    EXPECT_EQ(range_prog_d(line_of("0014=155,202-301")), 0);
    // Storage 55, 56, then 65 on the small configuration; 55..66 on the large.
    EXPECT_EQ(ext_no(54), 0x3A10);
    EXPECT_EQ(ext_no(55), 0x3A20);
    // The small configuration skips port 57 without using up a number: 303 goes to port 65 there.
    // On the large one port 65 is ten ports after 55 and gets 311.
    EXPECT_EQ(ext_no(56), large() ? 0x3A30 : 0);
    EXPECT_EQ(ext_no(64), large() ? 0x3110 : 0x3A30);
    EXPECT_EQ(ext_no(65), large() ? 0x3120 : 0x3A40);
}

TEST_P(RangeProgrammes, ExtensionNumberLength) {
    sys_p0080[1] = 2;
    const struct {
        // Sets sys_opt_g[1]. With it 21 is accepted though numbers beginning with 2 have three
        // digits; 2011 is refused either way.
        bool variable;
        const char* text;
        std::uint8_t result;
    } cases[] = {
        {false, "0014=101,-21", 1},   {true, "0014=101,-21", 0},    {false, "0014=101,-2011", 1},
        {true, "0014=101,-2011", 1},  {false, "0014=000,-201", 1},  {false, "0014=103,101-201", 1},
        {false, "0014=101,-", 1},     {false, "0014=101,-x01", 1},  {false, "0014=101,999-201", 1},
    };
    for (const auto& c : cases) {
        // Cleared before the snapshot, so numbers from an accepted case do not remain and the
        // clearing itself is not counted as a change.
        std::memset(port_ext_no, 0, image_size::port_ext_no);
        sys_opt_g[1] = c.variable ? 1 : 0;
        const ImageSnapshot before;
        EXPECT_EQ(range_prog_d(line_of(c.text)), c.result) << c.text;
        if (c.result == 1) {
            EXPECT_TRUE(before.changes().empty()) << c.text;
        }
    }
}

// ---- 0012 ----

TEST_P(RangeProgrammes, PortRecordsResetOverTheRange) {
    // Filled so that a reset can be told from bytes that were 0 already. From 0xFF the reset
    // leaves 0xEF and 0xDF in the two bytes checked below, so it clears one bit in them and keeps
    // the others.
    std::memset(port_p310, 0x55, image_size::port_p310);
    std::memset(port_m051, 0xFF, image_size::port_m051);
    range_prog_b(line_of("0012=101,103,1,1"));
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const std::uint8_t* cfg = port_cfg + 44 * p;
        EXPECT_EQ(cfg[34], 1);
        EXPECT_EQ(cfg[35], 1);
        EXPECT_EQ(cfg[33], 0x40);
        EXPECT_EQ(cfg[0], 0x04);
        EXPECT_EQ(port_h068_e[5 * p], 0x02);
        EXPECT_EQ(port_p310[576 * p + 575], 0);
        EXPECT_EQ(port_m051[18 * p], 0xEF);
        EXPECT_EQ(port_m051[18 * p + 6], 0xDF);
        EXPECT_EQ(port_b0_50[8 * p + 3], 31);
    }
    EXPECT_EQ(port_p310[576 * 3], 0x55);
    EXPECT_EQ(port_cfg[44 * 3 + 34], 0);

    // Flag 1 applies below port 257 only; flag 2 to every port.
    range_prog_b(line_of("0012=501,501,1,0"));
    EXPECT_EQ(port_cfg[44 * 256], 0);
    EXPECT_EQ(port_h068_e[5 * 256], 0);
    // Reads 1 though the second flag is 0 here, so it shows that port 257 was reset and just the
    // effect of flag 1 was held back.
    EXPECT_EQ(port_cfg[44 * 256 + 34], 1);
}

TEST_P(RangeProgrammes, PortResetPassesOverThePortsWithoutNumber) {
    range_prog_b(line_of("0012=356,801,0,0"));  // storage 184 .. 449
    // Byte 3 of a port's eight is 31 after a reset, so it marks the ports that were reached; p 183
    // is 356 and p 448 is 801.
    EXPECT_EQ(port_b0_50[8 * 183 + 3], 31);
    for (int p = 424; p < 448; ++p) EXPECT_EQ(port_b0_50[8 * p + 3], 0) << p;
    EXPECT_EQ(port_b0_50[8 * 448 + 3], 31);
}

TEST_P(RangeProgrammes, PortResetOfAnUncheckedLineChangesNothing) {
    for (const char* text : {"0012=000,103,1,1", "0012=103,101,1,1", "0012=101,103,2,1", "0012=101,999,1,1"}) {
        const ImageSnapshot before;
        range_prog_b(line_of(text));
        EXPECT_TRUE(before.changes().empty()) << text;
    }
}

// ---- 0011 ----

TEST_P(RangeProgrammes, FixedSettingsForTwoNumbers) {
    // Key 6 of pattern 1 held code 20 alone and served the key lists and 652.
    keypos_p362[180 + 5] = 20;
    // The user bit is set by hand to match the key above. The programme has to clear it once key 6
    // gets another code, as 20 is then on no key of pattern 1.
    keycode_user_put(20, 1, true);
    keypos_list[48 + 3] = 6;
    sys_h041[24 + 5] = 6;
    keypos_p652[180 + 5] = 3;
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(257, 9, &kind, &code);  // key 9 holds the fixed function already
    *kind = 0x8C;
    wr16(code, 0x21);
    wr16(sys_h102 + 280, 257);
    sys_h102[282] = 4;
    sys_opt_a[102 + 58 * 3] = 0x0C;  // record 3 holds the mode 4
    port_ext_no[4 * 450] = 0x30;     // port 451 and port 11 share the number "3"
    port_ext_no[4 * 10] = 0x30;
    std::memset(ext_h044 + 1200, 0x11, 32);  // features 600..615
    std::memset(ext_h044 + 1400, 0x11, 32);  // and 700..715

    // The first number, 5, is the key of terminal 257 that gets the fixed function 0x8C with 0x21;
    // the second, 6, is the key of pattern 1 that gets code 0x5B.
    range_prog_a(line_of("0011=05,06"));

    for (int i = 0; i < 7; ++i) EXPECT_EQ(sys_p0080[i], 2) << i;
    key_data_ptrs(257, 5, &kind, &code);
    EXPECT_EQ(*kind, 0x8C);
    EXPECT_EQ(rd16(code), 0x21);
    key_data_ptrs(257, 9, &kind, &code);  // the copy on key 9 gives way
    EXPECT_EQ(*kind, 12);
    EXPECT_EQ(keyset_buttons[848 * 256 + 664], 132);
    EXPECT_EQ(sys_h044[380], 0x19);
    EXPECT_EQ(sys_h044[381], 0x10);
    EXPECT_EQ(port_p310[576 * 256 + 288 + 90], 27);
    EXPECT_EQ(port_p310[576 * 258 + 385 + 190], 99);
    EXPECT_EQ(port_p310[576 * 3 + 384 + 180], 27);
    EXPECT_EQ(port_p310[576 * 4 + 384 + 180], 0);

    EXPECT_EQ(keypos_list[48 + 3], 0);
    EXPECT_EQ(sys_h041[24 + 5], 0);
    EXPECT_EQ(keypos_p652[180 + 5], 0);
    EXPECT_EQ(keypos_p362[180 + 5], 0x5B);
    EXPECT_FALSE(keycode_user_bit(20, 1));
    EXPECT_TRUE(keycode_user_bit(0x5B, 1));
    EXPECT_EQ(sys_opt_f[74], 0x5B);

    EXPECT_EQ(rd16(sys_h102 + 280), 0);
    EXPECT_EQ(sys_h102[282], 0);
    EXPECT_EQ(rd16(sys_h102 + 268), 257);
    EXPECT_EQ(sys_h102[270], 0x5B);

    // Two bytes per feature, so offset 780 is feature 390, now holding the number 8.
    EXPECT_EQ(ext_h044[780], 0x80);
    EXPECT_EQ(ext_h044[1200], 0);
    EXPECT_EQ(ext_h044[1231], 0);
    EXPECT_EQ(ext_h044[1400], 0);
    EXPECT_EQ(ext_h044[1431], 0);
    EXPECT_EQ(port_ext_no[1024], 0x90);
    EXPECT_EQ(port_ext_no_b[2560], 0x90);
    EXPECT_EQ(port_ext_no[4 * 450], 0);
    EXPECT_EQ(port_ext_no[4 * 10], 0);

    EXPECT_EQ(sys_h102_b[72], 0xA1);
    EXPECT_EQ(sys_h102_b[73], 0x7A);
    EXPECT_EQ(sys_h102_b[72 + 8 * 5], 0x13);
    EXPECT_EQ(sys_h102_b[72 + 8 * 13 + 1], 0x40);
    EXPECT_EQ(sys_opt_d[659], 0x10);
    EXPECT_EQ(port_h068_b[6 * 259], 1);
    EXPECT_EQ(port_m051[18 * 7 + 16], 0x10);
    EXPECT_EQ(sys_opt_i[9], 3);
    EXPECT_EQ(rd16(sys_opt_c + 46 + 64 * 12), 257);
    // 0x0C loses its 4 and keeps bit 0x08: the mode moves to record 0, checked in the next line.
    EXPECT_EQ(sys_opt_a[102 + 58 * 3], 0x08);
    EXPECT_EQ(sys_opt_a[102], 4);
    EXPECT_EQ(sys_opt_h[8], 1);
    EXPECT_EQ(sys_h002[19], 1);
}

TEST_P(RangeProgrammes, FixedSettingsWithoutNumbersLeaveTheKeys) {
    keypos_p362[180 + 5] = 20;
    range_prog_a(line_of("0011=00,00"));
    EXPECT_EQ(keypos_p362[180 + 5], 20);
    // This and the entry at 268 are written in the test above and must stay 0 without key numbers.
    // Settings that need no key, such as the number lengths and feature 390, are still made.
    EXPECT_EQ(sys_h044[380], 0);
    EXPECT_EQ(rd16(sys_h102 + 268), 0);
    EXPECT_EQ(sys_p0080[0], 2);
    EXPECT_EQ(ext_h044[780], 0x80);
    EXPECT_EQ(sys_opt_a[102], 4);
}

TEST(NibblePairClass, LeadingDigits) {
    // The class is the count of nibbles from the left up to the first 0. 0x0F 0xFF gives 0 because
    // the count stops at once, and 0x31 0x2A gives 4 because A is a digit, the zero.
    EXPECT_EQ(nibble_pair_class(0x00, 0x00), 0);
    EXPECT_EQ(nibble_pair_class(0x0F, 0xFF), 0);
    EXPECT_EQ(nibble_pair_class(0x30, 0x00), 1);
    EXPECT_EQ(nibble_pair_class(0x31, 0x00), 2);
    EXPECT_EQ(nibble_pair_class(0x31, 0x20), 3);
    EXPECT_EQ(nibble_pair_class(0x31, 0x2A), 4);
}

// ---- 0011 and 0012 through the confirmation of the key entry ----

PROG_SET_RESULT range_set(T_TERM_REC* rec) {
    // Both programmes go through slot 233 and the variant tells them apart, 1 for 0011. No result
    // is taken from them, so the handler answers prog_ok in either case.
    if (prog_cur_rec().variant == 1)
        range_prog_a(rec);
    else
        range_prog_b(rec);
    return prog_ok;
}

TEST_F(ImageTest, ConfirmedRangeProgrammesApplyOnlyOnOne) {
    ScopedSlots slot233{range_set, range_set, {233}};
    EXPECT_EQ(term_key_line("*00110506#0#"), "   =");
    // A 0 at the confirmation leaves the length bytes as they were; the same keys with 1 apply the
    // line.
    EXPECT_EQ(sys_p0080[0], 0);
    EXPECT_EQ(term_key_line("*00110506#1#"), "0011=05,06P");
    EXPECT_EQ(keypos_p362[180 + 5], 0x5B);

    EXPECT_EQ(term_key_line("*001210110310#1#"), "0012=101,103,1,0P");
    EXPECT_EQ(port_b0_50[8 * 2 + 3], 31);
    EXPECT_EQ(port_b0_50[8 * 3 + 3], 0);
    EXPECT_EQ(term_key_line("*001210410510#0#"), "   =");
    EXPECT_EQ(port_b0_50[8 * 3 + 3], 0);
}

}  // namespace
