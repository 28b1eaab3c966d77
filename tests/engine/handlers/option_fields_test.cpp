// The option fields of several bits of handler slots 4, 8 and 80, keyed
// through the emulated terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/handlers/option_bytes.h"
#include "engine/handlers/option_fields.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// How a value is kept in its bits.
enum class Form {
    plain,   // the value
    minus1,  // the value - 1
    steps,   // the whole byte: 0, 1, 2, 3 as 2, 7, 10, 15
    mask,    // one bit: 1 clear, 2 set
};

// One programme and the bits it owns, with min and max as the keyed digits, both included. What
// lands in the byte can differ from the digit; form gives the conversion. For steps the whole byte
// is replaced, so shift and width play no part in stored.
struct FieldCase {
    const char* prog;
    std::uint8_t* array;
    std::size_t at;
    std::uint8_t shift;
    std::uint8_t width;
    std::uint8_t min;
    std::uint8_t max;
    Form form;

    // Width 2 with shift 4 gives 3 << 4 = 0x30.
    std::uint8_t field_mask() const { return static_cast<std::uint8_t>(((1u << width) - 1) << shift); }
    // The byte after storing v over the byte b.
    std::uint8_t stored(std::uint8_t b, std::uint8_t v) const {
        // Indexed by the keyed value, which must therefore be 0..3.
        static constexpr std::uint8_t steps[] = {2, 7, 10, 15};
        std::uint8_t bits = v;
        switch (form) {
        case Form::plain: break;
        // For 9486, value 4 becomes 3, and shifted by 1 it is stored as 0x06. Four values fit in
        // two bits only because of this offset.
        case Form::minus1: bits = static_cast<std::uint8_t>(v - 1); break;
        // Returns at once, since no bit of the old byte survives.
        case Form::steps: return steps[v];
        case Form::mask: bits = v == 2 ? 1 : 0; break;
        }
        // Clears the field before setting it, so old bits cannot mix with new ones. For 521 with
        // value 2 over 0x5A the result is 0x4A | 0x20 = 0x6A.
        return static_cast<std::uint8_t>((b & ~field_mask()) | (bits << shift));
    }
};

