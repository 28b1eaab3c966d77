// Per-port fields over port ranges (handler slots 70, 72, 74, 75, 76, 77
// and 79), keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/handlers/port_range_fields.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// These tests type whole programming lines into the emulated terminal and compare the display line
// that comes back: it ends in "P" after a store, in "c" after a read, and is "--P" when refused.
// They then look into the global image arrays to see which bytes and bits were written, often with
// the surrounding bits set beforehand. Refusals are checked against an OptSnapshot, which has to
// be taken after the accepted lines of the test and before the refused ones. Parameterised tests
// run per configuration, with the fixture giving the last port and its 1-based storage index.
// Handler variants are also called directly, with a hand-made record and line.
std::string key(const std::string& text) { return term_key_line(text); }

class PortRangeFields : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // Programme729ClearsThePortNumbers leaves 0x12 in this array for port 103, so it is zeroed
        // before each test of the fixture.
        std::memset(port_ext_no_b, 0, image_size::port_ext_no_b);
    }
    bool large() const { return GetParam() == 2; }
    // The last port of the general readers and of groups 1..7, with its storage index.
    std::string last_port() const { return large() ? "928" : "896"; }
    // Port 801 has index 449, so 928 is 449 + 127 = 576 and 896 is 449 + 95 = 544.
    std::uint16_t last_index() const { return large() ? 576 : 544; }
    std::string last_std() const { return large() ? "756" : "656"; }
    // Spelled out because a uniform 64 indexes per group would not give these numbers: 6 * 64 + 56
    // is 440, while port 756 has index 424.
    std::uint16_t last_std_index() const { return large() ? 424 : 368; }
};
VQ_ALL_MODEL_SIZES(PortRangeFields);

// Takes the 1-based storage index and the byte within the 44-byte record. Port 201 has index 65,
// so cfg(65, 34) is byte 64 * 44 + 34 = 2850. It returns a reference so that tests can seed a byte
// as well as check it.
std::uint8_t& cfg(std::uint16_t i, std::size_t at) { return port_cfg[(i - 1) * 44 + at]; }

// The table holds pairs 8k + 1 and 8k + 2 for k = 0 to 31, so the last entry is 8 * 31 + 2 = 250.
// The lookup answers the port itself when it is listed and present, and 65535 otherwise.
TEST(PortPairTable, EntriesOfTheConfiguration) {
    EXPECT_EQ(port_pair_table[0], 1);
    EXPECT_EQ(port_pair_table[63], 250);
    for (std::uint8_t size : {0, 2}) {
        reset_image(size);
        std::vector<std::uint16_t> got;
        // Runs from 0 to 300 so that values below the first entry and beyond the last one are
        // looked up too.
        for (std::uint16_t p = 0; p <= 300; ++p)
            if (port_in_pair_table(p) == p) got.push_back(p);
            else EXPECT_EQ(port_in_pair_table(p), 65535) << p;
        std::vector<std::uint16_t> want;
        for (std::uint16_t k = 0; k < 32; ++k) {
            const std::uint16_t a = static_cast<std::uint16_t>(8 * k + 1);
            // On size 0 the groups end at their 56th port, so the pairs starting at 57 and 64 + 57
            // = 121 are absent, and so is everything from 128 + 57 = 185 up. That leaves 21 of the
            // 32 pairs.
            if (size == 0 && (a == 57 || a == 121 || a >= 185)) continue;
            want.push_back(a);
            want.push_back(static_cast<std::uint16_t>(a + 1));
        }
        EXPECT_EQ(got, want) << int(size);
    }
}

// Every programme record of the slots is one this file knows.
TEST(PortRangeFieldTable, RecordsOfTheSlots) {
    std::multiset<std::uint8_t> slots;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const T_PROG_REC& r = prog_def_table[i];
        // Records with the end mark carry no programme, so their slot must not be counted.
        if (r.special_id != prog_end_mark) slots.insert(r.slot);
    }
    EXPECT_EQ(slots.count(70), 1u);
    EXPECT_EQ(slots.count(72), 3u);
    // The 8 records here and the 7 of slot 76 add up to the eleven rows of field_cases plus 729,
    // 0657, 801 and 9144. A record added to one of these slots fails this test until the count is
    // raised, which is the moment to add its cases.
    EXPECT_EQ(slots.count(74), 8u);
    EXPECT_EQ(slots.count(75), 1u);
    EXPECT_EQ(slots.count(76), 7u);
    EXPECT_EQ(slots.count(77), 1u);
    EXPECT_EQ(slots.count(79), 1u);
}

