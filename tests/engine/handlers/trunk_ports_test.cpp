// Trunk settings and port assignments: handler slots 120, 129, 134, 135, 136
// and 137, keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/handlers/trunk_ports.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& text) { return term_key_line(text); }

class TrunkPorts : public ImageSizeTest {
protected:
    static bool large() { return GetParam() == 2; }
    static std::string max_trunk() { return large() ? "96" : "48"; }
};

std::uint8_t* h120(int trunk) { return trunk_h120 + (trunk - 1) * 20; }
std::uint8_t* h083(int trunk) { return trunk_h083 + (trunk - 1) * 18; }
std::uint8_t* cfg(int trunk) { return trunk_cfg + (trunk - 1) * 26; }

// A line of the test's own through a handler core on terminal 1; the result
// and what a GET appended.
template <typename Handler>
std::pair<PROG_SET_RESULT, std::string> run(Handler handler, const T_PROG_REC& r, const char* text) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, text);
    rec->write_pos = static_cast<std::uint8_t>(std::strlen(text));
    prog_digit_shift = 0;
    const PROG_SET_RESULT result = handler(rec, r);
    return {result, prog_line_text(rec).substr(std::strlen(text))};
}
T_PROG_REC range_rec(std::uint8_t slot, std::uint8_t variant, std::uint8_t mask = 0) {
    return T_PROG_REC{0, 0x22, {0x22, 0x02, 0x11, 0x01, 0, 0}, 1, slot, variant, 0, mask};
}
T_PROG_REC port_rec(std::uint8_t variant) {
    return T_PROG_REC{0, 0x11, {0x22, 0x33, 0, 0, 0, 0}, 1, 129, variant, 0, 0};
}

// ---- slot 120 (301): bits 6-4 of bytes 1 and 2 of trunk_h120 ----

TEST_P(TrunkPorts, Programme301TwoValuesPerTrunk) {
    h120(1)[1] = 0x8F;
    EXPECT_EQ(key("*301010440#"), "301=01,04-4,0P");
    EXPECT_EQ(h120(1)[1], 0xCF);  // the other bits stay
    for (int t = 2; t <= 4; ++t) {
        EXPECT_EQ(h120(t)[1], 0x40) << t;
        EXPECT_EQ(h120(t)[2], 0) << t;
    }
    EXPECT_EQ(h120(5)[1], 0);
    EXPECT_EQ(key("*30103##"), "301=03,-4,0c");

    // Only the first value keyed: both take it; trunks up to 96 on every model.
    EXPECT_EQ(key("*30196#5#"), "301=96,-5,P");
    EXPECT_EQ(h120(96)[1], 0x50);
    EXPECT_EQ(h120(96)[2], 0x50);
    EXPECT_EQ(key("*30196##"), "301=96,-5,5c");
    EXPECT_EQ(key("*30196#10#"), "301=96,-1,0P");
    EXPECT_EQ(key("*30196##"), "301=96,-1,0c");

    OptSnapshot unchanged;
    for (const char* bad : {"*30101#2#", "*30101#3#", "*30101#03#", "*30101#6#", "*30197#1#", "*301000#1#",
                            "*3010401" "1#", "*3010105#", "*30100##"})
        EXPECT_EQ(key(bad), "--P") << bad;
    EXPECT_TRUE(unchanged.changes().empty());
}

TEST_P(TrunkPorts, Slot120VariantsWithoutARecord) {
    // Variant 1 shows the nibbles of byte 38 of trunk_h143, from the trunk the minimum byte names.
    trunk_h143[3 * 42 + 38] = 0xA3;  // trunk 4
    const auto shown = run(trunk_pair_get_h120, range_rec(120, 1), "999=04,-");
    EXPECT_EQ(shown.first, prog_ok);
    EXPECT_EQ(shown.second, "3,A");
    sys_opt_f[74] = 5;
    EXPECT_EQ(run(trunk_pair_get_h120, range_rec(120, 1), "999=04,-").first, prog_invalid);
    // With the minimum byte 0, trunk 0 would name record -1: refused.
    sys_opt_f[74] = 0;
    EXPECT_EQ(run(trunk_pair_get_h120, range_rec(120, 1), "999=00,-").first, prog_invalid);

    // Other variants check the values (0 only) and store nothing.
    OptSnapshot unchanged;
    EXPECT_EQ(run(trunk_pair_set_h120, range_rec(120, 2), "999=01,05-0,0").first, prog_ok);
    EXPECT_EQ(run(trunk_pair_set_h120, range_rec(120, 2), "999=01,05-1,0").first, prog_invalid);
    EXPECT_TRUE(unchanged.changes().empty());
}