// Every programme of slots 4 and 8.
const FieldCase field_cases[] = {
    // slot 4
    {"521", sys_opt_b, 21, 4, 2, 0, 2, Form::plain},
    {"9621", sys_opt_d, 0, 6, 2, 0, 2, Form::plain},
    {"9112", sys_opt_a, 4, 0, 2, 0, 3, Form::plain},
    {"621", sys_opt_a, 1, 6, 2, 0, 1, Form::plain},
    {"412", sys_opt_a, 4, 4, 2, 0, 2, Form::plain},
    {"189", sys_opt_e, 7, 4, 2, 0, 2, Form::plain},
    {"861", sys_opt_e, 6, 6, 2, 0, 1, Form::plain},
    {"660", sys_h003, 5, 0, 2, 0, 2, Form::plain},
    {"822", sys_opt_e, 6, 4, 2, 0, 2, Form::plain},
    {"418", sys_opt_a, 1213, 6, 2, 0, 2, Form::plain},
    {"9411", net_cfg, 21619, 0, 2, 0, 2, Form::plain},
    {"9466", sys_opt_j, 18, 4, 2, 0, 1, Form::plain},
    {"9626", sys_opt_d, 661, 0, 2, 0, 2, Form::plain},
    {"282", sys_opt_e, 79, 2, 2, 0, 2, Form::plain},
    {"136", sys_opt_g, 3, 4, 2, 0, 2, Form::plain},
    {"9486", sys_opt_g, 5, 1, 2, 1, 4, Form::minus1},
    {"9463", sys_opt_i, 0, 3, 2, 0, 3, Form::plain},
    {"804", sys_opt_e, 6, 2, 2, 0, 1, Form::plain},
    // slot 8
    {"0700", sys_opt_b, 4, 0, 2, 0, 3, Form::plain},
    {"846", sys_opt_b, 20, 0, 2, 0, 3, Form::plain},
    {"522", sys_opt_b, 20, 4, 2, 0, 3, Form::plain},
    {"0704", sys_opt_b, 56, 2, 2, 0, 3, Form::plain},
    {"847", sys_opt_b, 28, 2, 2, 0, 3, Form::plain},
    {"0705", sys_opt_b, 56, 4, 2, 0, 3, Form::plain},
    {"0702", sys_opt_b, 2, 3, 2, 0, 3, Form::plain},
    {"0701", sys_opt_b, 3, 0, 8, 0, 3, Form::steps},
    {"0703", sys_opt_b, 7, 6, 2, 0, 3, Form::plain},
    {"348", sys_opt_f, 4, 4, 2, 0, 3, Form::plain},
    {"9226", sys_opt_f, 12, 2, 2, 0, 3, Form::plain},
    {"373", sys_opt_f, 10, 0, 3, 0, 6, Form::plain},
    {"851", sys_opt_h, 5, 6, 2, 0, 3, Form::plain},
    {"132", sys_opt_h, 0, 4, 2, 0, 3, Form::plain},
    {"9206", sys_opt_c, 0, 4, 2, 0, 3, Form::plain},
    {"816", sys_opt_f, 4, 6, 2, 0, 3, Form::plain},
    {"9531", sys_opt_j, 18, 3, 1, 1, 2, Form::mask},
    {"725", sys_opt_j, 18, 2, 1, 1, 2, Form::mask},
    {"0028", sys_h003, 3, 0, 4, 0, 3, Form::plain},
    {"187", sys_opt_e, 4, 0, 2, 0, 3, Form::plain},
    {"406", sys_opt_e, 7, 0, 3, 1, 2, Form::plain},
    {"0102", sys_h008_b, 210, 0, 2, 0, 3, Form::plain},
    {"9606", sys_opt_d, 661, 3, 2, 0, 3, Form::plain},
    {"9609", sys_opt_d, 659, 6, 2, 0, 3, Form::plain},
    {"9610", sys_opt_d, 17, 6, 2, 0, 3, Form::plain},
    {"9612", sys_opt_d, 658, 3, 2, 0, 3, Form::plain},
    {"9620", sys_opt_d, 658, 1, 2, 0, 3, Form::plain},
    {"9628", sys_opt_d, 694, 1, 2, 0, 3, Form::plain},
    {"329", sys_opt_h, 26, 0, 2, 0, 3, Form::plain},
    {"9174", sys_opt_e, 5, 2, 1, 1, 2, Form::mask},
    {"9198", sys_h008, 0, 2, 2, 0, 3, Form::plain},
    {"0094", sys_opt_g, 1, 1, 1, 1, 2, Form::mask},
    {"0095", sys_opt_g, 1, 6, 1, 1, 2, Form::mask},
    {"0093", sys_opt_k, 17, 6, 2, 1, 2, Form::plain},
};

// A single character is enough for the value, because no range in the table goes above 6. The
// answer ends in P when the value is taken and is "--P" when it is refused.
std::string key_set(const std::string& prog, char value) { return term_key_line("*" + prog + value + "#"); }
std::string key_get(const std::string& prog) { return term_key_line("*" + prog + "#"); }
// Valid for 0..9 only; larger numbers would give characters that are not digits.
char digit(int v) { return static_cast<char>('0' + v); }

class OptionFields : public ImageSizeTest {
protected:
    // The base SetUp runs first, then sys_opt_x is cleared over its whole size so that each case
    // starts with it at 0.
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(sys_opt_x, 0, image_size::sys_opt_x);
    }
};
VQ_ALL_MODEL_SIZES(OptionFields);

// The record of a programme number.
const T_PROG_REC& record_of(const std::string& prog) {
    // Uses the line of terminal 1 as scratch space for the lookup, so its former text is lost. The
    // index is not checked, which requires a programme number that exists.
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, prog + "=");
    return prog_def_table[prog_index_of_line(rec)];
}

// Together the three checks tie the table to the records: each row leads to slot 4 or 8, no row is
// repeated, and the counts agree. A new record in these slots needs a new row.
TEST(OptionFieldTable, CoversEveryProgrammeOfSlots4And8) {
    std::size_t records = 0;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const T_PROG_REC& r = prog_def_table[i];
        // The end mark is excluded so that a terminating record cannot raise the count.
        if (r.special_id != prog_end_mark && (r.slot == 4 || r.slot == 8)) ++records;
    }
    std::set<std::string> seen;
    for (const FieldCase& c : field_cases) {
        const std::uint8_t slot = record_of(c.prog).slot;
        EXPECT_TRUE(slot == 4 || slot == 8) << c.prog;
        EXPECT_TRUE(seen.insert(c.prog).second) << c.prog;
    }
    EXPECT_EQ(seen.size(), records);
}

