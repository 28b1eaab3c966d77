// Per-port number fields of handler slots 156, 157 and 158 (no programme
// record refers to them): run through the handlers with lines and records of
// the test's own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/handlers/port_number_places.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

// Gives each test an all-zero port_ext_no_b, so that expected bytes can be written as absolute
// values, and leaves it zero for the tests that follow.
class PortNumberPlaces : public ImageSizeTest {
protected:
    void SetUp() override {
        // The base set-up goes first so that the clearing below has the last word on the table.
        ImageSizeTest::SetUp();
        std::memset(port_ext_no_b, 0, image_size::port_ext_no_b);
    }
    void TearDown() override { std::memset(port_ext_no_b, 0, image_size::port_ext_no_b); }
    bool large() const { return GetParam() == 2; }
};
VQ_ALL_MODEL_SIZES(PortNumberPlaces);

// Storage indexes start at 1 and a record has ten bytes. Slot 156 works on byte 8; slot 157 keeps
// place 1 in bytes 4 and 5 and place 2 in bytes 6 and 7.
std::uint8_t* ext_rec(std::size_t storage) { return port_ext_no_b + 10 * (storage - 1); }

// Slot 156 takes the bits it sets or clears from extra2; 0x06 selects bits 1 and 2.
T_PROG_REC rec156() {
    T_PROG_REC r = variant_rec(156, 0);
    r.extra2 = 0x06;
    return r;
}
// Wrapped in this way, the handlers of slots 157 and 158 can be passed to line_set and line_get
// just like those of slot 156.
const auto set157 = no_rec<prog_set_h157>;
const auto get157 = no_rec<prog_get_h157>;
const auto set158 = no_rec<prog_set_h158>;
const auto get158 = no_rec<prog_get_h158>;

// ---- slot 156 ----

TEST_P(PortNumberPlaces, Slot156SetsAndClearsTheBitsOfExtra2) {
    const T_PROG_REC r = rec156();
    PROG_SET_RESULT got = prog_invalid;
    EXPECT_EQ(line_set(port_place_set_h156, r, "156=101,-1"), prog_ok);
    EXPECT_EQ(ext_rec(1)[8], 0x06);
    EXPECT_EQ(line_get(port_place_get_h156, r, "156=101,-", got), "1");
    // Starting from all ones shows that only the selected bits are cleared: 0xFF without 0x06 is
    // 0xF9.
    ext_rec(2)[8] = 0xFF;
    EXPECT_EQ(line_set(port_place_set_h156, r, "156=102,-0"), prog_ok);
    EXPECT_EQ(ext_rec(2)[8], 0xF9);
    EXPECT_EQ(line_get(port_place_get_h156, r, "156=102,-", got), "0");
    EXPECT_EQ(got, prog_ok);
    // '000' names no port: accepted, nothing stored.
    const ImageSnapshot before;
    EXPECT_EQ(line_set(port_place_set_h156, r, "156=000,-1"), prog_ok);
    EXPECT_TRUE(before.changes().empty());
}

// A range skips the port numbers that the configuration does not have
// (group 1 ends at 56 on the small one).
TEST_P(PortNumberPlaces, Slot156RangeSkipsAbsentPorts) {
    EXPECT_EQ(line_set(port_place_set_h156, rec156(), "156=155,203-1"), prog_ok);
    // The range covers indexes 55 to 67 (203 is 64 + 3). The loop looks one index further on both
    // sides, and on the small and ordinary sizes indexes 57 to 64 must stay 0.
    for (std::size_t s = 54; s <= 68; ++s) {
        const bool present = s >= 55 && s <= 67 && (large() || s <= 56 || s >= 65);
        EXPECT_EQ(ext_rec(s)[8], present ? 0x06 : 0) << s;
    }
}

TEST_P(PortNumberPlaces, Slot156RefusedLines) {
    const T_PROG_REC r = rec156();
    const ImageSnapshot before;
    // Port 237 is storage index 64 + 37 = 101. A store refuses it alone and as a range end,
    // although the read further down accepts it.
    for (const char* line : {"156=237,-1", "156=244,-1", "156=101,237-1", "156=236,238-1", "156=101,-2",
                             "156=105,101-1", "156=199,-1", "156=101,1-1"})
        EXPECT_EQ(line_set(port_place_set_h156, r, line), prog_invalid) << line;
    EXPECT_TRUE(before.changes().empty());
    // The GET refuses storage indexes 25..32, a range and '000'.
    for (const char* line : {"156=125,-", "156=132,-", "156=101,102-", "156=000,-", "156=199,-"}) {
        // Preset to the opposite of the expected result, so a handler that does not write it fails
        // the check.
        PROG_SET_RESULT got = prog_ok;
        EXPECT_EQ(line_get(port_place_get_h156, r, line, got), "") << line;
        EXPECT_EQ(got, prog_invalid) << line;
    }
    // 124 and 133 are the neighbours of the refused block 125 to 132.
    for (const char* line : {"156=124,-", "156=133,-", "156=237,-"}) {
        PROG_SET_RESULT got = prog_invalid;
        EXPECT_EQ(line_get(port_place_get_h156, r, line, got), "0") << line;
    }
}

