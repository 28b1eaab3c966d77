// Line and option settings of handler slots 139, 150, 151, 153, 154, 155
// and 159, keyed through the emulated terminal or run with records of their
// own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/handlers/line_options.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys option lines into the emulated terminal, or hands them to a handler with a record built by
// the test, and compares the reply, the result code and the image bytes that change. The keyed
// tests take the model size as their parameter and walk tables of lines; the record tests run
// once, on slots and variants without a programme. The handlers write global arrays, so a test
// starts from a fresh image and a cleared sys_opt_x, and takes its snapshot before the lines that
// must store nothing.
class LineOptions : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(sys_opt_x, 0, image_size::sys_opt_x);
    }
    // Cleared a second time here, so that a value left in this global array does not reach a test
    // of another fixture in the same process.
    void TearDown() override { std::memset(sys_opt_x, 0, image_size::sys_opt_x); }
    bool large() const { return GetParam() == 2; }
};
VQ_ALL_MODEL_SIZES(LineOptions);

constexpr std::size_t h083(std::size_t line, std::size_t b) { return 18 * (line - 1) + b; }

// A row holds the keys and reply of the set, the keys and reply of the get, and the bytes that
// then differ from the reset image. 9250 packs two items in a byte from 19 on: item 3 is the low
// nibble of byte 19 + (3 - 1) / 2 = 20, item 4 the high nibble of the same byte. The row for
// 192=05-0,00 lists no byte, because it writes zeros over zeros.
const RoundTrip round_trips[] = {
    // slot 153
    {"*00335#", "0033=5P", "*0033#", "0033=5c", {{"sys_p0033", 0, 5}}},
    {"*06045#", "0604=5P", "*0604#", "0604=5c", {{"sys_opt_h", 24, 5}}},
    {"*06205#", "0620=5P", "*0620#", "0620=5c", {{"sys_opt_h", 23, 7}}},
    {"*06200#", "0620=0P", "*0620#", "0620=0c", {{"sys_opt_h", 23, 2}}},
    // slot 154: odd items the low nibble, even items the high one
    {"*9250011#", "9250=01-1P", "*925001#", "9250=01-1c", {{"sys_opt_a", 19, 0x01}}},
    {"*9250034#", "9250=03-4P", "*925003#", "9250=03-4c", {{"sys_opt_a", 20, 0x04}}},
    {"*9250049#", "9250=04-9P", "*925004#", "9250=04-9c", {{"sys_opt_a", 20, 0x90}}},
    {"*9250206#", "9250=20-6P", "*925020#", "9250=20-6c", {{"sys_opt_a", 28, 0x60}}},
    {"*9251019#", "9251=01-9P", "*925101#", "9251=01-9c", {{"sys_h024", 1, 9}}},
    {"*9251205#", "9251=20-5P", "*925120#", "9251=20-5c", {{"sys_h024", 6 * 19 + 1, 5}}},
    // slot 155: lines 3, 4, 7, 8 ... only for 0650..0655
    {"*065003087#", "0650=03,08-7P", "*065008##", "0650=08,-7c",
     {{"trunk_h083", h083(3, 12), 7}, {"trunk_h083", h083(4, 12), 7}, {"trunk_h083", h083(7, 12), 7},
      {"trunk_h083", h083(8, 12), 7}}},
    {"*065104#5#", "0651=04,-5P", "*065104##", "0651=04,-5c", {{"trunk_h083", h083(4, 12), 0x50}}},
    {"*065448#1#", "0654=48,-1P", "*065448##", "0654=48,-1c", {{"trunk_h083", h083(48, 13), 0x01}}},
    {"*065503#7#", "0655=03,-7P", "*065503##", "0655=03,-7c", {{"trunk_h083", h083(3, 13), 0x70}}},
    {"*063401027#", "0634=01,02-7P", "*063402##", "0634=02,-7c", {{"trunk_h083_d", 0, 7}, {"trunk_h083_d", 2, 7}}},
    {"*063548#1#", "0635=48,-1P", "*063548##", "0635=48,-1c", {{"trunk_h083_d", 94, 0x10}}},
    // slot 159
    {"*19201148#", "192=01-1,48P", "*19201#", "192=01-1,48c", {{"sys_p192", 0, 1}, {"sys_p192", 1, 48}}},
    {"*19248249#", "192=48-2,49P", "*19248#", "192=48-2,49c", {{"sys_p192", 94, 2}, {"sys_p192", 95, 49}}},
    {"*19205000#", "192=05-0,00P", "*19205#", "192=05-0,00c", {}},
};

