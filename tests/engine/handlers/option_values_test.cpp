// System option values of handler slots 106, 121, 123, 124, 128 and 131,
// keyed through the emulated terminal or run with records of their own.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/handlers/option_values.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

// Runs the keyed tests once per model size. It zeroes sys_opt_x itself on both sides of a test, so
// values stored there by one test are not found by the next.
class OptionValues : public ImageSizeTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so the clearing below has the last word on sys_opt_x.
        ImageSizeTest::SetUp();
        std::memset(sys_opt_x, 0, image_size::sys_opt_x);
    }
    void TearDown() override { std::memset(sys_opt_x, 0, image_size::sys_opt_x); }
};
VQ_ALL_MODEL_SIZES(OptionValues);

// Tests that do not depend on the model size: they inspect the programme table or call the
// handlers directly with records made for the purpose.
class OptionValueRecords : public ImageTest {};

// Every programme of the six slots, with the ends of each range.
const RoundTrip round_trips[] = {
    // slot 106: one digit into a nibble
    {"*06098#", "0609=8P", "*0609#", "0609=8c", {{"sys_opt_h", 17, 0x08}}},
    {"*06225#", "0622=5P", "*0622#", "0622=5c", {{"sys_opt_h", 17, 0x50}}},
    {"*06238#", "0623=8P", "*0623#", "0623=8c", {{"sys_opt_h", 19, 0x80}}},
    {"*06267#", "0626=7P", "*0626#", "0626=7c", {{"sys_h106", 0, 0x07}}},
    {"*06273#", "0627=3P", "*0627#", "0627=3c", {{"sys_h106", 0, 0x30}}},
    {"*3508#", "350=8P", "*350#", "350=8c", {{"sys_opt_k", 16, 0x08}}},
    {"*94401#", "9440=1P", "*9440#", "9440=1c", {{"sys_h008_b", 211, 0x10}}},
    {"*94408#", "9440=8P", "*9440#", "9440=8c", {{"sys_h008_b", 211, 0x80}}},
    // slot 121: two digits into a nibble
    {"*37410#", "374=10P", "*374#", "374=10c", {{"sys_opt_h", 3, 0x0A}}},
    {"*008807#", "0088=07P", "*0088#", "0088=07c", {{"sys_opt_a", 5, 0x07}}},
    // slot 123: two digits into a byte
    {"*30220#", "302=20P", "*302#", "302=20c", {{"sys_opt_h", 11, 20}}},
    {"*73347#", "733=47P", "*733#", "733=47c", {{"sys_opt_d", 695, 47}}},
    {"*62401#", "624=01P", "*624#", "624=01c", {{"sys_opt_a", 2, 1}}},
    {"*62430#", "624=30P", "*624#", "624=30c", {{"sys_opt_a", 2, 30}}},
    {"*943472#", "9434=72P", "*9434#", "9434=72c", {{"sys_h008_b", 125, 72}}},
    {"*916130#", "9161=30P", "*9161#", "9161=30c", {{"sys_opt_a", 1219, 30}}},
    {"*911796#", "9117=96P", "*9117#", "9117=96c", {{"sys_h039_c", 1, 96}}},
    {"*921511#", "9215=11P", "*9215#", "9215=11c", {{"sys_opt_g", 150, 11}}},
    {"*921537#", "9215=37P", "*9215#", "9215=37c", {{"sys_opt_g", 150, 37}}},
    {"*76096#", "760=96P", "*760#", "760=96c", {{"sys_opt_f", 74, 96}}},
    // slot 124
    {"*008718#", "0087=18P", "*0087#", "0087=18c", {{"sys_p0086", 1, 18}}},
    {"*008701#", "0087=01P", "*0087#", "0087=01c", {{"sys_p0086", 1, 1}}},
    // slot 128: bits 2-0 of sys_opt_i byte 1 + entry
    {"*9175017#", "9175=01-7P", "*917501#", "9175=01-7c", {{"sys_opt_i", 2, 7}}},
    {"*9175163#", "9175=16-3P", "*917516#", "9175=16-3c", {{"sys_opt_i", 17, 3}}},
    // slot 131: the first value into byte 1, the second into byte 0
    {"*9146120100#", "9146=120,100P", "*9146#", "9146=120,100c", {{"sys_p9146", 0, 100}, {"sys_p9146", 1, 120}}},
    {"*9146180180#", "9146=180,180P", "*9146#", "9146=180,180c", {{"sys_p9146", 0, 180}, {"sys_p9146", 1, 180}}},
    {"*9170001001#", "9170=001,001P", "*9170#", "9170=001,001c", {{"sys_p9146_b", 0, 1}, {"sys_p9146_b", 1, 1}}},
    {"*9422100255#", "9422=100,255P", "*9422#", "9422=100,255c", {{"sys_h039_d", 0, 255}, {"sys_h039_d", 1, 100}}},
    {"*9422020020#", "9422=020,020P", "*9422#", "9422=020,020c", {{"sys_h039_d", 0, 20}, {"sys_h039_d", 1, 20}}},
};