// ---- slot 70 ----

TEST_P(PortRangeFields, Programme140TakesOneOrTwoValues) {
    // A single digit goes to both byte 34 and byte 35; a second digit, as in the next line, is
    // stored in byte 35 on its own.
    EXPECT_EQ(key("*140101#3#"), "140=101,-3,P");
    EXPECT_EQ(cfg(1, 34), 3);
    EXPECT_EQ(cfg(1, 35), 3);
    EXPECT_EQ(key("*140101#35#"), "140=101,-3,5P");
    EXPECT_EQ(cfg(1, 35), 5);
    EXPECT_EQ(key("*140101##"), "140=101,-3,5c");
    // The low three bits are 0 and the upper five are set, so storing 0 must leave 0xF8: only the
    // low bits belong to the value.
    cfg(1, 34) = 0xF8;
    EXPECT_EQ(key("*140101#0#"), "140=101,-0,P");
    EXPECT_EQ(cfg(1, 34), 0xF8);
    EXPECT_EQ(key("*140" + last_port() + "#6#"), "140=" + last_port() + ",-6,P");
    EXPECT_EQ(cfg(last_index(), 35), 6);
    EXPECT_EQ(key("*140" + last_port() + "##"), "140=" + last_port() + ",-6,6c");

    const OptSnapshot before;
    // In order: first port above the last, a first value above 6, a second value above 6, and port
    // 000 as the first and as the last port. The split literals keep the port range apart from the
    // value digit.
    for (const char* line : {"*140105101" "3#", "*140101#7#", "*140101#37#", "*140000#1#", "*140101000" "1#"})
        EXPECT_EQ(key(line), "--P") << line;
    EXPECT_TRUE(before.changes().empty());
}

TEST_P(PortRangeFields, Programme140SkipsPortsTheConfigurationLacks) {
    // With a range, the value follows the last port directly: programme 140, ports 101 and 201,
    // value 1.
    EXPECT_EQ(key("*1401012011#"), "140=101,201-1,P");
    for (std::uint16_t i = 1; i <= 66; ++i) {
        // The small configuration has no ports at indexes 57 to 64, so their records must stay 0.
        // Index 66 lies past the end of the range and stays 0 on both.
        const bool stored = (large() || i <= 56 || i == 65) && i <= 65;
        EXPECT_EQ(cfg(i, 34), stored ? 1 : 0) << i;
    }
}

// ---- slot 72 ----

TEST_P(PortRangeFields, Programme113SwitchesItemsOfA16BitMap) {
    // Item 00 stands for all 16 items and fills both map bytes. A single item n is bit (n - 1) % 8
    // of byte 5 + (n - 1) / 8, so item 16 below is bit 7 of byte 6, which turns 0xFF into 0x7F.
    EXPECT_EQ(key("*113101#001#"), "113=101,,00-1P");
    EXPECT_EQ(cfg(1, 5), 0xFF);
    EXPECT_EQ(cfg(1, 6), 0xFF);
    // Item 00 can only be written on this slot. The read is refused even though all 16 bits agree
    // here, unlike the summary read of 366 and 180.
    EXPECT_EQ(key("*113101#00#"), "--P");
    EXPECT_EQ(key("*113101#160#"), "113=101,,16-0P");
    EXPECT_EQ(cfg(1, 6), 0x7F);
    EXPECT_EQ(key("*113101#16#"), "113=101,,16-0c");
    EXPECT_EQ(key("*113101#15#"), "113=101,,15-1c");
    EXPECT_EQ(key("*113" + last_port() + "#011#"), "113=" + last_port() + ",,01-1P");
    EXPECT_EQ(cfg(last_index(), 5), 0x01);
    const OptSnapshot before;
    EXPECT_EQ(key("*113101#171#"), "--P");
    EXPECT_EQ(key("*113101#012#"), "--P");
    EXPECT_EQ(key("*113101#17#"), "--P");
    EXPECT_TRUE(before.changes().empty());
}