// Each value of the range goes in and comes back, changing only the field.
TEST_P(OptionFields, EveryValueRoundTrips) {
    for (const FieldCase& c : field_cases) {
        const std::string p = c.prog;
        // Values are keyed in rising order. A lower value over a higher one would make 418 reset
        // the ports as well, and the single expected difference would no longer be the whole list.
        for (int v = c.min; v <= c.max; ++v) {
            SCOPED_TRACE(p + "=" + digit(v));
            // The byte is not reset between values or rows, so the expectation starts from
            // whatever the previous keying left in it.
            const std::uint8_t b = c.array[c.at];
            const OptSnapshot before;
            EXPECT_EQ(key_set(p, digit(v)), p + "=" + digit(v) + "P");
            const std::uint8_t want = c.stored(b, static_cast<std::uint8_t>(v));
            // Storing what is already held gives an empty list, not an entry with equal old and
            // new bytes. The first value of a plain field that holds 0 is such a case.
            if (want != b)
                EXPECT_EQ(before.changes(),
                          (std::vector<OptDiff>{{option_byte_name(c.array).first, c.at, b, want}}));
            else
                EXPECT_TRUE(before.changes().empty());
            EXPECT_EQ(key_get(p), p + "=" + digit(v) + "c");
        }
    }
}

// The bits around the field keep their values.
TEST_P(OptionFields, BitsAroundTheFieldStay) {
    for (const FieldCase& c : field_cases) {
        // The steps form owns the whole byte, so there are no surrounding bits to protect.
        if (c.form == Form::steps) continue;
        const std::string p = c.prog;
        std::uint8_t& b = c.array[c.at];
        for (int v = c.max; v >= c.min; --v) {
            SCOPED_TRACE(p + "=" + digit(v));
            // Sets all bits around the field and puts the largest value inside it, afresh for each
            // pass. For 521 that is 0xCF | 0x20 = 0xEF, and keying 1 must give 0xDF. A store that
            // failed to clear the field first would leave 0xFF.
            b = static_cast<std::uint8_t>(~c.field_mask() | c.stored(0, static_cast<std::uint8_t>(c.max)));
            EXPECT_EQ(key_set(p, digit(v)), p + "=" + digit(v) + "P");
            EXPECT_EQ(b, c.stored(static_cast<std::uint8_t>(~c.field_mask()), static_cast<std::uint8_t>(v)));
            EXPECT_EQ(key_get(p), p + "=" + digit(v) + "c");
        }
        // Some bytes hold fields of several programmes, so the set bits are not left behind for
        // the next row.
        b = 0;
    }
}

TEST_P(OptionFields, DigitsOutsideTheRangeAreRefused) {
    for (const FieldCase& c : field_cases) {
        const std::string p = c.prog;
        // The field starts with a legal value among mixed neighbours, so a refused digit that
        // altered either would show in the snapshot.
        c.array[c.at] = c.stored(0x5A, c.min);
        const OptSnapshot before;
        for (int v = 0; v <= 9; ++v) {
            // Only digits outside the range are keyed, so an accepted value never disturbs the
            // snapshot taken before the loop.
            if (v >= c.min && v <= c.max) continue;
            SCOPED_TRACE(p + "=" + digit(v));
            EXPECT_EQ(key_set(p, digit(v)), "--P");
        }
        EXPECT_TRUE(before.changes().empty()) << p;
        c.array[c.at] = 0;
    }
}

// Only 2, 7, 10 and 15 stand for values. The byte 5 is none of them and reads as 0, the same as a
// stored 2, while 10 reads as 2.
TEST_F(ImageTest, Programme0701ShowsZeroForAnUnknownByte) {
    EXPECT_EQ(term_key_line("*07013#"), "0701=3P");
    EXPECT_EQ(sys_opt_b[3], 15);
    sys_opt_b[3] = 5;
    EXPECT_EQ(term_key_line("*0701#"), "0701=0c");
    sys_opt_b[3] = 10;
    EXPECT_EQ(term_key_line("*0701#"), "0701=2c");
}

