// Network port-number programmes: handler slots 196 and 199, keyed through
// the emulated terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/net_ports.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys a line and returns the line then shown. The unnamed namespace keeps this helper apart from
// those of the same name in other test files.
std::string key(const std::string& text) { return term_key_line(text); }

class NetPorts : public ImageSizeTest {
protected:
    static bool large() { return GetParam() == 2; }
};

// The voice port is the 16-bit value at +6 of the 8-byte port record; storage 257 gives 2048 + 6 =
// 2054.
std::uint8_t* voice_port(int storage) { return net_h195 + 8 * (storage - 1) + 6; }
// Returns the start of the record, not its port: the address is in bytes 0 to 3 and callers add 4
// to reach the port.
std::uint8_t* server_rec(int n) { return net_h195 + 5120 + 6 * (n - 1); }
// Counts from 0, while the two helpers above count from 1. The port follows the four address
// octets, so record 35 has it at 5382.
std::uint8_t* board_port(int i) { return net_h195 + 5168 + 6 * i + 4; }

void expect_refused(const std::string& line) {
    // Has to exist before the line is keyed, so that a value stored ahead of the refusal shows up
    // as a change.
    const ImageSnapshot before;
    EXPECT_EQ(key(line), "--P") << line;
    EXPECT_EQ(before.changes(), std::vector<ImageByte>{}) << line;
}

// ---- round trips: every programme, the first and the last entry ----

struct RoundTrip {
    std::string address;  // keyed after the programme number
    std::string shown;    // as the line shows it, with its '-'
    // The 16-bit value in the image, read with rd16() apart from the shown text.
    std::uint8_t* at;
};

TEST_P(NetPorts, EveryPortRoundTrips) {
    const std::string last_port = large() ? "756" : "656";
    const int last_storage = large() ? 424 : 368;
    const std::string last_board = large() ? "48" : "37";
    // First and last entries pin the spacing of each table: channel 56 of 9432 is at 8 + 2 * 55 =
    // 118, and site 16 of 9483 at 16 + 2 * 15 = 46.
    const RoundTrip cases[] = {
        {"9402", "", net_h195 + 5390},        {"9404", "", net_cfg + 748},          {"9406", "", sys_h016},
        {"94131", "1-", server_rec(1) + 4},   {"94138", "8-", server_rec(8) + 4},
        {"9421501", "501-", voice_port(257)}, {"9421" + last_port, last_port + "-", voice_port(last_storage)},
        {"9431", "", sys_h008_b + 4},         {"9457", "", sys_p9457},              {"9459", "", sys_p9459},
        {"9460", "", net_h195 + 5392},        {"9465", "", net_h195 + 5388},        {"9484", "", sys_opt_g + 48},
        {"9488", "", sys_h039_b + 8},
        {"943201", "01-", sys_h008_b + 8},    {"943256", "56-", sys_h008_b + 118},
        {"945211", "11-", board_port(3)},     {"9452" + last_board, last_board + "-", board_port(large() ? 34 : 25)},
        {"948301", "01-", sys_opt_g + 16},    {"948316", "16-", sys_opt_g + 46},
    };
    // Values start at 50001, which also satisfies 9406 with its lower limit of 49152.
    int value = 50000;
    for (const RoundTrip& c : cases) {
        ++value;  // a port of its own for each, so that no clash check bites
        const std::string number = c.address.substr(0, 4);
        const std::string digits = std::to_string(value);
        // An unset port is shown as five zeros, not as a blank.
        EXPECT_EQ(key("*" + c.address + "#"), number + "=" + c.shown + "00000c");
        EXPECT_EQ(key("*" + c.address + digits + "#"), number + "=" + c.shown + digits + "P");
        EXPECT_EQ(rd16(c.at), value) << c.address;
        EXPECT_EQ(key("*" + c.address + "#"), number + "=" + c.shown + digits + "c");
    }
}

// ---- value range: 0, or the lower limit up to 65535 ----

