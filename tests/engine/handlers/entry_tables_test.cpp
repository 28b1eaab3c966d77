// The small tables of handler slot 166 (programme 104 has tests of its own
// with the port and line tables), keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers/entry_tables.h"
#include "engine/handlers/opt_a_records.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

class EntryTables : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(EntryTables);

// Adds the leading '*' and the closing '#', so the key strings of this file hold just the digits
// between them. A '#' inside a value, as in "*0#5" for 9274, is still passed through.
std::string key(const std::string& keys) { return term_key_line("*" + keys + "#"); }

// Records start at byte 52 and are 58 bytes long, so entry 20 has index 19 and begins at 52 + 1102
// = 1154.
constexpr std::size_t opt_a_last = 52 + 58 * 19;  // the record of entry 20

// Each case gives the keys and line of a store, the keys and line of the read back, and the bytes
// expected to change. 9318 with entry 160 and one value writes 42 to both bytes, 16 * 159 + 14 =
// 2558 and 2559. In 9274 the digit 0 is packed as A, '*' as B and '#' as C, so "*0#5" becomes BA
// C5. 9203 stores its value less one in a high nibble: 16 gives 0xF0.
const OptRoundTrip round_trips[] = {
    {"9318" "001" "05" "07", "9318=001-05,07", "9318" "001", "9318=001-05,07",
     {{"sys_h132_c", 14, 5}, {"sys_h132_c", 15, 7}}},
    {"9318" "160" "42", "9318=160-42,", "9318" "160", "9318=160-42,42",
     {{"sys_h132_c", 16 * 159 + 14, 42}, {"sys_h132_c", 16 * 159 + 15, 42}}},
    {"9303" "4" "3" "99", "9303=4,3-99", "9303" "4" "3", "9303=4,3-99", {{"sys_h166_b", 3 * 3 + 2, 99}}},
    {"9304" "1" "1" "07", "9304=1,1-07", "9304" "1" "1", "9304=1,1-07", {{"sys_h166", 0, 7}}},
    {"9274" "20" "3" "*0#5", "9274=20,3-*0#5", "9274" "20" "3", "9274=20,3-*0#5",
     {{"sys_opt_a", opt_a_last + 44, 0xBA}, {"sys_opt_a", opt_a_last + 45, 0xC5}}},
    {"9274" "01" "1" "12", "9274=01,1-12", "9274" "01" "1", "9274=01,1-12", {{"sys_opt_a", 52 + 40, 0x12}}},
    {"745" "3" "9" "4", "745=3,9-4", "745" "3" "9", "745=3,9-4", {{"sys_p745", 4 * 8 + 1, 0x04}}},
    {"745" "4" "1" "2", "745=4,1-2", "745" "4" "1", "745=4,1-2", {{"sys_p745", 1, 0x20}}},
    {"9203" "13" "16" "1", "9203=13-16,1", "9203" "13", "9203=13-16,1",
     {{"sys_p9203", 48, 0x04}, {"sys_p9203", 49, 0xF0}}},
    {"9203" "01" "02" "0", "9203=01-02,0", "9203" "01", "9203=01-02,0", {{"sys_p9203", 1, 0x10}}},
};

TEST_P(EntryTables, EveryProgrammeRoundTrips) {
    for (const OptRoundTrip& c : round_trips) {
        // A new image for each case keeps bytes stored by the previous one out of the expected
        // changes.
        reset_image(GetParam());
        expect_opt_round_trip(c);
    }
}

TEST_P(EntryTables, RefusedLinesLeaveTheImageUnchanged) {
    // The bad fields lie mostly just outside the accepted ranges: 9274 takes entries 1 to 20 and
    // values 1 to 3, 9203 takes entries 1 to 13 and values 2 to 16.
    const char* const refused[] = {
        "9318" "000" "01", "9318" "161" "01", "9318" "416" "01",  // 416 would wrap to 160 in eight bits
        "9318" "001" "01" "1",                                    // a second value of one digit
        "9303" "5" "1" "01", "9303" "0" "1" "01", "9304" "1" "4" "01", "9304" "1" "0" "01",
        "9274" "21" "1" "1", "9274" "00" "1" "1", "9274" "01" "4" "1", "9274" "01" "0" "1",
        "745" "9" "1" "1", "745" "1" "0" "1", "745" "1" "1" "5", "745" "1" "1" "0",
        "9203" "14" "02" "0", "9203" "00" "02" "0", "9203" "01" "01" "0", "9203" "01" "17" "0", "9203" "01" "02" "2",
    };
    for (const char* keys : refused) expect_opt_refused(keys);
    // Without a value the keys ask for a read, which must refuse the same entry numbers as a store
    // does.
    for (const char* keys : {"9318" "161", "9303" "5" "1", "9274" "21" "1", "745" "9" "1", "9203" "14"})
        EXPECT_EQ(key(keys), "--P") << keys;
}

