// Port-range settings, group membership and port links: handler slots 118,
// 147, 148, 212, 213, 215 and 216, keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers/port_ranges.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

std::string key(const std::string& text) { return term_key_line(text); }

class PortRanges : public ImageSizeTest {
protected:
    static bool large() { return is_board_b() != 0; }
    // The last port of group 8/9 on the model and its storage index.
    static std::string last_port() { return large() ? "928" : "896"; }
    static int last_index() { return large() ? 576 : 544; }
};
VQ_ALL_MODEL_SIZES(PortRanges);

// Storage indexes: 1NN is NN, 2NN is 64 + NN, 3NN is 128 + NN, 8NN is 448 + NN.
std::uint8_t* m051(int p) { return port_m051 + 18 * (p - 1); }
std::uint8_t* cfg(int p) { return port_cfg + 44 * (p - 1); }
std::uint8_t* b0_50(int p) { return port_b0_50 + 8 * (p - 1); }
std::uint16_t place1(int p) { return rd16(port_h049 + 32 * (p - 1) + 22); }
std::uint16_t parent(int p) { return rd16(cfg(p) + 30); }

void set_member(int p, int g) { m051(p)[9 + (g - 1) / 8] |= static_cast<std::uint8_t>(1 << ((g - 1) % 8)); }
bool member(int p, int g) { return (m051(p)[9 + (g - 1) / 8] >> ((g - 1) % 8) & 1) != 0; }

// Each line is answered "--P" and leaves the whole image as it was.
void expect_refused(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const ImageSnapshot before;
        EXPECT_EQ(key(line), "--P");
        EXPECT_EQ(before.changes(), Bytes{});
    }
}

// A line the key entry would not form, through the dispatch.
PROG_SET_RESULT dispatch_set(const std::string& line) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    return prog_set(rec);
}

// ---- slot 118 (9150): outside-line group membership ----

TEST_P(PortRanges, Programme9150SetsAndClearsMembership) {
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9150101#051#"), "9150=101,,05-1P");
        EXPECT_EQ(before.changes(), (Bytes{{"port_m051", 9, 0x10}}));
    }
    EXPECT_EQ(key("*9150101#05#"), "9150=101,,05-1c");
    EXPECT_EQ(key("*9150101#06#"), "9150=101,,06-0c");
    // Group 48 is bit 7 of byte 14; the last port of the model.
    const std::string last = last_port();
    EXPECT_EQ(key("*9150801#481#"), "9150=801,,48-1P");
    EXPECT_EQ(key("*9150" + last + "#481#"), "9150=" + last + ",,48-1P");
    EXPECT_EQ(m051(449)[14], 0x80);
    EXPECT_EQ(m051(last_index())[14], 0x80);
    EXPECT_EQ(key("*9150" + last + "#48#"), "9150=" + last + ",,48-1c");

    // Group 00 sets or clears all 48 bits of each port.
    EXPECT_EQ(key("*9150101103001#"), "9150=101,103,00-1P");
    for (int p : {1, 3})
        for (int b = 9; b <= 14; ++b) EXPECT_EQ(m051(p)[b], 0xFF) << p << " " << b;
    EXPECT_EQ(m051(4)[9], 0);
    EXPECT_EQ(key("*9150102103000#"), "9150=102,103,00-0P");
    for (int p : {2, 3})
        for (int b = 9; b <= 14; ++b) EXPECT_EQ(m051(p)[b], 0) << p << " " << b;
    EXPECT_EQ(m051(1)[14], 0xFF);

    expect_refused({"*9150000#051#", "*9150101#491#", "*9150105101051#", "*9150101000051#",
                    "*9150101105#05#", "*9150101#00#", "*9150165#051#"});
}