// ---- slot 157 ----

class PortNumberPlace157 : public PortNumberPlaces {
protected:
    // The entry is picked by the first digit less one, and the number has one digit more than the
    // entry's value: entry 0 holds 3, so 1234 fits, and entry 1 holds 1, so 23 fits.
    void SetUp() override {
        PortNumberPlaces::SetUp();
        sys_p0080[0] = 3;  // numbers starting with 1: four digits
        sys_p0080[1] = 1;  // with 2: two digits
    }
};
VQ_ALL_MODEL_SIZES(PortNumberPlace157);

TEST_P(PortNumberPlace157, StoresAndShowsBothForms) {
    const T_PROG_REC r = variant_rec(157, 0);
    // Each row stores a number, names the two raw bytes it must leave, and reads the place with
    // both flags. The flag that does not match the stored form gives an empty text but still
    // prog_ok.
    struct Case {
        const char* set;
        std::size_t storage;
        std::size_t at;
        std::uint8_t b0;
        std::uint8_t b1;
        const char* get_flag0;
        const char* shown0;
        const char* get_flag1;
        const char* shown1;
    };
    // Flag 0 packs the digits from the left and fills up with 0, so 23 becomes 23 00. Flag 1 puts
    // F in front and codes the digit 0 as A, so 507 becomes F5 A7 and 012 becomes FA 12.
    const Case cases[] = {
        {"157=101,,1,0-1234", 1, 4, 0x12, 0x34, "157=101,,1,0-", "1234", "157=101,,1,1-", ""},
        {"157=102,,2,0-23", 2, 6, 0x23, 0x00, "157=102,,2,0-", "23", "157=102,,2,1-", ""},
        {"157=101,,2,1-507", 1, 6, 0xF5, 0xA7, "157=101,,2,0-", "", "157=101,,2,1-", "507"},
        {"157=103,,2,1-012", 3, 6, 0xFA, 0x12, "157=103,,2,0-", "", "157=103,,2,1-", "012"},
    };
    // The rows build on one image: the third replaces only place 2 of port 101, and the check of
    // place 1 after the loop relies on the 1234 stored by the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(line_set(set157, r, c.set), prog_ok);
        EXPECT_EQ(ext_rec(c.storage)[c.at], c.b0);
        EXPECT_EQ(ext_rec(c.storage)[c.at + 1], c.b1);
        PROG_SET_RESULT got = prog_invalid;
        EXPECT_EQ(line_get(get157, r, c.get_flag0, got), c.shown0);
        EXPECT_EQ(got, prog_ok);
        EXPECT_EQ(line_get(get157, r, c.get_flag1, got), c.shown1);
        EXPECT_EQ(got, prog_ok);
    }
    // Flag 1 with the single digit 0 clears the place.
    EXPECT_EQ(line_set(set157, r, "157=101,,2,1-0"), prog_ok);
    // A lone 0 is not coded as F A; both bytes of the former 507 go back to 0.
    EXPECT_EQ(ext_rec(1)[6], 0);
    EXPECT_EQ(ext_rec(1)[7], 0);
    EXPECT_EQ(ext_rec(1)[4], 0x12);  // place 1 stays
    // A range.
    EXPECT_EQ(line_set(set157, r, "157=103,105,1,0-1234"), prog_ok);
    for (std::size_t s = 3; s <= 5; ++s) EXPECT_EQ(ext_rec(s)[4], 0x12) << s;
    EXPECT_EQ(ext_rec(6)[4], 0);
}

TEST_P(PortNumberPlace157, RefusedLinesChangeNothing) {
    const T_PROG_REC r = variant_rec(157, 0);
    const ImageSnapshot before;
    EXPECT_EQ(line_set(set157, r, "157=000,,0,0-0"), prog_ok);  // the all-zero line
    // The numbers fail for their length (four digits after a 1, two after a 2, three with flag 1)
    // or for reaching 600 with flag 1. The other lines have place 0 or 3, flag 2, an absent port
    // or a backward range.
    for (const char* line : {"157=101,,1,0-123", "157=101,,1,0-12345", "157=101,,1,0-", "157=101,,2,0-2",
                             "157=101,,1,1-12", "157=101,,1,1-600", "157=101,,0,0-1234", "157=101,,3,0-1234",
                             "157=101,,1,2-1234", "157=199,,1,0-1234", "157=105,103,1,0-1234"})
        EXPECT_EQ(line_set(set157, r, line), prog_invalid) << line;
    for (const char* line : {"157=125,,1,0-", "157=101,,0,0-", "157=101,,1,2-", "157=101,102,1,0-", "157=000,,1,0-"}) {
        PROG_SET_RESULT got = prog_ok;
        EXPECT_EQ(line_get(get157, r, line, got), "") << line;
        EXPECT_EQ(got, prog_invalid) << line;
    }
    EXPECT_TRUE(before.changes().empty());
}

