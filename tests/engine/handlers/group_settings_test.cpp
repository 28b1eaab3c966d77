// Settings of the 48 groups (handler slots 162 to 165), keyed through the
// emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/handlers/group_settings.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/engine/handlers/option_round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys group settings as SET, GET and out-of-range lines and checks both the answer and the image
// bytes. The round_trips rows feed two tests: one compares their programmes with the records of
// slots 162 to 165, the other runs each row on a freshly reset image. Later tests preset
// neighbouring bits or bytes so that a store reaching too far shows up, and the last ones pass
// hand-made records straight to the slot handlers.
class GroupSettings : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(GroupSettings);

// Callers write programme, group and value as adjacent literals, which the language joins: "608"
// "05" "1" is keyed as *608051#. Without the value it is a GET.
std::string key(const std::string& keys) { return term_key_line("*" + keys + "#"); }

// One SET and GET per programme of slots 162 to 165.
const OptRoundTrip round_trips[] = {
    // slot 162
    {"608" "05" "1", "608=05-1", "608" "05", "608=05-1", {{"sys_h043_b", 298 * 5 + 21, 0x01}}},
    {"608" "99" "1", "608=99-1", "608" "99", "608=99-1", {{"sys_p608", 0, 0x01}}},
    {"627" "07" "1", "627=07-1", "627" "07", "627=07-1", {{"sys_h110_b", 4 * 7 + 2, 0x04}}},
    // slot 163
    {"382" "03" "2", "382=03-2", "382" "03", "382=03-2", {{"sys_h163", 16 * 3 + 14, 0x01}}},
    {"384" "48" "2", "384=48-2", "384" "48", "384=48-2", {{"sys_h163", 16 * 48 + 14, 0x02}}},
    {"385" "10" "9", "385=10-9", "385" "10", "385=10-9", {{"sys_h043_b", 298 * 10 + 21, 0x90}}},
    {"403" "01" "2", "403=01-2", "403" "01", "403=01-2", {{"sys_h163", 16 + 14, 0x04}}},
    {"606" "02" "2", "606=02-2", "606" "02", "606=02-2", {{"sys_h163", 32 + 14, 0x10}}},
    {"604" "04" "2", "604=04-2", "604" "04", "604=04-2", {{"sys_h163", 64 + 14, 0x08}}},
    {"9111" "05" "2", "9111=05-2", "9111" "05", "9111=05-2", {{"sys_h163", 80 + 14, 0x20}}},
    {"404" "02" "101", "404=02-1,0,1", "404" "02", "404=02-1,0,1", {{"sys_h043_b", 298 * 2 + 34, 0x05}}},
    {"705" "00" "65", "705=00-6,5", "705" "00", "705=00-6,5", {{"sys_opt_e", 29, 0x56}}},
    {"705" "48" "06", "705=48-0,6", "705" "48", "705=48-0,6", {{"sys_opt_e", 77, 0x60}}},
    {"9100" "03" "6", "9100=03-6", "9100" "03", "9100=03-6", {{"sys_m030", 175 * 3 + 174, 6}}},
    {"9104" "03" "1", "9104=03-1", "9104" "03", "9104=03-1", {{"sys_m030", 175 * 3 + 171, 1}}},
    {"9109" "48" "5", "9109=48-5", "9109" "48", "9109=48-5", {{"sys_m030", 175 * 48 + 172, 5}}},
    {"9107" "06" "23", "9107=06-2,3", "9107" "06", "9107=06-2,3", {{"sys_h163", 16 * 6 + 15, 0x0B}}},
    {"9223" "4" "60", "9223=4-6,0", "9223" "4", "9223=4-6,0", {{"sys_opt_f", 70, 0x06}}},
    {"9415" "8" "71", "9415=8-7,1", "9415" "8", "9415=8-7,1", {{"sys_p9415", 7, 0x17}}},
    {"9282" "11" "70", "9282=11-7,0", "9282" "11", "9282=11-7,0", {{"sys_p9282", 10, 0x07}}},
    {"9283" "05" "17", "9283=05-1,7", "9283" "05", "9283=05-1,7", {{"sys_p9283", 4, 0x71}}},
    {"9444" "98" "2", "9444=98-2", "9444" "98", "9444=98-2", {{"sys_opt_g", 14, 0x02}}},
    {"9487" "2" "02031600", "9487=2-02,03,16,00", "9487" "2", "9487=2-02,03,16,00",
     {{"sys_h039_b", 4, 2}, {"sys_h039_b", 5, 3}, {"sys_h039_b", 6, 16}}},
    // slot 164
    {"9101" "01" "1" "903", "9101=01,1-903", "9101" "01" "1", "9101=01,1-903",
     {{"sys_m017", 2, 0x87}, {"sys_m017", 3, 0x03}}},
    {"9105" "02" "6" "999", "9105=02,6-999", "9105" "02" "6", "9105=02,6-999",
     {{"sys_h043_b", 298 * 2 + 14, 0xE7}, {"sys_h043_b", 298 * 2 + 15, 0x03}}},
    {"9110" "48" "3" "909", "9110=48,3-909", "9110" "48" "3", "9110=48,3-909",
     {{"sys_h043_b", 298 * 48 + 26, 0x8D}, {"sys_h043_b", 298 * 48 + 27, 0x03}}},
    // slot 165
    {"388" "09" "1", "388=09-1", "388" "09", "388=09-1", {{"sys_h043_b", 298 * 9 + 21, 0x02}}},
    {"389" "09" "10", "389=09-10", "389" "09", "389=09-10", {{"sys_h043_b", 298 * 9 + 35, 10}}},
    {"430" "09" "48", "430=09-48", "430" "09", "430=09-48", {{"sys_h043_b", 298 * 9 + 236, 48}}},
    {"401" "09" "2", "401=09-2", "401" "09", "401=09-2", {{"sys_h043_b", 298 * 9 + 20, 2}}},
    {"9106" "09" "9", "9106=09-9", "9106" "09", "9106=09-9", {{"sys_m028", 34 * 9 + 33, 9}}},
};

