// System options and long dial numbers of handler slot 110.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/handlers/system_options.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

class SystemOptions : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(SystemOptions);

// Every programme of the slot, with the first and the last entry of each table.
const RoundTrip round_trips[] = {
    {"*34127#", "341=2,7P", "*341#", "341=2,7c", {{"sys_opt_b", 23, 0x0F}}},
    {"*34110#", "341=1,0P", "*341#", "341=1,0c", {}},
    {"*314101#", "314=1-01P", "*3141#", "314=1-01c", {{"sys_m038", 0, 1}}},
    {"*314310#", "314=3-10P", "*3143#", "314=3-10c", {{"sys_m038", 2, 10}}},
    {"*9103011#", "9103=01-1P", "*910301#", "9103=01-1c", {{"sys_p9103", 0, 1}}},
    {"*9103481#", "9103=48-1P", "*910348#", "9103=48-1c", {{"sys_p9103", 47, 1}}},
    {"*9271016#", "9271=01-6P", "*927101#", "9271=01-6c", {{"sys_opt_a", 56, 6}}},
    {"*9271205#", "9271=20-5P", "*927120#", "9271=20-5c", {{"sys_opt_a", 1158, 5}}},
    {"*92523#", "9252=3P", "*9252#", "9252=3c", {{"sys_opt_e", 10, 3}}},
    {"*6150101" "12#", "615=01,01-12P", "*6150101#", "615=01,01-12c", {{"sys_h043_b", 298 + 36, 0x12}}},
    {"*6154820" "1234567890123456#", "615=48,20-1234567890123456P", "*6154820#", "615=48,20-1234567890123456c",
     {{"sys_h043_b", 14530, 0x12}, {"sys_h043_b", 14531, 0x34}, {"sys_h043_b", 14532, 0x56},
      {"sys_h043_b", 14533, 0x78}, {"sys_h043_b", 14534, 0x9A}, {"sys_h043_b", 14535, 0x12},
      {"sys_h043_b", 14536, 0x34}, {"sys_h043_b", 14537, 0x56}}},
    {"*9307215#", "9307=2,15P", "*9307#", "9307=2,15c", {{"sys_opt_b", 10, 0x0F}, {"sys_opt_e", 0, 0x80}}},
    {"*820115#", "820=11-5P", "*82011#", "820=11-5c", {{"sys_p820", 11, 5}}},
    {"*820999#", "820=99-9P", "*82099#", "820=99-9c", {{"sys_p820", 99, 9}}},
    {"*821019#", "821=01-9P", "*82101#", "821=01-9c", {{"sys_opt_a", 106, 9}}},
    {"*821208#", "821=20-8P", "*82120#", "821=20-8c", {{"sys_opt_a", 1208, 8}}},
    {"*9272017#", "9272=01-7P", "*927201#", "9272=01-7c", {{"sys_opt_a", 56, 0x70}}},
    {"*9272201#", "9272=20-1P", "*927220#", "9272=20-1c", {{"sys_opt_a", 1158, 0x10}}},
    {"*9441204#", "9441=20-4P", "*944120#", "9441=20-4c", {{"sys_h110", 651, 4}}},
    {"*9441991#", "9441=99-1P", "*944199#", "9441=99-1c", {{"sys_h110", 730, 1}}},
    {"*9113011" "7#", "9113=01,1-7P", "*9113011#", "9113=01,1-7c", {{"sys_m038", 149, 0x70}}},
    {"*9113487" "1234567890123456#", "9113=48,7-1234567890123456P", "*9113487#", "9113=48,7-1234567890123456c",
     {{"sys_m038", 2829, 0x12}, {"sys_m038", 2830, 0x34}, {"sys_m038", 2831, 0x56}, {"sys_m038", 2832, 0x78},
      {"sys_m038", 2833, 0x9A}, {"sys_m038", 2834, 0x12}, {"sys_m038", 2835, 0x34}, {"sys_m038", 2836, 0x56}}},
    {"*10392#", "103=9,2P", "*103#", "103=9,2c", {{"sys_opt_e", 28, 0x92}}},
    {"*002111#", "0021=1-1P", "*00211#", "0021=1-1c", {{"sys_h110_c", 0, 1}}},
    {"*002141#", "0021=4-1P", "*00214#", "0021=4-1c", {{"sys_h110_c", 0, 8}}},
    {"*9275011#", "9275=01-1P", "*927501#", "9275=01-1c", {{"sys_opt_a", 107, 1}}},
    {"*9275201#", "9275=20-1P", "*927520#", "9275=20-1c", {{"sys_opt_a", 1209, 1}}},
    {"*922711#", "9227=1-1P", "*92271#", "9227=1-1c", {{"sys_opt_f", 11, 0x01}}},
    {"*922721#", "9227=2-1P", "*92272#", "9227=2-1c", {{"sys_opt_f", 11, 0x10}}},
    {"*732111#", "732=1-11P", "*7321#", "732=1-11c", {{"sys_opt_d", 671, 11}}},
    {"*732356#", "732=3-56P", "*7323#", "732=3-56c", {{"sys_opt_d", 673, 56}}},
    {"*062117#", "0621=1-7P", "*06211#", "0621=1-7c", {{"sys_opt_h", 27, 0x70}}},
    {"*062125#", "0621=2-5P", "*06212#", "0621=2-5c", {{"sys_opt_h", 27, 0x05}}},
    {"*963511#", "9635=1,1P", "*9635#", "9635=1,1c", {{"sys_opt_d", 674, 3}}},
    {"*963501#", "9635=0,1P", "*9635#", "9635=0,1c", {{"sys_opt_d", 674, 2}}},
    {"*0022114#", "0022=11,4P", "*0022#", "0022=11,4c", {{"sys_opt_g", 0, 11}, {"sys_opt_g", 1, 0x18}}},
    {"*0022371#", "0022=37,1P", "*0022#", "0022=37,1c", {{"sys_opt_g", 0, 37}}},
    {"*75217#", "752=1-7P", "*7521#", "752=1-7c", {{"sys_h043_c", 1, 7}}},
    {"*75265#", "752=6-5P", "*7526#", "752=6-5c", {{"sys_h043_c", 331, 5}}},
    {"*75313#", "753=1-3P", "*7531#", "753=1-3c", {{"sys_h043_c", 0, 0xC0}}},
    {"*75362#", "753=6-2P", "*7536#", "753=6-2c", {{"sys_h043_c", 330, 0x80}}},
    {"*748111#", "748=1-11P", "*7481#", "748=1-11c", {{"sys_p748", 0, 11}}},
    {"*748856#", "748=8-56P", "*7488#", "748=8-56c", {{"sys_p748", 7, 56}}},
};