TEST_P(PortRanges, Programme9150LimitsAGroupTo50Ports) {
    // 41 members outside the range: ten more make 51.
    for (int p = 129 + 1; p <= 129 + 41; ++p) set_member(p, 7);  // ports 302..342
    expect_refused({"*9150101110071#", "*9150101110001#"});
    m051(129 + 41)[9] = 0;  // 40 members: ten more make 50
    EXPECT_EQ(key("*9150101110071#"), "9150=101,110,07-1P");
    EXPECT_TRUE(member(1, 7) && member(10, 7));
    // The members of the range count once; the limit holds for the group only.
    EXPECT_EQ(key("*9150101110071#"), "9150=101,110,07-1P");
    EXPECT_EQ(key("*9150111#081#"), "9150=111,,08-1P");
    expect_refused({"*9150111#071#"});
    // Clearing is never limited.
    EXPECT_EQ(key("*9150111#070#"), "9150=111,,07-0P");
    EXPECT_EQ(key("*9150101110000#"), "9150=101,110,00-0P");
}

// Only the ports the model has count for the range: 150..205 are 12 ports on
// the small configuration (groups 1 and 2 end at 56) and 20 on the large one.
TEST_P(PortRanges, Programme9150CountsThePortsOfTheModel) {
    for (int p = 129 + 1; p <= 129 + 38; ++p) set_member(p, 2);
    if (!large()) {
        EXPECT_EQ(key("*9150150205021#"), "9150=150,205,02-1P");
        EXPECT_TRUE(member(50, 2) && member(56, 2) && member(65, 2) && member(69, 2));
        EXPECT_FALSE(member(57, 2) || member(64, 2));  // no ports there on this model
    } else {
        expect_refused({"*9150150205021#"});
    }
}

// ---- slot 147 (831): linking extension B to port A ----

TEST_P(PortRanges, Programme831LinksAndUnlinks) {
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*831101202#"), "831=101-202P");
        EXPECT_EQ(before.changes(), (Bytes{{"port_cfg", 44 * 65 + 30, 1},     // 202's parent: 101
                                           {"port_cfg", 44 * 65 + 32, 0x0C},  // kind 3, position 0
                                           {"port_h049", 22, 66}}));           // 101's linked port
    }
    EXPECT_EQ(key("*831101#"), "831=101-202c");
    EXPECT_EQ(key("*831102#"), "831=102-000c");

    // Linking 202 to 103 takes it from 101 first.
    EXPECT_EQ(key("*831103202#"), "831=103-202P");
    EXPECT_EQ(parent(66), 3);
    EXPECT_EQ(place1(1), 0);
    EXPECT_EQ(place1(3), 66);
    EXPECT_EQ(key("*831101#"), "831=101-000c");

    // '000' unlinks the ports linked to A, and links nothing.
    cfg(66)[32] |= 0x30;  // bits above the link stay
    wr16(b0_50(3), 66);
    term_rec_of(3)->term_flags = 0x21;
    EXPECT_EQ(key("*831103000#"), "831=103-000P");
    EXPECT_EQ(parent(66), 0);
    EXPECT_EQ(cfg(66)[32], 0x30);
    EXPECT_EQ(place1(3), 0);
    EXPECT_EQ(rd16(b0_50(3)), 0);
    EXPECT_EQ(term_rec_of(3)->term_flags, 0x01);
    EXPECT_EQ(key("*831103#"), "831=103-000c");
}

TEST_P(PortRanges, Programme831ClearsTheTerminalFlagUnlessItsWordIsB) {
    EXPECT_EQ(key("*831104202#"), "831=104-202P");
    term_rec_of(4)->term_flags = 0x21;
    wr16(b0_50(4), 7);
    EXPECT_EQ(key("*831105202#"), "831=105-202P");  // 202 leaves 104
    EXPECT_EQ(term_rec_of(4)->term_flags, 0x01);
    EXPECT_EQ(rd16(b0_50(4)), 0);

    term_rec_of(5)->term_flags = 0x20;
    wr16(b0_50(5), 66);
    EXPECT_EQ(key("*831106202#"), "831=106-202P");  // the word names 202: the flag stays
    EXPECT_EQ(term_rec_of(5)->term_flags, 0x20);
    EXPECT_EQ(rd16(b0_50(5)), 0);
}