// The programme number at the head of a key text.
std::string prog_of(const char* keys) {
    // A number that starts with 0 or 9 has four digits, others three: "9111052" gives 9111 and
    // "608051" gives 608. The text must hold at least that many characters.
    const std::size_t n = (keys[0] == '0' || keys[0] == '9') ? 4 : 3;
    return std::string(keys, n);
}

// The record index of a programme number.
std::uint16_t record_index(const std::string& prog) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, prog + "=");
    return prog_index_of_line(rec);
}

TEST(GroupSettingTable, CoversEveryProgrammeOfSlots162To165) {
    std::set<std::uint16_t> records;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const T_PROG_REC& r = prog_def_table[i];
        if (r.special_id != prog_end_mark && r.slot >= 162 && r.slot <= 165) records.insert(i);
    }
    // Sets of record indexes are compared, not counts: the two rows of 608 fall on one index,
    // while a record without a row or a row from another slot breaks the equality.
    std::set<std::uint16_t> tested;
    for (const OptRoundTrip& c : round_trips) tested.insert(record_index(prog_of(c.set)));
    EXPECT_EQ(tested, records);
}

TEST_P(GroupSettings, EveryProgrammeRoundTrips) {
    for (const OptRoundTrip& c : round_trips) {
        // Each row starts from a reset image, so its listed bytes do not depend on the rows before
        // it. For 9101 with 903 they are 0x87 and 0x03, since 903 is 0x0387 and the low byte comes
        // first.
        reset_image(GetParam());
        expect_opt_round_trip(c);
    }
}