TEST_P(SystemOptions, EveryProgrammeRoundTrips) {
    // A row's expected bytes assume a cleared image, because neighbouring programmes share bytes,
    // such as 9271 and 9272 in sys_opt_a. Offsets follow the entry: 821 uses 106 + 58 * (n - 1),
    // so entry 20 is at 1208, while 9441 uses 631 plus the code, so code 99 is at 730.
    for (const RoundTrip& c : round_trips) {
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

// Guards against a programme being added to the slot without a row in round_trips. Only the
// numbers of programmes are compared, not their names.
TEST(SystemOptionTable, CoversEveryProgrammeOfSlot110) {
    std::set<std::string> programmes;
    for (const RoundTrip& c : round_trips) {
        std::string keys = c.set_keys;
        // The length of a programme number follows from its first digit: those starting with 0 or
        // 9 have four digits, the others in this table three. Several rows of one programme
        // collapse into one set member, so 341 counts once.
        const std::size_t digits = (keys[1] == '0' || keys[1] == '9') ? 4 : 3;
        programmes.insert(keys.substr(1, digits));
    }
    std::size_t records = 0;
    // End marks share the table with real programmes and have to be left out of the count.
    for (std::uint16_t i = 0; i < prog_record_count; ++i)
        if (prog_def_table[i].special_id != prog_end_mark && prog_def_table[i].slot == 110) ++records;
    EXPECT_EQ(programmes.size(), records);
    EXPECT_EQ(records, 23u);
}

// Literals split in two separate the address from the value; the pieces join into one line of
// keys. Codes whose acceptance depends on the model size, such as 38 for 0022, are left out
// because this list must be refused on every size.
const char* const refused_lines[] = {
    "*34137#", "*34108#", "*34118#",                      // 341: A 1..2, B 0..7
    "*314400#", "*314011#", "*314111#", "*314100#",       // 314: entry 1..3, value 1..10
    "*9103491#", "*9103002#", "*9103012#",                // 9103
    "*9271217#", "*9271017#",                             // 9271: entry 1..20, value 0..6
    "*92524#",                                            // 9252: 0..3
    "*6154901" "1#", "*6150001" "1#", "*6150121" "1#",   // 615: entries 49, 0; number 21
    "*6150100" "1#",                                      // 615: number 0 with a number
    "*9307315#", "*9307016#",                             // 9307: A 0..2, B 0..15
    "*820185#", "*820575#", "*820105#", "*820205#", "*820985#",  // 820: codes outside U
    "*821001#", "*821211#",                               // 821: entry 1..20
    "*9272018#", "*9272211#",                             // 9272: value 0..7
    "*9441191#", "*9441421#", "*9441895#", "*9441200#", "*9441205#",  // 9441: codes outside K, value 1..4
    "*9113491" "1#", "*9113018" "1#", "*9113010" "1#",    // 9113: entry, number 8, number 0 with a number
    "*10303#",                                            // 103: B 0..2
    "*002101#", "*002151#", "*002112#",                   // 0021: entry 1..4, value 0..1
    "*9275002#", "*9275212#",
    "*922731#", "*922701#", "*922712#",                   // 9227: entry 1..2, value 0..1
    "*732105#", "*732138#", "*732110#", "*732157#", "*732411#", "*732099#",  // 732: values outside T
    "*062138#", "*062101#", "*062131#",                   // 0621: value 0..7, entry 1..2
    "*963520#", "*963502#",
    "*0022101#", "*0022191#", "*0022495#", "*0022115#", "*0022110#",  // 0022: not a group code; B 1..4
    "*75278#", "*75207#", "*75374#", "*75370#",           // 752, 753: entry 1..6, values
    "*748905#", "*748105#", "*748199#", "*748057#",       // 748
    "*3140#", "*3144#", "*910300#", "*910349#", "*82018#", "*944121#", "*6150100#", "*9113010#",  // GET addresses
};

TEST_P(SystemOptions, RefusedLinesChangeNothing) {
    // A nonzero filling shows whether a refused line clears something, which would go unnoticed in
    // an image of zeros. The pointers carry no length, so each size is looked up in the list of
    // image arrays.
    for (std::uint8_t* a : {sys_opt_a, sys_opt_b, sys_opt_d, sys_opt_e, sys_opt_f, sys_opt_g, sys_opt_h, sys_h110,
                            sys_h110_c, sys_h043_b, sys_h043_c, sys_m038, sys_p748, sys_p9103, sys_p820})
        for (const ImageArrayRef& w : image_array_refs())
            if (w.data == a) std::memset(a, 0x40, w.size);  // 9227's exclusion bits clear
    // If bit 0 or bit 4 of the 9227 byte were set, a line such as 9227=1-2 could be refused
    // because of the other entry, and its value check would go untested.
    for (const char* keys : refused_lines) expect_refused(keys);
}

TEST(SystemOptionCodes, TablesOfTheThreeProgrammes) {
    std::string t, u, k;
    // The counter is an int because an 8-bit counter would wrap from 255 to 0 and the loop would
    // never end.
    for (int c = 0; c <= 255; ++c) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code_in_tens_units(code)) t += std::to_string(c) + " ";
        if (code_in_units(code)) u += std::to_string(c) + " ";
        if (code_in_classes(code)) k += std::to_string(c) + " ";
    }
    // Tens 1 to 4 take units 1 to 7 and ten 5 stops at 56. This table also contains 0, while the
    // next one drops 0 and adds 99.
    EXPECT_EQ(t, "0 11 12 13 14 15 16 17 21 22 23 24 25 26 27 31 32 33 34 35 36 37 41 42 43 44 45 46 47 "
                 "51 52 53 54 55 56 ");
    EXPECT_EQ(u, "11 12 13 14 15 16 17 21 22 23 24 25 26 27 31 32 33 34 35 36 37 41 42 43 44 45 46 47 "
                 "51 52 53 54 55 56 99 ");
    EXPECT_EQ(k, "20 30 40 41 50 90 91 92 93 94 95 96 97 98 99 ");
}

