// Multi-value and port-list programmes of handler slots 234 and 239 to 243.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/handlers/multi_values.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

class MultiValues : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(MultiValues);

bool large(std::uint8_t size) { return size == 2; }

const RoundTrip round_trips[] = {
    // 654: line t at record t - 1, a b c d in bytes 5 6 3 4
    {"*65401#99000102#", "654=01,-99,00,01,02P", "*65401##", "654=01,-99,00,01,02c",
     {{"trunk_h120", 3, 1}, {"trunk_h120", 4, 2}, {"trunk_h120", 5, 99}}},
    {"*65496#01020304#", "654=96,-01,02,03,04P", "*65496##", "654=96,-01,02,03,04c",
     {{"trunk_h120", 1903, 3}, {"trunk_h120", 1904, 4}, {"trunk_h120", 1905, 1}, {"trunk_h120", 1906, 2}}},
    // 894: storage index i at record i - 1, low nibbles
    {"*894101#1234#", "894=101,-1,2,3,4P", "*894101##", "894=101,-1,2,3,4c",
     {{"sys_p894", 0, 1}, {"sys_p894", 1, 2}, {"sys_p894", 2, 3}, {"sys_p894", 3, 4}}},
    {"*894656#9087#", "894=656,-9,0,8,7P", "*894656##", "894=656,-9,0,8,7c",
     {{"sys_p894", 1468, 9}, {"sys_p894", 1470, 8}, {"sys_p894", 1471, 7}}},
    // 0709
    {"*070906090815#", "0709=06,09,08,15P", "*0709#", "0709=06,09,08,15c",
     {{"sys_opt_k", 18, 0x69}, {"sys_opt_k", 19, 0x8F}}},
    // 0098: entry n at word n - 1
    {"*00981901#", "0098=1-901P", "*00981#", "0098=1-901c", {{"sys_p0098", 0, 0x85}, {"sys_p0098", 1, 0x03}}},
    {"*00988101#", "0098=8-101P", "*00988#", "0098=8-101c", {{"sys_p0098", 14, 1}}},
    {"*00982999#", "0098=2-999P", "*00982#", "0098=2-999c", {{"sys_p0098", 2, 0xE7}, {"sys_p0098", 3, 0x03}}},
    {"*00983948#", "0098=3-948P", "*00983#", "0098=3-948c", {{"sys_p0098", 4, 0xB4}, {"sys_p0098", 5, 0x03}}},
    {"*00984656#", "0098=4-656P", "*00984#", "0098=4-656c", {{"sys_p0098", 6, 0x70}, {"sys_p0098", 7, 0x01}}},
    {"*00985000#", "0098=5-000P", "*00985#", "0098=5-000c", {}},
    // 9197
    {"*9197164#", "9197=1,6,4P", "*9197#", "9197=1,6,4c", {{"sys_h008", 0, 1}, {"sys_h008", 1, 0x64}}},
    // 750: value k in record k, low six bits
    {"*750101010020000#", "750=10,10,10,02,00,00P", "*750#", "750=10,10,10,02,00,00c",
     {{"sys_h043_c", 0, 10}, {"sys_h043_c", 66, 10}, {"sys_h043_c", 132, 10}, {"sys_h043_c", 198, 2}}},
    {"*750000000000032#", "750=00,00,00,00,00,32P", "*750#", "750=00,00,00,00,00,32c", {{"sys_h043_c", 330, 32}}},
    // 9414: list (a, b) at byte 784 (a - 1) + 16 b, word c - 1
    {"*94141001802#", "9414=1,00,1-802P", "*94141001#", "9414=1,00,1-802c",
     {{"sys_p9414", 0, 0xC2}, {"sys_p9414", 1, 0x01}}},
    {"*94148488801#", "9414=8,48,8-801P", "*94148488#", "9414=8,48,8-801c",
     {{"sys_p9414", 6270, 0xC1}, {"sys_p9414", 6271, 0x01}}},
};