// ---- slot 135: one small value per trunk ----

struct FieldCase {
    const char* prog;
    std::uint8_t* (*record)(int trunk);
    std::size_t byte;
    std::uint8_t shift;
    std::uint8_t mask;  // of the field, in place
    const char* max;
};
const FieldCase field_cases[] = {
    {"0602", h083, 11, 0, 0x0F, "8"}, {"0603", h083, 11, 4, 0xF0, "8"}, {"678", h083, 17, 0, 0x3F, "48"},
    {"295", cfg, 0, 6, 0xC0, "2"},
};

TEST_P(TrunkPorts, Slot135FieldsOverATrunkRange) {
    for (const FieldCase& c : field_cases) {
        SCOPED_TRACE(c.prog);
        const std::string p = c.prog;
        const std::string max = c.max;
        const int v = std::stoi(max);
        const std::string last = max_trunk();
        for (int t : {1, 2, std::stoi(last)}) c.record(t)[c.byte] = static_cast<std::uint8_t>(~c.mask);
        EXPECT_EQ(key("*" + p + "01" + last + max + "#"), p + "=01," + last + "-" + max + "P");
        for (int t : {1, 2, std::stoi(last)})
            EXPECT_EQ(c.record(t)[c.byte], static_cast<std::uint8_t>(~c.mask | (v << c.shift))) << t;
        const std::string shown = max.size() == 2 ? max : std::string(1, max[0]);
        EXPECT_EQ(key("*" + p + "02##"), p + "=02,-" + shown + "c");
        EXPECT_EQ(key("*" + p + "02#" + (max.size() == 2 ? "00" : "0") + "#"), p + "=02,-" + (max.size() == 2 ? "00" : "0") + "P");
        EXPECT_EQ(c.record(2)[c.byte], static_cast<std::uint8_t>(~c.mask));
        EXPECT_EQ(key("*" + p + "02##"), p + "=02,-" + (max.size() == 2 ? "00" : "0") + "c");

        const std::string too_big = std::to_string(v + 1);
        OptSnapshot unchanged;
        EXPECT_EQ(key("*" + p + "01#" + too_big + "#"), "--P");
        EXPECT_EQ(key("*" + p + "0102#"), "--P");  // GET of a range
        if (!large()) {
            EXPECT_EQ(key("*" + p + "49#" + (max.size() == 2 ? "01" : "1") + "#"), "--P");
        }
        EXPECT_TRUE(unchanged.changes().empty());
    }
}

// The number 771 is never found in the programme table; its record, variant 5,
// keeps the high nibble of byte 15 of trunk_h083.
TEST_P(TrunkPorts, Slot135Variant5) {
    EXPECT_EQ(key("*77101#3#"), "--P");
    const T_PROG_REC r = range_rec(135, 5);
    h083(2)[15] = 0x0F;
    EXPECT_EQ(run(trunk_field_set_h135, r, "999=01,02-3").first, prog_ok);
    EXPECT_EQ(h083(1)[15], 0x30);
    EXPECT_EQ(h083(2)[15], 0x3F);
    EXPECT_EQ(run(trunk_field_get_h135, r, "999=02,-").second, "3");
    OptSnapshot unchanged;
    EXPECT_EQ(run(trunk_field_set_h135, r, "999=01,-4").first, prog_invalid);
    EXPECT_TRUE(unchanged.changes().empty());
}