TEST_P(PortRangeFields, Programme9535SwitchesItemsOfTheHighPorts) {
    // 801 is storage index 449: record 0 of sys_h072.
    EXPECT_EQ(key("*9535801#091#"), "9535=801,,09-1P");
    EXPECT_EQ(sys_h072[19], 0x01);
    EXPECT_EQ(key("*9535801#121#"), "9535=801,,12-1P");
    // Item 09 is bit 0 of byte 19 and item 12 is bit 3, so the two together give 0x01 + 0x08 =
    // 0x09.
    EXPECT_EQ(sys_h072[19], 0x09);
    EXPECT_EQ(key("*9535801#12#"), "9535=801,,12-1c");
    EXPECT_EQ(key("*9535" + last_port() + "#001#"), "9535=" + last_port() + ",,00-1P");
    const std::size_t last = (last_index() - 449u) * 20u;
    EXPECT_EQ(sys_h072[last + 18], 0xFF);
    // There are 12 items, so item 00 fills byte 18 and only the low half of byte 19; the upper
    // four bits stay 0.
    EXPECT_EQ(sys_h072[last + 19], 0x0F);
    const OptSnapshot before;
    EXPECT_EQ(key("*9535101#011#"), "--P");     // groups 1..7
    EXPECT_EQ(key("*9535801#131#"), "--P");
    EXPECT_EQ(key("*9535501801011#"), "--P");
    EXPECT_EQ(key("*9535801#13#"), "--P");
    EXPECT_TRUE(before.changes().empty());
}

TEST_P(PortRangeFields, Programme363StoresThreeValuesPerItem) {
    EXPECT_EQ(key("*363101#011223344#"), "363=101,,01-12,23,34P");
    // The fourth byte is the first value of item 02 and must still be 0.
    EXPECT_EQ(std::vector<int>(port_p113, port_p113 + 4), (std::vector<int>{12, 23, 34, 0}));
    EXPECT_EQ(key("*363101#01#"), "363=101,,01-12,23,34c");
    // b and c left out are 0; c alone left out is 0.
    EXPECT_EQ(key("*363101#0199#"), "363=101,,01-99,P");
    EXPECT_EQ(std::vector<int>(port_p113, port_p113 + 3), (std::vector<int>{99, 0, 0}));
    EXPECT_EQ(key("*363101#015096#"), "363=101,,01-50,96,P");
    EXPECT_EQ(std::vector<int>(port_p113, port_p113 + 3), (std::vector<int>{50, 96, 0}));
    // Item 00 is all 16; the last item lies at bytes 45..47.
    EXPECT_EQ(key("*363" + last_port() + "#00010203#"), "363=" + last_port() + ",,00-01,02,03P");
    const std::uint8_t* r = port_p113 + 48 * (last_index() - 1);
    // The sum 1 + 2 + 3 shows that each of the 16 items was written but not the order of its
    // bytes; the read of item 16 below checks the order for the last one.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(r[3 * k] + r[3 * k + 1] + r[3 * k + 2], 6) << k;
    EXPECT_EQ(key("*363" + last_port() + "#16#"), "363=" + last_port() + ",,16-01,02,03c");

    const OptSnapshot before;
    // The first two lines leave a value with one digit instead of two. The next three put 97 or 98
    // in the first, second and third value: both are refused although 96 and 99 are accepted
    // above, so the range has a gap and not just an upper limit. The last two have item 17 and a
    // first port above the last.
    for (const char* line : {"*363101#01123#", "*363101#0112233#", "*363101#0197#", "*363101#011298#",
                             "*363101#01121297#", "*363101#1711#", "*3631051010111#"})
        EXPECT_EQ(key(line), "--P") << line;
    EXPECT_EQ(key("*363101#00#"), "--P");
    EXPECT_TRUE(before.changes().empty());
}

// ---- slots 74 and 76: one field per port ----

struct FieldCase {
    const char* prog;
    bool std_ports;  // groups 1..7 only
    std::uint8_t* array;
    // Bytes from one port's record to the next; the next member is the field's byte within that
    // record.
    std::size_t rec;
    std::size_t at;
    std::uint8_t shift;
    std::uint8_t width;
    // Lowest and highest value as keyed. The field holds the same number, moved up by the shift:
    // 30 for programme 445 is stored as 30 << 3 = 0xF0.
    unsigned min;
    unsigned max;
    // Digits the value must be keyed with; num() pads to this width.
    unsigned digits;

    // For programme 445, width 5 and shift 3 give 31 << 3 = 0xF8.
    std::uint8_t mask() const { return static_cast<std::uint8_t>(((1u << width) - 1u) << shift); }
};

const FieldCase field_cases[] = {
    {"325", false, port_cfg, 44, 4, 0, 6, 0, 48, 2},
    {"710", false, port_cfg, 44, 2, 0, 6, 1, 48, 2},
    {"718", false, port_h068_b, 6, 0, 0, 8, 0, 48, 2},
    {"434", false, port_h068_c, 6, 0, 0, 8, 0, 48, 2},
    {"701", true, port_m051, 18, 8, 0, 8, 11, 56, 2},
    {"0035", true, port_h068_e, 5, 3, 0, 8, 0, 36, 2},
    {"445", true, port_h049, 32, 30, 3, 5, 1, 30, 2},
    {"719", false, port_m051, 18, 17, 0, 5, 0, 16, 2},
    {"9235", false, port_m051, 18, 6, 4, 2, 0, 2, 1},
    {"111", false, port_cfg, 44, 1, 5, 2, 0, 2, 1},
    {"262", false, port_h068_c, 6, 1, 4, 2, 0, 2, 1},
};

