// Charge and usage screens: the amount writers and their limits, sums over
// the ports, typed budgets, clearing and the posted charge requests.

#include "screens/charges.h"

#include <gtest/gtest.h>

#include "engine/display_events.h"
#include "tests/screens/value_screen_fixture.h"

namespace {

// Sets charges, groups and counters directly in the tables, calls a screen or store action and
// compares the display columns, the stored budgets or the event queue. The actions take their
// input from row 2, where the typed extension or group stands, so that row is set before each
// call; the port behind an extension comes from the ext_index hook. The fixture moves all 640
// ports into group 200, so that a group sum holds just the ports a test assigns to it.
class ChargeTest : public ValueScreenTest {
protected:
    // A port has 8 bytes in a charge table, two 32-bit amounts, and ports count from 1.
    static void set_charge(std::uint8_t* table, std::uint16_t port, std::uint32_t base, std::uint32_t second = 0) {
        wr32(table + 8u * (port - 1u), base);
        wr32(table + 8u * (port - 1u) + 4, second);
    }
    static void set_group(std::uint16_t port, std::uint8_t g) { port_b0_50[8u * (port - 1u) + 3] = g; }
    // The factor is in thousandths: 1100 turns a second amount of 1000 into 1100. The mode byte
    // chooses how the result is rounded.
    static void set_factor(std::uint16_t factor, std::uint8_t mode) {
        wr16(sys_h002 + 8, factor);
        sys_h002[19] = mode;
    }
    // Every port out of the groups the tests use.
    void SetUp() override {
        ValueScreenTest::SetUp();
        for (std::uint16_t p = 1; p <= 640; ++p) set_group(p, 200);
    }
};

struct AmountCase {
    const char* name;
    // The writers share one signature, which lets a single table drive them all.
    void (*write)(std::uint32_t);
    std::uint32_t value;
    const char* expect;  // row 2 columns 8..20 ('.' unchanged)
};

TEST_F(ChargeTest, AmountWritersAndTheirLimits) {
    // The writers differ in how they treat a value that is too large. scr_charge7 and scr_charge8
    // keep the low 24 bits, so 0x1000005 shows as 5, and scr_charge7 then writes FULL beyond seven
    // digits. scr_amount6 drops the leading digits (1234567 becomes 234567), scr_amount8 stops at
    // 99999999, and scr_amount10 has room for any 32-bit value.
    const AmountCase cases[] = {
        {"charge7 seven digits", scr_charge7, 1234567, ".1234567円...."},
        {"charge7 eight digits", scr_charge7, 12345678, ".     FULL...."},
        {"charge7 low 24 bits", scr_charge7, 0x1000005, ".      5円...."},
        {"charge8", scr_charge8, 16777215, "16777215円...."},
        {"charge8 low 24 bits", scr_charge8, 0x1000000, "       0円...."},
        {"amount6 seven digits", scr_amount6, 1234567, "..234567円...."},
        {"amount6 short", scr_amount6, 42, "..    42円...."},
        {"amount8 above the limit", scr_amount8, 123456789, "..99999999円.."},
        {"amount8", scr_amount8, 1234, "..    1234円.."},
        {"amount10", scr_amount10, 4294967295u, ".4294967295円"},
    };
    for (const AmountCase& c : cases) {
        set_row(2, "");
        c.write(c.value);
        // Columns 8 to 20 are 13 characters, while most of the literals carry a surplus dot at the
        // end.
        EXPECT_EQ(at(2, 8, 20), sj(c.expect).substr(0, 13)) << c.name;
    }
}

// The limit of six digits applies to the sum: 999999 plus 1 scaled by 1000 thousandths is 1000000
// and shows FULL. With mode 5 the scaled 1234 comes out as 1230.
TEST_F(ChargeTest, ChargeSixAddsTheScaledSecondAmount) {
    struct Case {
        std::uint32_t base, second;
        std::uint16_t factor;
        std::uint8_t mode;
        const char* expect;  // columns 10..20
    } const cases[] = {
        {123456, 0, 0, 0, "123456円..."},      {1234567, 0, 0, 0, "    FULL..."},
        {1000, 1000, 1100, 1, "  2100円..."},  {999999, 1, 1000, 1, "    FULL..."},
        {0, 1234, 1000, 5, "  1230円..."},
    };
    for (const auto& c : cases) {
        set_factor(c.factor, c.mode);
        set_row(2, "");
        scr_charge6(c.base, c.second);
        EXPECT_EQ(at(2, 10, 20), sj(c.expect)) << c.base << " " << c.second;
    }
}

// The percentage has four digits, and 12345 shows ** in their place. A level is shown as its
// distance from 9, so 5 is -4 and 13 is +4; values outside 5 to 13 write nothing.
TEST_F(ChargeTest, PercentAndLevel) {
    struct Case {
        std::uint32_t value;
        const char* expect;  // row 4 columns 11..18
    } const cases[] = {{100, ". 100％."}, {9999, ".9999％."}, {12345, ".  **％."}, {0, ".   0％."}};
    for (const auto& c : cases) {
        set_row(4, "");
        scr_percent(c.value);
        EXPECT_EQ(at(4, 11, 18), sj(c.expect)) << c.value;
    }
    const std::pair<std::uint8_t, const char*> levels[] = {{9, " 0"}, {5, "-4"}, {8, "-1"}, {10, "+1"}, {13, "+4"},
                                                           {4, ".."}, {14, ".."}, {0, ".."}};
    for (const auto& [v, expect] : levels) {
        set_row(3, "");
        scr_level(v);
        EXPECT_EQ(at(3, 8, 9), expect) << int(v);
    }
}

// Group 5 adds 0xFFFFFFF0 and 0x25, which wraps to 0x15, or 21.
TEST_F(ChargeTest, SumsOverGroupsAndTheSystemWrapInThirtyTwoBits) {
    set_group(1, 5);
    set_group(2, 5);
    set_group(3, 31);
    set_charge(ext_charges, 1, 0xFFFFFFF0u);
    set_charge(ext_charges, 2, 0x25);
    set_charge(ext_charges, 3, 700);
    // Port 640 stays in group 200, so its 4 is missing from both group sums but part of the total:
    // 21 + 700 + 4 = 725. It also proves that the last port is counted.
    set_charge(ext_charges, 640, 4);
    set_row(2, ".....05");
    scr_group_charge();
    EXPECT_EQ(at(2, 9, 17), sj("     21円"));
    set_row(2, ".....31");
    scr_group_charge();
    EXPECT_EQ(at(2, 9, 17), sj("    700円"));
    scr_total_charge();
    EXPECT_EQ(at(2, 8, 17), sj("     725円"));
}

TEST_F(ChargeTest, UsageShowsTheShareOfTheBudget) {
    set_group(7, 31);
    set_charge(ext_charges_b, 7, 250);
    wr32(sys_h129 + 4 * 16, 1000);  // group 31 uses entry 16
    set_row(2, ".....31");
    scr_group_usage();
    EXPECT_EQ(at(2, 9, 17), sj("    250円"));
    EXPECT_EQ(at(4, 12, 17), sj("  25％"));

    ScopedScreenHooks::ext_index = 7;
    // For an extension the share is not worked out from a budget on display: it is read from the
    // word that store_ext_budget writes. For the group above it comes from 250 out of 1000.
    wr16(port_b0_103 + 12 * 6 + 4, 42);
    set_row(2, "....2007");
    scr_ext_usage();
    EXPECT_EQ(ScopedScreenHooks::ext_chars, "2007");
    EXPECT_EQ(at(2, 10, 17), sj("   250円"));
    EXPECT_EQ(at(4, 12, 17), sj("  42％"));
    scr_total_usage();
    EXPECT_EQ(at(2, 8, 15), "     250");
}

TEST_F(ChargeTest, TypedBudgetsAreStored) {
    ScopedScreenHooks::ext_index = 12;
    set_charge(ext_charges_b, 12, 12340);
    // The extension stands in columns 5 to 8 and the amount from column 10. The amount is typed in
    // hundreds, so 1234 is stored as 123400, and the charge of 12340 then makes a share of 10
    // percent.
    set_row(2, "....3012.1234");
    store_ext_budget();
    EXPECT_EQ(rd32(port_m062 + 20 * 11), 123400u);
    EXPECT_EQ(rd16(port_b0_103 + 12 * 11 + 4), 10);
    set_row(2, "....3012.1A34");  // a code above 9 counts as 0
    store_ext_budget();
    EXPECT_EQ(rd32(port_m062 + 20 * 11), 103400u);

    // Groups 31 to 38 follow the low groups without a gap in the budget table, at the group number
    // minus 15: 31 is entry 16 and 38 is entry 23.
    const std::pair<const char*, std::size_t> groups[] = {{".....05.12345", 5}, {".....31.12345", 16}, {".....38.12345", 23}};
    for (const auto& [typed, entry] : groups) {
        set_row(2, typed);
        store_group_budget();
        EXPECT_EQ(rd32(sys_h129 + 4 * entry), 1234500u) << typed;
    }
}

TEST_F(ChargeTest, InvalidExtensionsAndGroupsShowAndStoreNothing) {
    // 16 and 30 are the two ends of the gap between the valid ranges, and 39 is the first number
    // above the upper one.
    const char* const bad_groups[] = {".....16", ".....30", ".....39", ".....99"};
    for (const char* typed : bad_groups) {
        set_row(2, std::string(typed) + "12345");
        const Bytes before = whole_image();
        // The write position is compared separately, so that a posted request is noticed as well
        // as a changed byte.
        const std::uint16_t write = evq_write;
        scr_group_charge();
        scr_group_usage();
        store_group_budget();
        charge_clear_group();
        charge_request_group(1);
        EXPECT_TRUE(same_whole_image(before)) << typed;
        EXPECT_EQ(evq_write, write);
    }
    // 0 and 641 are the neighbours of the valid ports 1 to 640; the larger values would index far
    // outside the tables.
    for (std::uint16_t index : {0, 641, 1000, 65535}) {
        ScopedScreenHooks::ext_index = index;
        set_row(2, "....3012.1234");
        const Bytes before = whole_image();
        const std::uint16_t write = evq_write;
        scr_ext_charge();
        scr_ext_usage();
        store_ext_budget();
        charge_clear_ext();
        charge_request_ext(1);
        EXPECT_TRUE(same_whole_image(before)) << index;
        EXPECT_EQ(evq_write, write);
    }
}

TEST_F(ChargeTest, ChargeRequestsPostOneEventEach) {
    ScopedScreenHooks::ext_index = 9;
    struct Case {
        void (*post)(std::uint8_t);
        std::uint8_t r;
        // Kind 1 sets neither flag. The 16-bit argument is the port for an extension but the
        // requesting terminal for a group or for all, and a group request carries the group in the
        // last byte.
        Bytes entry;  // code, kind 3 flag, kind 2 flag, 0, u16 argument, second argument
    } const cases[] = {
        {charge_request_ext, 1, {2, 0, 0, 0, 9, 0, 0}},
        {charge_request_ext, 3, {2, 1, 0, 0, 9, 0, 0}},
        {charge_request_group, 2, {3, 0, 1, 0, terminal, 0, 4}},
        {charge_request_all, 3, {4, 1, 0, 0, terminal, 0, 0}},
    };
    for (const auto& c : cases) {
        // One typed row serves both readings: columns 5 to 8 hold 2044, and columns 6 and 7 of it
        // are 04.
        set_row(2, "....2044");  // extension 2044, group 04
        const std::uint16_t w = evq_write;
        c.post(c.r);
        // The queue is a ring, so the position may wrap to 0; the entry itself lies at the old
        // position, 8 bytes per entry.
        ASSERT_EQ(evq_write, (w + 1) % evq_size);
        const std::uint8_t* e = evq_ring + 8u * w;
        EXPECT_EQ(Bytes(e, e + 7), c.entry);
    }
    for (std::uint8_t r : {0, 4, 255}) {
        const std::uint16_t w = evq_write;
        charge_request_ext(r);
        charge_request_group(r);
        charge_request_all(r);
        EXPECT_EQ(evq_write, w) << int(r);
    }
}

TEST_F(ChargeTest, ClearingReleasesTheTypedPortOrGroup) {
    ScopedScreenHooks::ext_index = 5;
    // The run counters are indexed from 0, so entry 4 is port 5 and entry 5 below is port 6, which
    // is cleared through its group.
    port_charge_run[4] = 77;
    set_row(2, "....3005");
    charge_clear_ext();
    EXPECT_EQ(port_charge_run[4], 0u);
    set_group(6, 3);
    port_charge_run[5] = 12;
    set_row(2, ".....03");
    charge_clear_group();
    EXPECT_EQ(port_charge_run[5], 0u);
}

TEST_F(ChargeTest, CallTimesFromTheCounters) {
    clear_rows();
    scr_call_time();
    EXPECT_EQ(at(2, 16, 18), "000");
    EXPECT_EQ(at(5, 10, 20), sj("000時間00分"));
    counters[2] = 7;
    counters[3] = 12345;
    counters[4] = 99;
    // The time counter is in minutes: 125 shows as 2 hours and 5 minutes. Of 12345, the expected
    // row 4 shows only the last two digits.
    counters[5] = 125;
    clear_rows();
    scr_call_time();
    EXPECT_EQ(at(2, 16, 18), "007");
    EXPECT_EQ(row(4), std::string(16, ' ') + "45  ");
    EXPECT_EQ(at(5, 10, 20), sj("002時間05分"));

    counters[11] = 3600;
    counters[12] = 1;
    counters[13] = 2;
    // The time on this screen follows counters 13 and 14 together: 2 times 30 gives 60 minutes, or
    // one hour, and with counter 13 at 1 below it is 30 minutes.
    counters[14] = 30;
    clear_rows();
    scr_call_time_b();
    EXPECT_EQ(at(3, 16, 18), "000");
    EXPECT_EQ(at(5, 10, 20), sj("001時間00分"));
    counters[13] = 1;
    scr_call_time_b();
    EXPECT_EQ(at(5, 10, 20), sj("000時間30分"));
}

}  // namespace
