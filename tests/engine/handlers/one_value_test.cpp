// The one-value system settings of handler slots 16 and 17, keyed through
// the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/handlers/one_value.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// Each row of the table below carries one of these forms, and the round-trip test uses it to
// choose the starting byte, the expected byte and the expected list of changes. A bits row starts
// from a pattern with its field cleared, a byte_hook row starts from 0 and skips value 1, and a
// nothing row must leave the whole snapshot unchanged.
enum class Form {
    bits,      // the value in a field of the byte
    byte_hook, // the whole byte; value 1 is handed to a hook and not stored
    nothing,   // checked, never stored; shows 0
};

// The expected behaviour of one programme, held apart from the handler's own field descriptions so
// that the two can be compared. The range min..max is inclusive, shift and width count bits, and
// digits is how many characters are keyed and shown. A null array is allowed only where no byte is
// ever touched, as for 0104.
struct Row {
    const char* prog;
    std::uint8_t* array;
    std::size_t at;
    std::uint8_t shift;
    std::uint8_t width;
    std::uint8_t min;
    std::uint8_t max;
    std::uint8_t digits;
    ONE_VALUE_AFTER after;
    Form form = Form::bits;

    // Width 3 with shift 5 gives 7 << 5 = 0xE0. Width 8 gives 0xFF, and the width 0 of 0104 gives
    // an empty mask.
    std::uint8_t mask() const { return static_cast<std::uint8_t>(((1u << width) - 1) << shift); }
    // Replaces the field and keeps the other bits. For 712 with v = 3 over 0xA5, the byte becomes
    // 0x05 | 0x60 = 0x65. The value is not masked, so v has to fit the width.
    std::uint8_t stored(std::uint8_t b, int v) const {
        return static_cast<std::uint8_t>((b & ~mask()) | (v << shift));
    }
    // Two-digit programmes need a leading zero: 7 is keyed and expected as "07" for 345, but as
    // "7" for 156.
    std::string text(int v) const {
        std::string s = std::to_string(v);
        return digits == 2 && v < 10 ? "0" + s : s;
    }
};

constexpr auto none = ONE_VALUE_AFTER_NONE;
constexpr auto ports = ONE_VALUE_AFTER_PORTS;