// A port attached through a paired port row (kind 1) leaves its row.
TEST_P(PortRanges, Programme831DissolvesPairedRows) {
    EXPECT_EQ(key("*8300512101102#"), "830=05-1,2,101,102P");
    EXPECT_EQ(rd16(port_h049 + 32 * 1 + 24), 1);
    EXPECT_EQ(key("*831103101#"), "831=103-101P");
    EXPECT_EQ(rd16(sys_h049 + 8), 0);                // row 5 emptied
    EXPECT_EQ(rd16(port_h049 + 32 * 1 + 24), 0);     // place 2 of 102 cleared
    EXPECT_EQ(parent(1), 3);
    EXPECT_EQ(cfg(1)[32], 0x0C);
    EXPECT_EQ(key("*83005#"), "830=05-0,0,000,000c");

    // Linking to A unlinks the paired ports whose parent is A.
    EXPECT_EQ(key("*8300712104102#"), "830=07-1,2,104,102P");
    EXPECT_EQ(key("*831102201#"), "831=102-201P");
    EXPECT_EQ(rd16(sys_h049 + 12), 0);
    EXPECT_EQ(parent(4), 0);
    EXPECT_EQ(cfg(4)[32], 0);
    EXPECT_EQ(parent(65), 2);
    EXPECT_EQ(place1(2), 65);
}

TEST_P(PortRanges, Programme831Refusals) {
    // The keying terminal's port 101 can be linked: no terminal of these lines has a real port.
    EXPECT_EQ(key("*831103101#"), "831=103-101P");
    wr16(cfg(8) + 30, 9);  // port 108 is linked to 109
    expect_refused({"*831102102#",  // B = A
                    "*831000202#",  // no port A
                    "*831101202#",  // A is linked to 103
                    "*831108202#",  // A is linked to 109
                    "*831104103#",  // B has a port linked to it
                    "*831801202#",  // A outside groups 1..7
                    "*831104501#",  // B outside the extension groups
                    "*831165#",     // GET of a port the model lacks
                    "*831000#"});
}

// ---- slot 148 (9301): byte 3 of port_b0_50 ----

TEST_P(PortRanges, Programme9301Values) {
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9301101#31#"), "9301=101,-31P");
        EXPECT_EQ(before.changes(), (Bytes{{"port_b0_50", 3, 31}}));
    }
    EXPECT_EQ(key("*9301101##"), "9301=101,-31c");
    const std::string last = last_port();
    EXPECT_EQ(key("*9301801" + last + "15#"), "9301=801," + last + "-15P");
    EXPECT_EQ(b0_50(449)[3], 15);
    EXPECT_EQ(b0_50(last_index())[3], 15);
    EXPECT_EQ(key("*9301" + last + "##"), "9301=" + last + ",-15c");
    EXPECT_EQ(key("*9301101#38#"), "9301=101,-38P");
    expect_refused({"*9301101#16#", "*9301101#20#", "*9301101#30#", "*9301101#39#", "*9301000#01#",
                    "*9301105101#01#", "*9301101105##", "*9301165#01#"});
    // The range form needs its '-' at 11.
    EXPECT_EQ(dispatch_set("9301=101,105,15"), prog_invalid);
}

// Ports that the model lacks are skipped inside a range.
TEST_P(PortRanges, Programme9301SkipsPortsTheModelLacks) {
    const ImageSnapshot before;
    EXPECT_EQ(key("*930115020501#"), "9301=150,205-01P");
    Bytes want;
    for (int p = 50; p <= 69; ++p)
        if (large() || p <= 56 || p >= 65) want.push_back({"port_b0_50", std::size_t(8 * (p - 1) + 3), 1});
    EXPECT_EQ(before.changes(), want);
}

// ---- slot 212 (9160): a word per entry or port in sys_h212 ----