// 00 is a code of its own that is accepted; 05 is not, because a ten of 0 goes only with a unit of
// 0. In 38 the unit is too high.
TEST_F(ImageTest, Programme732TakesCodesOfT) {
    EXPECT_EQ(term_key_line("*732100#"), "732=1-00P");
    EXPECT_EQ(term_key_line("*732256#"), "732=2-56P");
    expect_refused("*732105#");
    expect_refused("*732338#");
}

// Entry 1 is bit 0 and entry 2 is bit 4 of one byte, and only one of them may be set. Switching an
// entry off is accepted at any time; switching one on requires the other to be off first, so the
// order of the lines below matters.
TEST_F(ImageTest, Programme9227EntriesExcludeEachOther) {
    EXPECT_EQ(term_key_line("*922721#"), "9227=2-1P");
    expect_refused("*922711#");
    EXPECT_EQ(term_key_line("*922710#"), "9227=1-0P");
    EXPECT_EQ(term_key_line("*922720#"), "9227=2-0P");
    EXPECT_EQ(term_key_line("*922711#"), "9227=1-1P");
    expect_refused("*922721#");
    EXPECT_EQ(term_key_line("*922720#"), "9227=2-0P");
    // Only entry 1 was left on, and the refused line did not set bit 4.
    EXPECT_EQ(sys_opt_f[11], 0x01);
}