// Every programme of slots 16 and 17.
const Row rows[] = {
    // slot 16
    {"9312", sys_h002, 20, 0, 3, 0, 7, 1, none},
    {"157", sys_opt_b, 4, 5, 3, 0, 7, 1, none},
    {"158", sys_opt_b, 5, 5, 3, 0, 7, 1, none},
    {"712", sys_opt_b, 34, 5, 3, 1, 7, 1, none},
    {"670", sys_opt_b, 2, 0, 3, 0, 7, 1, none},
    {"0649", sys_opt_b, 18, 0, 3, 0, 7, 1, none},
    {"9222", sys_opt_b, 26, 0, 3, 1, 7, 1, none},
    {"0614", sys_opt_b, 57, 0, 3, 0, 6, 1, ports},
    {"0607", sys_opt_h, 16, 0, 3, 0, 7, 1, ports},
    {"0611", sys_opt_h, 19, 0, 3, 0, 7, 1, ports},
    {"0612", sys_opt_h, 20, 0, 3, 0, 7, 1, ports},
    {"0615", sys_opt_h, 21, 0, 3, 0, 7, 1, ports},
    {"0619", sys_opt_h, 22, 0, 3, 0, 7, 1, ports},
    {"0608", sys_opt_h, 16, 4, 3, 0, 7, 1, ports},
    {"0613", sys_opt_h, 20, 4, 3, 0, 7, 1, ports},
    {"848", sys_opt_h, 9, 4, 3, 0, 7, 1, none},
    {"9533", sys_opt_j, 8, 4, 3, 0, 7, 1, none},
    {"0101", sys_p0101, 0, 0, 8, 0, 7, 1, none, Form::byte_hook},
    {"9240", sys_h002, 34, 0, 3, 0, 3, 1, ONE_VALUE_AFTER_H002_B_IF_OK},
    {"0628", sys_opt_a, 1213, 0, 3, 0, 7, 1, ONE_VALUE_AFTER_PORTS_IF_OK},
    {"0103", sys_p0103, 0, 0, 8, 0, 1, 1, none, Form::byte_hook},
    {"0638", sys_opt_a, 1221, 0, 4, 0, 6, 1, ports},
    {"0640", sys_opt_a, 1222, 0, 4, 0, 7, 1, ports},
    {"0639", sys_opt_a, 1221, 4, 4, 0, 6, 1, ports},
    {"0641", sys_opt_a, 1222, 4, 4, 0, 7, 1, ports},
    {"9641", sys_opt_d, 694, 5, 3, 0, 7, 1, none},
    {"884", sys_opt_f, 72, 0, 3, 0, 5, 1, none},
    {"9408", sys_h016, 2, 0, 3, 1, 4, 1, none},
    {"891", sys_opt_j, 19, 0, 3, 0, 4, 1, none},
    {"277", sys_opt_f, 73, 5, 3, 0, 5, 1, none},
    {"279", sys_opt_j, 19, 5, 3, 0, 5, 1, none},
    {"0104", nullptr, 0, 0, 0, 0, 1, 1, none, Form::nothing},
    // slot 17
    {"156", sys_opt_b, 6, 0, 4, 0, 9, 1, none},
    {"354", sys_opt_b, 25, 0, 4, 0, 9, 1, none},
    {"0027", sys_opt_f, 45, 0, 4, 0, 9, 1, none},
    {"345", sys_opt_b, 23, 4, 4, 0, 15, 2, none},
    {"372", sys_opt_f, 10, 4, 4, 0, 9, 1, none},
    {"318", sys_opt_e, 1, 0, 4, 0, 15, 2, none},
    {"9212", sys_opt_l, 0, 4, 4, 0, 9, 1, none},
    {"9178", sys_opt_a, 1220, 0, 4, 0, 9, 1, none},
    {"9179", sys_opt_a, 1220, 4, 4, 0, 9, 1, none},
    {"886", sys_opt_f, 72, 4, 4, 0, 9, 1, none},
    {"386", sys_opt_f, 1, 0, 4, 0, 9, 1, none},
    {"273", sys_opt_e, 79, 4, 4, 0, 9, 1, none},
    {"343", sys_opt_b, 24, 0, 4, 0, 10, 2, none},
    {"629", sys_h010, 3, 4, 4, 0, 9, 1, none},
};

// Keys a complete set line, such as "*34507#", and returns what the terminal then shows: the line
// ending in P when the value was taken, or "--P" when it was refused.
std::string key_set(const Row& r, int v) { return term_key_line("*" + std::string(r.prog) + r.text(v) + "#"); }
// With no value between the number and "#", the same line becomes a read, and the answer ends in
// c.
std::string key_get(const Row& r) { return term_key_line("*" + std::string(r.prog) + "#"); }

// Bits that a test sets around a field, to see that they stay.
constexpr std::uint8_t around = 0xA5;

class OneValue : public ImageSizeTest {
protected:
    // The base SetUp has to run first; the two bytes that belong to hook programmes then start
    // each case at 0.
    void SetUp() override {
        ImageSizeTest::SetUp();
        sys_p0101[0] = 0;
        sys_p0103[0] = 0;
    }
};
VQ_ALL_MODEL_SIZES(OneValue);

// Finds the record the way keying does, by putting "prog=" on the line of terminal 1 and looking
// that line up. This overwrites the terminal's line, and the index is used unchecked, so the
// number must be a known one. The result refers into prog_def_table and is no copy.
const T_PROG_REC& record_of(const std::string& prog) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, prog + "=");
    return prog_def_table[prog_index_of_line(rec)];
}
// one_value_h016 needs the programme's code besides its record, because two programmes with the
// same variant can have different ranges.
std::uint16_t code_of(const std::string& prog) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, prog + "=");
    return prog_code(rec, 4, 0);
}