TEST_P(MultiValues, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

const char* const refused_lines[] = {
    // 654: values 96..98, lines 0 and 97, a last line below the first
    "*65401#96000102#", "*65401#00970102#", "*65401#00009899#", "*65400#01020304#", "*65497#01020304#",
    "*654050301020304#", "*654059701020304#", "*6540102##",
    // 654: a last line of one digit ('-' at 8) is no range form; read as two
    // digits it gave lines 1..47 or 1..87 with shifted values
    "*654015#01020304#", "*654019#01020304#", "*654011#01020304#",
    // 894: port 000 or not a port of the reader, the last port below the first
    "*894000#1234#", "*8942011011234#", "*8941010001234#", "*894100#1234#", "*894801#1234#",
    "*894000##",
    // 0709
    "*070907000000#", "*070900100000#", "*070900000900#", "*070900000016#",
    // 0098: 757..900 and 949..998, items 0 and 9, a port field that names no port
    "*00981757#", "*00981800#", "*00981900#", "*00981949#", "*00981998#", "*00989101#", "*00980101#",
    "*00981100#", "*00989#", "*00980#",
    // 9197
    "*9197264#", "*9197104#", "*9197174#", "*9197160#", "*9197165#",
    // 750: a value above 32, a sum above 32
    "*750330000000000#", "*750101010020001#",
    // 9414: a, b, c out of range, c 0 with a port, a port outside groups 8 and 9
    "*94140001801#", "*94141491801#", "*94141019801#", "*94141000801#", "*94141001101#", "*94141000#",
};

TEST_P(MultiValues, RefusedLinesChangeNothing) {
    for (std::uint8_t* a : {trunk_h120, sys_p894, sys_opt_k, sys_p0098, sys_h008, sys_h043_c, sys_p9414})
        for (const ImageArrayRef& w : image_array_refs())
            if (w.data == a) std::memset(a, 0xA5, w.size);
    for (const char* keys : refused_lines) expect_refused(keys);
}

TEST_P(MultiValues, Programme654RangeSetsEveryLine) {
    const ImageSnapshot before;
    EXPECT_EQ(term_key_line("*654059601020399#"), "654=05,96-01,02,03,99P");
    EXPECT_EQ(before.changes(1000).size(), 92u * 4u);
    for (std::size_t t = 1; t <= 96; ++t) {
        const std::uint8_t* r = trunk_h120 + (t - 1) * 20;
        const bool in = t >= 5;
        EXPECT_EQ(r[5], in ? 1 : 0) << t;
        EXPECT_EQ(r[6], in ? 2 : 0) << t;
        EXPECT_EQ(r[3], in ? 3 : 0) << t;
        EXPECT_EQ(r[4], in ? 99 : 0) << t;
    }
    EXPECT_EQ(term_key_line("*65404##"), "654=04,-00,00,00,00c");
    EXPECT_EQ(term_key_line("*65405##"), "654=05,-01,02,03,99c");
    // A range of one line.
    EXPECT_EQ(term_key_line("*654070700000000#"), "654=07,07-00,00,00,00P");
    EXPECT_EQ(term_key_line("*65407##"), "654=07,-00,00,00,00c");
    EXPECT_EQ(term_key_line("*65408##"), "654=08,-01,02,03,99c");
}

// Ports that the configuration does not have are passed over.
TEST_P(MultiValues, Programme894RangeSkipsMissingPorts) {
    const ImageSnapshot before;
    EXPECT_EQ(term_key_line("*8941012015678#"), "894=101,201-5,6,7,8P");
    const std::size_t ports = large(GetParam()) ? 65 : 57;  // 101..164 or 101..156, then 201
    EXPECT_EQ(before.changes(1000).size(), ports * 4);
    EXPECT_EQ(term_key_line("*894201##"), "894=201,-5,6,7,8c");
    EXPECT_EQ(term_key_line("*894156##"), "894=156,-5,6,7,8c");
    if (large(GetParam())) {
        EXPECT_EQ(term_key_line("*894164##"), "894=164,-5,6,7,8c");
    } else {
        EXPECT_EQ(term_key_line("*894157##"), "--P");
        EXPECT_EQ(sys_p894[56 * 4], 0);
    }
    // The nibbles above stay.
    sys_p894[0] = 0x30;
    EXPECT_EQ(term_key_line("*894101#0000#"), "894=101,-0,0,0,0P");
    EXPECT_EQ(sys_p894[0], 0x30);
}

TEST_P(MultiValues, PortsOfTheLargeConfigurationOnly) {
    for (const char* keys : {"*00981756#", "*94141001901#", "*894401#1111#"}) {
        SCOPED_TRACE(keys);
        if (large(GetParam()))
            EXPECT_EQ(term_key_line(keys).back(), 'P');
        else
            expect_refused(keys);
    }
}

TEST_F(ImageTest, Programme9414MovesAPortWithinItsList) {
    EXPECT_EQ(term_key_line("*94142102801#"), "9414=2,10,2-801P");
    EXPECT_EQ(term_key_line("*94142104802#"), "9414=2,10,4-802P");
    EXPECT_EQ(term_key_line("*94142105801#"), "9414=2,10,5-801P");
    EXPECT_EQ(term_key_line("*94142102#"), "9414=2,10,2-000c");
    EXPECT_EQ(term_key_line("*94142105#"), "9414=2,10,5-801c");
    // Another list keeps its own copy.
    EXPECT_EQ(term_key_line("*94142111801#"), "9414=2,11,1-801P");
    EXPECT_EQ(term_key_line("*94142105#"), "9414=2,10,5-801c");
    // Port 000 at a place clears that place only.
    EXPECT_EQ(term_key_line("*94142104000#"), "9414=2,10,4-000P");
    EXPECT_EQ(term_key_line("*94142105#"), "9414=2,10,5-801c");
    // c 0 with port 000 clears the whole list.
    EXPECT_EQ(term_key_line("*94142100000#"), "9414=2,10,0-000P");
    const std::uint8_t* list = sys_p9414 + 784 + 160;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(list[i], 0) << i;
    EXPECT_EQ(term_key_line("*94142111#"), "9414=2,11,1-801c");
}

TEST_F(ImageTest, Programme750KeepsTheHighBits) {
    for (std::size_t k = 0; k < 6; ++k) sys_h043_c[k * 66] = 0xFF;
    EXPECT_EQ(term_key_line("*750050403020100#"), "750=05,04,03,02,01,00P");
    const std::uint8_t want[] = {0xC5, 0xC4, 0xC3, 0xC2, 0xC1, 0xC0};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(sys_h043_c[k * 66], want[k]) << k;
    EXPECT_EQ(term_key_line("*750#"), "750=05,04,03,02,01,00c");
}

TEST_F(ImageTest, Programme9197KeepsTheOtherBitsOfItsByte) {
    sys_h008[0] = 0xFE;
    EXPECT_EQ(term_key_line("*9197011#"), "9197=0,1,1P");
    EXPECT_EQ(sys_h008[0], 0xFE);
    EXPECT_EQ(sys_h008[1], 0x11);
    EXPECT_EQ(term_key_line("*9197131#"), "9197=1,3,1P");
    EXPECT_EQ(sys_h008[0], 0xFF);
}

TEST_F(ImageTest, Slot234RefusesOtherVariants) {
    T_PROG_REC r = one_digit_rec(234, 2);
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "654=01,-01,02,03,04");
    prog_digit_shift = 0;
    EXPECT_EQ(multi_set_h234(rec, r), prog_invalid);
    EXPECT_EQ(multi_get_h234(rec, r), prog_invalid);
}

}  // namespace
