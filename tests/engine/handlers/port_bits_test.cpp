// Per-port option bits of handler slot 68 and the per-port range handlers of
// slots 59 and 69, keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/port_bits.h"
#include "engine/keyin.h"
#include "engine/port_fields.h"
#include "image/image.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// The reader of a programme, by the ports it accepts.
enum class Rd {
    std_,  // groups 1..7, storage index normalised
    ext,   // every group, mapped: ports missing from the model are skipped
    all,   // every group, normalised (fld_get_port)
    ext14  // groups 1..4 (fld_get_port_b / _e), normalised
};

// Describes where a programme keeps its bit for a port: byte (storage - 1) * stride + byte of the
// array, with storage counted from 1. For programme 109 and storage index 576 that is 575 * 44 +
// 42 = 25342.
struct BitCase {
    const char* prog;
    std::uint8_t* array;
    std::size_t stride;
    std::size_t byte;
    std::uint8_t mask;
    Rd rd;
};

// The flags start at offset 48 * 2980 = 143040 of sys_m017 and take one byte per port, hence the
// stride of 1 in the table.
std::uint8_t* const m017_flags = sys_m017 + 48 * 2980;
// Port bytes start at offset 18 of sys_opt_d, so storage index 1 is byte 18 itself.
std::uint8_t* const opt_d_ports = sys_opt_d + 18;

// Every programme of slot 68: target array, record size, byte and mask.
const BitCase bit_cases[] = {
    {"9332", port_cfg, 44, 0, 0x80, Rd::ext},  {"840", port_cfg, 44, 0, 0x04, Rd::ext14},
    {"633", port_cfg, 44, 0, 0x02, Rd::std_},  {"636", port_cfg, 44, 0, 0x01, Rd::std_},
    {"672", port_cfg, 44, 0, 0x20, Rd::std_},  {"800", port_cfg, 44, 0, 0x40, Rd::std_},
    {"9207", port_cfg, 44, 0, 0x10, Rd::std_}, {"631", port_cfg, 44, 1, 0x01, Rd::all},
    {"632", port_cfg, 44, 1, 0x02, Rd::ext},   {"634", port_cfg, 44, 1, 0x04, Rd::ext},
    {"635", port_cfg, 44, 1, 0x08, Rd::ext},   {"702", port_cfg, 44, 1, 0x10, Rd::ext},
    {"114", port_cfg, 44, 1, 0x80, Rd::std_},  {"326", port_cfg, 44, 2, 0x80, Rd::ext},
    {"709", port_cfg, 44, 2, 0x40, Rd::std_},  {"116", port_cfg, 44, 3, 0x10, Rd::std_},
    {"135", port_cfg, 44, 3, 0x20, Rd::std_},  {"620", port_cfg, 44, 32, 0x80, Rd::ext},
    {"704", port_cfg, 44, 32, 0x10, Rd::std_}, {"500", port_cfg, 44, 33, 0x08, Rd::ext},
    {"523", port_cfg, 44, 33, 0x40, Rd::ext},  {"506", port_cfg, 44, 33, 0x20, Rd::std_},
    {"807", port_cfg, 44, 37, 0x10, Rd::std_}, {"802", port_cfg, 44, 38, 0x10, Rd::ext14},
    {"819", port_cfg, 44, 38, 0x08, Rd::std_}, {"715", port_cfg, 44, 40, 0x10, Rd::all},
    {"526", port_cfg, 44, 40, 0x20, Rd::ext},  {"826", port_cfg, 44, 40, 0x08, Rd::std_},
    {"815", port_cfg, 44, 41, 0x80, Rd::std_}, {"109", port_cfg, 44, 42, 0x20, Rd::ext},
    {"825", port_cfg, 44, 42, 0x10, Rd::std_}, {"501", port_b0_50, 8, 2, 0x01, Rd::ext},
    {"863", port_h068, 9, 0, 0x01, Rd::std_},  {"414", port_h068_b, 6, 1, 0x01, Rd::std_},
    {"9228", port_h068_b, 6, 2, 0x80, Rd::std_}, {"9156", port_h068_c, 6, 1, 0x02, Rd::all},
    {"638", port_h068_c, 6, 1, 0x04, Rd::ext}, {"716", port_h068_c, 6, 1, 0x01, Rd::ext},
    {"147", port_h068_c, 6, 2, 0x10, Rd::ext}, {"9157", port_h068_c, 6, 2, 0x01, Rd::ext},
    {"125", port_h068_d, 5, 4, 0x01, Rd::std_}, {"126", port_h068_d, 5, 4, 0x02, Rd::std_},
    {"9193", port_h068_d, 5, 4, 0x04, Rd::std_}, {"190", port_h068_e, 5, 0, 0x02, Rd::all},
    {"876", port_h068_e, 5, 0, 0x04, Rd::ext14}, {"803", port_h068_e, 5, 0, 0x01, Rd::std_},
    {"841", port_h068_e, 5, 2, 0x01, Rd::ext14}, {"899", port_h068_g, 4, 0, 0x40, Rd::ext14},
    {"880", port_h068_g, 4, 0, 0x80, Rd::std_}, {"888", port_h068_g, 4, 3, 0x02, Rd::ext},
    {"889", port_h068_g, 4, 3, 0x01, Rd::std_}, {"9173", m017_flags, 1, 0, 0x04, Rd::all},
    {"9191", m017_flags, 1, 0, 0x02, Rd::all}, {"9192", m017_flags, 1, 0, 0x01, Rd::std_},
    {"9194", m017_flags, 1, 0, 0x08, Rd::std_}, {"9195", port_m051, 18, 0, 0x08, Rd::all},
    {"520", port_m051, 18, 0, 0x10, Rd::ext},  {"828", port_m051, 18, 0, 0x20, Rd::std_},
    {"754", port_m051, 18, 2, 0x01, Rd::ext},  {"128", port_m051, 18, 2, 0x04, Rd::std_},
    {"9147", port_m051, 18, 7, 0x10, Rd::ext}, {"9148", port_m051, 18, 7, 0x20, Rd::ext},
    {"9151", port_m051, 18, 7, 0x40, Rd::ext}, {"9152", port_m051, 18, 7, 0x80, Rd::ext},
    {"9166", port_m051, 18, 7, 0x01, Rd::ext}, {"9130", port_m051, 18, 17, 0x20, Rd::ext},
    {"874", keyset_h068, 3, 2, 0x10, Rd::std_}, {"9611", opt_d_ports, 1, 0, 0x01, Rd::all},
    {"9630", opt_d_ports, 1, 0, 0x08, Rd::ext}, {"9638", opt_d_ports, 1, 0, 0x10, Rd::ext},
    {"9640", opt_d_ports, 1, 0, 0x04, Rd::std_},
};