// Compares rows and records in both directions: each row must lead to slot 16 or 17, no number may
// occur twice, and the number of distinct rows must equal the number of records. A record added
// without a row therefore fails here.
TEST(OneValueTable, CoversEveryProgrammeOfSlots16And17) {
    std::size_t records = 0;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const T_PROG_REC& r = prog_def_table[i];
        // The end mark is tested as well as the slot, so that a terminating record is not counted
        // as a programme.
        if (r.special_id != prog_end_mark && (r.slot == 16 || r.slot == 17)) ++records;
    }
    std::set<std::string> seen;
    for (const Row& r : rows) {
        const std::uint8_t slot = record_of(r.prog).slot;
        EXPECT_TRUE(slot == 16 || slot == 17) << r.prog;
        // insert returns false in second for a number already present, which reports the duplicate
        // row by name.
        EXPECT_TRUE(seen.insert(r.prog).second) << r.prog;
    }
    EXPECT_EQ(seen.size(), records);
    // The fixed count also catches a row and its record being dropped together, which the
    // comparison above would accept.
    EXPECT_EQ(records, 46u);
}

// What follows the store, row by row (term_init_ports changes nothing that a
// test could see, so the field descriptions are compared).
TEST(OneValueTable, ActionsAfterTheStore) {
    for (const Row& r : rows) {
        const T_PROG_REC& rec = record_of(r.prog);
        // Only slot 16 records may go to one_value_h016, so the after column of slot 17 rows is
        // not compared here.
        if (rec.slot != 16) continue;
        EXPECT_EQ(one_value_h016(rec, code_of(r.prog)).after, r.after) << r.prog;
    }
}

// Every value of the range goes in, changes only its field, and comes back.
TEST_P(OneValue, EveryValueRoundTrips) {
    for (const Row& r : rows) {
        for (int v = r.min; v <= r.max; ++v) {
            const std::string p = r.prog;
            SCOPED_TRACE(p + "=" + r.text(v));
            // There is no byte to prepare or inspect, so the checks are that the value is
            // accepted, that nothing changes and that the read gives 0. The continue also keeps
            // the null array from being used below.
            if (r.form == Form::nothing) {
                const OptSnapshot before;
                EXPECT_EQ(key_set(r, v), p + "=" + r.text(v) + "P");
                EXPECT_TRUE(before.changes().empty());
                EXPECT_EQ(key_get(r), p + "=0c");
                continue;
            }
            // Value 1 is accepted but not stored, so the expectations of this loop would not hold
            // for it.
            if (r.form == Form::byte_hook && v == 1) continue;  // below
            std::uint8_t& b = r.array[r.at];
            // The field starts at 0 among set and clear neighbours: for 712 the byte is 0xA5 &
            // 0x1F = 0x05. Whole-byte programmes have no neighbours and start at 0.
            b = r.form == Form::bits ? static_cast<std::uint8_t>(around & ~r.mask()) : 0;
            // Programme 9240 sets this byte to 1. Without clearing it for each value, only the
            // first one keyed would show the change from 0 to 1.
            sys_h002_b[1] = 0;
            // b is a reference and changes when the value is keyed, so the old byte is copied
            // first.
            const std::uint8_t held = b;
            const std::uint8_t want = r.form == Form::bits ? r.stored(held, v) : static_cast<std::uint8_t>(v);
            // Taken after the preparation above, so that only the effects of keying count as
            // changes.
            const OptSnapshot before;
            EXPECT_EQ(key_set(r, v), p + "=" + r.text(v) + "P");
            std::vector<OptDiff> diffs;
            // A value equal to the held one gives no difference; keying 0 into the cleared field
            // is such a case.
            if (want != held) diffs.push_back({option_byte_name(&b).first, option_byte_name(&b).second, held, want});
            // Comes after the stored byte because the lists are compared in order. For 9240 with
            // value 0 this is the only entry, since the mark is set even if the stored bits stay
            // the same.
            if (r.after == ONE_VALUE_AFTER_H002_B_IF_OK) diffs.push_back({"sys_h002_b", 1, 0, 1});
            EXPECT_EQ(before.changes(), diffs);
            EXPECT_EQ(key_get(r), p + "=" + r.text(v) + "c");
            b = 0;
        }
    }
}