TEST_F(ImageTest, Programme9486KeepsValueLessOne) {
    EXPECT_EQ(term_key_line("*94861#"), "9486=1P");
    // Value 1 is kept as 0 in bits 2..1, so a cleared field reads back as 1.
    EXPECT_EQ(sys_opt_g[5] & 0x06, 0);
    EXPECT_EQ(term_key_line("*9486#"), "9486=1c");
    EXPECT_EQ(term_key_line("*94864#"), "9486=4P");
    EXPECT_EQ(sys_opt_g[5], 0x06);
}

// 0095 owns bit 6 and 0094 owns bit 1 of the same byte. Both set give 64 + 2, and clearing 0094
// must leave 64.
TEST_F(ImageTest, MaskProgrammesOfOneByteLeaveEachOther) {
    EXPECT_EQ(term_key_line("*00952#"), "0095=2P");
    EXPECT_EQ(term_key_line("*00942#"), "0094=2P");
    EXPECT_EQ(sys_opt_g[1], 64 + 2);
    EXPECT_EQ(term_key_line("*00941#"), "0094=1P");
    EXPECT_EQ(sys_opt_g[1], 64);
    EXPECT_EQ(term_key_line("*0095#"), "0095=2c");
}

// Lowering 418 puts every port's low nibble of byte 42 back to 2.
TEST_P(OptionFields, Lowering418ResetsEveryPort) {
    // Writes the low eight bits of the port number to byte 42 of each 44-byte record, so the high
    // nibbles differ between ports. Byte 41 gets a fixed pattern that shows a write to the wrong
    // place.
    const auto fill_ports = [] {
        for (std::size_t p = 0; p < 640; ++p) {
            port_cfg[p * 44 + 41] = 0x77;
            port_cfg[p * 44 + 42] = static_cast<std::uint8_t>(p);
        }
    };
    // The high nibble must survive and the low one must be 2. Port 291 was filled with 0x23 and
    // has to hold 0x22 afterwards.
    const auto ports_reset = [] {
        for (std::size_t p = 0; p < 640; ++p)
            if (port_cfg[p * 44 + 42] != ((p & 0xF0) | 2) || port_cfg[p * 44 + 41] != 0x77) return false;
        return true;
    };
    struct Step {
        std::uint8_t held;
        char value;
        bool reset;
    };
    // A reset is expected exactly when the new value is lower than the held one. A held 3 cannot
    // be keyed, as the range ends at 2, so it is planted directly; going from 3 to 2 counts as
    // lowering too.
    const Step steps[] = {{2, '0', true}, {2, '1', true}, {1, '0', true},  {3, '2', true},
                          {2, '2', false}, {0, '0', false}, {0, '2', false}, {1, '2', false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.held) + " -> " + s.value);
        fill_ports();
        // The shift is done before the OR: a held 3 gives 0xC0 | 0x15 = 0xD5. The 0x15 fills the
        // neighbouring bits, which must come through unchanged.
        sys_opt_a[1213] = static_cast<std::uint8_t>(s.held << 6 | 0x15);
        // Follows the filling of the ports, so those writes are not counted as changes.
        const OptSnapshot before;
        EXPECT_EQ(term_key_line(std::string("*418") + s.value + "#"), std::string("418=") + s.value + "P");
        EXPECT_EQ(sys_opt_a[1213], (s.value - '0') << 6 | 0x15);
        if (s.reset) {
            EXPECT_TRUE(ports_reset());
        } else {
            const auto changes = before.changes();
            const auto only_418 = [](const OptDiff& d) { return d.array == "sys_opt_a"; };
            // all_of is true for an empty list, which covers the steps where the same value is
            // keyed again.
            EXPECT_TRUE(std::all_of(changes.begin(), changes.end(), only_418));
        }
    }
}

