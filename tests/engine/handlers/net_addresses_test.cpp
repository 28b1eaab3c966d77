// IPv4 address programmes: handler slots 195, 197 and 198, keyed through the
// emulated terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/net_addresses.h"
#include "engine/keyin.h"
#include "engine/ports_ip.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys one line on the emulated terminal and returns the line shown afterwards. The tests read its
// end: 'P' after a value was stored, 'c' after a plain read, and the bare "--P" when the line was
// refused.
std::string key(const std::string& text) { return term_key_line(text); }

// Copies the octets into a vector, first octet first, so that one EXPECT_EQ compares an address
// and prints all four values when it fails.
std::vector<int> bytes4(const std::uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }

// Writes an address straight into the image, past the handlers, so no range or clash check runs.
// The vector must hold at least four values, as the loop reads v[0] to v[3] unchecked.
void put4(std::uint8_t* p, std::vector<int> v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v[k]);
}

// The loose arrays these handlers read keep their bytes between tests.
void clear_loose() {
    std::memset(ip_entry_tbl, 0, image_size::ip_entry_tbl);
    std::memset(h197_rows, 0, image_size::h197_rows);
}

class NetAddr : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        clear_loose();
    }
    // Parameter 2 is the large model. The tests treat the other sizes alike, with fewer board
    // slots and ports.
    static bool large() { return GetParam() == 2; }
};

// Port records are 8 bytes long and storage numbers count from 1, so storage 257 starts at 8 * 256
// = 2048. The address fills bytes 0 to 3 and the channel use is in byte 4. 640 records end at
// 5120, where the server records begin.
std::uint8_t* port_rec(int storage) { return net_h195 + 8 * (storage - 1); }
// Board records are 6 bytes long and, unlike ports and servers, count from 0. Record 35 starts at
// 5378 and ends at 5384, which is where the address of 9464 lies.
std::uint8_t* board_rec(int i) { return net_h195 + 5168 + 6 * i; }
// Servers count from 1: four address octets, then the 16-bit port at +4. Eight records of 6 bytes
// fill 5120 to 5167, right up to board record 0.
std::uint8_t* server_rec(int n) { return net_h195 + 5120 + 6 * (n - 1); }

// Keys a SET that is expected to be refused: the reply is the error line and
// no byte of the image changed.
void expect_refused(const std::string& line) {
    // The snapshot has to be taken before the line is keyed, because changes() is compared with it
    // afterwards. A handler that stored first and refused later would pass the reply check and
    // fail here.
    const ImageSnapshot before;
    EXPECT_EQ(key(line), "--P") << line;
    EXPECT_EQ(before.changes(), std::vector<ImageByte>{}) << line;
}

// ---- round trips: the first and the last entry of every table ----

struct RoundTrip {
    std::string address;  // keyed after '*': the programme number and the address
    std::string shown;    // the address as the line shows it, with its '-'
    // Twelve digits, three for each octet and without dots: "192168001010" is 192.168.1.10.
    const char* value;
    // Where the first octet is expected in the image.
    std::uint8_t* at;
    std::vector<int> stored;
};

TEST_P(NetAddr, EveryAddressRoundTrips) {
    sys_opt_g[5] = 0x20;  // own site 3, so that sites 1 and 16 may be set
    // The highest board slot differs by model: 48 with record 34 on the large one, 37 with record
    // 25 on the others.
    const std::string last_board = large() ? "48" : "37";
    // The shown part is empty for programmes with a single entry, whose line goes straight from
    // '=' to the value. Each programme with several entries has its first and last one here, which
    // pins both the start and the record size of its table.
    const RoundTrip cases[] = {
        {"94000", "0-", "192168001010", net_cfg + 12, {192, 168, 1, 10}},
        {"94001", "1-", "255255255000", net_cfg + 16, {255, 255, 255, 0}},
        {"94002", "2-", "192168001011", net_cfg + 20, {192, 168, 1, 11}},
        {"94003", "3-", "192168001012", net_cfg + 24, {192, 168, 1, 12}},
        {"94004", "4-", "223255255254", net_cfg + 28, {223, 255, 255, 254}},
        {"9405", "", "000000000001", net_cfg + 744, {0, 0, 0, 1}},
        {"94121", "1-", "010000000001", server_rec(1), {10, 0, 0, 1}},
        {"94128", "8-", "010000000008", server_rec(8), {10, 0, 0, 8}},
        {"942001", "01-", "010000000020", board_rec(0), {10, 0, 0, 20}},
        {"942011", "11-", "010000000021", board_rec(3), {10, 0, 0, 21}},
        {"9420" + last_board, last_board + "-", "010000000035", board_rec(large() ? 34 : 25), {10, 0, 0, 35}},
        {"9464", "", "172016000001", net_h195 + 5384, {172, 16, 0, 1}},
        {"948201", "01-", "010000000101", sys_h149, {10, 0, 0, 101}},
        {"948216", "16-", "010000000116", sys_h149 + 60, {10, 0, 0, 116}},
        {"9600501", "501-", "010000000051", sys_h195, {10, 0, 0, 51}},
        {"9600504", "504-", "010000000054", sys_h195 + 12, {10, 0, 0, 54}},
    };
    for (const RoundTrip& c : cases) {
        // The first four characters are the programme number and the rest is the entry, which the
        // line shows in its own form: "94121" with "1-" gives "9412=1-010000000001".
        const std::string line = c.address.substr(0, 4) + "=" + c.shown + c.value;
        EXPECT_EQ(key("*" + c.address + c.value + "#"), line + "P");
        // Looks at the image itself, since a set and a get that shared the same wrong offset would
        // still agree with each other.
        EXPECT_EQ(bytes4(c.at), c.stored) << line;
        EXPECT_EQ(key("*" + c.address + "#"), line + "c");
    }
}