std::string num(unsigned v, unsigned digits) {
    // Pads with zeros on the left, so 5 with two digits becomes "05". The comparison comes before
    // the subtraction because the unsigned difference would wrap for a number longer than the
    // width.
    std::string s = std::to_string(v);
    return std::string(digits > s.size() ? digits - s.size() : 0, '0') + s;
}

// The first and the last port, the lowest and the highest value, with every
// bit around the field set.
TEST_P(PortRangeFields, FieldsRoundTripAtTheFirstAndTheLastPort) {
    for (const FieldCase& c : field_cases) {
        const std::string ports[] = {"101", c.std_ports ? last_std() : last_port()};
        const std::uint16_t indexes[] = {1, c.std_ports ? last_std_index() : last_index()};
        for (int e = 0; e < 2; ++e)
            for (unsigned v : {c.min, c.max}) {
                const std::string value = num(v, c.digits);
                SCOPED_TRACE(std::string(c.prog) + "=" + ports[e] + ",-" + value);
                std::uint8_t& b = c.array[(indexes[e] - 1) * c.rec + c.at];
                // Sets the bits around the field and clears the field itself. For 445 the byte
                // starts as 0x07, and storing 30 must give 0x07 | 0xF0 = 0xF7.
                b = static_cast<std::uint8_t>(~c.mask());
                const OptSnapshot before;
                EXPECT_EQ(key("*" + std::string(c.prog) + ports[e] + "#" + value + "#"),
                          std::string(c.prog) + "=" + ports[e] + ",-" + value + "P");
                EXPECT_EQ(b, static_cast<std::uint8_t>(~c.mask() | (v << c.shift)));
                // At most one change and not exactly one: the field was just cleared, so storing a
                // minimum of 0 changes nothing.
                EXPECT_LE(before.changes().size(), 1u);
                EXPECT_EQ(key("*" + std::string(c.prog) + ports[e] + "##"),
                          std::string(c.prog) + "=" + ports[e] + ",-" + value + "c");
                // Removes the surrounding bits again so that they do not stay in the records that
                // later rows work on.
                b = 0;
            }
    }
}

TEST_P(PortRangeFields, FieldValuesOutsideTheRangeAreRefused) {
    const OptSnapshot before;
    for (const FieldCase& c : field_cases) {
        std::vector<unsigned> bad{c.max + 1};
        if (c.min > 0) bad.push_back(c.min - 1);
        for (unsigned v : bad) {
            // A value with more digits than the field takes would form a different key line
            // instead of an out-of-range value, so it is left out; a row with two digits and a
            // maximum of 99 would otherwise try 100.
            if (v >= (c.digits == 1 ? 10u : 100u)) continue;
            EXPECT_EQ(key("*" + std::string(c.prog) + "101#" + num(v, c.digits) + "#"), "--P") << c.prog << " " << v;
        }
        // The value is legal here, so the refusal can only come from the first port lying above
        // the last.
        EXPECT_EQ(key("*" + std::string(c.prog) + "105101" + num(c.min, c.digits) + "#"), "--P") << c.prog;
    }
    EXPECT_TRUE(before.changes().empty());
}

TEST_P(PortRangeFields, Programme701TakesTensOneToFiveAndUnitsOneToSeven) {
    const OptSnapshot before;
    // The digits are checked one by one as well as the whole: 18 and 20 lie between 11 and 56 but
    // have a units digit outside 1 to 7. 57 passes both digit checks and is still refused, because
    // the limit is 56.
    for (const char* v : {"18", "19", "20", "29", "30", "50", "57", "10", "60"})
        EXPECT_EQ(key(std::string("*701101#") + v + "#"), "--P") << v;
    EXPECT_TRUE(before.changes().empty());
    for (const char* v : {"17", "21", "37", "41"}) {
        EXPECT_EQ(key(std::string("*701101#") + v + "#"), std::string("701=101,-") + v + "P");
        // The two digits are stored as one binary number, so 37 is the byte 37 and not two packed
        // digits.
        EXPECT_EQ(port_m051[8], std::stoi(v));
    }
    // Port 801 is outside groups 1 to 7, which are the only ones this programme serves.
    EXPECT_EQ(key("*701801#11#"), "--P");
}