TEST_P(OptionValues, EveryProgrammeRoundTrips) {
    for (const RoundTrip& c : round_trips) {
        // Needed for each case, because the expected bytes are differences from a cleared image
        // and cases share bytes. 0609=8 leaves 0x08 in sys_opt_h byte 17; without the reset 0622=5
        // would then turn it into 0x58 instead of the expected 0x50.
        reset_image(GetParam());
        expect_round_trip(c);
    }
}

bool is_value_slot(std::uint8_t slot) {
    return slot == 106 || slot == 121 || slot == 123 || slot == 124 || slot == 128 || slot == 131;
}

// Guards the table above in both directions: a keyed programme must belong to one of the six
// slots, and the number of different programmes keyed must equal the number of records in those
// slots. A new record without a round trip makes the counts differ.
TEST_F(OptionValueRecords, RoundTripsCoverEveryProgrammeOfTheSlots) {
    std::set<std::string> keyed;
    for (const RoundTrip& c : round_trips) {
        const std::string keys = c.set_keys;
        // Skips the '*' and takes four digits when the number starts with 0 or 9, otherwise three:
        // "*06098#" gives 0609 and "*3508#" gives 350. The remaining digits belong to the value.
        const std::string number = keys.substr(1, (keys[1] == '0' || keys[1] == '9') ? 4 : 3);
        T_TERM_REC* rec = term_rec_of(1);
        // The record is looked up from the text of a terminal line, so the number is put into the
        // line of terminal 1 with its '=' before prog_index_of_line is asked.
        prog_line_set_text(rec, number + "=");
        EXPECT_TRUE(is_value_slot(prog_def_table[prog_index_of_line(rec)].slot)) << number;
        // The set counts a programme once however many cases it has; 9215, keyed with 11 and with
        // 37, adds one entry.
        keyed.insert(number);
    }
    std::size_t records = 0;
    // Entries that carry the end mark are left out of the count, even if their slot number happens
    // to match.
    for (std::uint16_t i = 0; i < prog_record_count; ++i)
        if (prog_def_table[i].special_id != prog_end_mark && is_value_slot(prog_def_table[i].slot)) ++records;
    EXPECT_EQ(keyed.size(), records);
    // Fixes the total as well, so that records and cases cannot shrink together unnoticed: 7 for
    // slot 106, 2 for 121, 8 for 123, 1 each for 124 and 128, and 3 for 131.
    EXPECT_EQ(records, 22u);
}

// Mostly values just beyond an accepted end, such as 9 where 0609 takes 8. The pairs also test
// order: 9146 takes 120,100 and the equal pair 180,180 but not 100,120, while 9422 takes 100,255
// but not 100,080. The wrap lines use values that would pass if cut to a byte: 300 would become
// 44, and 44,44 lies in order and in range.
const char* const refused_lines[] = {
    "*06099#", "*06269#", "*06278#", "*35099#", "*94400#", "*94409#",  // slot 106 ranges
    "*37411#", "*008811#",                                          // slot 121
    "*30221#", "*62400#", "*62431#", "*943400#", "*943473#", "*916131#", "*911700#", "*911797#", "*76097#",
    "*73301#", "*73310#", "*73318#", "*73320#", "*73328#", "*73340#", "*73348#", "*73350#", "*73357#",
    "*73399#",                                                      // 733: not a tens-and-units code
    "*921510#", "*921519#", "*921549#", "*921501#",                 // 9215: not a group code
    "*008700#", "*008719#",                                         // 0087: 1..18
    "*9175171#", "*9175018#", "*917500#", "*917517#",               // 9175: entry, value; GET entry
    "*9146100120#", "*9146000000#", "*9146181100#",                 // 9146: order, range
    "*9146300044#", "*9170700600#",                                 // three digits beyond 255 do not wrap
    "*9422100080#", "*9422019019#", "*9422256256#", "*9422300300#", // 9422: order, 20..255
};