TEST_P(PortRanges, Programme9160EntriesAndPorts) {
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9160001#999#"), "9160=001,-999P");
        EXPECT_EQ(key("*9160048#001#"), "9160=048,-001P");
        EXPECT_EQ(key("*9160101#300#"), "9160=101,-300P");
        EXPECT_EQ(key("*9160" + last_port() + "#256#"), "9160=" + last_port() + ",-256P");
        const std::size_t last = 384 + 4 * std::size_t(last_index() - 1);
        EXPECT_EQ(before.changes(), (Bytes{{"sys_h212", 0, 0xE7},
                                           {"sys_h212", 1, 0x03},
                                           {"sys_h212", 376, 1},
                                           {"sys_h212", 384, 0x2C},
                                           {"sys_h212", 385, 0x01},
                                           {"sys_h212", last + 1, 1}}));
    }
    EXPECT_EQ(key("*9160001##"), "9160=001,-999c");
    EXPECT_EQ(key("*9160101##"), "9160=101,-300c");
    EXPECT_EQ(key("*9160002047123#"), "9160=002,047-123P");
    EXPECT_EQ(rd16(sys_h212 + 8), 123);
    EXPECT_EQ(rd16(sys_h212 + 8 * 46), 123);
    expect_refused({"*9160001#000#", "*9160049#001#", "*9160000#001#", "*9160002001001#", "*9160000##",
                    "*9160001101001#", "*9160165#001#"});
}

// ---- slot 213: mask bits per entry or port ----

struct MaskCase {
    const char* prog;
    const char* array;
    std::size_t entry1;  // the byte of entry 1
    std::size_t stride;  // bytes from one entry to the next
    std::size_t port1;   // the byte of storage index 1; 0: no port form
    std::uint8_t mask;
};
const MaskCase mask_cases[] = {
    {"9162", "sys_h212", 2, 8, 386, 2},  {"9163", "sys_h212", 2, 8, 386, 1},  {"9196", "sys_h212", 2, 8, 386, 4},
    {"9165", "sys_h213_b", 0, 1, 48, 2}, {"9199", "sys_h213_b", 0, 1, 48, 1}, {"9190", "sys_m017", 0, 2980, 0, 1},
};

std::uint8_t* array_named(const std::string& name) {
    for (const ImageArrayRef& a : image_array_refs())
        if (name == a.name) return a.data;
    return nullptr;
}

TEST_P(PortRanges, Slot213MaskBits) {
    for (const MaskCase& c : mask_cases) {
        SCOPED_TRACE(c.prog);
        reset_image(GetParam());
        const std::string p = c.prog;
        std::uint8_t* base = array_named(c.array);
        base[c.entry1] = 0xF0;
        {
            const ImageSnapshot before;
            EXPECT_EQ(key("*" + p + "001048" + "1#"), p + "=001,048-1P");
            Bytes want{{c.array, c.entry1, std::uint8_t(0xF0 | c.mask)}};
            for (std::size_t n = 1; n < 48; ++n) want.push_back({c.array, c.entry1 + n * c.stride, c.mask});
            EXPECT_EQ(before.changes(), want);
        }
        EXPECT_EQ(key("*" + p + "048##"), p + "=048,-1c");
        EXPECT_EQ(key("*" + p + "001#0#"), p + "=001,-0P");
        EXPECT_EQ(base[c.entry1], 0xF0);
        EXPECT_EQ(key("*" + p + "001##"), p + "=001,-0c");
        if (c.port1 == 0) {
            expect_refused({"*" + p + "101#1#", "*" + p + "101##"});
            continue;
        }
        const ImageSnapshot before;
        EXPECT_EQ(key("*" + p + "101#1#"), p + "=101,-1P");
        EXPECT_EQ(key("*" + p + last_port() + "#1#"), p + "=" + last_port() + ",-1P");
        const std::size_t per_port = std::string(c.array) == "sys_h212" ? 4 : 1;
        EXPECT_EQ(before.changes(),
                  (Bytes{{c.array, c.port1, c.mask}, {c.array, c.port1 + per_port * (last_index() - 1), c.mask}}));
        EXPECT_EQ(key("*" + p + "101##"), p + "=101,-1c");
        expect_refused({"*" + p + "049#1#", "*" + p + "001#2#", "*" + p + "002001#1#", "*" + p + "101#2#",
                        "*" + p + "165#1#", "*" + p + "102101#1#"});
        if (p != "9163") expect_refused({"*" + p + "000#1#"});
    }
}