TEST_P(PortRangeFields, Programme434RefusesARangeWithAMarkedPort) {
    port_m062[20 * 2 + 15] = 0x04;  // port 103
    const OptSnapshot before;
    // Port 103 lies inside 101 to 104, so the whole line is refused and the unmarked ports before
    // it are not written either.
    EXPECT_EQ(key("*43410110405#"), "--P");
    EXPECT_EQ(key("*434103#05#"), "--P");
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(key("*43410110205#"), "434=101,102-05P");
    EXPECT_EQ(port_h068_c[0], 5);
    EXPECT_EQ(port_h068_c[6], 5);
}

TEST_P(PortRangeFields, Programme0035SkipsNoRecordAndRefusesLinkedEnds) {
    // The words count storage indexes, so 3 means port 103, and row 99 is the word at byte 2 * 98.
    wr16(sys_h049 + 2 * 98, 3);  // row 99 starts at port 103
    wr16(&cfg(5, 30), 7);        // port 105 has a linked word
    const OptSnapshot before;
    EXPECT_EQ(key("*0035103#12#"), "--P");
    // The check covers the last port of a range as well as the first. Reads of such a port are
    // refused too, as the next two lines show.
    EXPECT_EQ(key("*003510110312#"), "--P");
    EXPECT_EQ(key("*0035103##"), "--P");
    EXPECT_EQ(key("*0035105##"), "--P");
    EXPECT_EQ(key("*003510510612#"), "--P");
    EXPECT_TRUE(before.changes().empty());
    // A linked port inside the range takes the value; so do the records the
    // configuration lacks between the two ends.
    EXPECT_EQ(key("*003510120112#"), "0035=101,201-12P");
    for (std::uint16_t i = 1; i <= 65; ++i) EXPECT_EQ(port_h068_e[5 * (i - 1) + 3], 12) << i;
    EXPECT_EQ(port_h068_e[5 * 65 + 3], 0);
}

TEST_P(PortRangeFields, Programme710LeavesTheMemberListsWhenTheValueChanges) {
    // Puts index 1, which is port 101, into the first and last words that must be cleared, and
    // also just outside them. Word 421 lies inside the lists but names port 102, so it must
    // survive.
    const auto place = [] {
        wr16(sys_m028 + 34 * 48 + 2 * 15, 1);     // last word of the last list
        wr16(sys_m028 + 34 * 0 + 2 * 0, 1);
        wr16(sys_m028 + 34 * 0 + 2 * 16, 1);      // beyond the 16 words
        wr16(sys_h083_words + 2 * 420, 1);
        wr16(sys_h083_words + 2 * 1187, 1);
        wr16(sys_h083_words + 2 * 419, 1);        // before the lists
        wr16(sys_h083_words + 2 * 421, 2);
    };
    place();
    // The stored value goes from 0 to 5. It is the change that takes the port out of the lists, as
    // the second pass with the same value shows.
    EXPECT_EQ(key("*710101#05#"), "710=101,-05P");
    EXPECT_EQ(rd16(sys_m028 + 34 * 48 + 30), 0);
    EXPECT_EQ(rd16(sys_m028), 0);
    EXPECT_EQ(rd16(sys_m028 + 32), 1);
    EXPECT_EQ(rd16(sys_h083_words + 840), 0);
    EXPECT_EQ(rd16(sys_h083_words + 2 * 1187), 0);
    EXPECT_EQ(rd16(sys_h083_words + 2 * 419), 1);
    EXPECT_EQ(rd16(sys_h083_words + 2 * 421), 2);
    // The same value again leaves the lists alone.
    place();
    EXPECT_EQ(key("*710101#05#"), "710=101,-05P");
    EXPECT_EQ(rd16(sys_m028), 1);
    EXPECT_EQ(rd16(sys_h083_words + 840), 1);
}

