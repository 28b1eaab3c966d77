// Key-telephone settings and group-port numbers (handler slots 170 to 179),
// keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/handlers/keyset_numbers.h"
#include "engine/keyin.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& text) { return term_key_line(text); }

// Runs a line through the dispatch on terminal 1, as the key entry would.
PROG_SET_RESULT set_line(const char* line) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    return prog_set(rec);
}

std::uint8_t* keyset(int linear) { return keyset_p0014 + 8 * (linear - 1); }
std::uint8_t* h072(int storage) { return sys_h072 + 20 * (storage - 449); }
std::uint8_t* h064(int storage) { return sys_h064 + 4 * (650 + storage - 449); }

class KeysetNumbers : public ImageSizeTest {
protected:
    bool large() const { return GetParam() == 2; }
};
VQ_ALL_MODEL_SIZES(KeysetNumbers);

TEST(KeysetNumberTable, RecordsOfTheSlots) {
    std::map<int, int> count;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const T_PROG_REC& r = prog_def_table[i];
        if (r.special_id != prog_end_mark && r.slot >= 170 && r.slot <= 179) ++count[r.slot];
    }
    EXPECT_EQ(count, (std::map<int, int>{{170, 1}, {171, 1}, {172, 4}, {173, 5}, {174, 1}, {175, 1}, {176, 1},
                                         {177, 1}, {178, 1}, {179, 4}}));
}

// Every programme: the SET line, the bytes it leaves, and the GET line.
TEST_P(KeysetNumbers, EveryProgrammeRoundTrips) {
    const struct {
        const char* set;
        const char* set_reply;
        std::vector<ImageByte> bytes;
        const char* get;
        const char* get_reply;
    } cases[] = {
        {"*9500101#12#", "9500=101,-12P", {{"keyset_p0014", 0, 12}}, "*9500101##", "9500=101,-12c"},
        {"*9501102#5#", "9501=102,-5P", {{"keyset_p0014", 9, 0xA0}}, "*9501102##", "9501=102,-5c"},
        {"*9502103" "17#", "9502=103-17P", {{"keyset_p0014", 17, 17}}, "*9502103#", "9502=103-17c"},
        {"*9510105#3#", "9510=105,-3P", {{"keyset_p0014", 34, 0x30}}, "*9510105##", "9510=105,-3c"},
        {"*9511105#2#", "9511=105,-2P", {{"keyset_p0014", 34, 0x02}}, "*9511105##", "9511=105,-2c"},
        {"*9512109#1#", "9512=109,-1P", {{"keyset_p0014", 67, 0x10}}, "*9512109##", "9512=109,-1c"},
        {"*9513109#3#", "9513=109,-3P", {{"keyset_p0014", 67, 0x03}}, "*9513109##", "9513=109,-3c"},
        {"*9514201#2#", "9514=201,-2P", {{"keyset_p0014", 516, 0x20}}, "*9514201##", "9514=201,-2c"},
        {"*9515201#1#", "9515=201,-1P", {{"keyset_p0014", 516, 0x01}}, "*9515201##", "9515=201,-1c"},
        {"*9516201#2#", "9516=201,-2P", {{"keyset_p0014", 517, 0x80}}, "*9516201##", "9516=201,-2c"},
        {"*9517201#1#", "9517=201,-1P", {{"keyset_p0014", 517, 0x10}}, "*9517201##", "9517=201,-1c"},
        {"*9518201#2#", "9518=201,-2P", {{"keyset_p0014", 517, 0x02}}, "*9518201##", "9518=201,-2c"},
        {"*9519301#1234#", "9519=301,-1234P", {{"keyset_p0014", 1030, 0x12}, {"keyset_p0014", 1031, 0x34}},
         "*9519301##", "9519=301,-1234c"},
        {"*952020123ABCD#", "9520=2-0123ABCDP",
         {{"sys_opt_j", 4, 0x01}, {"sys_opt_j", 5, 0x23}, {"sys_opt_j", 6, 0xAB}, {"sys_opt_j", 7, 0xCD}},
         "*95202#", "9520=2-0123ABCDc"},
        {"*9521802123456789#", "9521=802-123456789P",
         {{"sys_h072", 20, 0x15}, {"sys_h072", 21, 0xCD}, {"sys_h072", 22, 0x5B}, {"sys_h072", 23, 0x07},
          {"sys_h072", 34, 0x80}},
         "*9521802#", "9521=802-123456789c"},
        {"*952280312345#", "9522=803-12345P",
         {{"sys_h072", 44, 0x12}, {"sys_h072", 45, 0x34}, {"sys_h072", 46, 0x50}}, "*9522803#",
         "9522=803-12345c"},
        {"*9523804#120#", "9523=804,-120P", {{"sys_h072", 72, 0x12}, {"sys_h072", 73, 0xA0}}, "*9523804##",
         "9523=804,-120c"},
        {"*9443805#4321#", "9443=805,-4321P", {{"sys_h064", 2616, 0x43}, {"sys_h064", 2617, 0x21}},
         "*9443805##", "9443=805,-4321c"},
        {"*742601#8#", "742=601,-8P", {{"sys_h138_e", 312, 8}}, "*742601##", "742=601,-8c"},
    };
    for (const auto& c : cases) {
        reset_image(GetParam());
        const ImageSnapshot before;
        EXPECT_EQ(key(c.set), c.set_reply) << c.set;
        EXPECT_EQ(before.changes(), c.bytes) << c.set;
        EXPECT_EQ(key(c.get), c.get_reply) << c.get;
    }
}