TEST_P(TrunkPorts, Slot135VariantsWithoutAField) {
    OptSnapshot unchanged;
    for (std::uint8_t v : {0, 6}) {
        EXPECT_EQ(run(trunk_field_set_h135, range_rec(135, v), "999=01,-1").first, prog_invalid);
        EXPECT_EQ(run(trunk_field_get_h135, range_rec(135, v), "999=01,-").first, prog_invalid);
    }
    EXPECT_TRUE(unchanged.changes().empty());
}

// ---- slot 137: one bit of byte 7 or 14 of trunk_h120 ----

struct FlagCase {
    const char* prog;
    std::size_t byte;
    std::uint8_t mask;
};
const FlagCase flag_cases[] = {{"261", 7, 0x02}, {"321", 7, 0x80}, {"662", 14, 0x01}, {"680", 7, 0x01}, {"770", 7, 0x04}};

TEST_P(TrunkPorts, Slot137FlagsOverATrunkRange) {
    for (const FlagCase& c : flag_cases) {
        SCOPED_TRACE(c.prog);
        const std::string p = c.prog;
        for (int t = 1; t <= 96; ++t) h120(t)[c.byte] = static_cast<std::uint8_t>(0x5A & ~c.mask);
        EXPECT_EQ(key("*" + p + "9096" "1#"), p + "=90,96-1P");  // up to 96 on every model
        for (int t = 89; t <= 96; ++t)
            EXPECT_EQ(h120(t)[c.byte], static_cast<std::uint8_t>((0x5A & ~c.mask) | (t >= 90 ? c.mask : 0))) << t;
        EXPECT_EQ(key("*" + p + "96##"), p + "=96,-1c");
        EXPECT_EQ(key("*" + p + "96#0#"), p + "=96,-0P");
        EXPECT_EQ(h120(96)[c.byte], static_cast<std::uint8_t>(0x5A & ~c.mask));
        EXPECT_EQ(key("*" + p + "96##"), p + "=96,-0c");

        OptSnapshot unchanged;
        for (const std::string& bad : {"*" + p + "01#2#", "*" + p + "97#1#", "*" + p + "0201" "1#", "*" + p + "0102#"})
            EXPECT_EQ(key(bad), "--P") << bad;
        EXPECT_TRUE(unchanged.changes().empty());
    }
}

TEST_P(TrunkPorts, Slot137VariantsWithoutAByte) {
    OptSnapshot unchanged;
    EXPECT_EQ(run(trunk_flag_set_h137, range_rec(137, 3, 1), "999=01,-1").first, prog_invalid);
    EXPECT_EQ(run(trunk_flag_get_h137, range_rec(137, 0, 1), "999=01,-").first, prog_invalid);
    EXPECT_TRUE(unchanged.changes().empty());
}

// ---- slot 134 (no programme record): bits 1 and 0 of byte 4 of trunk_h083_c ----

TEST_P(TrunkPorts, Slot134TwoFlagsPerTrunk) {
    const T_PROG_REC r = range_rec(134, 1);
    EXPECT_EQ(run(trunk_flags_set_h134, r, "999=95,96-1,0").first, prog_ok);
    EXPECT_EQ(trunk_h083_c[94 * 6 + 4], 0x02);
    EXPECT_EQ(trunk_h083_c[95 * 6 + 4], 0x02);
    EXPECT_EQ(run(trunk_flags_get_h134, r, "999=96,-").second, "1,0");
    EXPECT_EQ(run(trunk_flags_set_h134, r, "999=96,-0,1").first, prog_ok);
    EXPECT_EQ(trunk_h083_c[95 * 6 + 4], 0x01);
    EXPECT_EQ(run(trunk_flags_get_h134, r, "999=96,-").second, "0,1");

    OptSnapshot unchanged;
    EXPECT_EQ(run(trunk_flags_set_h134, range_rec(134, 2), "999=01,-1,1").first, prog_ok);  // checked only
    EXPECT_EQ(run(trunk_flags_set_h134, r, "999=01,-2,1").first, prog_invalid);
    EXPECT_EQ(run(trunk_flags_set_h134, r, "999=01,-1").first, prog_invalid);
    EXPECT_EQ(run(trunk_flags_set_h134, r, "999=02,01-1,1").first, prog_invalid);
    EXPECT_EQ(run(trunk_flags_get_h134, r, "999=01,02-").first, prog_invalid);
    EXPECT_TRUE(unchanged.changes().empty());
}