TEST_P(PortRangeFields, Programme729ClearsThePortNumbers) {
    for (std::uint16_t i : {1, 2, 3}) {
        port_ext_no[4 * (i - 1)] = 0x12;
        port_ext_no[4 * (i - 1) + 1] = 0x34;
        port_ext_no[4 * (i - 1) + 2] = 0x56;
        port_ext_no_b[10 * (i - 1)] = 0x12;
        port_ext_no_b[10 * (i - 1) + 1] = 0x34;
    }
    // The line is programme 729, ports 101 to 102 and value 00. Port 103 was seeded as well, to
    // show that the clearing stops at the last port.
    EXPECT_EQ(key("*72910110200#"), "729=101,102-00P");
    EXPECT_EQ(port_ext_no[0] | port_ext_no[1] | port_ext_no[4] | port_ext_no[5], 0);
    // Only the first two bytes of the 4-byte record are cleared; the third keeps its value.
    EXPECT_EQ(port_ext_no[2], 0x56);
    EXPECT_EQ(port_ext_no_b[0] | port_ext_no_b[1] | port_ext_no_b[10] | port_ext_no_b[11], 0);
    EXPECT_EQ(port_ext_no[8], 0x12);
    EXPECT_EQ(port_ext_no_b[20], 0x12);
    // 00 is the only value taken, and the read form in the next line is refused as well.
    EXPECT_EQ(key("*729103#01#"), "--P");
    EXPECT_EQ(key("*729103##"), "--P");
    EXPECT_EQ(port_ext_no[8], 0x12);
}

// ---- slot 75 ----

TEST_P(PortRangeFields, Programme642SwitchesItemsOfA48BitMap) {
    EXPECT_EQ(key("*642101#481#"), "642=101,,48-1P");
    // Item 48 is bit 47 of the map, counted from 0: byte 7 + 47 / 8 = 12, bit 7.
    EXPECT_EQ(cfg(1, 12), 0x80);
    EXPECT_EQ(key("*642101#48#"), "642=101,,48-1c");
    EXPECT_EQ(key("*642" + last_port() + "#001#"), "642=" + last_port() + ",,00-1P");
    for (std::size_t b = 7; b <= 12; ++b) EXPECT_EQ(cfg(last_index(), b), 0xFF) << b;
    // Bytes 13 and 6 border the six map bytes and must not be touched by item 00.
    EXPECT_EQ(cfg(last_index(), 13), 0);
    EXPECT_EQ(cfg(last_index(), 6), 0);
    // Every port of a range is written, those the configuration lacks too.
    EXPECT_EQ(key("*642101201011#"), "642=101,201,01-1P");
    for (std::uint16_t i = 1; i <= 65; ++i) EXPECT_EQ(cfg(i, 7) & 1, 1) << i;
    const OptSnapshot before;
    EXPECT_EQ(key("*642101#491#"), "--P");
    EXPECT_EQ(key("*642101#00#"), "--P");
    EXPECT_EQ(key("*642101#49#"), "--P");
    EXPECT_TRUE(before.changes().empty());
}

// ---- slot 76 ----

TEST_P(PortRangeFields, Programme0657StoresOnlyThePairPorts) {
    const OptSnapshot refused;
    EXPECT_EQ(key("*0657103#2#"), "--P");
    // Port 101 is in the pair table but 103 is not: both ends of a range must be listed, while
    // unlisted ports between them are merely skipped.
    EXPECT_EQ(key("*06571011032#"), "--P");
    EXPECT_EQ(key("*0657103##"), "--P");
    EXPECT_TRUE(refused.changes().empty());
    EXPECT_EQ(key("*06571011183#"), "0657=101,118-3P");
    std::set<std::uint16_t> stored;
    for (std::uint16_t i = 1; i <= 640; ++i)
        if (port_b0_50[8 * (i - 1) + 6] != 0) stored.insert(i);
    // Indexes 1 to 18 contain the pairs starting at 1, 9 and 17. The scan over 640 records also
    // shows that nothing beyond the range was written.
    EXPECT_EQ(stored, (std::set<std::uint16_t>{1, 2, 9, 10, 17, 18}));
    EXPECT_EQ(port_b0_50[6], 3);
    EXPECT_EQ(key("*0657110##"), "0657=110,-3c");
    // The last entry of the table: 250 is port 458 on the large configuration only.
    if (large()) {
        // 458 is index 3 * 64 + 58 = 250, the second port of the last pair.
        EXPECT_EQ(key("*0657458#1#"), "0657=458,-1P");
        EXPECT_EQ(port_b0_50[8 * 249 + 6], 1);
    } else {
        EXPECT_EQ(key("*0657458#1#"), "--P");
        EXPECT_EQ(key("*0657157#1#"), "--P");  // port 57
    }
}