// The highest port of the reader that every model has: 'GNN' and its storage index.
struct FarPort {
    const char* text;
    std::uint16_t storage;
};
// Gives each reader an upper test port that exists on both configurations, so the main loop needs
// no model check. In group 8, port 801 is stored at 449, which puts 896 at 449 + 95 = 544.
FarPort far_port(Rd rd) {
    switch (rd) {
    case Rd::std_: return {"656", 368};
    case Rd::ext14: return {"356", 184};
    // Serves both ext and all: they differ in how they treat missing ports, not in the groups they
    // accept, and port 896 is missing from no model.
    default: return {"896", 544};  // group 8: linear 520, stored 24 higher
    }
}

std::string key(const std::string& text) { return term_key_line(text); }
// "*" prog port "#" value "#": one port.
std::string set1(const BitCase& c, const std::string& port, char v) {
    // The first '#' ends the address after one port and leaves the second port field empty; the
    // second '#' submits the line. A range needs no '#' in the middle, since its six digits fill
    // both fields.
    return key(std::string("*") + c.prog + port + "#" + v + "#");
}
std::string get1(const BitCase& c, const std::string& port) { return key(std::string("*") + c.prog + port + "##"); }
std::string reply(const BitCase& c, const std::string& port, const std::string& tail) {
    // The comma followed directly by '-' is the empty second port field of a single-port line.
    return std::string(c.prog) + "=" + port + ",-" + tail;
}

// Clears port_ext_no_b before and after each test, because one of the variants without a programme
// record stores its bit there and the value must not carry over.
class PortBits : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(port_ext_no_b, 0, image_size::port_ext_no_b);
    }
    void TearDown() override { std::memset(port_ext_no_b, 0, image_size::port_ext_no_b); }
};