TEST_P(GroupSettings, RefusedLinesLeaveTheImageUnchanged) {
    // Several texts sit just past a value that round_trips shows as accepted: group 49 after 48,
    // 17 after 16 for 9487, 11 after 10 for 389. Group 00 is refused for 608 and 385 though 705
    // accepts it.
    const char* const refused[] = {
        "608" "00" "1", "608" "49" "1", "608" "05" "2", "627" "99" "1",  // 99 only for 608
        "382" "03" "0", "382" "03" "3", "385" "00" "5", "404" "01" "102",
        "705" "49" "00", "705" "00" "70", "705" "00" "08", "705" "00" "90",  // 7, 8, 9 refused
        "9100" "03" "0", "9100" "03" "7", "9107" "06" "24", "9107" "06" "03",
        "9223" "5" "00", "9223" "0" "07", "9415" "9" "00", "9415" "1" "80", "9415" "1" "02",
        "9282" "12" "10", "9282" "01" "00", "9283" "06" "10", "9444" "89" "1", "9444" "99" "1", "9444" "90" "3",
        "9487" "3" "0102", "9487" "1" "1702", "9487" "1" "0217",
        "9101" "00" "1" "001", "9101" "01" "0" "001", "9101" "01" "7" "001", "9101" "01" "1" "301",
        "9101" "01" "1" "904", "9101" "01" "1" "999", "9105" "01" "1" "904", "9110" "01" "1" "910",
        "388" "09" "2", "389" "09" "11", "430" "09" "00", "430" "09" "49", "401" "09" "0", "401" "09" "3",
        "9106" "49" "1",
    };
    for (const char* keys : refused) expect_opt_refused(keys);
    for (const char* keys : {"608" "00", "627" "99", "9444" "89", "9487" "3", "9101" "01" "7", "430" "49"})
        EXPECT_EQ(key(keys), "--P") << keys;
}

// ---- edge cases ----

TEST_F(ImageTest, MaskSettingsChangeOnlyTheirBits) {
    // Full bits show what a SET clears: for 382 the value 1 means mask bit off and 2 means on, so
    // 0xFF becomes 0xFE, while 384 on the same byte still shows 2.
    sys_h163[16 * 3 + 14] = 0xFF;
    sys_h043_b[298 * 3 + 21] = 0x0F;
    EXPECT_EQ(key("382" "03" "1"), "382=03-1P");
    EXPECT_EQ(sys_h163[16 * 3 + 14], 0xFE);
    EXPECT_EQ(key("382" "03"), "382=03-1c");
    EXPECT_EQ(key("384" "03"), "384=03-2c");  // another mask bit of the same byte

    EXPECT_EQ(key("385" "03" "7"), "385=03-7P");  // the high nibble beside 608's and 388's bits
    EXPECT_EQ(sys_h043_b[298 * 3 + 21], 0x7F);
    EXPECT_EQ(key("608" "03" "0"), "608=03-0P");
    EXPECT_EQ(key("388" "03" "0"), "388=03-0P");
    EXPECT_EQ(sys_h043_b[298 * 3 + 21], 0x7C);

    // The first digit of 9107 is held in bit 0x08 and the second below it. 1,0 leaves both at
    // zero, so the result equals the preset 0xF0 and shows the high nibble untouched.
    sys_h163[16 * 6 + 15] = 0xF0;
    EXPECT_EQ(key("9107" "06" "10"), "9107=06-1,0P");
    EXPECT_EQ(sys_h163[16 * 6 + 15], 0xF0 & ~0x08);
    EXPECT_EQ(key("9107" "06"), "9107=06-1,0c");
}

TEST_F(ImageTest, GroupNinetyNineOf608IsItsOwnByte) {
    EXPECT_EQ(key("608" "99" "1"), "608=99-1P");
    EXPECT_EQ(sys_p608[0], 1);
    EXPECT_EQ(key("608" "48"), "608=48-0c");
    // With the other seven bits on and bit 0 off the answer is 0, so the GET looks at bit 0 and
    // not at the byte as a whole.
    sys_p608[0] = 0xFE;
    EXPECT_EQ(key("608" "99"), "608=99-0c");
}

TEST_F(ImageTest, WordValueRanges) {
    const struct {
        // The rows stand on both sides of the limits: 9101 stops at 300 and takes 901 to 903
        // again, 9105 adds 999, and 9110 reaches 909 but refuses 999.
        const char* prog;
        const char* value;
        bool accepted;
    } cases[] = {
        {"9101", "000", true},  {"9101", "300", true},  {"9101", "301", false}, {"9101", "900", false},
        {"9101", "901", true},  {"9101", "903", true},  {"9101", "904", false}, {"9101", "999", false},
        {"9105", "300", true},  {"9105", "903", true},  {"9105", "904", false}, {"9105", "998", false},
        {"9105", "999", true},  {"9110", "909", true},  {"9110", "904", true},  {"9110", "910", false},
        {"9110", "999", false},
    };
    for (const auto& c : cases) {
        const std::string keys = std::string(c.prog) + "07" "4" + c.value;
        EXPECT_EQ(key(keys), c.accepted ? std::string(c.prog) + "=07,4-" + c.value + "P" : "--P") << keys;
        // Read back only after an accepted value; after a refusal the word could still show the
        // value accepted before it.
        if (c.accepted) {
            EXPECT_EQ(key(std::string(c.prog) + "07" "4"), std::string(c.prog) + "=07,4-" + c.value + "c");
        }
    }
}