TEST_P(KeysetNumbers, Programme0014PassesItsLineOnAndHasNoRead) {
    sys_p0080[1] = 2;  // numbers beginning with '2' have three digits
    EXPECT_EQ(key("*0014101103201#"), "0014=101,103-201P");
    EXPECT_EQ(port_ext_no[0], 0x2A);
    EXPECT_EQ(port_ext_no[1], 0x10);
    EXPECT_EQ(port_ext_no[8], 0x2A);
    EXPECT_EQ(port_ext_no[9], 0x30);
    EXPECT_EQ(key("*0014101##"), "--P");
    EXPECT_EQ(key("*0014101#21#"), "--P");
}

TEST_P(KeysetNumbers, RefusedLinesChangeNothing) {
    // Something to lose in each table.
    EXPECT_EQ(key("*9500101#07#"), "9500=101,-07P");
    EXPECT_EQ(key("*9521801123456789#"), "9521=801-123456789P");
    EXPECT_EQ(key("*952280277#"), "9522=802-77P");
    const char* keyed[] = {
        "*9500000#12#", "*9500501#12#", "*9500101#32#", "*950010510112#", "*9500101105#",
        "*9501101#8#",  "*9501801#1#",
        "*9510102#1#",  "*9510101#4#",  "*9510101#0#",  "*9510101106" "1#", "*9514101#3#", "*9518101#3#",
        "*952030123ABCD#",
        "*9502101" "32#", "*9502101" "98#", "*9502000" "05#", "*9502501" "05#",
        "*952180112345678#", "*9521101123456789#", "*9521801999999999#", "*9521000123456789#",
        "*9522801012#", "*9522101123#",
        "*742101#0#",   "*742101#9#",   "*742000#1#",   "*742102101" "1#",
        "*9519102#12#", "*9523101#12#", "*9443101#1234#", "*9443802801" "1234#",
    };
    for (const char* line : keyed) {
        const ImageSnapshot before;
        EXPECT_EQ(key(line), "--P") << line;
        EXPECT_EQ(before.changes(), std::vector<ImageByte>{}) << line;
    }
    // Lines the key entry never builds: no '-' closing the range of 9523 and
    // 9443, a value of 9520 that is not hexadecimal.
    for (const char* line : {"9523=801,802,12", "9443=801,802,12", "9520=1-0123ABCG", "9520=1-0123ab00"}) {
        const ImageSnapshot before;
        EXPECT_EQ(set_line(line), prog_invalid) << line;
        EXPECT_EQ(before.changes(), std::vector<ImageByte>{}) << line;
    }
}