TEST_P(OptionValues, RefusedLinesChangeNothing) {
    // No reset is needed between the lines, since a refused line must leave the image as it found
    // it.
    for (const char* keys : refused_lines) expect_refused(keys);
}

TEST_P(OptionValues, Programme733TakesTheTensAndUnitsCodes) {
    // The accepted codes are not one continuous range: 17 and 21 are taken here, while 18 and 20
    // stand among the refused lines. Both sides of such a gap need a sample, because a plain
    // minimum and maximum check would let the gap through.
    for (const char* v : {"00", "11", "17", "21", "37", "47", "51", "56"})
        EXPECT_EQ(term_key_line(std::string("*733") + v + "#"), std::string("733=") + v + "P") << v;
}

// 9215 takes "00" and the group codes of the model: 18 and 38..48 only on
// the large configuration.
TEST_P(OptionValues, Programme9215TakesTheGroupCodesOfTheModel) {
    // The parameter value 2 selects the large configuration; the same keys must be accepted there
    // and refused on the other sizes.
    const bool large = GetParam() == 2;
    EXPECT_EQ(term_key_line("*921500#"), "9215=00P");
    // Checks that the code 00 is stored as zero, before the loop below writes other codes to the
    // same byte on the large configuration.
    EXPECT_EQ(sys_opt_g[150], 0);
    // Samples from both groups of large-only codes: 18 alone, then the first, an inner and the
    // last of 38..48. Codes common to the models, 11 and 37, are covered by the round trips.
    for (const char* v : {"18", "38", "41", "48"}) {
        const std::string keys = std::string("*9215") + v + "#";
        if (large)
            EXPECT_EQ(term_key_line(keys), std::string("9215=") + v + "P") << v;
        else
            expect_refused(keys);
    }
}

// The nibble programmes change their nibble only.
TEST_P(OptionValues, NibblesKeepTheOtherHalf) {
    struct Case {
        const char* keys;
        std::uint8_t* byte;
        std::uint8_t after;
    };
    // Each entry writes a value whose bits differ from the 0xFF put there first. 0609=0 clears the
    // low nibble and leaves 0xF0, 9440=1 writes the high nibble and leaves 0x1F, and 9175 with
    // entry 01 and value 0 clears bits 2-0 and leaves 0xF8.
    const Case cases[] = {
        {"*06090#", sys_opt_h + 17, 0xF0}, {"*06220#", sys_opt_h + 17, 0x0F}, {"*06270#", sys_h106, 0x0F},
        {"*94401#", sys_h008_b + 211, 0x1F}, {"*37400#", sys_opt_h + 3, 0xF0}, {"*9175010#", sys_opt_i + 2, 0xF8},
    };
    for (const Case& c : cases) {
        *c.byte = 0xFF;
        // Looks just at the final 'P', which tells an accepted SET from a GET reply ending in 'c'.
        // The refused reply "--P" ends the same way, so the byte check below is what proves the
        // store.
        EXPECT_EQ(term_key_line(c.keys).back(), 'P') << c.keys;
        EXPECT_EQ(*c.byte, c.after) << c.keys;
    }
}

TEST_P(OptionValues, Programme9175EntryZeroSetsAllSixteen) {
    // Sets bits 7-3 and clears bits 2-0 throughout, so that both the stored value and the
    // preserved bits are visible: 0xF8 with value 5 becomes 0xFD.
    std::memset(sys_opt_i, 0xF8, image_size::sys_opt_i);
    EXPECT_EQ(term_key_line("*9175005#"), "9175=00-5P");
    // Entry n lives in byte 1 + n, so entries 1 to 16 cover bytes 2 to 17. Bytes 0 and 1 lie
    // before the first entry and must keep their value when entry 00 selects the whole set.
    EXPECT_EQ(sys_opt_i[0], 0xF8);
    EXPECT_EQ(sys_opt_i[1], 0xF8);
    for (std::size_t b = 2; b <= 17; ++b) EXPECT_EQ(sys_opt_i[b], 0xFD) << b;
    // A GET names one entry; entry 09 is read from byte 10, which the line for entry 00 has just
    // set.
    EXPECT_EQ(term_key_line("*917509#"), "9175=09-5c");
}

// ---- variants without a programme record ----