// A lone '0' clears: number 00 every number of the entry, another number itself.
TEST_F(ImageTest, Programme615Clears) {
    // The filler shows exactly which bytes a clear reaches.
    std::memset(sys_h043_b, 0x77, image_size::sys_h043_b);
    EXPECT_EQ(term_key_line("*6150305" "0#"), "615=03,05-0P");
    // Entries are 298 bytes apart and entry 1 starts at 298, so entry 3 starts at 3 * 298. Its
    // numbers begin at offset 36, ten bytes apart with eight in use, which puts number 05 at 36 +
    // 40.
    const std::uint8_t* r = sys_h043_b + 3 * 298;
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(r[36 + 40 + i], 0) << i;
    EXPECT_EQ(r[36 + 40 + 8], 0x77);
    // A cleared number reads back as empty, not as 0.
    EXPECT_EQ(term_key_line("*6150305#"), "615=03,05-c");
    EXPECT_EQ(term_key_line("*6150300" "0#"), "615=03,00-0P");
    for (std::size_t n = 0; n < 20; ++n)
        for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(r[36 + 10 * n + i], 0) << n;
    EXPECT_EQ(r[36 + 8], 0x77);  // the two bytes between numbers stay
    EXPECT_EQ(r[35], 0x77);
    // The spare bytes after number 20 mark the end of the entry's numbers and stay as well.
    EXPECT_EQ(r[36 + 190 + 8], 0x77);
    // The same position in entries 2 and 4 shows that the clear stayed inside entry 3.
    EXPECT_EQ(sys_h043_b[2 * 298 + 36], 0x77);
    EXPECT_EQ(sys_h043_b[4 * 298 + 36], 0x77);
    // Number 00 exists only as a target for clearing; it has no value to read.
    EXPECT_EQ(term_key_line("*6150300#"), "--P");
    // '0' followed by more digits is a number.
    EXPECT_EQ(term_key_line("*6150301" "01#"), "615=03,01-01P");
    // The first digit 0 is stored as nibble A and the second digit as 1.
    EXPECT_EQ(r[36], 0xA1);
    EXPECT_EQ(term_key_line("*6150301#"), "615=03,01-01c");
}

TEST_F(ImageTest, Programme9113Clears) {
    std::memset(sys_m038, 0x66, image_size::sys_m038);
    // Number n of an entry lies 8 * n bytes from this base, with n from 1 to 7, and entries are 56
    // bytes apart. The first eight bytes seen from here therefore still belong to number 7 of
    // entry 1.
    const std::uint8_t* e2 = sys_m038 + 141 + 56;
    EXPECT_EQ(term_key_line("*9113023" "0#"), "9113=02,3-0P");
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(e2[24 + i], 0) << i;
    // The last byte of number 2 and, below it, the first byte of number 4 enclose the cleared
    // number 3.
    EXPECT_EQ(e2[16 + 7], 0x66);
    EXPECT_EQ(e2[32], 0x66);
    EXPECT_EQ(term_key_line("*9113020" "0#"), "9113=02,0-0P");
    // Number 0 clears numbers 1 to 7, which is bytes 8 to 63.
    for (std::size_t i = 8; i < 64; ++i) EXPECT_EQ(e2[i], 0) << i;
    EXPECT_EQ(e2[7], 0x66);  // before number 1
    EXPECT_EQ(e2[64], 0x66); // number 1 of entry 3
    EXPECT_EQ(sys_m038[0], 0x66);
    EXPECT_EQ(term_key_line("*9113027#"), "9113=02,7-c");
}