TEST_P(PortRanges, Programme9163EntryZeroStandsAlone) {
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9163000#1#"), "9163=000,-1P");
        EXPECT_EQ(before.changes(), (Bytes{{"sys_h212", 2944, 1}}));
    }
    EXPECT_EQ(key("*9163000##"), "9163=000,-1c");
    EXPECT_EQ(key("*91630000000#"), "9163=000,000-0P");
    EXPECT_EQ(sys_h212[2944], 0);
    expect_refused({"*91630000051#", "*9162000#1#", "*9165000#1#"});
}

TEST_P(PortRanges, Programme9167TwoValues) {
    sys_h213[0] = 0x0F;
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9167001#12#"), "9167=001,-1,2P");
        EXPECT_EQ(before.changes(), (Bytes{{"sys_h213", 0, 0x6F}}));
    }
    EXPECT_EQ(key("*9167001##"), "9167=001,-1,2c");
    EXPECT_EQ(key("*9167101" + last_port() + "33#"), "9167=101," + last_port() + "-3,3P");
    EXPECT_EQ(sys_h213[48], 0xF0);
    EXPECT_EQ(sys_h213[48 + last_index() - 1], 0xF0);
    EXPECT_EQ(key("*9167" + last_port() + "##"), "9167=" + last_port() + ",-3,3c");
    expect_refused({"*9167001#01#", "*9167001#40#", "*9167001#14#", "*9167001#10#"});
}

// Slot 213 variants without a target answer 1.
TEST_P(PortRanges, Slot213UnknownVariant) {
    PROG_SET_RESULT result = prog_ok;
    EXPECT_EQ(line_set(port_mask_set_h213, variant_rec(213, 7), "999=001,-1"), prog_invalid);
    line_get(port_mask_get_h213, variant_rec(213, 0), "999=001,-", result);
    EXPECT_EQ(result, prog_invalid);
}

// ---- slot 215 (9171, 9172, 9530, 9448, 823) ----

TEST_P(PortRanges, Programmes9171And9172EntryWords) {
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9171001#900#"), "9171=001,-900P");
        EXPECT_EQ(key("*9172048#300#"), "9172=048,-300P");
        EXPECT_EQ(before.changes(), (Bytes{{"sys_h212", 4, 0x84},
                                           {"sys_h212", 5, 0x03},
                                           {"sys_h212", 8 * 47 + 6, 0x2C},
                                           {"sys_h212", 8 * 47 + 7, 0x01}}));
    }
    EXPECT_EQ(key("*9171001##"), "9171=001,-900c");
    EXPECT_EQ(key("*9172048##"), "9172=048,-300c");
    EXPECT_EQ(key("*9171002048001#"), "9171=002,048-001P");
    EXPECT_EQ(rd16(sys_h212 + 8 * 47 + 4), 1);
    expect_refused({"*9171001#500#", "*9171001#301#", "*9171001#899#", "*9171001#000#", "*9172101#001#",
                    "*9171049#001#", "*9172000#001#", "*9171101##"});
}

TEST_P(PortRanges, Programme9530WordsOfGroupPorts) {
    const std::string last = last_port();
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9530801#900#"), "9530=801,-900P");
        EXPECT_EQ(key("*9530" + last + "#900#"), "9530=" + last + ",-900P");
        const std::size_t r = 20 * std::size_t(last_index() - 449);
        EXPECT_EQ(before.changes(), (Bytes{{"sys_h072", 16, 0x84},
                                           {"sys_h072", 17, 0x03},
                                           {"sys_h072", r + 16, 0x84},
                                           {"sys_h072", r + 17, 0x03}}));
    }
    EXPECT_EQ(key("*9530801" + last + "300#"), "9530=801," + last + "-300P");
    EXPECT_EQ(rd16(sys_h072 + 20 * 1 + 16), 300);
    EXPECT_EQ(rd16(sys_h072 + 20 * (last_index() - 449) + 16), 300);
    EXPECT_EQ(key("*9530801#000#"), "9530=801,-000P");
    EXPECT_EQ(key("*9530801##"), "9530=801,-000c");
    EXPECT_EQ(key("*9530" + last + "##"), "9530=" + last + ",-300c");
    expect_refused({"*9530101#001#", "*9530000#001#", "*9530801#301#", "*9530801#901#", "*9530101##",
                    "*9530802801001#"});
}