TEST_F(OptionValueRecords, VariantsWithoutARecord) {
    // line_get stores the handler's result here. Starting from prog_invalid means that a later
    // prog_ok must have come from a call.
    PROG_SET_RESULT got = prog_invalid;
    // slot 121 variant 2: 0..15 into the low nibble of sys_h017 byte 36
    sys_h017[36] = 0xA0;
    // The high nibble is preset to A, so storing 15 has to give 0xAF; a handler that wrote the
    // whole byte would leave 0x0F.
    EXPECT_EQ(line_set(opt_value_set, variant_rec(121, 2), "999=15"), prog_ok);
    EXPECT_EQ(sys_h017[36], 0xAF);
    EXPECT_EQ(line_get(opt_value_get, variant_rec(121, 2), "999=", got), "15");
    EXPECT_EQ(line_set(opt_value_set, variant_rec(121, 2), "999=16"), prog_invalid);
    // slot 123 variants 3 and 4: 0..18 into sys_h017 bytes 34 and 35
    EXPECT_EQ(line_set(opt_value_set, variant_rec(123, 3), "999=18"), prog_ok);
    // Written after variant 3 and before either byte is checked, so the two checks below also show
    // that the variants do not overwrite each other.
    EXPECT_EQ(line_set(opt_value_set, variant_rec(123, 4), "999=07"), prog_ok);
    EXPECT_EQ(sys_h017[34], 18);
    EXPECT_EQ(sys_h017[35], 7);
    EXPECT_EQ(line_get(opt_value_get, variant_rec(123, 4), "999=", got), "07");
    EXPECT_EQ(line_set(opt_value_set, variant_rec(123, 3), "999=19"), prog_invalid);
    // slot 131 variant 0: one value 1..180 into sys_opt_x byte 0
    EXPECT_EQ(line_set(opt_pair_set_h131, variant_rec(131, 0), "999=180"), prog_ok);
    EXPECT_EQ(sys_opt_x[0], 180);
    EXPECT_EQ(line_get(opt_pair_get_h131, variant_rec(131, 0), "999=", got), "180");
    EXPECT_EQ(line_set(opt_pair_set_h131, variant_rec(131, 0), "999=181"), prog_invalid);
    EXPECT_EQ(line_set(opt_pair_set_h131, variant_rec(131, 0), "999=000"), prog_invalid);
    // This fixture has no clearing of sys_opt_x of its own, so the test puts the byte back to zero
    // for those that follow.
    sys_opt_x[0] = 0;
}

// Variants that name nothing store nothing and answer 0, in both directions.
TEST_F(OptionValueRecords, VariantsThatNameNothingAnswerZero) {
    // Holds the handlers as pointers because the slots use three different set and get pairs; one
    // loop can then run the same checks on each.
    struct Case {
        PROG_SET_RESULT (*set)(T_TERM_REC*, const T_PROG_REC&);
        PROG_SET_RESULT (*get)(T_TERM_REC*, const T_PROG_REC&);
        std::uint8_t slot;
        std::uint8_t variant;
        const char* line;
    };
    const Case cases[] = {
        {opt_value_set, opt_value_get, 106, 3, "999=5"},         {opt_value_set, opt_value_get, 106, 8, "999=5"},
        {opt_value_set, opt_value_get, 121, 0, "999=05"},        {opt_value_set, opt_value_get, 123, 7, "999=05"},
        {opt_value_set, opt_value_get, 123, 12, "999=05"},       {opt_entry_set_h128, opt_entry_get_h128, 128, 2, "999=01-5"},
        {opt_pair_set_h131, opt_pair_get_h131, 131, 4, "999=100,090"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + "/" + std::to_string(c.variant));
        // Taken anew for each case, so a stray write is reported under the slot and variant named
        // in the trace.
        const ImageSnapshot before;
        EXPECT_EQ(line_set(c.set, variant_rec(c.slot, c.variant), c.line), prog_ok);
        EXPECT_TRUE(before.changes().empty());
        PROG_SET_RESULT got = prog_invalid;
        // The line for slot 128 must already contain an entry number, since its GET addresses one
        // entry; the others need nothing after '='. The handler adds no text in either form, yet
        // reports prog_ok.
        EXPECT_EQ(line_get(c.get, variant_rec(c.slot, c.variant), c.slot == 128 ? "999=01-" : "999=", got), "");
        EXPECT_EQ(got, prog_ok);
    }
    // The fields of 128 are still checked first.
    EXPECT_EQ(line_set(opt_entry_set_h128, variant_rec(128, 2), "999=17-5"), prog_invalid);
}

}  // namespace