TEST_P(KeysetNumbers, PortsOfTheLargeConfigurationOnly) {
    const std::string want = large() ? "P" : "--P";
    auto tail = [](const std::string& s) { return s.size() >= 3 && s.substr(s.size() - 3) == "--P" ? "--P" : "P"; };
    EXPECT_EQ(tail(key("*9500157#12#")), want);
    EXPECT_EQ(tail(key("*9519401#12#")), want);
    EXPECT_EQ(tail(key("*742701#1#")), want);
    EXPECT_EQ(tail(key("*9443900#1234#")), want);
    EXPECT_EQ(tail(key("*9522928" "5#")), want);
    if (large()) {
        EXPECT_EQ(h064(548)[0], 0x12);
        EXPECT_EQ(h072(576)[4], 0x50);
    }
}

// ---- 9500 and 9502: the pair of bytes 0 and 1 is unique ----

TEST_P(KeysetNumbers, PairsStayUnique) {
    EXPECT_EQ(key("*9500101#12#"), "9500=101,-12P");
    // 102 would get the pair (12, 0) of 101.
    EXPECT_EQ(key("*9500102#12#"), "--P");
    // 9502's 99 takes 101 out of the checks.
    EXPECT_EQ(key("*9502101" "99#"), "9502=101-99P");
    EXPECT_EQ(port_pair_mark[0], 99);
    EXPECT_EQ(key("*9502101#"), "9502=101-99c");
    EXPECT_EQ(key("*9500102#12#"), "9500=102,-12P");
    // Giving 101 a byte-1 value puts it back into the checks: (12, 0) is 102's.
    EXPECT_EQ(key("*9502101" "00#"), "--P");
    EXPECT_EQ(key("*9502101" "07#"), "9502=101-07P");
    EXPECT_EQ(port_pair_mark[0], 0);
    EXPECT_EQ(keyset(1)[1], 7);
    EXPECT_EQ(key("*9502101#"), "9502=101-07c");
    // 99 clears the byte-1 field and keeps bits 7..5.
    EXPECT_EQ(key("*9501101#6#"), "9501=101,-6P");
    EXPECT_EQ(key("*9502101" "99#"), "9502=101-99P");
    EXPECT_EQ(keyset(1)[1], 0xC0);
}

TEST_P(KeysetNumbers, PortsEarlierInARangeHoldTheNewValue) {
    EXPECT_EQ(key("*9500106#01#"), "9500=106,-01P");
    EXPECT_EQ(key("*9502106" "09#"), "9502=106-09P");
    EXPECT_EQ(key("*9502105" "09#"), "9502=105-09P");
    // 105 (0, 9) and 106 (1, 9) differ now, but 105 would take 12 first.
    const ImageSnapshot before;
    EXPECT_EQ(key("*950010510612#"), "--P");
    EXPECT_EQ(before.changes(), std::vector<ImageByte>{});
    // One port at a time 106 may take it.
    EXPECT_EQ(key("*9500106#12#"), "9500=106,-12P");
    // Distinct byte-1 fields let a range take one value.
    EXPECT_EQ(key("*9502107" "01#"), "9502=107-01P");
    EXPECT_EQ(key("*9502108" "02#"), "9502=108-02P");
    EXPECT_EQ(key("*950010710820#"), "9500=107,108-20P");
    EXPECT_EQ(keyset(7)[0], 20);
    EXPECT_EQ(keyset(8)[0], 20);
    // A port marked 99 is not checked, even inside the range.
    EXPECT_EQ(key("*9502109" "99#"), "9502=109-99P");
    EXPECT_EQ(key("*9502110" "99#"), "9502=110-99P");
    EXPECT_EQ(key("*950010911005#"), "9500=109,110-05P");
}

// ---- ranges ----