TEST_F(ImageTest, PartnerGroupClearsTheWordsOnlyWhenItChanges) {
    // Fills 33 bytes, one more than the 32 of the words, so that byte 32 shows a clear that runs
    // too far.
    const auto fill_words = [] { std::memset(sys_m028 + 34 * 5, 0x5A, 33); };
    const auto words_clear = [] {
        for (int i = 0; i < 32; ++i)
            if (sys_m028[34 * 5 + i] != 0) return false;
        return true;
    };
    // The partner is 12 beforehand, so keying 12 is no change and has to leave the 0x5A bytes; 13
    // then differs and clears bytes 0 to 31 of the record.
    sys_h043_b[298 * 5 + 236] = 12;
    fill_words();
    // This is also the byte that 9106 stores to, so clearing it would wipe another programme's
    // setting.
    sys_m028[34 * 5 + 33] = 0x77;  // byte 33 lies beyond the words
    EXPECT_EQ(key("430" "05" "12"), "430=05-12P");
    EXPECT_EQ(sys_m028[34 * 5 + 31], 0x5A);

    EXPECT_EQ(key("430" "05" "13"), "430=05-13P");
    EXPECT_TRUE(words_clear());
    EXPECT_EQ(sys_m028[34 * 5 + 32], 0x5A);
    EXPECT_EQ(sys_m028[34 * 5 + 33], 0x77);
    EXPECT_EQ(sys_h043_b[298 * 5 + 236], 13);
    EXPECT_EQ(sys_m028[34 * 4 + 31], 0);
}

TEST_F(ImageTest, FourValuesOf9487) {
    // Only the first two: the third and fourth copy them.
    sys_h039_b[0] = sys_h039_b[1] = sys_h039_b[2] = sys_h039_b[3] = 9;
    EXPECT_EQ(key("9487" "1" "0416"), "9487=1-04,16,P");
    // Entry 1 takes bytes 0 to 3. The preset 9s make the copy visible: bytes 2 and 3 must turn
    // into 4 and 16, though the SET line shows just the two keyed values.
    EXPECT_EQ(std::vector<int>(sys_h039_b, sys_h039_b + 4), (std::vector<int>{4, 16, 4, 16}));
    EXPECT_EQ(key("9487" "1"), "9487=1-04,16,04,16c");

    // A third value without a fourth is refused.
    EXPECT_EQ(key("9487" "1" "050607"), "--P");
    EXPECT_EQ(sys_h039_b[0], 4);

    // No value may be the excluded one: the high nibble of sys_opt_g byte 5, plus 1.
    EXPECT_EQ(key("9487" "1" "0102"), "--P");  // 1 while the nibble is 0
    // High nibble 2 plus 1 excludes 3, and the four texts put 03 in the first, second, third and
    // fourth place in turn. The low nibble 1 plays no part: 02 is accepted in the last SET.
    sys_opt_g[5] = 0x21;
    for (const char* values : {"0302", "0203", "020203", "02020103"}) {
        const OptSnapshot before;
        EXPECT_EQ(key(std::string("9487" "2") + values), "--P") << values;
        EXPECT_TRUE(before.changes().empty()) << values;
    }
    EXPECT_EQ(key("9487" "2" "01020400"), "9487=2-01,02,04,00P");
}

// A third or fourth value of fewer than two digits is refused on every
// model, and the entry keeps its values.
TEST_P(GroupSettings, ShortValuesOf9487AreRefused) {
    EXPECT_EQ(key("9487" "1" "02030405"), "9487=1-02,03,04,05P");
    for (const char* values : {"0203042", "0203044", "020304", "0203040", "0203052", "020304" "1", "0203" "4"}) {
        // Compares the whole image apart from term_chan and the record of terminal 1, and is made
        // anew for each text so that a failure names the text that caused it.
        const ImageSnapshot before;
        EXPECT_EQ(key(std::string("9487" "1") + values), "--P") << values;
        EXPECT_EQ(before.changes(), std::vector<ImageByte>{}) << values;
    }
    EXPECT_EQ(key("9487" "1"), "9487=1-02,03,04,05c");
}