TEST_P(PortBits, EveryProgrammeSetsReadsAndClearsItsBit) {
    EXPECT_EQ(std::size(bit_cases), 71u);
    for (const BitCase& c : bit_cases) {
        SCOPED_TRACE(c.prog);
        for (const std::string& port : {std::string("101"), std::string(far_port(c.rd).text)}) {
            // Storage indices count from 1, so the address below subtracts one. The higher port
            // catches a handler that uses the linear number where the storage index is meant; the
            // two agree for port 101.
            const std::uint16_t storage = port == "101" ? 1 : far_port(c.rd).storage;
            std::uint8_t& b = c.array[(storage - 1) * c.stride + c.byte];
            // Starts with the tested bit off and a mixed pattern around it. For mask 0x80 the byte
            // goes from 0x25 to 0xA5 and back to 0x25; for mask 0x10 it goes from 0xA5 to 0xB5 and
            // back.
            b = static_cast<std::uint8_t>(0xA5 & ~c.mask);  // neighbouring bits must stay
            const std::uint8_t before = b;

            // Taken after the pattern is written, so that the preparation itself does not count as
            // a change.
            OptSnapshot snap;
            EXPECT_EQ(set1(c, port, '1'), reply(c, port, "1P")) << port;
            const auto changes = snap.changes();
            // Stops the test on a mismatch, since the next line reads changes[0], which would not
            // exist in an empty list.
            ASSERT_EQ(changes.size(), 1u) << port;
            EXPECT_EQ(changes[0].after, before | c.mask);
            // The check of changes proves that one byte of the option arrays changed to the right
            // value; this one proves that it is the byte the table names.
            EXPECT_EQ(b, before | c.mask) << port;
            EXPECT_EQ(get1(c, port), reply(c, port, "1c"));

            // The clearing must restore the byte exactly, which shows that it removes the mask and
            // does not zero its neighbours.
            EXPECT_EQ(set1(c, port, '0'), reply(c, port, "0P"));
            EXPECT_EQ(b, before) << port;
            EXPECT_EQ(get1(c, port), reply(c, port, "0c"));
        }
    }
}

TEST_P(PortBits, RefusedLinesChangeNothing) {
    const BitCase& prog633 = bit_cases[2];
    ASSERT_STREQ(prog633.prog, "633");
    const char* const lines[] = {
        "*6331051011#",  // first port above the last
        "*633000#1#",    // port 000
        "*633101#2#",    // value 2
        "*633801#1#",    // group 8 is beyond the standard reader
        "*840501#1#",    // group 5 is beyond the extension-group reader
        "*874801#1#",
    };
    for (const char* line : lines) {
        OptSnapshot snap;
        EXPECT_EQ(key(line), "--P") << line;
        EXPECT_TRUE(snap.changes().empty()) << line;
    }
    // A range or port 000 is no address for GET.
    EXPECT_EQ(key("*633101105#"), "--P");
    // Port 000 is refused for reading as it is for writing. The line after it shows that the group
    // limit of the reader also holds for GET.
    EXPECT_EQ(key("*633000##"), "--P");
    EXPECT_EQ(key("*840501##"), "--P");
}

TEST_P(PortBits, PortsMissingFromTheSmallModel) {
    const bool large = GetParam() == 2;
    // 157 and 401 exist on the large configuration only.
    EXPECT_EQ(key("*633157#1#"), large ? "633=157,-1P" : "--P");
    EXPECT_EQ(key("*632401#1#"), large ? "632=401,-1P" : "--P");
    EXPECT_EQ(key("*109928#1#"), large ? "109=928,-1P" : "--P");
    if (large) {
        // The handler must use the storage index: with the linear number 552 the bit would land 24
        // records, or 1056 bytes, too low.
        EXPECT_EQ(port_cfg[(576 - 1) * 44 + 42], 0x20);  // 928: linear 552, stored at 576
    }
}