TEST_P(PortRangeFields, Programme801TakesAValueAndASide) {
    cfg(1, 41) = 0xA0;
    EXPECT_EQ(key("*801101#52#"), "801=101,-5,2P");
    // The value takes bits 2 to 0 and side 2 sets bit 3, so 5 and 2 give 5 + 8 = 0x0D; the upper
    // half 0xA0 is kept. Side 1 clears bit 3, which is why 0 and 1 bring back 0xA0 below.
    EXPECT_EQ(cfg(1, 41), 0xAD);
    EXPECT_EQ(key("*801101##"), "801=101,-5,2c");
    EXPECT_EQ(key("*801101#01#"), "801=101,-0,1P");
    EXPECT_EQ(cfg(1, 41), 0xA0);
    EXPECT_EQ(key("*801101##"), "801=101,-0,1c");
    EXPECT_EQ(key("*801" + last_std() + "#32#"), "801=" + last_std() + ",-3,2P");
    EXPECT_EQ(cfg(last_std_index(), 41), 0x0B);
    const OptSnapshot before;
    // In order: a value above 5, side 0, side 3, and a port outside groups 1 to 7.
    for (const char* line : {"*801101#62#", "*801101#50#", "*801101#53#", "*801801#51#"})
        EXPECT_EQ(key(line), "--P") << line;
    EXPECT_TRUE(before.changes().empty());
}

TEST_P(PortRangeFields, Programme9144TakesThreeBits) {
    port_m051[15] = 0xF8;
    EXPECT_EQ(key("*9144101#101#"), "9144=101,-1,0,1P");
    // The digits go to bits 2, 1 and 0 in the order keyed: 1, 0, 1 is 5, and 0xF8 + 5 = 0xFD. The
    // line with 0, 1, 1 below gives 3.
    EXPECT_EQ(port_m051[15], 0xFD);
    EXPECT_EQ(key("*9144101##"), "9144=101,-1,0,1c");
    EXPECT_EQ(key("*9144101#000#"), "9144=101,-0,0,0P");
    EXPECT_EQ(port_m051[15], 0xF8);
    EXPECT_EQ(key("*9144" + last_port() + "#011#"), "9144=" + last_port() + ",-0,1,1P");
    EXPECT_EQ(port_m051[18 * (last_index() - 1) + 15], 3);
    const OptSnapshot before;
    EXPECT_EQ(key("*9144101#201#"), "--P");
    EXPECT_EQ(key("*9144101#012#"), "--P");
    EXPECT_TRUE(before.changes().empty());
}

TEST_F(ImageTest, Slot76VariantsWithoutRecords) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_digit_shift = 0;
    // Made by hand to reach variants that the keyed lines above do not exercise; 76 is the slot
    // and the 2 after it the variant. It is not const because the variant is changed further down.
    T_PROG_REC r{0, 0x21, {0x33, 0x03, 0x11, 0, 0, 0}, 1, 76, 2, 0, 0};
    // Variant 2: bits 1-0 of port_b0_50 byte 5, every port of the range.
    port_b0_50[5] = 0xFC;
    prog_line_set_text(rec, "999=101,103-3");
    EXPECT_EQ(port_field_set_h076(rec, r), prog_ok);
    EXPECT_EQ(port_b0_50[5], 0xFF);
    EXPECT_EQ(port_b0_50[8 + 5], 3);
    EXPECT_EQ(port_b0_50[16 + 5], 3);
    prog_line_set_text(rec, "999=102,-");
    // The line "999=102,-" has 9 characters, so the digit that was read is expected at position 9,
    // right after the dash.
    rec->write_pos = 9;
    EXPECT_EQ(port_field_get_h076(rec, r), prog_ok);
    EXPECT_EQ(rec->prog_line[9], '3');
    // Variant 3 stores nothing and answers 1 whatever the value.
    r.variant = 3;
    // Taken once for both loops below, so the final check covers the refused stores and the
    // refused reads together.
    const OptSnapshot before;
    for (const char* line : {"999=101,-0", "999=101,-1", "999=101,-2"}) {
        prog_line_set_text(rec, line);
        EXPECT_EQ(port_field_set_h076(rec, r), prog_invalid) << line;
    }
    for (std::uint8_t v : {0, 4, 5, 6, 13}) {
        r.variant = v;
        prog_line_set_text(rec, "999=101,-1");
        EXPECT_EQ(port_field_set_h076(rec, r), prog_invalid) << int(v);
        prog_line_set_text(rec, "999=101,-");
        rec->write_pos = 9;
        EXPECT_EQ(port_field_get_h076(rec, r), prog_invalid) << int(v);
    }
    EXPECT_TRUE(before.changes().empty());
}

// ---- slots 77 and 79: 96-item maps and the summary read ----