TEST_F(ImageTest, Programme103KeepsTheDialCodeOfItsDigit) {
    // The high nibble holds the digit as a dial code and the two low bits hold the second value.
    // 0x0C presets the bits in between, so 0,2 gives A in the high nibble and 1100 + 10 = E in the
    // low one.
    sys_opt_e[28] = 0x0C;
    EXPECT_EQ(term_key_line("*10302#"), "103=0,2P");
    EXPECT_EQ(sys_opt_e[28], 0xAE);  // bits 3-2 unchanged
    EXPECT_EQ(term_key_line("*103#"), "103=0,2c");
    // A high nibble of 0 is no digit, since the digit 0 is stored as A. The first field therefore
    // stays empty in the reply.
    sys_opt_e[28] = 0x01;
    EXPECT_EQ(term_key_line("*103#"), "103=,1c");
}

TEST_P(SystemOptions, Programme0022TakesTheModelsGroupCodes) {
    EXPECT_EQ(term_key_line("*0022003#"), "0022=00,3P");
    EXPECT_EQ(sys_opt_g[0], 0);
    // The second value is stored minus one, starting at bit 3: 3 gives 2 * 8 = 0x10, and 4 would
    // give 0x18.
    EXPECT_EQ(sys_opt_g[1], 0x10);
    EXPECT_EQ(term_key_line("*0022#"), "0022=00,3c");
    // Codes 38, 48 and 41 exist only on the size with parameter value 2; the others refuse them.
    for (const char* keys : {"*0022381#", "*0022481#", "*0022411#"}) {
        SCOPED_TRACE(keys);
        if (GetParam() == 2)
            EXPECT_EQ(term_key_line(keys).back(), 'P');
        else
            expect_refused(keys);
    }
}

TEST_F(ImageTest, BitFieldsKeepTheirNeighbours) {
    sys_opt_b[23] = 0xF0;
    EXPECT_EQ(term_key_line("*34113#"), "341=1,3P");
    // The second value uses bits 0 to 2 and the first, minus one, uses bit 3. 1,3 therefore stores
    // 3, and the preset high nibble F remains.
    EXPECT_EQ(sys_opt_b[23], 0xF3);
    sys_opt_a[56 + 58] = 0x88;
    EXPECT_EQ(term_key_line("*9271023#"), "9271=02-3P");
    EXPECT_EQ(term_key_line("*9272025#"), "9272=02-5P");
    // Both programmes write into the same byte: 9271 into bits 0 to 2 and 9272 into bits 4 to 6.
    // The preset bits 7 and 3 stay, so 0x88 + 3 + 0x50 = 0xDB.
    EXPECT_EQ(sys_opt_a[56 + 58], 0xDB);
    // Entries are 66 bytes apart, so entry 3 starts at 132. Programme 753 uses bits 6 and 7 of the
    // first byte and 752 the low three bits of the second, and the ones around them must survive.
    sys_h043_c[66 * 2] = 0x3F;
    sys_h043_c[66 * 2 + 1] = 0xF8;
    EXPECT_EQ(term_key_line("*75331#"), "753=3-1P");
    EXPECT_EQ(term_key_line("*75233#"), "752=3-3P");
    EXPECT_EQ(sys_h043_c[66 * 2], 0x7F);
    EXPECT_EQ(sys_h043_c[66 * 2 + 1], 0xFB);
    sys_p9103[4] = 0xF0;
    EXPECT_EQ(term_key_line("*9103051#"), "9103=05-1P");
    EXPECT_EQ(term_key_line("*9103050#"), "9103=05-0P");
    // Switching on and off again restores the byte, so only bit 0 was touched.
    EXPECT_EQ(sys_p9103[4], 0xF0);
}

TEST_F(ImageTest, Slot110RefusesAVariantWithoutAProgramme) {
    // The list takes in both ends of the 8-bit range, 0 and 255, and values between them that have
    // no programme. SET and GET are tested separately, since each has to reject the variant
    // itself.
    for (std::uint8_t v : {0, 2, 3, 15, 16, 24, 25, 27, 29, 33, 34, 42, 255}) {
        SCOPED_TRACE(int(v));
        const T_PROG_REC r = one_digit_rec(110, v);
        EXPECT_EQ(call_set([](T_TERM_REC* rec, const T_PROG_REC& x) { return sys_option_set(rec, x); }, r, '1'),
                  prog_invalid);
        // Starts at 0 so that the GET has to report the refusal through it.
        PROG_SET_RESULT result = 0;
        call_get([&](T_TERM_REC* rec) { return sys_option_get(rec, r); }, result);
        EXPECT_EQ(result, prog_invalid);
    }
}

}  // namespace