TEST_P(LineOptions, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        // Rows share bytes, so the image is reset for each: with the 0x04 of 9250=03-4 still in
        // byte 20, item 4 would give 0x94 and not the 0x90 its row expects.
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

// 192 checks its number against the digit before it: 1 takes 48 but not 49 or 00, 2 takes 96 but
// not 97, 0 takes 00 but not 01. 9250 refuses the value 5 although it takes 4 and 6, while 9251
// accepts 5. A line belongs here only if all model sizes refuse it; what depends on the size goes
// into Slot155LinesOfTheModel.
const char* const refused_lines[] = {
    "*00336#", "*06046#", "*06206#",                             // slot 153: 0..5
    "*9250015#", "*9250001#", "*9250211#", "*925000#", "*925021#",  // 9250: value 5, items 1..20
    "*9251211#", "*9251001#",
    "*065005087#", "*065003067#", "*065001#0#", "*065002#0#",    // 0650: lines of 1 and 2 mod 4
    "*065003088#", "*063401020#", "*063501028#",                 // values 0..7, 1..7
    "*065097#1#", "*065000#1#", "*065008031#",                   // line 97, line 0, first above last
    "*0650031#1#",                                               // a one-digit last line
    "*06500304#", "*065005##", "*065097##",                      // GET: a range, a refused line
    "*19201149#", "*19201001#", "*19201100#", "*19201297#",      // 192: number of the kind
    "*19249100#", "*19200100#", "*19201300#", "*19249#", "*19200#",
};

TEST_P(LineOptions, RefusedLinesChangeNothing) {
    for (const char* keys : refused_lines) expect_refused(keys);
}

// Lines 49..96 exist only on the large configuration.
TEST_P(LineOptions, Slot155LinesOfTheModel) {
    const std::string set = "*063449#1#";
    if (large()) {
        EXPECT_EQ(term_key_line(set), "0634=49,-1P");
        EXPECT_EQ(term_key_line("*063596#7#"), "0635=96,-7P");
        EXPECT_EQ(trunk_h083_d[190], 0x70);
        EXPECT_EQ(term_key_line("*065047527#"), "0650=47,52-7P");
        for (std::size_t line = 47; line <= 52; ++line)
            EXPECT_EQ(trunk_h083[h083(line, 12)], line % 4 == 3 || line % 4 == 0 ? 7 : 0) << line;
    } else {
        expect_refused(set);
        expect_refused("*063596#7#");
        expect_refused("*065047527#");
        expect_refused("*063449##");
    }
}

// The fields keep the other bits of their bytes.
TEST_P(LineOptions, FieldsKeepTheirNeighbours) {
    // The value plus 2 sits in bits 2 to 0: 3 is kept as 5, and 0xF8 becomes 0xFD.
    sys_opt_h[23] = 0xF8;
    EXPECT_EQ(term_key_line("*06203#"), "0620=3P");
    EXPECT_EQ(sys_opt_h[23], 0xFD);
    // Bit 7 and the low nibble are set around a field in bits 6 to 4. Storing 0 changes nothing,
    // and storing 2 adds 0x20, which gives 0xAF.
    trunk_h083[h083(3, 12)] = 0x8F;
    EXPECT_EQ(term_key_line("*065103#0#"), "0651=03,-0P");
    EXPECT_EQ(trunk_h083[h083(3, 12)], 0x8F);
    EXPECT_EQ(term_key_line("*065103#2#"), "0651=03,-2P");
    EXPECT_EQ(trunk_h083[h083(3, 12)], 0xAF);
    // The first digit of 192 uses the two low bits, so 0xFC becomes 0xFE for 2 and 0xFC again for
    // 0. The number has the next byte to itself and drops from 96 to 0.
    sys_p192[0] = 0xFC;
    EXPECT_EQ(term_key_line("*19201296#"), "192=01-2,96P");
    EXPECT_EQ(sys_p192[0], 0xFE);
    EXPECT_EQ(term_key_line("*19201000#"), "192=01-0,00P");
    EXPECT_EQ(sys_p192[0], 0xFC);
    EXPECT_EQ(sys_p192[1], 0);
}

// 0620 keeps value + 2: a stored 0 or 1 (never keyed) shows as 6 or 7.
TEST_P(LineOptions, Programme0620ShowsTheStoredValueLessTwo) {
    // The get subtracts within three bits, so 0 - 2 wraps to 6. It shows 6 and 7 as they come,
    // although the set refuses to take 6.
    const char* const shown[] = {"0620=6c", "0620=7c", "0620=0c", "0620=1c", "0620=2c", "0620=3c", "0620=4c", "0620=5c"};
    for (std::uint8_t s = 0; s < 8; ++s) {
        sys_opt_h[23] = s;
        EXPECT_EQ(term_key_line("*0620#"), shown[s]) << int(s);
    }
}

// ---- slots and variants without a programme record ----

class LineOptionRecords : public ImageTest {
protected:
    // No size parameter here, so these tests run once. Slots 150 and 151 store in sys_opt_x, and a
    // nibble store keeps the rest of its byte, so the later check for 0x01 in byte 0 needs a zero
    // start.
    void SetUp() override {
        ImageTest::SetUp();
        std::memset(sys_opt_x, 0, image_size::sys_opt_x);
    }
    void TearDown() override { std::memset(sys_opt_x, 0, image_size::sys_opt_x); }
};

TEST_F(LineOptionRecords, Slot139ChecksItsLineAndStoresNothing) {
    const auto set = no_rec<prog_set_h139>;
    const auto get = no_rec<prog_get_h139>;
    const T_PROG_REC r = variant_rec(139, 0);
    struct Case {
        const char* line;
        PROG_SET_RESULT want;
    };
    const Case sets[] = {
        {"139=01,96-5", prog_ok}, {"139=96,-0", prog_ok},  {"139=01,-6", prog_invalid},
        {"139=00,-0", prog_invalid}, {"139=97,-0", prog_invalid}, {"139=05,04-0", prog_invalid},
        {"139=01,1-5", prog_invalid},
    };
    // Taken before the accepted lines as well, since even a result of prog_ok must leave the image
    // as it was.
    const ImageSnapshot before;
    for (const Case& c : sets) EXPECT_EQ(line_set(set, r, c.line), c.want) << c.line;
    const Case gets[] = {{"139=96,-", prog_ok}, {"139=01,02-", prog_invalid}, {"139=00,-", prog_invalid}};
    for (const Case& c : gets) {
        // Starts as the opposite of what the first row wants, so prog_ok there has to come from
        // the handler.
        PROG_SET_RESULT got = prog_invalid;
        EXPECT_EQ(line_get(get, r, c.line, got), "") << c.line;
        EXPECT_EQ(got, c.want) << c.line;
    }
    EXPECT_TRUE(before.changes().empty());
}

TEST_F(LineOptionRecords, Slot150TakesTheByteOfExtra1) {
    T_PROG_REC r = variant_rec(150, 0);
    // extra1 is the index of the byte in sys_opt_x, and 16 is the highest one accepted.
    r.extra1 = 16;
    // The value goes into the low nibble and the high one stays: 12 is 0x0C, so 0xA0 becomes 0xAC.
    sys_opt_x[16] = 0xA0;
    EXPECT_EQ(line_set(line_opt_set_h150, r, "150=12"), prog_ok);
    EXPECT_EQ(sys_opt_x[16], 0xAC);
    PROG_SET_RESULT got = prog_invalid;
    EXPECT_EQ(line_get(line_opt_get_h150, r, "150=", got), "12");
    EXPECT_EQ(line_set(line_opt_set_h150, r, "150=00"), prog_invalid);
    EXPECT_EQ(line_set(line_opt_set_h150, r, "150=13"), prog_invalid);
    r.extra1 = 0;
    EXPECT_EQ(line_set(line_opt_set_h150, r, "150=01"), prog_ok);
    EXPECT_EQ(sys_opt_x[0], 0x01);
    r.extra1 = 17;  // beyond the table
    const ImageSnapshot before;
    EXPECT_EQ(line_set(line_opt_set_h150, r, "150=01"), prog_invalid);
    // The text is dropped; what counts is that the get refuses the index as the set does.
    line_get(line_opt_get_h150, r, "150=", got);
    EXPECT_EQ(got, prog_invalid);
    EXPECT_TRUE(before.changes().empty());
}

TEST_F(LineOptionRecords, Slot151StoresAByteOfThreeDigits) {
    const auto set = no_rec<prog_set_h151>;
    const T_PROG_REC r = variant_rec(151, 0);
    EXPECT_EQ(line_set(set, r, "151=255"), prog_ok);
    EXPECT_EQ(sys_opt_x[4], 255);
    PROG_SET_RESULT got = prog_invalid;
    EXPECT_EQ(line_get(no_rec<prog_get_h151>, r, "151=", got), "255");
    EXPECT_EQ(line_set(set, r, "151=000"), prog_ok);
    EXPECT_EQ(sys_opt_x[4], 0);
    // Three digits can exceed a byte. A store that cut them down would leave 300 - 256 = 44 or 999
    // - 768 = 231 in place of the 0 set before.
    for (const char* line : {"151=256", "151=300", "151=999"}) EXPECT_EQ(line_set(set, r, line), prog_invalid) << line;
    EXPECT_EQ(sys_opt_x[4], 0);
}

TEST_F(LineOptionRecords, Slot154Variant1KeepsValuePlusTwo) {
    const T_PROG_REC r = variant_rec(154, 1);
    EXPECT_EQ(line_set(line_opt_set_h154, r, "154=1-5"), prog_ok);
    EXPECT_EQ(line_set(line_opt_set_h154, r, "154=2-0"), prog_ok);
    // Item n uses byte 6 * n - 1, so 5 and 11. The set adds 2 and the get takes it off again: 5 is
    // kept as 7 and 0 as 2.
    EXPECT_EQ(sys_p9250[5], 7);
    EXPECT_EQ(sys_p9250[11], 2);
    PROG_SET_RESULT got = prog_invalid;
    EXPECT_EQ(line_get(line_opt_get_h154, r, "154=1-", got), "5");
    EXPECT_EQ(line_get(line_opt_get_h154, r, "154=2-", got), "0");
    const ImageSnapshot before;
    // One step past each limit: value 6, item 0 and item 3.
    for (const char* line : {"154=1-6", "154=0-1", "154=3-1"})
        EXPECT_EQ(line_set(line_opt_set_h154, r, line), prog_invalid) << line;
    EXPECT_TRUE(before.changes().empty());
}

TEST_F(LineOptionRecords, VariantsThatNameNothingAreRefused) {
    struct Case {
        PROG_SET_RESULT (*set)(T_TERM_REC*, const T_PROG_REC&);
        PROG_SET_RESULT (*get)(T_TERM_REC*, const T_PROG_REC&);
        std::uint8_t slot;
        std::uint8_t variant;
        const char* set_line;
        const char* get_line;
    };
    const Case cases[] = {
        {line_opt_set_h153, line_opt_get_h153, 153, 1, "999=1", "999="},
        {line_opt_set_h153, line_opt_get_h153, 153, 5, "999=1", "999="},
        {line_opt_set_h154, line_opt_get_h154, 154, 0, "999=01-1", "999=01-"},
        {line_opt_set_h154, line_opt_get_h154, 154, 4, "999=01-1", "999=01-"},
        {line_opt_set_h155, line_opt_get_h155, 155, 1, "999=03,-1", "999=03,-"},
        {line_opt_set_h155, line_opt_get_h155, 155, 8, "999=03,-1", "999=03,-"},
    };
    const ImageSnapshot before;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + "/" + std::to_string(c.variant));
        EXPECT_EQ(line_set(c.set, variant_rec(c.slot, c.variant), c.set_line), prog_invalid);
        // Starts as prog_ok, so the get itself has to report the refusal.
        PROG_SET_RESULT got = prog_ok;
        EXPECT_EQ(line_get(c.get, variant_rec(c.slot, c.variant), c.get_line, got), "");
        EXPECT_EQ(got, prog_invalid);
    }
    EXPECT_TRUE(before.changes().empty());
}

}  // namespace