// ---- slot 136 (0099): the port of a trunk ----

TEST_P(TrunkPorts, Programme0099AssignsAPortToOneTrunk) {
    EXPECT_EQ(key("*009909101#"), "0099=09-101P");
    EXPECT_EQ(rd16(h083(9)), 1);
    EXPECT_EQ(key("*009905101#"), "0099=05-101P");  // taken from trunk 9
    EXPECT_EQ(rd16(h083(5)), 1);
    EXPECT_EQ(rd16(h083(9)), 0);
    EXPECT_EQ(key("*009905#"), "0099=05-101c");
    EXPECT_EQ(key("*009909#"), "0099=09-000c");

    EXPECT_EQ(key("*0099" + max_trunk() + "656#"), "0099=" + max_trunk() + "-656P");
    EXPECT_EQ(rd16(h083(std::stoi(max_trunk()))), 368);
    EXPECT_EQ(key("*0099" + max_trunk() + "#"), "0099=" + max_trunk() + "-656c");
    EXPECT_EQ(key("*009905000#"), "0099=05-000P");
    EXPECT_EQ(rd16(h083(5)), 0);
}

TEST_P(TrunkPorts, Programme0099TrunkZeroClearsEveryTrunk) {
    for (int t = 1; t <= 96; ++t) wr16(h083(t), static_cast<std::uint16_t>(t));
    h083(7)[2] = 0x77;
    {
        OptSnapshot unchanged;
        for (const char* bad : {"*009900101#", "*009997000#", "*009905801#"}) EXPECT_EQ(key(bad), "--P") << bad;
        if (!large()) {
            EXPECT_EQ(key("*009905157#"), "--P");  // no port 157 on the small configuration
        }
        EXPECT_EQ(key("*009900#"), "--P");
        if (!large()) {
            EXPECT_EQ(key("*009949101#"), "--P");
            EXPECT_EQ(key("*009949#"), "--P");
        }
        EXPECT_TRUE(unchanged.changes().empty());
    }
    EXPECT_EQ(key("*009900000#"), "0099=00-000P");
    for (int t = 1; t <= 96; ++t) EXPECT_EQ(rd16(h083(t)), 0) << t;
    EXPECT_EQ(h083(7)[2], 0x77);
}

// ---- slot 129: the port of a trunk or of a list entry ----

TEST_P(TrunkPorts, Programmes378And379StoreTheTrunkPort) {
    EXPECT_EQ(key("*37805356#"), "378=05-356P");
    EXPECT_EQ(rd16(cfg(5) + 2), 184);
    EXPECT_EQ(key("*37805#"), "378=05-356c");
    EXPECT_EQ(key("*37805000#"), "378=05-000P");  // port 000 clears
    EXPECT_EQ(rd16(cfg(5) + 2), 0);

    EXPECT_EQ(key("*37996101#"), "379=96-101P");  // 1..96 on every model
    EXPECT_EQ(rd16(h120(96) + 12), 1);
    EXPECT_EQ(key("*37996#"), "379=96-101c");
    EXPECT_EQ(key("*37995101#"), "379=95-101P");  // no removal from the other trunk
    EXPECT_EQ(rd16(h120(96) + 12), 1);

    OptSnapshot unchanged;
    for (const char* bad : {"*37805501#", "*37805801#", "*37800101#", "*37905501#", "*37997101#", "*37900101#"})
        EXPECT_EQ(key(bad), "--P") << bad;
    EXPECT_EQ(key("*378" + std::string(large() ? "97" : "49") + "101#"), "--P");
    EXPECT_EQ(key("*37800#"), "--P");
    EXPECT_TRUE(unchanged.changes().empty());
}