TEST_P(OneValue, ValuesOutsideTheRangeAreRefused) {
    for (const Row& r : rows) {
        // 0104 has no byte, so both the filling and the clearing are guarded against the null
        // array.
        if (r.array != nullptr) r.array[r.at] = around;
        // One snapshot spans all refused values of a row, so a change made by any of them is
        // caught after the loop.
        const OptSnapshot before;
        // The largest number that fits the keyed digits. For 345 this tries 16..99; for 156, whose
        // range is 0..9, no value is left to refuse.
        const int top = r.digits == 2 ? 99 : 9;
        for (int v = 0; v <= top; ++v) {
            if (v >= r.min && v <= r.max) continue;
            SCOPED_TRACE(std::string(r.prog) + "=" + r.text(v));
            EXPECT_EQ(key_set(r, v), "--P");
        }
        EXPECT_TRUE(before.changes().empty()) << r.prog;
        if (r.array != nullptr) r.array[r.at] = 0;
    }
}

// The ranges differ within a variant: 0614 stops at 6 where 0649 takes 7, and 712 starts at 1
// where 157 takes 0. A range taken from the variant alone would fail one of each pair.
TEST_F(ImageTest, Slot16RangeFollowsTheProgrammeNumberNotTheVariant) {
    // 0614 and 0649 share variant 3; 712 and 157 share variant 2.
    EXPECT_EQ(term_key_line("*06147#"), "--P");
    EXPECT_EQ(term_key_line("*06497#"), "0649=7P");
    EXPECT_EQ(sys_opt_b[18], 7);
    EXPECT_EQ(term_key_line("*7120#"), "--P");
    // All eight bits are set, so storing 0 must clear exactly bits 7..5 and leave 0x1F.
    sys_opt_b[4] = 0xE0 | 0x1F;
    EXPECT_EQ(term_key_line("*1570#"), "157=0P");
    EXPECT_EQ(sys_opt_b[4], 0x1F);
    EXPECT_EQ(term_key_line("*157#"), "157=0c");
}

// Value 1 is acknowledged like any other but leaves the byte alone, so 0101 still reads 5
// afterwards. Value 0 is stored normally, and values above each range are refused.
TEST_F(ImageTest, Programmes0101And0103HandValueOneToHooks) {
    sys_p0101[0] = 5;
    sys_p0103[0] = 0;
    const OptSnapshot before;
    EXPECT_EQ(term_key_line("*01011#"), "0101=1P");
    EXPECT_EQ(term_key_line("*01031#"), "0103=1P");
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(term_key_line("*0101#"), "0101=5c");
    EXPECT_EQ(term_key_line("*01018#"), "--P");
    EXPECT_EQ(term_key_line("*01032#"), "--P");
    EXPECT_EQ(term_key_line("*01010#"), "0101=0P");
    EXPECT_EQ(sys_p0101[0], 0);
    sys_p0101[0] = 0;
    sys_p0103[0] = 0;
}

TEST_F(ImageTest, Programme0104ShowsZeroWhateverWasKeyed) {
    EXPECT_EQ(term_key_line("*01041#"), "0104=1P");
    EXPECT_EQ(term_key_line("*0104#"), "0104=0c");
}