// ---- variants that no programme uses ----

TEST_F(ImageTest, Slot162Variant3IsByte33OfTheRecord) {
    // A hand-made record for slot 162, variant 3, with the mask 0x40 as its last field; keying 1
    // for group 12 sets that bit in byte 33 of the group's 34.
    const T_PROG_REC r{0, 0x11, {0x22, 0x11, 0, 0, 0, 0}, 1, 162, 3, 0, 0x40};
    EXPECT_EQ(call_set_line(group_bit_set, r, "999=12-1"), prog_ok);
    EXPECT_EQ(sys_m028[34 * 12 + 33], 0x40);
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(call_get_line(group_bit_get, r, "999=12-", result), "1");
    EXPECT_EQ(result, prog_ok);
    EXPECT_EQ(call_set_line(group_bit_set, r, "999=99-1"), prog_invalid);  // 99 belongs to 608 alone

    const T_PROG_REC none{0, 0x11, {0x22, 0x11, 0, 0, 0, 0}, 1, 162, 5, 0, 0x40};
    EXPECT_EQ(call_set_line(group_bit_set, none, "999=12-1"), prog_invalid);
    EXPECT_EQ(call_get_line(group_bit_get, none, "999=12-", result), "");
    EXPECT_EQ(result, prog_invalid);
}

TEST_F(ImageTest, Slot163VariantsWithoutATargetStoreNothing) {
    const T_PROG_REC r{0, 0x11, {0x22, 0x11, 0, 0, 0, 0}, 1, 163, 13, 0, 0xFF};
    const OptSnapshot before;
    // The group number is checked even without a target: 12 gives prog_ok though no byte changes,
    // 49 gives prog_invalid. The GET has nothing to show and is refused.
    EXPECT_EQ(call_set_line(group_field_set, r, "999=12-1"), prog_ok);
    EXPECT_EQ(call_set_line(group_field_set, r, "999=49-1"), prog_invalid);
    EXPECT_TRUE(before.changes().empty());
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(call_get_line(group_field_get, r, "999=12-", result), "");
    EXPECT_EQ(result, prog_invalid);
}

TEST_F(ImageTest, Slot165Variant10MarksAnEmptyPhoneBookBlock) {
    const T_PROG_REC r{0, 0x11, {0x22, 0x22, 0, 0, 0, 0}, 1, 165, 10, 0, 0};
    // A row takes 128 bytes and a block 100 rows, so row 300 is the first of block 3. One used row
    // is enough to have the block refused.
    pbook_rows[128 * 300 + 96] = 'A';  // a row of block 3 in use
    EXPECT_EQ(call_set_line(group_value_set, r, "999=03-05"), prog_invalid);
    EXPECT_EQ(sys_p121[3], 0);

    // The lines run in this order on one image: 21 and 98 are refused for block 4 before 20 is
    // stored there. Blocks 00 and 99 are the two ends of the two-digit range.
    const struct {
        const char* line;
        PROG_SET_RESULT result;
    } cases[] = {{"999=04-21", prog_invalid}, {"999=04-98", prog_invalid}, {"999=04-20", prog_ok},
                 {"999=00-99", prog_ok},      {"999=99-00", prog_ok}};
    for (const auto& c : cases) EXPECT_EQ(call_set_line(group_value_set, r, c.line), c.result) << c.line;
    EXPECT_EQ(sys_p121[4], 20);
    // The value also goes into byte 118 of the block's rows, checked at its first row 400 and its
    // last row 499; row 500 belongs to block 5 and must stay 0.
    EXPECT_EQ(pbook_rows[128 * 400 + 118], 20);
    EXPECT_EQ(pbook_rows[128 * 499 + 118], 20);
    EXPECT_EQ(pbook_rows[128 * 500 + 118], 0);
    EXPECT_EQ(sys_p121[0], 99);
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(call_get_line(group_value_get, r, "999=04-", result), "20");
    EXPECT_EQ(result, prog_ok);
}

}  // namespace