TEST_P(NetPorts, ValueRanges) {
    struct Case {
        const char* line;
        bool accepted;
    };
    // Pairs on either side of each limit: 1023 and 1024, 49151 and 49152 for 9406, 65535 and
    // 65536. The last one matters because 65536 cut to 16 bits would become 0, which is a valid
    // value.
    const Case cases[] = {
        {"*940200000#", true},  {"*940200001#", false}, {"*940200080#", false}, {"*940201023#", false},
        {"*940201024#", true},  {"*940265535#", true},  {"*940265536#", false}, {"*940299999#", false},
        {"*940601024#", false}, {"*940649151#", false}, {"*940649152#", true},  {"*940665535#", true},
        {"*940600000#", true},  {"*9413101023#", false}, {"*9413101024#", true}, {"*943201" "01023#", false},
        {"*945211" "65536#", false}, {"*948316" "65535#", true}, {"*942150101023#", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without the reset, the 65535 stored by 9402 would make 9406 refuse the same value as a
        // clash instead of judging its range.
        reset_image(GetParam());
        if (c.accepted) {
            const std::string reply = key(c.line);
            EXPECT_EQ(reply.back(), 'P');
            EXPECT_NE(reply, "--P");
        } else {
            expect_refused(c.line);
        }
    }
}

TEST_P(NetPorts, AddressFields) {
    // Entry and value are keyed in one run: "*942110150000#" is port 101 with value 50000. The
    // value is valid throughout, so a refusal can only come from the entry.
    std::vector<std::string> refused = {
        "*9413050000#",     "*9413950000#",                            // servers 1..8
        "*942100050000#",   "*942110150000#", "*942180150000#",       // channel ports only
        "*943200" "50000#", "*943257" "50000#",                       // channels 1..56
        "*948300" "50000#", "*948317" "50000#",                       // sites 1..16
        "*945201" "50000#", "*945210" "50000#", "*945219" "50000#",   // board slots from 11
        "*945220" "50000#", "*945249" "50000#",
    };
    // Port 701 and the board slots 18, 38 and 41 exist on the large model only, and the block
    // below shows them being accepted there.
    if (!large())
        for (const char* s : {"*942170150000#", "*945218" "50000#", "*945238" "50000#", "*945241" "50000#"})
            refused.push_back(s);
    for (const std::string& line : refused) expect_refused(line);
    // An entry that does not exist is refused for a read as well as for a set.
    EXPECT_EQ(key("*9421101#"), "--P");
    EXPECT_EQ(key("*945219#"), "--P");
    if (large()) {
        EXPECT_EQ(key("*942170150000#"), "9421=701-50000P");
        EXPECT_EQ(rd16(voice_port(369)), 50000);
        EXPECT_EQ(key("*945241" "50001#"), "9452=41-50001P");
        EXPECT_EQ(rd16(board_port(27)), 50001);
    }
}

// ---- the ports that must differ from one another ----

enum Place { NET44, P9402, P9406, P9484, COPY, P9457, PLACES };
// Indexed by Place, so names and enum must stay in the same order.
const char* const place_names[PLACES] = {"net_cfg+44", "9402", "9406", "9484", "9484 copy", "9457"};
// Gives the address of each port that takes part in the comparison, so a test can plant a value
// there without running any check. The default case serves P9457.
std::uint8_t* place_at(Place p) {
    switch (p) {
    case NET44: return net_cfg + 44;
    case P9402: return net_h195 + 5390;
    case P9406: return sys_h016;
    case P9484: return sys_opt_g + 48;
    case COPY: return sys_h196 + 34;
    default: return sys_p9457;
    }
}

// Each line is tried with 50000 planted at each place in turn, which catches missing comparisons
// and surplus ones alike.
TEST_F(ImageTest, ServicePortClashes) {
    struct Row {
        const char* line;  // sets 50000
        std::vector<Place> clashes;
    };
    // The first four programmes are compared with one another and with net_cfg + 44. The five with
    // an empty list accept a value held at any of these places.
    const Row rows[] = {
        {"*940250000#", {NET44, P9406, P9484, COPY, P9457}},
        {"*940650000#", {NET44, P9402, P9484, COPY, P9457}},
        {"*948450000#", {NET44, P9402, P9406, P9457}},  // may take the value of its own copy
        {"*945750000#", {NET44, P9402, P9406, P9484, COPY}},
        {"*940450000#", {}}, {"*945950000#", {}}, {"*946550000#", {}}, {"*948850000#", {}}, {"*943150000#", {}},
    };
    for (const Row& row : rows) {
        for (int p = 0; p < PLACES; ++p) {
            reset_image(0);
            wr16(place_at(static_cast<Place>(p)), 50000);
            SCOPED_TRACE(std::string(row.line) + " with 50000 at " + place_names[p]);
            const bool clash = std::find(row.clashes.begin(), row.clashes.end(), p) != row.clashes.end();
            if (clash) {
                expect_refused(row.line);
            } else {
                // Dropping the four digits of the programme number lets one expected text serve
                // each row.
                EXPECT_EQ(key(row.line).substr(4), "=50000P");
            }
        }
    }
}

TEST_P(NetPorts, UnitProtocolPortAndEmptyPorts) {
    // These three refuse 9000 although no other programme has stored it, while 9404 takes it. 9406
    // is left out because 9000 is below its range anyway.
    for (const char* line : {"*940209000#", "*948409000#", "*945709000#"}) expect_refused(line);
    EXPECT_EQ(key("*940409000#"), "9404=09000P");
    // As the reset leaves it: net_cfg +44 holds 50010.
    wr16(net_cfg + 44, 50010);
    expect_refused("*940250010#");
    // Zero is no port: it is stored while the others are empty too.
    for (const char* line : {"*940200000#", "*940600000#", "*948400000#", "*945700000#"})
        EXPECT_EQ(key(line).substr(4), "=00000P") << line;
}

TEST_P(NetPorts, ServersShareAPortOnlyOnDifferentAddresses) {
    struct Case {
        std::vector<int> own_addr;
        std::vector<int> other_addr;
        bool refused;
    };
    // The counterpart of the address check in 9412: a server clashes only if both the port and a
    // non-empty address are equal.
    const Case cases[] = {
        {{10, 0, 0, 1}, {10, 0, 0, 1}, true},
        {{10, 0, 0, 1}, {10, 0, 0, 2}, false},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, false},   // the other server has no address
        {{0, 0, 0, 0}, {10, 0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        reset_image(GetParam());
        // Both addresses are written directly, so the clash check of the address programme cannot
        // refuse the preparation.
        for (int k = 0; k < 4; ++k) {
            server_rec(3)[k] = static_cast<std::uint8_t>(c.own_addr[k]);
            server_rec(8)[k] = static_cast<std::uint8_t>(c.other_addr[k]);
        }
        wr16(server_rec(8) + 4, 6000);
        SCOPED_TRACE(c.other_addr[3]);
        if (c.refused) {
            expect_refused("*9413306000#");
            // With the addresses still equal, a different port is accepted, and so is 0, which
            // means no port.
            EXPECT_EQ(key("*9413306001#"), "9413=3-06001P");
            EXPECT_EQ(key("*9413300000#"), "9413=3-00000P");
        } else {
            EXPECT_EQ(key("*9413306000#"), "9413=3-06000P");
        }
    }
    EXPECT_EQ(key("*9413806000#"), "9413=8-06000P");  // itself
}

TEST_P(NetPorts, VoicePortsDifferPerPort) {
    wr16(voice_port(258), 52000);  // port 502
    expect_refused("*942150152000#");
    EXPECT_EQ(key("*942150252000#"), "9421=502-52000P");  // the same value on the port itself
    // The comparison runs over the whole port table, so it also meets values in records such as 1
    // and 640 that 9421 itself cannot key.
    wr16(voice_port(1), 52001);    // the first and the last of the 640 records
    wr16(voice_port(640), 52002);
    expect_refused("*942150152001#");
    expect_refused("*942150152002#");
    wr16(net_h195 + 5392, 52003);  // the video-phone port
    expect_refused("*942150152003#");
    EXPECT_EQ(key("*942150100000#"), "9421=501-00000P");
    // The video-phone port may not take a voice port of any port.
    for (const char* line : {"*946052000#", "*946052001#", "*946052002#"}) expect_refused(line);
    EXPECT_EQ(key("*946052004#"), "9460=52004P");
    EXPECT_EQ(key("*946000000#"), "9460=00000P");
}

TEST_P(NetPorts, ChannelAndBoardPortsDiffer) {
    // Stored on channel 1, refused on channel 2, then accepted again on channel 1: an entry is not
    // compared with itself.
    EXPECT_EQ(key("*943201" "40000#"), "9432=01-40000P");
    expect_refused("*943202" "40000#");
    EXPECT_EQ(key("*943201" "40000#"), "9432=01-40000P");
    wr16(sys_h008_b + 118, 40001);  // channel 56
    expect_refused("*943201" "40001#");
    // Two channels with 0 in a row show that empty ports never clash.
    EXPECT_EQ(key("*943202" "00000#"), "9432=02-00000P");
    EXPECT_EQ(key("*943203" "00000#"), "9432=03-00000P");

    // A second slot that exists on the model under test, since 41 is missing on the smaller ones.
    const std::string other = large() ? "41" : "37";
    EXPECT_EQ(key("*945211" "41000#"), "9452=11-41000P");
    expect_refused("*9452" + other + "41000#");
    wr16(board_port(35), 41001);  // the 36th record, which no slot names
    expect_refused("*945211" "41001#");
    EXPECT_EQ(key("*9452" + other + "00000#"), "9452=" + other + "-00000P");

    // Sites may share a port.
    EXPECT_EQ(key("*948301" "42000#"), "9483=01-42000P");
    EXPECT_EQ(key("*948302" "42000#"), "9483=02-42000P");
}

// ---- variants without a programme, and unknown variants ----

PROG_SET_RESULT get_result(PROG_SET_RESULT (*core)(T_TERM_REC*, const T_PROG_REC&), std::uint8_t slot,
                           std::uint8_t variant, const char* line) {
    // Keeps only the result code of a read; the text is dropped.
    PROG_SET_RESULT result = 0;
    line_get(core, variant_rec(slot, variant), line, result);
    return result;
}

TEST_P(NetPorts, VariantsWithoutProgramme) {
    PROG_SET_RESULT result = 0;
    EXPECT_EQ(line_set(net_port_set_h196, variant_rec(196, 10), "999=43210"), prog_ok);
    // Directly behind the four address octets that variant 10 of slot 195 stores at + 738. Variant
    // 12 does the same at sys_h195 + 20, behind the address at + 16.
    EXPECT_EQ(rd16(sys_h083_words + 742), 43210);
    EXPECT_EQ(line_get(net_port_get_h196, variant_rec(196, 10), "999=", result), "43210");
    EXPECT_EQ(line_set(net_port_set_h196, variant_rec(196, 12), "999=43211"), prog_ok);
    EXPECT_EQ(rd16(sys_h195 + 20), 43211);
    EXPECT_EQ(line_get(net_port_get_h196, variant_rec(196, 12), "999=", result), "43211");
    // Taken after the two accepted sets, so that only the refused calls below are measured.
    const ImageSnapshot before;
    for (std::uint8_t v : {0, 3, 9, 17, 255}) {
        EXPECT_EQ(line_set(net_port_set_h196, variant_rec(196, v), "999=43212"), prog_invalid) << int(v);
        EXPECT_EQ(get_result(net_port_get_h196, 196, v, "999="), prog_invalid) << int(v);
    }
    for (std::uint8_t v : {0, 1, 5, 255}) {
        // The entry "01-" is valid for the programmes of this slot, which leaves the unknown
        // variant as the reason for the refusal.
        EXPECT_EQ(line_set(net_port_set_h199, variant_rec(199, v), "999=01-43212"), prog_invalid) << int(v);
        EXPECT_EQ(get_result(net_port_get_h199, 199, v, "999=01-"), prog_invalid) << int(v);
    }
    EXPECT_EQ(before.changes(), std::vector<ImageByte>{});
}

// ---- the port field of the IP terminals' command text ----

TEST_P(NetPorts, PortField57To228) {
    struct Case {
        const char* field;
        std::uint16_t small;
        std::uint16_t large;
    };
    // Here a group takes 64 numbers: 356 is 2 * 64 + 56 = 184 and 436 is 3 * 64 + 36 = 228. 156
    // would be 56 and 437 would be 229, just outside the range. Small models have only 201 to 356,
    // and "000" gives 65535, not the 0 that the 257 to 616 field returns.
    const Case cases[] = {
        {"000", 65535, 65535}, {"101", 65535, 65535}, {"156", 65535, 65535}, {"157", 65535, 57},
        {"164", 65535, 64},    {"201", 65, 65},       {"356", 184, 184},     {"401", 65535, 193},
        {"436", 65535, 228},   {"437", 65535, 65535}, {"501", 65535, 65535}, {"A01", 65535, 65535},
    };
    T_TERM_REC* rec = term_rec_of(1);
    for (const Case& c : cases) {
        // The field begins right after "999=", at index 4.
        prog_line_set_text(rec, std::string("999=") + c.field);
        EXPECT_EQ(fld_get_port_57_228(rec, 4), large() ? c.large : c.small) << c.field;
    }
}

// The TEST_P bodies run only through this instantiation, once for each model size, which is the
// value GetParam() returns.
VQ_ALL_MODEL_SIZES(NetPorts);

}  // namespace