TEST_P(KeysetNumbers, RangesWriteEveryIndex) {
    keyset(2)[1] = 0x1F;
    EXPECT_EQ(key("*9501101104" "5#"), "9501=101,104-5P");
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(keyset(p)[1] & 0xE0, 0xA0) << p;
    EXPECT_EQ(keyset(2)[1], 0xBF);
    EXPECT_EQ(keyset(5)[1], 0);

    // 9510..9518: both ends the first of a block of four; every index between.
    EXPECT_EQ(key("*95151011091#"), "9515=101,109-1P");
    for (int p = 1; p <= 9; ++p) EXPECT_EQ(keyset(p)[4], 0x01) << p;
    EXPECT_EQ(keyset(10)[4], 0);
    EXPECT_EQ(key("*95151011101#"), "--P");

    EXPECT_EQ(key("*95191011051234#"), "9519=101,105-1234P");
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(keyset(p)[6], 0x12) << p;
    EXPECT_EQ(key("*95191011050#"), "9519=101,105-0P");
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(keyset(p)[6] | keyset(p)[7], 0) << p;

    EXPECT_EQ(key("*944380180399" "00#"), "9443=801,803-9900P");
    for (int s = 449; s <= 451; ++s) EXPECT_EQ(rd16(h064(s)), 0xAA99) << s;
    EXPECT_EQ(h064(452)[0], 0);
    // The key entry asks 9443 for four digits; the clearing '0' comes from
    // the store's lines.
    EXPECT_EQ(set_line("9443=802,802-0"), prog_ok);
    EXPECT_EQ(rd16(h064(450)), 0);
    EXPECT_EQ(rd16(h064(451)), 0xAA99);
    EXPECT_EQ(key("*9523801802" "0#"), "9523=801,802-0P");
}

TEST_P(KeysetNumbers, Programme742PassesOverIndexesWithoutAPort) {
    sys_h138_e[54] = 0xA0;
    EXPECT_EQ(key("*742155202" "4#"), "742=155,202-4P");
    EXPECT_EQ(sys_h138_e[53], 0);
    EXPECT_EQ(sys_h138_e[54], 0xA4);
    EXPECT_EQ(sys_h138_e[56], large() ? 4 : 0);
    EXPECT_EQ(sys_h138_e[63], large() ? 4 : 0);
    EXPECT_EQ(sys_h138_e[65], 4);
    EXPECT_EQ(sys_h138_e[66], 0);
    // Group 8 lies at storage index 449 on.
    EXPECT_EQ(key("*742801#5#"), "742=801,-5P");
    EXPECT_EQ(sys_h138_e[448], 5);
    EXPECT_EQ(key("*742801##"), "742=801,-5c");
}

// ---- 9521 and 9522: a number belongs to one port ----

TEST_P(KeysetNumbers, NineDigitNumberMovesToTheNewPort) {
    for (std::uint16_t t = 449; t <= 452; ++t) set_term_type(term_rec_of(t), 163);
    h072(449)[14] = 0x05;
    EXPECT_EQ(key("*9521801123456789#"), "9521=801-123456789P");
    EXPECT_EQ(h072(449)[14], 0x85);
    // 802 is in an outside line, 803 not.
    wr16(line_entry_tbl + 4 * 3, 450);
    EXPECT_EQ(key("*9521802123456789#"), "9521=802-123456789P");
    EXPECT_EQ(rd32(h072(449)), 0u);
    EXPECT_EQ(h072(449)[14], 0x05);
    EXPECT_EQ(rd32(h072(450)), 123456789u);
    EXPECT_EQ(key("*9521801#"), "9521=801-c");
    // The terminal of the port that lost its number is marked empty.
    EXPECT_EQ(term_type_of(term_rec_of(449)), 0xFFFF);
    EXPECT_EQ(term_rec_of(449)->sub_type, 0xFF);

    // Moving it on from 802 spares 802's terminal: 802 is in a line.
    EXPECT_EQ(key("*9521803123456789#"), "9521=803-123456789P");
    EXPECT_EQ(term_type_of(term_rec_of(450)), 163);
    EXPECT_EQ(h072(450)[14], 0);

    // '0' clears the number and the flag, and frees the port's own terminal.
    EXPECT_EQ(key("*95218030#"), "9521=803-0P");
    EXPECT_EQ(rd32(h072(451)), 0u);
    EXPECT_EQ(h072(451)[14], 0);
    EXPECT_EQ(term_type_of(term_rec_of(451)), 0xFFFF);
    EXPECT_EQ(key("*9521803#"), "9521=803-c");
    // Nine zeros are a number.
    EXPECT_EQ(key("*9521804000000000#"), "9521=804-000000000P");
    EXPECT_EQ(key("*9521804#"), "9521=804-000000000c");
}