TEST_P(TrunkPorts, Programmes370And287HoldAPortAtOneEntry) {
    EXPECT_EQ(key("*37007101#"), "370=07-101P");
    EXPECT_EQ(rd16(sys_h102 + 12), 1);
    EXPECT_EQ(key("*37003101#"), "370=03-101P");  // moved from entry 7
    EXPECT_EQ(rd16(sys_h102 + 4), 1);
    EXPECT_EQ(rd16(sys_h102 + 12), 0);
    EXPECT_EQ(key("*37015102#"), "370=15-102P");
    EXPECT_EQ(rd16(sys_h102 + 28), 2);
    EXPECT_EQ(key("*37003#"), "370=03-101c");

    EXPECT_EQ(key("*28720801#"), "287=20-801P");
    EXPECT_EQ(rd16(sys_p287 + 38), 449);
    EXPECT_EQ(key("*28703801#"), "287=03-801P");
    EXPECT_EQ(rd16(sys_p287 + 4), 449);
    EXPECT_EQ(rd16(sys_p287 + 38), 0);
    EXPECT_EQ(key("*28703#"), "287=03-801c");
    EXPECT_EQ(key("*28703000#"), "287=03-000P");
    EXPECT_EQ(rd16(sys_p287 + 4), 0);

    OptSnapshot unchanged;
    for (const char* bad : {"*37016101#", "*37000101#", "*37001501#", "*28721801#", "*28701101#", "*28701501#"})
        EXPECT_EQ(key(bad), "--P") << bad;
    EXPECT_EQ(key("*28721#"), "--P");
    EXPECT_TRUE(unchanged.changes().empty());
}

TEST_P(TrunkPorts, Slot129VariantsWithoutARecord) {
    // Variant 1: entry 0 sets all 12 records of sys_h129_b.
    EXPECT_EQ(run(port_assign_set_h129, port_rec(1), "999=00-356").first, prog_ok);
    for (int n = 0; n < 12; ++n) EXPECT_EQ(rd16(sys_h129_b + 4 * n + 2), 184) << n;
    EXPECT_EQ(run(port_assign_set_h129, port_rec(1), "999=12-101").first, prog_ok);
    EXPECT_EQ(rd16(sys_h129_b + 4 * 11 + 2), 1);
    EXPECT_EQ(rd16(sys_h129_b + 4 * 10 + 2), 184);
    EXPECT_EQ(run(port_assign_get_h129, port_rec(1), "999=12-").second, "101");

    // Variant 2: odd entries, ports of index 0, 11 and 12 only, held at one entry.
    EXPECT_EQ(run(port_assign_set_h129, port_rec(2), "999=95-111").first, prog_ok);
    EXPECT_EQ(rd16(trunk_h083_c + 94 * 6 + 2), 11);
    EXPECT_EQ(run(port_assign_set_h129, port_rec(2), "999=01-111").first, prog_ok);
    EXPECT_EQ(rd16(trunk_h083_c + 2), 11);
    EXPECT_EQ(rd16(trunk_h083_c + 94 * 6 + 2), 0);
    EXPECT_EQ(run(port_assign_get_h129, port_rec(2), "999=01-").second, "111");

    OptSnapshot unchanged;
    const struct {
        std::uint8_t variant;
        const char* line;
    } bad_sets[] = {{1, "999=13-101"}, {1, "999=01-501"}, {2, "999=02-111"}, {2, "999=97-111"},
                    {2, "999=03-113"}, {0, "999=01-101"}, {7, "999=01-101"}};
    for (const auto& b : bad_sets)
        EXPECT_EQ(run(port_assign_set_h129, port_rec(b.variant), b.line).first, prog_invalid) << b.line;
    EXPECT_EQ(run(port_assign_get_h129, port_rec(1), "999=00-").first, prog_invalid);
    EXPECT_EQ(run(port_assign_get_h129, port_rec(2), "999=02-").first, prog_invalid);
    EXPECT_TRUE(unchanged.changes().empty());
}

VQ_ALL_MODEL_SIZES(TrunkPorts);

}  // namespace