TEST_P(PortRanges, Programme9448Bit6) {
    m051(449)[15] = 0xFF;
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9448801#0#"), "9448=801,-0P");  // clears bits 7 and 6
        EXPECT_EQ(before.changes(), (Bytes{{"port_m051", 18 * 448 + 15, 0x3F}}));
    }
    EXPECT_EQ(key("*9448801##"), "9448=801,-0c");
    const std::string last = last_port();
    EXPECT_EQ(key("*9448801" + last + "1#"), "9448=801," + last + "-1P");
    EXPECT_EQ(m051(449)[15], 0x7F);
    EXPECT_EQ(m051(last_index())[15], 0x40);
    EXPECT_EQ(key("*9448" + last + "##"), "9448=" + last + ",-1c");
    expect_refused({"*9448101#1#", "*9448801#2#", "*9448000#1#"});
}

TEST_P(PortRanges, Programme823MarksTheChangedPorts) {
    std::uint8_t* bitmap = chan_row() + chan_port_bitmap;
    b0_50(2)[7] = 0x08;  // 102 holds 2 already
    bitmap[79] = 0xFF;
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*823101103" "2#"), "823=101,103-2P");
        EXPECT_EQ(before.changes(), (Bytes{{"port_b0_50", 7, 0x08}, {"port_b0_50", 8 * 2 + 7, 0x08}}));
    }
    EXPECT_EQ(bitmap[0], 0x05);  // 101 and 103 changed
    for (int k = 1; k < 80; ++k) EXPECT_EQ(bitmap[k], 0) << k;
    EXPECT_EQ(key("*823103##"), "823=103,-2c");

    // Nothing changes: the bitmap is left cleared.
    EXPECT_EQ(key("*823101103" "2#"), "823=101,103-2P");
    for (int k = 0; k < 80; ++k) EXPECT_EQ(bitmap[k], 0) << k;

    // The last port of groups 1..7 is bit 423.
    const std::string last = large() ? "756" : "656";
    const int index = large() ? 424 : 368;
    EXPECT_EQ(key("*823" + last + "#3#"), "823=" + last + ",-3P");
    EXPECT_EQ(b0_50(index)[7] >> 2 & 3, 3);
    EXPECT_EQ(bitmap[(index - 1) / 8], 1 << ((index - 1) % 8));

    // A refused line leaves the bitmap as it was.
    expect_refused({"*823101#4#", "*823801#1#", "*823000#1#"});
    EXPECT_EQ(bitmap[(index - 1) / 8], 1 << ((index - 1) % 8));
}

// ---- slot 216 (9461): bits 1-0 of port_h216 ----

TEST_P(PortRanges, Programme9461GroupPorts) {
    port_h216[0] = 0xFC;
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9461801#2#"), "9461=801,-2P");
        EXPECT_EQ(key("*9461" + last_port() + "#2#"), "9461=" + last_port() + ",-2P");
        EXPECT_EQ(before.changes(), (Bytes{{"port_h216", 0, 0xFE}, {"port_h216", std::size_t(last_index() - 449), 2}}));
    }
    EXPECT_EQ(key("*9461802" + last_port() + "1#"), "9461=802," + last_port() + "-1P");
    EXPECT_EQ(port_h216[1], 1);
    EXPECT_EQ(port_h216[last_index() - 449], 1);
    EXPECT_EQ(port_h216[0], 0xFE);
    EXPECT_EQ(key("*9461801##"), "9461=801,-2c");
    EXPECT_EQ(key("*9461" + last_port() + "##"), "9461=" + last_port() + ",-1c");
    expect_refused({"*9461101#1#", "*9461801#3#", "*9461000#1#", "*9461101801#1#", "*9461101##"});
}

}  // namespace