TEST_P(PortRangeFields, Programme366SwitchesItemsOfA96BitMap) {
    EXPECT_EQ(key("*366101#961#"), "366=101,,96-1P");
    // Item 96 is bit 7 of byte 95 / 8 = 11, the last bit of the 12-byte map.
    EXPECT_EQ(port_h049[11], 0x80);
    EXPECT_EQ(key("*366101#96#"), "366=101,,96-1c");
    EXPECT_EQ(key("*366101#01#"), "366=101,,01-0c");
    const OptSnapshot before;
    EXPECT_EQ(key("*366101#971#"), "--P");
    EXPECT_EQ(key("*366101#97#"), "--P");
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(key("*366" + last_port() + "#011#"), "366=" + last_port() + ",,01-1P");
    EXPECT_EQ(port_h049[32 * (last_index() - 1)], 0x01);
}

// GET PPP,,00- and PPP,QQQ,00- show one digit when the whole map agrees.
TEST_P(PortRangeFields, TheSummaryReadOfTheItemMaps) {
    EXPECT_EQ(key("*366101#00#"), "366=101,,00-0c");
    EXPECT_EQ(key("*366101#001#"), "366=101,,00-1P");
    EXPECT_EQ(key("*366101#00#"), "366=101,,00-1c");
    EXPECT_EQ(key("*366101#500#"), "366=101,,50-0P");
    // Item 50 is now 0 while the other 95 are 1, so no single digit describes the map and the read
    // is refused.
    EXPECT_EQ(key("*366101#00#"), "--P");
    // Over a range the maps of the ports must also agree with each other. Port 101 is mixed here,
    // and the read works only after the next line has set every item of the range.
    EXPECT_EQ(key("*36610120100#"), "--P");
    EXPECT_EQ(key("*366101201001#"), "366=101,201,00-1P");
    EXPECT_EQ(key("*36610120100#"), "366=101,201,00-1c");
    EXPECT_EQ(key("*36610520100#"), "366=105,201,00-1c");
    EXPECT_EQ(key("*36620110100#"), "--P");  // first above the last

    // 180 compares 12 map bytes on the large configuration, 6 on the small.
    EXPECT_EQ(key("*180101#001#"), "180=101,,00-1P");
    for (std::size_t b = 14; b < 26; ++b) EXPECT_EQ(cfg(1, b), b < 20 || large() ? 0xFF : 0x00) << b;
    EXPECT_EQ(key("*180101#00#"), "180=101,,00-1c");
    // Byte 25 is the last of the 12 map bytes, so this clears item 96. The large configuration
    // then finds the map mixed, while the small one stops at byte 19 and does not notice.
    cfg(1, 25) = 0x7F;
    EXPECT_EQ(key("*180101#00#"), large() ? "--P" : "180=101,,00-1c");
}

TEST_P(PortRangeFields, Programme180TakesTheItemsOfTheOutsideLines) {
    EXPECT_EQ(key("*180101#961#"), large() ? "180=101,,96-1P" : "--P");
    EXPECT_EQ(key("*180101#481#"), "180=101,,48-1P");
    EXPECT_EQ(cfg(1, 19), 0x80);
    EXPECT_EQ(key("*180101#48#"), "180=101,,48-1c");
    // Item 49 is the first bit of byte 20. It still reads 0 after item 48 was set, and on the
    // small configuration, where the items end at 48, it is refused.
    EXPECT_EQ(key("*180101#49#"), large() ? "180=101,,49-0c" : "--P");
    EXPECT_EQ(key("*180101#971#"), "--P");
}

TEST_F(ImageTest, Slots77And79ServeOnlyVariant3) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_digit_shift = 0;
    const OptSnapshot before;
    for (std::uint8_t v : {0, 1, 2, 4}) {
        // The same record goes to the functions of both slots; each must answer prog_invalid for
        // these variants, for stores and for reads.
        const T_PROG_REC r{0, 0x31, {0x33, 0x03, 0x22, 0x11, 0, 0}, 3, 77, v, 0, 0};
        prog_line_set_text(rec, "999=101,,01-1");
        EXPECT_EQ(port_field_set_h077(rec, r), prog_invalid) << int(v);
        EXPECT_EQ(port_field_set_h079(rec, r), prog_invalid) << int(v);
        prog_line_set_text(rec, "999=101,,01-");
        // "999=101,,01-" has 12 characters, so a digit would go to position 12.
        rec->write_pos = 12;
        EXPECT_EQ(port_field_get_h077(rec, r), prog_invalid) << int(v);
        EXPECT_EQ(port_field_get_h079(rec, r), prog_invalid) << int(v);
    }
    EXPECT_TRUE(before.changes().empty());
}

}  // namespace