TEST_P(KeysetNumbers, FiveDigitNumberMovesToTheNewPort) {
    EXPECT_EQ(key("*9522801123#"), "9522=801-123P");
    EXPECT_EQ(key("*952280212#"), "9522=802-12P");
    EXPECT_EQ(key("*9522802123#"), "9522=802-123P");
    EXPECT_EQ(key("*9522801#"), "9522=801-c");
    EXPECT_EQ(key("*9522802#"), "9522=802-123c");
    EXPECT_EQ(term_type_of(term_rec_of(449)), 0xFFFF);
    EXPECT_EQ(key("*95228020#"), "9522=802-0P");
    EXPECT_EQ(key("*9522802#"), "9522=802-c");
    EXPECT_EQ(term_type_of(term_rec_of(450)), 0xFFFF);
    // The low nibble of byte 6 is not part of the number.
    h072(451)[6] = 0x0B;
    EXPECT_EQ(key("*952280354321#"), "9522=803-54321P");
    EXPECT_EQ(h072(451)[6], 0x1B);
}

// A number that does not read back ends the range at the port that failed.
TEST_P(KeysetNumbers, ReadBackDifferenceStopsTheNumberRange) {
    EXPECT_EQ(set_line("9519=101,105-1x"), prog_differs);
    EXPECT_EQ(keyset(1)[6], 0x10);
    for (int p = 2; p <= 5; ++p) EXPECT_EQ(keyset(p)[6], 0) << p;
    EXPECT_EQ(set_line("9523=801,803-2x"), prog_differs);
    EXPECT_EQ(h072(449)[12], 0x20);
    EXPECT_EQ(h072(450)[12], 0);
}

TEST_P(KeysetNumbers, VariantsWithoutAProgrammeAnswerOne) {
    PROG_SET_RESULT result = 0;
    EXPECT_EQ(line_set(keyset_nibble_set, variant_rec(172, 4), "951=101,-1"), prog_invalid);
    EXPECT_EQ(line_set(keyset_nibble_set, variant_rec(173, 5), "951=101,-1"), prog_invalid);
    EXPECT_EQ(line_set(keyset_nibble_set, variant_rec(174, 0), "951=101,-1"), prog_invalid);
    EXPECT_EQ(line_get(keyset_nibble_get, variant_rec(172, 4), "951=101,-", result), "");
    EXPECT_EQ(result, prog_invalid);
    EXPECT_EQ(line_set(keyset_short_no_set, variant_rec(179, 4), "951=101,-1"), prog_invalid);
    EXPECT_EQ(line_get(keyset_short_no_get, variant_rec(179, 4), "951=101,-", result), "");
    EXPECT_EQ(result, prog_invalid);
    // The three-digit line of the cores reads as the programmes do.
    EXPECT_EQ(line_set(keyset_nibble_set, variant_rec(173, 4), "951=105,-2"), prog_ok);
    EXPECT_EQ(keyset(5)[5], 2);
    EXPECT_EQ(line_get(keyset_nibble_get, variant_rec(173, 4), "951=105,-", result), "2");
    EXPECT_EQ(result, prog_ok);
}

}  // namespace