// Lowering 136 from 2 or from 1 clears bits 2..0 of byte 0 of every port_m051 record.
TEST_P(OptionFields, Lowering136ClearsPortBits) {
    struct Step {
        std::uint8_t held;
        char value;
        bool cleared;
    };
    // Unlike 418, not every lowering counts here: going from a held 3 to 0 or 1 leaves the ports
    // alone, and so do equal or higher values.
    const Step steps[] = {{2, '0', true},  {2, '1', true},  {1, '0', true},  {3, '0', false},
                          {3, '1', false}, {2, '2', false}, {1, '1', false}, {0, '2', false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.held) + " -> " + s.value);
        // With all bits set, each cleared one is visible: losing bits 2..0 turns 0xFF into 0xF8.
        std::memset(port_m051, 0xFF, image_size::port_m051);
        sys_opt_g[3] = static_cast<std::uint8_t>(s.held << 4);
        EXPECT_EQ(term_key_line(std::string("*136") + s.value + "#"), std::string("136=") + s.value + "P");
        for (std::size_t p = 0; p < 640; ++p) {
            // Records are 18 bytes apart. ASSERT leaves the test at the first wrong port, where
            // EXPECT could repeat the failure for all 640.
            ASSERT_EQ(port_m051[p * 18], s.cleared ? 0xF8 : 0xFF) << p;
            // The neighbouring byte shows that only byte 0 of the record is touched.
            ASSERT_EQ(port_m051[p * 18 + 1], 0xFF) << p;
        }
    }
}

// ---- variants that no programme record uses ----

PROG_SET_RESULT show(const OPT_FIELD& f, std::string& text) {
    // The result of the read is returned and the shown text goes to the caller's string, so both
    // can be checked.
    PROG_SET_RESULT got = prog_ok;
    text = call_get([&](T_TERM_REC* rec) { return opt_field_get(rec, f); }, got);
    return got;
}

TEST_F(ImageTest, Slot4VariantsWithoutRecords) {
    std::string text;
    // Variant 1 checks 1..2 and stores nothing; there is nothing to show.
    const T_PROG_REC v1 = one_digit_rec(4, 1);
    // Covers accepted and refused values alike, since neither may change a byte for this variant.
    const OptSnapshot before;
    EXPECT_EQ(call_set(opt_field_set_h004, v1, '1'), prog_ok);
    EXPECT_EQ(call_set(opt_field_set_h004, v1, '2'), prog_ok);
    EXPECT_EQ(call_set(opt_field_set_h004, v1, '0'), prog_invalid);
    EXPECT_EQ(call_set(opt_field_set_h004, v1, '3'), prog_invalid);
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(show(opt_field_h004(v1), text), prog_invalid);

    // Variant 3: bits 3..2 of sys_opt_h byte 8, only 0..1.
    const T_PROG_REC v3 = one_digit_rec(4, 3);
    EXPECT_EQ(call_set(opt_field_set_h004, v3, '2'), prog_invalid);
    EXPECT_EQ(call_set(opt_field_set_h004, v3, '1'), prog_ok);
    // Value 1 in bits 3..2 is 1 << 2 = 4.
    EXPECT_EQ(sys_opt_h[8], 4);

    // Variant 6 takes entries 5..9 from sys_opt_h, not from sys_opt_d.
    EXPECT_EQ(call_set(opt_field_set_h004, one_digit_rec(4, 6, 7), '2'), prog_ok);
    // Value 2 in bits 7..6 is 0x80.
    EXPECT_EQ(sys_opt_h[2], 0x80);
    EXPECT_EQ(opt_tbl_dh(3), opt_tbl_d(3));
    // The two tables agree at entry 3 and part at entry 7, which shows that the replacement covers
    // only some of the entries.
    EXPECT_NE(opt_tbl_dh(7), opt_tbl_d(7));
    // Entry 10 lies past the last one, so the set is refused although the digit 1 itself would be
    // acceptable.
    EXPECT_EQ(call_set(opt_field_set_h004, one_digit_rec(4, 6, 10), '1'), prog_invalid);

    // Variant 7: bits 1..0 of sys_opt_x by extra1.
    EXPECT_EQ(call_set(opt_field_set_h004, one_digit_rec(4, 7, 16), '2'), prog_ok);
    EXPECT_EQ(sys_opt_x[16], 2);
    EXPECT_EQ(call_set(opt_field_set_h004, one_digit_rec(4, 7, 16), '3'), prog_invalid);
    // Clears the byte just written, so that later tests find sys_opt_x at 0.
    std::memset(sys_opt_x, 0, image_size::sys_opt_x);

    // Variant numbers without a field must fail in both directions, for the set and for the read.
    for (std::uint8_t v : {0, 8, 11, 14, 15, 20, 31, 255}) {
        EXPECT_EQ(call_set(opt_field_set_h004, one_digit_rec(4, v), '1'), prog_invalid) << int(v);
        EXPECT_EQ(show(opt_field_h004(one_digit_rec(4, v)), text), prog_invalid) << int(v);
    }
}