// Four zero octets mean "no address". Entries 0 to 2 of 9400 print them as twelve zeros, the
// others leave the value blank. The same three entries refuse the lone '0' in the range test
// below.
TEST_P(NetAddr, ClearedAddressesShowNothingExceptTheFirstThree) {
    EXPECT_EQ(key("*94000#"), "9400=0-000000000000c");
    EXPECT_EQ(key("*94001#"), "9400=1-000000000000c");
    EXPECT_EQ(key("*94002#"), "9400=2-000000000000c");
    EXPECT_EQ(key("*94003#"), "9400=3-c");
    EXPECT_EQ(key("*94004#"), "9400=4-c");
    EXPECT_EQ(key("*9405#"), "9405=c");
    EXPECT_EQ(key("*94123#"), "9412=3-c");
    EXPECT_EQ(key("*9600502#"), "9600=502-c");
    // Set, then cleared with the lone '0'.
    EXPECT_EQ(key("*94003010000000003#"), "9400=3-010000000003P");
    EXPECT_EQ(key("*940030#"), "9400=3-0P");
    EXPECT_EQ(bytes4(net_cfg + 24), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(key("*94003#"), "9400=3-c");
}

// ---- ranges of the fields ----

TEST_P(NetAddr, OutOfRangeFieldsAreRefused) {
    sys_opt_g[5] = 0x20;
    // Programme, entry and value are keyed without separators: "*94000224000000001#" is programme
    // 9400, entry 0, address 224.0.0.1.
    std::vector<std::string> lines = {
        "*94001127255255000#",   // mask: first octet below 128
        "*94001255255255255#",   // mask: fourth octet 255
        "*94000224000000001#",   // first octet above 223
        "*94000192256000001#",   // second octet above 255
        "*94000192168001000#",   // fourth octet 0
        "*94000192168001255#",   // fourth octet 255
        "*9400019216800101#",    // eleven digits
        "*940000#",              // address 0 may not be cleared
        "*940010#",              // nor the mask
        "*940020#",              // nor address 2
        "*94005192168001010#",   // address 5
        "*9405224000000001#",
        "*94120010000000001#",   // server 0
        "*94129010000000001#",   // server 9
        "*942000010000000001#",  // slot 0
        "*942019010000000001#",  // slot 19 on every model
        "*942049010000000001#",
        "*948200010000000001#",  // site 0
        "*948217010000000001#",  // site 17
        "*9600500010000000001#", "*9600505010000000001#", "*9600101010000000001#",
        "*9464000000000000#",    // fourth octet 0
    };
    // Slots 03, 18, 38 and 41 exist on the large model only, so there the same lines would be
    // accepted.
    if (!large())
        for (const char* s : {"*942003010000000001#", "*942018010000000001#", "*942038010000000001#",
                              "*942041010000000001#"})
            lines.push_back(s);
    // The lines can run one after another without a reset, because each refusal must leave the
    // image as it was.
    for (const std::string& line : lines) expect_refused(line);
}

// Slot numbers have gaps while records run on without any: slot 11 is record 3, slot 21 is record
// 11 and slot 41 is record 27. The record of a slot is the same on each model, so slot 37 is
// record 25 everywhere and the smaller models skip the records between.
TEST_P(NetAddr, BoardSlotsByModel) {
    // slot: accepted on the large model, on the others, and its record
    struct Case {
        const char* slot;
        bool on_large;
        bool on_small;
        // Index for board_rec(), read only when the slot is accepted. The 0 beside slots 10 and 20
        // is never used.
        int record;
    };
    const Case cases[] = {
        {"01", true, true, 0},   {"02", true, true, 1},   {"03", true, false, 2},  {"10", false, false, 0},
        {"11", true, true, 3},   {"17", true, true, 9},   {"18", true, false, 10}, {"20", false, false, 0},
        {"21", true, true, 11},  {"27", true, true, 17},  {"28", true, false, 18}, {"31", true, true, 19},
        {"37", true, true, 25},  {"38", true, false, 26}, {"41", true, false, 27}, {"48", true, false, 34},
    };
    for (const Case& c : cases) {
        const bool ok = large() ? c.on_large : c.on_small;
        const std::string line = std::string("*9420") + c.slot + "010000000077#";
        if (!ok) {
            expect_refused(line);
            continue;
        }
        EXPECT_EQ(key(line), std::string("9420=") + c.slot + "-010000000077P");
        EXPECT_EQ(bytes4(board_rec(c.record)), (std::vector<int>{10, 0, 0, 77})) << c.slot;
        EXPECT_EQ(key(std::string("*9420") + c.slot + "0#"), std::string("9420=") + c.slot + "-0P");
    }
}

TEST(IpBoardSlots, RowsAndRecords) {
    // Rows 0 and 1 are shorter than row 2, and a 0 follows their last slot: 13 at column 2 is
    // followed by 0 at column 3. Code that walks a row has to stop at that 0.
    EXPECT_EQ(ip_board_slots[0][2], 13);
    EXPECT_EQ(ip_board_slots[0][3], 0);
    EXPECT_EQ(ip_board_slots[1][12], 26);
    EXPECT_EQ(ip_board_slots[1][13], 0);
    // In row 2 the column equals the record number: column 34 holds slot 48, and
    // ip_board_record(48) gives 34 below.
    EXPECT_EQ(ip_board_slots[2][34], 48);
    EXPECT_EQ(ip_board_record(1), 0);
    EXPECT_EQ(ip_board_record(11), 3);
    EXPECT_EQ(ip_board_record(48), 34);
    // 255 says that there is no such slot. Callers must test for it before they use the result as
    // an index, since 6 * 255 bytes lies far behind the board records.
    EXPECT_EQ(ip_board_record(19), 255);
    EXPECT_EQ(ip_board_record(0), 255);
}

// ---- duplicate checks ----

// Places where the address 10.0.0.5 may already be held.
enum Place { A0, A2, A3, A4, PORT, BOARD0, BOARD2, BOARD3, BOARD35, CON0, CON3, HUB1, HUB30, SITE2, SITE16, PLACES };
// Indexed by Place, so the order must follow the enum. A new place needs its name here, a case in
// hold() and a decision in each row of the clash table.
const char* const place_names[PLACES] = {"A0",      "A2",     "A3",   "A4",   "PORT",  "BOARD0", "BOARD2", "BOARD3",
                                         "BOARD35", "CON0",   "CON3", "HUB1", "HUB30", "SITE2",  "SITE16"};

void hold(Place p) {
    const std::vector<int> a = {10, 0, 0, 5};
    switch (p) {
    case A0: put4(net_cfg + 12, a); break;
    case A2: put4(net_cfg + 20, a); break;
    case A3: put4(net_cfg + 24, a); break;
    case A4: put4(net_cfg + 28, a); break;
    // Storage 300 is one record out of the port table and represents IP terminal ports, which
    // start at storage 257.
    case PORT: put4(port_rec(300), a); break;
    case BOARD0: put4(board_rec(0), a); break;
    // Record 2 belongs to slot 03, which model 0 does not accept. It still counts in the clash
    // checks, as does record 35, which no slot names.
    case BOARD2: put4(board_rec(2), a); break;
    case BOARD3: put4(board_rec(3), a); break;
    case BOARD35: put4(board_rec(35), a); break;
    case CON0: put4(sys_h195, a); break;
    case CON3: put4(sys_h195 + 12, a); break;
    // Hub entries are filled through ip_entry_set(), which takes the address as twelve digits in
    // the form that is keyed, not as four octets.
    case HUB1: ip_entry_set(1, "010000000005"); break;
    case HUB30: ip_entry_set(30, "010000000005"); break;
    case SITE2: put4(sys_h149 + 4, a); break;
    case SITE16: put4(sys_h149 + 60, a); break;
    default: break;
    }
}

struct ClashRow {
    const char* line;            // sets 10.0.0.5
    std::vector<Place> clashes;  // every other place is accepted
};

// Tries each of the 13 lines against each of the 15 places, so a check that becomes stricter fails
// as surely as one that is dropped. It runs on model 0 only and resets the image itself.
TEST_F(ImageTest, AddressClashesByProgramme) {
    // The comparisons are not uniform. Addresses 2, 3 and 4 may equal one another, and they are
    // compared with board records 0 and 2 but not with 3 and 35. The other direction matches: slot
    // 1 checks against addresses 2 to 4, slot 11 does not.
    const ClashRow rows[] = {
        {"*94000010000000005#", {A2, A3, A4, PORT, BOARD0, BOARD2, BOARD3, BOARD35, CON0, CON3, HUB1, HUB30, SITE2, SITE16}},
        {"*94002010000000005#", {A0, PORT, BOARD0, BOARD2, CON0, CON3, HUB1, HUB30, SITE2, SITE16}},
        {"*94003010000000005#", {A0, PORT, BOARD0, BOARD2, CON0, CON3, HUB1, HUB30, SITE2, SITE16}},
        {"*94004010000000005#", {A0, PORT, BOARD0, BOARD2, CON0, CON3, HUB1, HUB30, SITE2, SITE16}},
        {"*9405010000000005#", {}},
        {"*94121010000000005#", {}},
        {"*9464010000000005#", {}},
        // board record 0 (slot 1): also the addresses 2, 3 and 4; its own record is no clash
        {"*942001010000000005#", {A0, A2, A3, A4, PORT, BOARD2, BOARD3, BOARD35, CON0, CON3, HUB1, HUB30, SITE2, SITE16}},
        // board record 3 (slot 11)
        {"*942011010000000005#", {A0, PORT, BOARD0, BOARD2, BOARD35, CON0, CON3, HUB1, HUB30, SITE2, SITE16}},
        // site 2 is the entry itself: storing what it holds passes
        {"*948202010000000005#", {A0, A2, A3, A4, PORT, BOARD0, BOARD2, BOARD3, BOARD35, CON0, CON3, HUB1, HUB30, SITE16}},
        {"*948216010000000005#", {A0, A2, A3, A4, PORT, BOARD0, BOARD2, BOARD3, BOARD35, CON0, CON3, HUB1, HUB30, SITE2}},
        // console 501 is entry 0 (its own); the IP terminals are not compared
        {"*9600501010000000005#", {A0, A2, A3, A4, BOARD0, BOARD2, BOARD3, BOARD35, CON3, HUB1, HUB30, SITE2, SITE16}},
        {"*9600504010000000005#", {A0, A2, A3, A4, BOARD0, BOARD2, BOARD3, BOARD35, CON0, HUB1, HUB30, SITE2, SITE16}},
    };
    for (const ClashRow& row : rows) {
        for (int p = 0; p < PLACES; ++p) {
            reset_image(0);
            clear_loose();
            hold(static_cast<Place>(p));
            const bool clash = std::find(row.clashes.begin(), row.clashes.end(), p) != row.clashes.end();
            SCOPED_TRACE(std::string(row.line) + " with the address at " + place_names[p]);
            if (clash) {
                expect_refused(row.line);
            } else {
                const std::string reply = key(row.line);
                // Both checks are needed, because the error line "--P" ends in 'P' as well.
                EXPECT_EQ(reply.back(), 'P');
                EXPECT_NE(reply, "--P");
            }
        }
    }
}

// The empty address is no clash: clearing an entry works on a fresh image,
// where the main unit's address 0 and address 2 are still empty.
TEST_P(NetAddr, ClearingNeverClashesWithOtherEmptyEntries) {
    // Moves the own site to 3. With 0 here the own site would be 1, and clearing site 1 below
    // would be refused for that reason.
    sys_opt_g[5] = 0x20;
    // Equal and non-zero ports satisfy the port half of the server clash, so only the empty
    // address keeps the clearing of server 1 from being refused.
    server_rec(1)[4] = 0x88;  // servers 1 and 2 share a port, both without address
    server_rec(2)[4] = 0x88;
    // Some literals are split only to set the value '0' apart from the address; the compiler joins
    // them, so "*9405" "0#" is keyed as *94050#.
    for (const char* line : {"*940030#", "*940040#", "*9405" "0#", "*941210#", "*9420010#", "*9420110#",
                             "*9464" "0#", "*9482010#", "*9482160#", "*96005010#", "*96005040#"}) {
        const std::string reply = key(line);
        EXPECT_EQ(reply.substr(reply.size() - 2), "0P") << line;
    }
}

TEST_P(NetAddr, ServersShareAnAddressOnlyOnDifferentPorts) {
    struct Case {
        int own_port;
        int other_port;
        bool refused;
    };
    // A clash needs the same address and the same non-zero port. The last case has equal ports,
    // but 0 stands for no port and is accepted.
    const Case cases[] = {{5000, 5000, true}, {5000, 5001, false}, {0, 5000, false}, {0, 0, false}};
    for (const Case& c : cases) {
        // Removes the address that an accepted case gave to server 1, and keeps the model under
        // test.
        reset_image(GetParam());
        put4(server_rec(5), {10, 0, 0, 9});
        // The ports are written before the line is keyed, since the address programme compares the
        // port already stored in the entry's own record.
        wr16(server_rec(1) + 4, static_cast<std::uint16_t>(c.own_port));
        wr16(server_rec(5) + 4, static_cast<std::uint16_t>(c.other_port));
        SCOPED_TRACE(c.own_port);
        if (c.refused) {
            expect_refused("*94121010000000009#");
        } else {
            EXPECT_EQ(key("*94121010000000009#"), "9412=1-010000000009P");
        }
    }
    // Storing again what server 5 holds is no clash with itself.
    EXPECT_EQ(key("*94125010000000009#"), "9412=5-010000000009P");
}

TEST_P(NetAddr, OwnSiteIsRefusedWhateverTheAddress) {
    // 0x2F >> 4 is 2, and sites count from 1, which gives 3. The low nibble is filled to show that
    // it plays no part.
    sys_opt_g[5] = 0x2F;  // high nibble 2: own site 3
    expect_refused("*948203010000000003#");
    // Even clearing is refused, so the own-site check does not depend on the value keyed.
    expect_refused("*9482030#");
    EXPECT_EQ(key("*948204010000000003#"), "9482=04-010000000003P");
    // The own site is now 1, and site 3, refused a moment ago, can be set.
    sys_opt_g[5] = 0x00;
    expect_refused("*948201010000000003#");
    EXPECT_EQ(key("*948203010000000004#"), "9482=03-010000000004P");
}

// ---- 9401: the IP terminal of a port, only cleared ----

TEST_P(NetAddr, TerminalAddressIsOnlyCleared) {
    const std::string last = large() ? "928" : "896";
    // Port 928 is storage 576 here and port 896 is storage 544. fld_get_port_257_616(), tested
    // further down, gives 552 and 520 for the same ports, so the two numberings must not be
    // swapped.
    const int last_storage = large() ? 576 : 544;
    // The addresses are written directly, as this programme cannot set one. Two different values
    // show that each port reads its own record.
    put4(port_rec(257), {10, 1, 1, 1});
    put4(port_rec(last_storage), {10, 1, 1, 2});
    port_rec(257)[4] = 0x07;
    EXPECT_EQ(key("*9401501#"), "9401=501-010001001001c");
    EXPECT_EQ(key("*9401" + last + "#"), "9401=" + last + "-010001001002c");
    // The keyed value is '1' for port 501. Only a '0' is taken as a value.
    expect_refused("*94015011#");
    EXPECT_EQ(key("*9401501" "0#"), "9401=501-0P");
    EXPECT_EQ(bytes4(port_rec(257)), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(port_rec(257)[4], 0x07);  // the channel use stays
    EXPECT_EQ(key("*9401501#"), "9401=501-c");
    EXPECT_EQ(key("*9401" + last + "0#"), "9401=" + last + "-0P");
    EXPECT_EQ(bytes4(port_rec(last_storage)), (std::vector<int>{0, 0, 0, 0}));
    // Ports 000, 101 and 401 with the clearing '0'. They are refused although the value is right,
    // because 9401 covers only the upper port groups.
    for (const char* line : {"*94010000#", "*94011010#", "*94014010#"}) expect_refused(line);
    EXPECT_EQ(key("*9401101#"), "--P");
    if (!large()) expect_refused("*94017010#");
}

// ---- 9419: the use of each VoIP-unit channel ----

TEST_P(NetAddr, ChannelUseOverPortRanges) {
    // Fills the five upper bits, so that 0xF9 after the set proves that they were kept and only
    // the low three bits were replaced.
    sys_h110[256] = 0xF8;
    // The range form is first port, last port and value in one run: 501, 510, 1. These ports are
    // storage 257 to 266, hence indexes 256 to 265, and index 266 must stay 0.
    EXPECT_EQ(key("*94195015101#"), "9419=501,510-1P");
    EXPECT_EQ(sys_h110[256], 0xF9);  // bits 2-0 only
    for (int i = 257; i <= 265; ++i) EXPECT_EQ(sys_h110[i], 1) << i;
    EXPECT_EQ(sys_h110[266], 0);
    EXPECT_EQ(sys_h110[640], 1);  // the per-port records take the copy
    // A '#' straight after the first port leaves the last port empty and selects a single port,
    // shown as "510,-". The second '#' ends the line without a value, which makes it a read.
    EXPECT_EQ(key("*9419510##"), "9419=510,-1c");
    EXPECT_EQ(key("*9419501#0#"), "9419=501,-0P");
    EXPECT_EQ(sys_h110[256], 0xF8);
    // The last port of the configuration.
    const std::string last = large() ? "756" : "656";
    // The byte index is the storage number less one: port 756 is storage 424 and index 423, port
    // 656 is storage 368 and index 367.
    const int last_storage = large() ? 424 : 368;
    EXPECT_EQ(key("*9419" + last + "#4#"), "9419=" + last + ",-4P");
    EXPECT_EQ(sys_h110[last_storage - 1], 4);
    EXPECT_EQ(key("*9419" + last + "##"), "9419=" + last + ",-4c");
}

TEST_P(NetAddr, ChannelUseTwoAndThreeAreHeldByOnePortOnly) {
    // Ports 501 to 502 with value 2 would give the use to two ports at once, so the whole range is
    // refused and neither port is changed.
    expect_refused("*94195015022#");
    EXPECT_EQ(key("*9419501#2#"), "9419=501,-2P");
    EXPECT_EQ(key("*9419501#2#"), "9419=501,-2P");  // the same port again
    expect_refused("*9419502#2#");
    EXPECT_EQ(key("*9419502#3#"), "9419=502,-3P");
    expect_refused("*9419503#3#");
    // Use 1 has no such limit; the range test above gives it to ten ports in one line.
    EXPECT_EQ(key("*9419503#1#"), "9419=503,-1P");
    sys_h110[256] = 0x0A;  // bits 2-0 hold 2 under other bits
    expect_refused("*9419504#2#");
}

TEST_P(NetAddr, ChannelUseRefusals) {
    std::vector<std::string> lines = {
        "*9419501#5#",       // value above 4
        "*94195105011#",     // last below first
        "*9419000#1#",       // no port
        "*9419101#1#",       // not a channel port
        "*9419801#1#",       // group 8 holds no channels
        "*94195018011#",
    };
    // Group 7 holds channel ports on the large model only, where 701 is storage 369 and so index
    // 368.
    if (!large()) lines.push_back("*9419701#1#");
    for (const std::string& line : lines) expect_refused(line);
    if (large()) {
        EXPECT_EQ(key("*9419701#1#"), "9419=701,-1P");
        EXPECT_EQ(sys_h110[368], 1);
    }
    EXPECT_EQ(key("*9419501510#"), "--P");  // a read takes the single form only
}

TEST_P(NetAddr, PortField257To616) {
    struct Case {
        const char* field;
        std::uint16_t small;
        std::uint16_t large;
    };
    // Each group from 5 to 7 takes 56 numbers: 501 is 257, 656 is 368, 756 is 424. From 801 the
    // count runs straight on past 899, so 928 is 425 + 127 = 552. Small models skip 369 to 424,
    // which keeps 801 at 425 on each model. "000" gives 0, and 65535 marks a field that names no
    // valid port.
    const Case cases[] = {
        {"000", 0, 0},           {"001", 65535, 65535},   {"101", 65535, 65535}, {"464", 65535, 65535},
        {"501", 257, 257},       {"556", 312, 312},       {"557", 65535, 65535}, {"656", 368, 368},
        {"701", 65535, 369},     {"756", 65535, 424},     {"801", 425, 425},     {"896", 520, 520},
        {"897", 65535, 521},     {"899", 65535, 523},     {"900", 65535, 524},   {"928", 65535, 552},
        {"929", 65535, 65535},   {"A01", 65535, 65535},
    };
    T_TERM_REC* rec = term_rec_of(1);
    for (const Case& c : cases) {
        // "999=" takes up indexes 0 to 3, so the three-character field starts at index 4, the
        // position passed to the reader below.
        prog_line_set_text(rec, std::string("999=") + c.field);
        EXPECT_EQ(fld_get_port_257_616(rec, 4), large() ? c.large : c.small) << c.field;
    }
}

// ---- 9407: the power-supply hubs, read only ----

TEST_P(NetAddr, HubAddressesAreShownFirstOctetFirst) {
    // The entries are filled directly because 9407 can only show them. The octets of hub 30 are
    // all different, so a reversed order would be seen.
    ip_entry_set(1, "010000000001");
    ip_entry_set(30, "192168100254");
    EXPECT_EQ(key("*940701#"), "9407=01-010000000001c");
    EXPECT_EQ(key("*940730#"), "9407=30-192168100254c");
    EXPECT_EQ(key("*940702#"), "9407=02-c");
    EXPECT_EQ(key("*940700#"), "--P");
    EXPECT_EQ(key("*940731#"), "--P");
}

// ---- variants without a programme, and unknown variants ----

std::string get_of(PROG_SET_RESULT (*core)(T_TERM_REC*, const T_PROG_REC&), const T_PROG_REC& r,
                   PROG_SET_RESULT* result = nullptr) {
    // Reads the value through the core alone, without the terminal. The result code is handed out
    // only when the caller passes a pointer for it.
    PROG_SET_RESULT res = 0;
    std::string out = line_get(core, r, "999=", res);
    if (result != nullptr) *result = res;
    return out;
}

// No programme number leads to these variants, so the cores are called directly with a programme
// record built for the slot and variant.
TEST_P(NetAddr, VariantsWithoutProgramme) {
    EXPECT_EQ(line_set(ip_addr_set_h195, variant_rec(195, 10), "999=010000000010"), prog_ok);
    EXPECT_EQ(bytes4(sys_h083_words + 738), (std::vector<int>{10, 0, 0, 10}));
    EXPECT_EQ(get_of(ip_addr_get_h195, variant_rec(195, 10)), "010000000010");
    EXPECT_EQ(line_set(ip_addr_set_h195, variant_rec(195, 13), "999=010000000013"), prog_ok);
    // Variant 13 lies right behind console entry 504, which takes sys_h195 + 12 to + 15.
    EXPECT_EQ(bytes4(sys_h195 + 16), (std::vector<int>{10, 0, 0, 13}));
    EXPECT_EQ(get_of(ip_addr_get_h195, variant_rec(195, 13)), "010000000013");
    EXPECT_EQ(line_set(ip_addr_set_h195, variant_rec(195, 13), "999=0"), prog_ok);
    EXPECT_EQ(get_of(ip_addr_get_h195, variant_rec(195, 13)), "");
    // Taken after the accepted sets above, so that it covers only the refused calls in the two
    // loops below.
    const ImageSnapshot before;
    PROG_SET_RESULT result = 0;
    for (std::uint8_t v : {0, 4, 9, 12, 15, 200}) {  // 12 (9407) is read only
        EXPECT_EQ(line_set(ip_addr_set_h195, variant_rec(195, v), "999=010000000001"), prog_invalid) << int(v);
        get_of(ip_addr_get_h195, variant_rec(195, v), &result);
        EXPECT_EQ(result, prog_invalid) << int(v);
    }
    for (std::uint8_t v : {0, 1, 5, 200}) {
        EXPECT_EQ(line_set(dhcp_set_h198, variant_rec(198, v), "999=010000000001"), prog_invalid) << int(v);
        get_of(dhcp_get_h198, variant_rec(198, v), &result);
        EXPECT_EQ(result, prog_invalid) << int(v);
    }
    EXPECT_EQ(before.changes(), std::vector<ImageByte>{});
}

// ---- slot 197: rows that nothing writes ----

std::string h197(const char* line, PROG_SET_RESULT* result = nullptr) {
    PROG_SET_RESULT res = 0;
    // Row and value fields come from the line text: the number before the '-' selects the row.
    std::string out = line_get(no_rec<prog_get_h197>, variant_rec(197, 0), line, res);
    if (result != nullptr) *result = res;
    return out;
}

TEST_P(NetAddr, Slot197ShowsItsRows) {
    // Rows are 4 bytes long and numbered with the unused row 0 in front, so row 1 is at +4 and row
    // 4 at +16. Bytes 2 and 3 hold a port as its storage number.
    std::uint8_t* row1 = h197_rows + 4;
    // Gives 0x2D, shown as "501,1,46,5": storage 257 as port 501, bit 3 as 1, field value 2 as 46
    // and the low three bits as 5. Row 4 has field value 3, shown as 89, and bit 3 clear.
    row1[0] = 0x08 | 0x20 | 0x05;  // bit 3, field 2, value 5
    wr16(row1 + 2, 257);
    std::uint8_t* row4 = h197_rows + 16;
    row4[0] = 0x30 | 0x07;
    wr16(row4 + 2, 1);
    h197_rows[0] = 0xFF;  // row 0 is never shown
    EXPECT_EQ(h197("999=1-"), "501,1,46,5");
    EXPECT_EQ(h197("999=4-"), "101,0,89,7");
    EXPECT_EQ(h197("999=2-"), "000,0,00,0");
    for (const char* line : {"999=0-", "999=5-"}) {
        PROG_SET_RESULT result = 0;
        h197(line, &result);
        EXPECT_EQ(result, prog_invalid) << line;
    }
}

// ---- slot 198: the DHCP server ----

TEST_P(NetAddr, DhcpStartAddressAndCount) {
    // An empty start address is printed as zeros with its count, whereas the excluded addresses
    // and the gateway show nothing when empty.
    EXPECT_EQ(key("*9433#"), "9433=000000000000,000c");
    // Twelve digits of address and three of count are keyed in one run; the comma appears only in
    // the shown line. The count is one byte directly behind the four octets.
    EXPECT_EQ(key("*9433192168001100050#"), "9433=192168001100,050P");
    EXPECT_EQ(bytes4(sys_h008_b + 120), (std::vector<int>{192, 168, 1, 100}));
    EXPECT_EQ(sys_h008_b[124], 50);
    EXPECT_EQ(key("*9433#"), "9433=192168001100,050c");
    // Both limits at once: 223 is the highest first octet and 253 the highest count. The refused
    // lines below go one step beyond them.
    EXPECT_EQ(key("*9433223255255254253#"), "9433=223255255254,253P");
    EXPECT_EQ(sys_h008_b[124], 253);
    for (const char* line : {"*9433192168001100254#", "*9433192168001255050#", "*9433224000000000050#"})
        expect_refused(line);
    // All zeros is accepted as the way to empty this entry.
    EXPECT_EQ(key("*9433000000000000000#"), "9433=000000000000,000P");
}

TEST_P(NetAddr, DhcpExcludedAddressesAndGateway) {
    EXPECT_EQ(key("*943501192168001255#"), "9435=01-192168001255P");  // a fourth octet of 255
    EXPECT_EQ(bytes4(sys_h008_b + 126), (std::vector<int>{192, 168, 1, 255}));
    EXPECT_EQ(key("*943520010000000001#"), "9435=20-010000000001P");
    // Entry n lies at 126 + 4 * (n - 1), so entry 20 is at 202 and the gateway follows at 206.
    EXPECT_EQ(bytes4(sys_h008_b + 202), (std::vector<int>{10, 0, 0, 1}));
    EXPECT_EQ(key("*943520#"), "9435=20-010000000001c");
    EXPECT_EQ(key("*943502#"), "9435=02-c");
    EXPECT_EQ(key("*9435200#"), "9435=20-0P");
    EXPECT_EQ(key("*943520#"), "9435=20-c");
    EXPECT_EQ(key("*943521#"), "--P");
    EXPECT_EQ(key("*943500#"), "--P");
    EXPECT_EQ(key("*9437192168001001#"), "9437=192168001001P");
    EXPECT_EQ(bytes4(sys_h008_b + 206), (std::vector<int>{192, 168, 1, 1}));
    EXPECT_EQ(key("*9437#"), "9437=192168001001c");
    // The DHCP addresses are never compared with the others.
    put4(net_cfg + 12, {192, 168, 1, 1});
    EXPECT_EQ(key("*9437192168001001#"), "9437=192168001001P");
    // Entries 21 and 00 do not exist, and twelve zeros do not clear an excluded address as the
    // lone '0' does. The gateway refuses the fourth octet 255 that 9435 accepts, and the last line
    // has only eleven digits.
    for (const char* line : {"*943521010000000001#", "*943500010000000001#", "*943501000000000000#",
                             "*9437192168001255#", "*9437224000000001#", "*943701921680010#"})
        expect_refused(line);
    EXPECT_EQ(key("*94370#"), "9437=0P");
    EXPECT_EQ(key("*9437#"), "9437=c");
}

VQ_ALL_MODEL_SIZES(NetAddr);

}  // namespace