TEST_F(ImageTest, FlagOf9203KeepsTheOtherBits) {
    // Entry 2 occupies bytes 4 and 5. Flag 0 clears bit 2 (FF to FB), and value 2 puts 1 into the
    // high nibble while the low nibble F stays.
    sys_p9203[4] = 0xFF;
    sys_p9203[5] = 0x0F;
    EXPECT_EQ(key("9203" "02" "02" "0"), "9203=02-02,0P");
    EXPECT_EQ(sys_p9203[4], 0xFB);
    EXPECT_EQ(sys_p9203[5], 0x1F);
}

TEST_F(ImageTest, NibblesOf745) {
    // value n of a record: odd n the low nibble, even n the high nibble of byte (n - 1) / 2
    for (std::uint8_t n = 1; n <= 8; ++n) {
        // Two values share a byte, so it is cleared first; otherwise n = 2 would find the 3 left
        // by n = 1 and the exact comparison would fail.
        sys_p745[4 * 4 + (n - 1) / 2] = 0;
        EXPECT_EQ(key(std::string("745") + char('0' + n) + "5" "3"), std::string("745=") + char('0' + n) + ",5-3P");
        const std::uint8_t b = sys_p745[4 * 4 + (n - 1) / 2];
        EXPECT_EQ(b, n % 2 == 1 ? 0x03 : 0x30) << int(n);
    }
}

TEST_F(ImageTest, FourDigitNumbersUseTheSharedRecords) {
    EXPECT_EQ(key("9274" "07" "2" "9876"), "9274=07,2-9876P");
    const std::uint8_t* w = opt_a_code_word(7, 2);
    ASSERT_NE(w, nullptr);
    // Entry 7 starts at 52 + 58 * 6 = 400, and its second two-byte word lies at +42, which gives
    // 442.
    EXPECT_EQ(w - sys_opt_a, 52 + 58 * 6 + 42);
    EXPECT_EQ(w[0], 0x98);
    EXPECT_EQ(w[1], 0x76);
    EXPECT_EQ(opt_a_code_word(21, 1), nullptr);
    EXPECT_EQ(opt_a_code_word(1, 4), nullptr);
}

// ---- a variant that no programme uses, and variants without a table ----

TEST_F(ImageTest, BitmapVariantOfSlot166) {
    // entry 1 digit, bit 2 digits, flag 1 digit
    const T_PROG_REC r{0, 0x21, {0x11, 0x22, 0x11, 0, 0, 0}, 2, 166, 23, 0, 0};
    // Each entry has two bytes from 228 on, so entry 3 starts at 232. Bit 15 is bit 7 of the
    // second byte, hence 0x80 at 233.
    EXPECT_EQ(call_set_line(entry_table_set, r, "999=3,15-1"), prog_ok);
    EXPECT_EQ(sys_h102[228 + 4 + 1], 0x80);
    EXPECT_EQ(call_set_line(entry_table_set, r, "999=3,01-1"), prog_ok);
    EXPECT_EQ(sys_h102[228 + 4], 0x02);
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(call_get_line(entry_table_get, r, "999=3,15-", result), "1");
    EXPECT_EQ(result, prog_ok);
    EXPECT_EQ(call_set_line(entry_table_set, r, "999=3,15-0"), prog_ok);
    EXPECT_EQ(sys_h102[228 + 5], 0);
    for (const char* line : {"999=0,01-1", "999=3,00-1", "999=3,16-1", "999=3,01-2"})
        EXPECT_EQ(call_set_line(entry_table_set, r, line), prog_invalid) << line;

    // Same fields as above but variant 7, for which both set and get must answer prog_invalid and
    // get must append nothing.
    const T_PROG_REC none{0, 0x21, {0x11, 0x22, 0x11, 0, 0, 0}, 2, 166, 7, 0, 0};
    EXPECT_EQ(call_set_line(entry_table_set, none, "999=3,15-1"), prog_invalid);
    EXPECT_EQ(call_get_line(entry_table_get, none, "999=3,15-", result), "");
    EXPECT_EQ(result, prog_invalid);
}

}  // namespace