TEST_F(ImageTest, Slot8VariantsWithoutRecords) {
    std::string text;
    // Variant 25: bits 6..4 of sys_opt_e byte 2, 0..5.
    const T_PROG_REC v25 = one_digit_rec(8, 25);
    EXPECT_EQ(call_set(opt_field_set_h008, v25, '6'), prog_invalid);
    EXPECT_EQ(call_set(opt_field_set_h008, v25, '5'), prog_ok);
    // Value 5 in bits 6..4 is 5 << 4 = 0x50.
    EXPECT_EQ(sys_opt_e[2], 0x50);
    EXPECT_EQ(show(opt_field_h008(v25), text), prog_ok);
    EXPECT_EQ(text, "5");

    // Keying 3 sets both bits of a two-bit field and so shows its place: 3 is bits 1..0, 0x30 is
    // bits 5..4 and 0xC0 is bits 7..6. For variant 14, extra1 chooses the byte.
    const struct {
        std::uint8_t variant;
        std::uint8_t extra1;
        std::uint8_t* byte;
        std::uint8_t stored;  // after keying 3
    } cases[] = {
        {14, 2, sys_opt_x + 2, 3},
        {16, 0, sys_opt_f + 1, 0x30},
        {24, 0, sys_opt_a + 48, 3},
        {28, 0, sys_opt_b + 28, 0xC0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call_set(opt_field_set_h008, one_digit_rec(8, c.variant, c.extra1), '3'), prog_ok) << int(c.variant);
        EXPECT_EQ(*c.byte, c.stored) << int(c.variant);
    }
    std::memset(sys_opt_x, 0, image_size::sys_opt_x);

    for (std::uint8_t v : {0, 11, 18, 19, 22, 23, 30, 43}) {
        EXPECT_EQ(call_set(opt_field_set_h008, one_digit_rec(8, v), '1'), prog_invalid) << int(v);
        EXPECT_EQ(show(opt_field_h008(one_digit_rec(8, v)), text), prog_invalid) << int(v);
    }
    // A table variant whose extra1 lies beyond its table.
    EXPECT_EQ(call_set(opt_field_set_h008, one_digit_rec(8, 1, 33), '1'), prog_invalid);
}

TEST_F(ImageTest, Slot80SwitchesTheMaskOneOrTwo) {
    std::string text;
    // The mask comes from the record and may hold several bits. With 0x24, value 2 sets both bits
    // and value 1 clears both; 0 is refused.
    const T_PROG_REC v1 = one_digit_rec(80, 1, 0, 0x24);
    EXPECT_EQ(call_set(opt_field_set_h080, v1, '2'), prog_ok);
    EXPECT_EQ(sys_h080[2], 0x24);
    EXPECT_EQ(show(opt_field_h080(v1), text), prog_ok);
    EXPECT_EQ(text, "2");
    EXPECT_EQ(call_set(opt_field_set_h080, v1, '0'), prog_invalid);
    EXPECT_EQ(call_set(opt_field_set_h080, v1, '1'), prog_ok);
    EXPECT_EQ(sys_h080[2], 0);
    EXPECT_EQ(show(opt_field_h080(v1), text), prog_ok);
    EXPECT_EQ(text, "1");

    // Bit 0 lies outside the mask 0x80, so clearing with value 1 must leave 0x01.
    sys_opt_h[8] = 0x81;
    EXPECT_EQ(call_set(opt_field_set_h080, one_digit_rec(80, 2, 0, 0x80), '1'), prog_ok);
    EXPECT_EQ(sys_opt_h[8], 0x01);
    // Variant 3 is refused even with a value that the other two variants accept.
    EXPECT_EQ(call_set(opt_field_set_h080, one_digit_rec(80, 3, 0, 1), '1'), prog_invalid);
}

}  // namespace