// The refused value goes first: once the mark is 1, a wrong mark after a refusal could no longer
// be seen.
TEST_F(ImageTest, Programme9240MarksSysH002BOnlyWhenStored) {
    EXPECT_EQ(term_key_line("*92404#"), "--P");
    EXPECT_EQ(sys_h002_b[1], 0);
    EXPECT_EQ(term_key_line("*92402#"), "9240=2P");
    EXPECT_EQ(sys_h002[34], 2);
    EXPECT_EQ(sys_h002_b[1], 1);
}

TEST_F(ImageTest, OneValueSharedBytesKeepEachOthersFields) {
    EXPECT_EQ(term_key_line("*8845#"), "884=5P");
    EXPECT_EQ(term_key_line("*8869#"), "886=9P");
    EXPECT_EQ(term_key_line("*8913#"), "891=3P");
    EXPECT_EQ(term_key_line("*2794#"), "279=4P");
    EXPECT_EQ(term_key_line("*91788#"), "9178=8P");
    EXPECT_EQ(term_key_line("*91792#"), "9179=2P");
    // 886 puts 9 in the high nibble and 884 puts 5 in the low bits.
    EXPECT_EQ(sys_opt_f[72], 0x95);
    // 279 stores 4 << 5 = 0x80 beside the 3 of 891.
    EXPECT_EQ(sys_opt_j[19], 0x83);
    EXPECT_EQ(sys_opt_a[1220], 0x28);
    EXPECT_EQ(term_key_line("*884#"), "884=5c");
    EXPECT_EQ(term_key_line("*886#"), "886=9c");
}

// Reading does not apply the keying range. A held 12 shows as the single character C for the
// one-digit 156, while the two-digit 345 shows 15 in decimal.
TEST_F(ImageTest, OneValueNibblesAboveNineShowAsHexDigits) {
    sys_opt_b[6] = 0x0C;
    EXPECT_EQ(term_key_line("*156#"), "156=Cc");
    sys_opt_b[23] = 0xF0;
    EXPECT_EQ(term_key_line("*345#"), "345=15c");
}

// ---- variants that no programme record uses ----

PROG_SET_RESULT show(const ONE_VALUE& f, std::string& text) {
    // The read result comes back through got, while the shown text goes to the caller's string.
    PROG_SET_RESULT got = prog_ok;
    text = call_get([&](T_TERM_REC* rec) { return one_value_get(rec, f); }, got);
    return got;
}
// The field description already holds what the setter needs, so the record passed along is empty
// and ignored.
PROG_SET_RESULT put(const ONE_VALUE& f, char v) {
    return call_set([&](T_TERM_REC* rec, const T_PROG_REC&) { return one_value_set(rec, f); }, T_PROG_REC{}, v);
}
// Builds a field from a made-up record. The code 999 matches no number in rows, so the range is
// the variant's own and not that of one of those programmes.
ONE_VALUE h016(std::uint8_t variant, std::uint8_t extra1 = 0) {
    return one_value_h016(one_digit_rec(16, variant, extra1), 999);
}
ONE_VALUE h017(std::uint8_t variant, std::uint8_t extra1 = 0) {
    return one_value_h017(one_digit_rec(17, variant, extra1));
}