// A range over the gap between group 1 and group 2 (linear 57..64 are no
// ports on the small configuration): the normalising reader writes the gap,
// the mapping reader skips it.
TEST_P(PortBits, RangeAcrossTheGapBetweenGroups) {
    const bool large = GetParam() == 2;
    // Keyed in two steps to see the line before it is submitted: both ports and the value are
    // shown without the final 'P', which appears once '#' is keyed.
    EXPECT_EQ(key("*6331562011"), "633=156,201-1");
    EXPECT_EQ(key("#"), "633=156,201-1P");
    EXPECT_EQ(key("*6321562011#"), "632=156,201-1P");
    // The window reaches beyond both ends of the range, so a loop that starts too early or runs
    // too far is caught as well.
    for (std::uint16_t storage = 50; storage <= 70; ++storage) {
        const std::uint8_t b = port_cfg[(storage - 1) * 44];
        const std::uint8_t b1 = port_cfg[(storage - 1) * 44 + 1];
        // Port 156 is stored at 56 and port 201 at 65, so ten storage indices lie in the range,
        // eight of them in the gap.
        const bool in_range = storage >= 56 && storage <= 65;
        const bool gap = storage >= 57 && storage <= 64;
        EXPECT_EQ((b & 0x02) != 0, in_range) << storage;                      // 633 writes the gap
        EXPECT_EQ((b1 & 0x02) != 0, in_range && (large || !gap)) << storage;  // 632 skips it
    }
}

TEST_P(PortBits, RangeOfHighPortsIsStoredAtStorageIndex) {
    EXPECT_EQ(key("*1098018031#"), "109=801,803-1P");
    // Looks at one index on either side of 449..451; 448 and 452 must still be zero.
    for (std::uint16_t storage = 448; storage <= 452; ++storage)
        EXPECT_EQ(port_cfg[(storage - 1) * 44 + 42], storage >= 449 && storage <= 451 ? 0x20 : 0) << storage;
}

// Variants that no programme record uses, through records of the test's own.
struct VariantCase {
    std::uint8_t variant;
    std::uint8_t* array;  // null: no target
    std::size_t stride;
    std::size_t byte;
};
const VariantCase unused_variants[] = {
    {6, port_b0_50, 8, 2},       {7, port_b0_50, 8, 5},  {8, port_ext_no_b, 10, 8}, {10, port_cfg, 44, 32},
    {20, port_b0_50, 8, 2},      {26, port_h049, 32, 30}, {38, port_m051, 18, 0},   {63, port_h068_c, 6, 1},
    {0, nullptr, 0, 0},          {13, nullptr, 0, 0},    {19, nullptr, 0, 0},      {27, nullptr, 0, 0},
    {31, nullptr, 0, 0},         {33, nullptr, 0, 0},    {37, nullptr, 0, 0},      {39, nullptr, 0, 0},
    {41, nullptr, 0, 0},         {48, nullptr, 0, 0},    {50, nullptr, 0, 0},      {54, nullptr, 0, 0},
    {60, nullptr, 0, 0},         {67, nullptr, 0, 0},    {83, nullptr, 0, 0},      {255, nullptr, 0, 0},
};

// Builds a record for slot 68 in which just the variant and the mask vary. The variant selects the
// target byte and the mask the bit in it, so the same mask can be used with each variant.
T_PROG_REC rec68(std::uint8_t variant, std::uint8_t mask) {
    return T_PROG_REC{0, 0x21, {0x33, 0x03, 0x11, 0, 0, 0}, 1, 68, variant, 0, mask};
}
T_TERM_REC* line(const char* text) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, text);
    // This is a global, not part of the terminal record. It is zeroed so that a direct handler
    // call starts from the same state whatever was keyed before.
    prog_digit_shift = 0;
    return rec;
}

TEST_P(PortBits, VariantsWithoutARecord) {
    for (const VariantCase& c : unused_variants) {
        SCOPED_TRACE(int(c.variant));
        const T_PROG_REC r = rec68(c.variant, 0x40);
        // Clears the bytes of the first two ports, because variants share targets: 6 and 20 both
        // use byte 2 of port_b0_50. Without this the second of them would find its bits already
        // set, and the snapshot would report no change.
        if (c.array != nullptr) c.array[c.byte] = c.array[c.stride + c.byte] = 0;
        OptSnapshot snap;
        const PROG_SET_RESULT set = port_bit_set(line("999=101,102-1"), r);
        if (c.array == nullptr) {
            EXPECT_EQ(set, prog_invalid);
            EXPECT_TRUE(snap.changes().empty());
            T_TERM_REC* rec = line("999=101,-");
            // Nine is the length of "999=101,-", so the handler would write its digit directly
            // after the '-'. The variant has no target, and the call must be refused although the
            // address is valid.
            rec->write_pos = 9;
            EXPECT_EQ(port_bit_get(rec, r), prog_invalid);
            continue;
        }
        EXPECT_EQ(set, prog_ok);
        // Two ports with one byte each; a third difference would mean a write outside the target.
        EXPECT_EQ(snap.changes().size(), 2u);
        EXPECT_EQ(c.array[c.byte], 0x40);
        EXPECT_EQ(c.array[c.stride + c.byte], 0x40);
        T_TERM_REC* rec = line("999=102,-");
        rec->write_pos = 9;
        EXPECT_EQ(port_bit_get(rec, r), prog_ok);
        // The digit is added to the line at write_pos, so the whole text is compared and the
        // address in front of it must be unchanged.
        EXPECT_EQ(prog_line_text(rec), "999=102,-1");
    }
}