// Only bits 1-0 of a sys_p0080 entry give the length; the other bits are
// not the plan's.
TEST_P(PortNumberPlace157, TheLengthIsBits10OfThePlanEntry) {
    const T_PROG_REC r = variant_rec(157, 0);
    // 0x81 has 1 in its low two bits, so the length is two digits although bit 7 is set.
    sys_p0080[1] = 0x81;  // numbers starting with 2: two digits
    EXPECT_EQ(line_set(set157, r, "157=101,,1,0-23"), prog_ok);
    EXPECT_EQ(ext_rec(1)[4], 0x23);
    EXPECT_EQ(line_set(set157, r, "157=101,,1,0-234"), prog_invalid);
}

// Bits 1-0 of sys_h004 equal to 2 lift the limit of 600 from flag 1.
TEST_P(PortNumberPlace157, TheLimitOf600FollowsSysH004) {
    const T_PROG_REC r = variant_rec(157, 0);
    // 2 and 6 have the same bits 1-0 and differ in bit 2, which must not matter here. The number
    // 600 is then stored as F6 AA.
    for (std::uint8_t h004 : {2, 6}) {
        sys_h004[0] = h004;
        EXPECT_EQ(line_set(set157, r, "157=101,,1,1-600"), prog_ok) << int(h004);
        EXPECT_EQ(ext_rec(1)[4], 0xF6);
        EXPECT_EQ(ext_rec(1)[5], 0xAA);
    }
}

// ---- slot 158: checks only ----

TEST_P(PortNumberPlaces, Slot158ChecksItsLineAndStoresNothing) {
    const T_PROG_REC r = variant_rec(158, 0);
    struct Case {
        std::uint8_t h004;
        const char* line;
        PROG_SET_RESULT want;
    };
    // With sys_h004 at 0 the number is a lone 0 or three digits below 600. With 2, shorter numbers
    // pass and the top is 989; with 6, 990 passes too, so here bit 2 does count.
    const Case cases[] = {
        {0, "158=101,,1-599", prog_ok},       {0, "158=101,,0-599", prog_ok},
        {0, "158=101,,1-0", prog_ok},         {0, "158=101,105,2-123", prog_ok},
        {0, "158=000,,1-123", prog_ok},       {0, "158=101,,1-600", prog_invalid},
        {0, "158=101,,1-12", prog_invalid},   {0, "158=101,,1-", prog_invalid},
        {0, "158=101,,3-123", prog_invalid},  {0, "158=237,,1-123", prog_invalid},
        {0, "158=101,237,1-123", prog_invalid}, {0, "158=105,101,1-123", prog_invalid},
        {0, "158=101,,1-1234", prog_invalid}, {0, "158=199,,1-123", prog_invalid},
        {2, "158=101,,1-12", prog_ok},        {2, "158=101,,1-989", prog_ok},
        {2, "158=101,,1-990", prog_invalid},  {2, "158=101,,1-600", prog_ok},
        {6, "158=101,,1-990", prog_ok},       {6, "158=101,,1-7", prog_ok},
    };
    for (const Case& c : cases) {
        // Set before the snapshot is taken, otherwise this write itself would count as a change.
        sys_h004[0] = c.h004;
        const ImageSnapshot before;
        EXPECT_EQ(line_set(set158, r, c.line), c.want) << c.line << " / " << int(c.h004);
        EXPECT_TRUE(before.changes().empty()) << c.line;
    }
    const Case gets[] = {
        {0, "158=101,,1-", prog_ok},      {0, "158=101,,2-", prog_ok},       {0, "158=125,,1-", prog_invalid},
        {0, "158=101,,0-", prog_invalid}, {0, "158=101,102,1-", prog_invalid},
    };
    // Nothing is stored, so the text is empty for accepted reads as well and only the result tells
    // them apart. A read refuses 0 in the field before the dash, which a store accepts.
    for (const Case& c : gets) {
        PROG_SET_RESULT got = prog_ok;
        EXPECT_EQ(line_get(get158, r, c.line, got), "") << c.line;
        EXPECT_EQ(got, c.want) << c.line;
    }
}

}  // namespace