TEST_F(ImageTest, Slot16VariantsWithoutRecords) {
    std::string text;
    // These variants check for a value up to 7 but store nothing, so 7 is accepted, 8 is refused
    // and the snapshot stays equal.
    for (std::uint8_t v : {6, 8, 9, 10, 11, 15, 26}) {
        SCOPED_TRACE(int(v));
        const OptSnapshot before;
        EXPECT_EQ(put(h016(v), '7'), prog_ok);
        EXPECT_EQ(put(h016(v), '8'), prog_invalid);
        EXPECT_TRUE(before.changes().empty());
        // The read passes one position over without writing.
        EXPECT_EQ(show(h016(v), text), prog_ok);
        EXPECT_EQ(text, " ");
    }
    EXPECT_EQ(put(h016(27), '5'), prog_ok);
    EXPECT_EQ(sys_opt_a[1214], 5);
    EXPECT_EQ(show(h016(27), text), prog_ok);
    EXPECT_EQ(text, "5");
    // Unknown variants must be refused by the read as well as by the set.
    for (std::uint8_t v : {0, 28, 255}) {
        EXPECT_EQ(put(h016(v), '1'), prog_invalid) << int(v);
        EXPECT_EQ(show(h016(v), text), prog_invalid) << int(v);
    }
    // Table variants whose extra1 lies beyond their table.
    EXPECT_EQ(put(h016(2, 33), '1'), prog_invalid);
    EXPECT_EQ(put(h016(4, 20), '1'), prog_invalid);
    EXPECT_EQ(put(h016(17, 2), '1'), prog_invalid);
}

TEST_F(ImageTest, Slot17VariantsWithoutRecords) {
    std::string text;
    // Keying 6 shows which nibble is used: 0x06 is the low one and 0x60 the high one. Variants 6
    // and 7 share a byte, so it is cleared around each case.
    const struct {
        std::uint8_t variant;
        std::uint8_t* byte;
        std::uint8_t stored;  // after keying 6 over 0
    } cases[] = {
        {3, sys_opt_h + 9, 0x06},  {5, sys_opt_d + 0, 0x06}, {6, sys_opt_h + 14, 0x06},
        {7, sys_opt_h + 14, 0x60}, {11, sys_h017 + 48, 0x60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant));
        *c.byte = 0;
        EXPECT_EQ(put(h017(c.variant), '6'), prog_ok);
        EXPECT_EQ(*c.byte, c.stored);
        EXPECT_EQ(show(h017(c.variant), text), prog_ok);
        EXPECT_EQ(text, "6");
        *c.byte = 0;
    }

    // Variant 10: one dial digit, low nibble first ('0' is code 10).
    sys_opt_b[5] = 0x70;
    EXPECT_EQ(put(h017(10), '0'), prog_ok);
    // The digit 0 becomes 10, or 0xA, in the low nibble, and the 7 in the high nibble stays.
    EXPECT_EQ(sys_opt_b[5], 0x7A);
    EXPECT_EQ(show(h017(10), text), prog_ok);
    EXPECT_EQ(text, "0");
    EXPECT_EQ(put(h017(10), '4'), prog_ok);
    EXPECT_EQ(sys_opt_b[5], 0x74);

    // Variant 12: a value v other than 0 is kept as v + 5.
    sys_h017[47] = 0x30;
    EXPECT_EQ(put(h017(12), '9'), prog_ok);
    // 9 is kept as 14, or 0xE, beside the untouched 3. Value 0 stays 0, without the offset.
    EXPECT_EQ(sys_h017[47], 0x3E);
    EXPECT_EQ(show(h017(12), text), prog_ok);
    EXPECT_EQ(text, "9");
    EXPECT_EQ(put(h017(12), '0'), prog_ok);
    EXPECT_EQ(sys_h017[47], 0x30);
    EXPECT_EQ(show(h017(12), text), prog_ok);
    EXPECT_EQ(text, "0");
    // Values 1..9 are kept as 6..14 and 0 as 0, so 1, 5 and 15 stand for no digit and show as a
    // blank, with the read still succeeding.
    for (std::uint8_t held : {1, 5, 15}) {
        sys_h017[47] = held;
        EXPECT_EQ(show(h017(12), text), prog_ok);
        EXPECT_EQ(text, " ") << int(held);
    }

    for (std::uint8_t v : {0, 4, 22, 255}) {
        EXPECT_EQ(put(h017(v), '1'), prog_invalid) << int(v);
        EXPECT_EQ(show(h017(v), text), prog_invalid) << int(v);
    }
}

}  // namespace