// ---- slots 59 and 69 (no programme record) ----

struct FieldSlot {
    PROG_SET_RESULT (*set)(T_TERM_REC*);
    PROG_SET_RESULT (*get)(T_TERM_REC*);
    char max;
};

PROG_SET_RESULT run(PROG_SET_RESULT (*handler)(T_TERM_REC*), const char* text, std::string* shown = nullptr) {
    T_TERM_REC* rec = line(text);
    // Placed at the end of the text, so whatever a GET writes is appended and can be cut off again
    // below.
    rec->write_pos = static_cast<std::uint8_t>(std::strlen(text));
    const PROG_SET_RESULT result = handler(rec);
    // Returns just the part the handler added, so "999=801,-" with a stored 5 gives "5". Callers
    // that test a SET pass no string.
    if (shown != nullptr) *shown = prog_line_text(rec).substr(std::strlen(text));
    return result;
}

TEST_P(PortBits, Slot59StoresBits210OfPortB050Byte4) {
    // Presets bits 7-3 of the first port and leaves the second at zero. Storing 7 then gives 0xFF
    // and 0x07, and storing 5 afterwards turns 0xFF into 0xFD, which shows that old value bits are
    // cleared before the new ones are set.
    port_b0_50[(449 - 1) * 8 + 4] = 0xF8;
    EXPECT_EQ(run(prog_set_h059, "999=801,802-7"), prog_ok);
    EXPECT_EQ(port_b0_50[(449 - 1) * 8 + 4], 0xFF);
    EXPECT_EQ(port_b0_50[(450 - 1) * 8 + 4], 0x07);
    EXPECT_EQ(run(prog_set_h059, "999=801,-5"), prog_ok);
    EXPECT_EQ(port_b0_50[(449 - 1) * 8 + 4], 0xFD);
    std::string shown;
    EXPECT_EQ(run(prog_get_h059, "999=801,-", &shown), prog_ok);
    EXPECT_EQ(shown, "5");

    OptSnapshot snap;
    // One line for each rule: a value too large for three bits, ports in descending order, port
    // 000 as the first port, and port 000 as the second.
    for (const char* bad : {"999=801,-8", "999=802,801-1", "999=000,-1", "999=801,000-1"})
        EXPECT_EQ(run(prog_set_h059, bad), prog_invalid) << bad;
    EXPECT_TRUE(snap.changes().empty());
    // A range is accepted by the SET but is no address for a GET, which can show one value.
    EXPECT_EQ(run(prog_get_h059, "999=801,802-"), prog_invalid);
}

TEST_P(PortBits, Slot69StoresBits765OfPortCfgBytes34And35) {
    EXPECT_EQ(run(prog_set_h069, "999=101,103-5"), prog_ok);
    for (std::uint16_t storage = 1; storage <= 4; ++storage) {
        // The value 5 moved up to bits 7-5 is 5 << 5 = 0xA0, expected in both bytes. Index 4 lies
        // just past the range 101 to 103 and must stay zero.
        const std::uint8_t want = storage <= 3 ? 0xA0 : 0;
        EXPECT_EQ(port_cfg[(storage - 1) * 44 + 34], want) << storage;
        EXPECT_EQ(port_cfg[(storage - 1) * 44 + 35], want) << storage;
    }
    std::string shown;
    EXPECT_EQ(run(prog_get_h069, "999=102,-", &shown), prog_ok);
    EXPECT_EQ(shown, "5");

    OptSnapshot snap;
    // The limit is 5 and not the 7 that three bits could hold, so it has to be checked explicitly
    // and does not follow from the width of the field.
    EXPECT_EQ(run(prog_set_h069, "999=101,-6"), prog_invalid);
    EXPECT_EQ(run(prog_set_h069, "999=103,101-1"), prog_invalid);
    EXPECT_TRUE(snap.changes().empty());
}

VQ_ALL_MODEL_SIZES(PortBits);

}  // namespace
