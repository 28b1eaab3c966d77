// Per-port one-digit settings of handler slot 149, keyed through the
// emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/handlers/port_digits.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// The ports a reader accepts, by their first and last entry.
enum class Ports {
    std_,  // groups 1..7
    e,     // extension groups 1..4
    f,     // groups 5..9
    x5,    // groups 5..7
    all,   // groups 1..9
    no7,   // groups 1..9 below port 485, not group 7 (835)
    unit,  // first ports of four-port units
};

// The text is what gets keyed and the index is what the storage sum uses. Indices count from 1 and
// groups 1 to 4 hold 64 ports each, so "464" is 4 x 64 = 256 and "501" is 257.
struct PortEnd {
    const char* text;
    std::uint16_t index;  // storage index, or unit number
};

// First and last port of a reader on the large (L) and the small (S) configuration.
struct PortEnds {
    PortEnd first;
    PortEnd last_l;
    PortEnd last_s;
};

// Indices have a gap after group 7. Groups 5 to 7 hold 56 ports each, so "756" is 256 + 3 x 56 =
// 424, but "801" is 449 rather than 425. From there the ports run on without a break, as "928"
// being 576 shows. For the unit reader the index is a unit number: "461" is port 253, and (253 -
// 1) / 4 + 1 = 64.
PortEnds ends_of(Ports p) {
    switch (p) {
    case Ports::std_: return {{"101", 1}, {"756", 424}, {"656", 368}};
    case Ports::e: return {{"101", 1}, {"464", 256}, {"356", 184}};
    case Ports::f: return {{"501", 257}, {"928", 576}, {"896", 544}};
    case Ports::x5: return {{"501", 257}, {"756", 424}, {"656", 368}};
    case Ports::all: return {{"101", 1}, {"928", 576}, {"896", 544}};
    // Both configurations end at the same port here, because the limit comes from the programme
    // and not from the size. Index 508 less the gap of 24 is 484, the last port below 485.
    case Ports::no7: return {{"101", 1}, {"860", 508}, {"860", 508}};
    // The small configuration ends at "353", which is port 181 and so unit (181 - 1) / 4 + 1 = 46.
    case Ports::unit: return {{"101", 1}, {"461", 64}, {"353", 46}};
    }
    return {};
}

// Where an index's byte lies in its array.
enum class At {
    rec,   // (i - 1) x rec + at
    h039,  // 2i + 2 + at
    line,  // i - 257
};

enum class Form { plain, swap12 };

// One row describes one programme: who may be keyed, which byte holds the value, which bits of
// that byte belong to it and which values are taken. The tests work out the expected byte from the
// row alone, so a wrong row fails even when the handler is right.
struct DigitCase {
    const char* prog;
    Ports ports;
    std::uint8_t* array;
    At where;
    std::size_t rec;
    std::size_t at;
    std::uint8_t shift;  // lowest bit of the field
    std::uint8_t width;
    std::uint8_t min;
    std::uint8_t max;
    std::uint8_t digits;
    Form form = Form::plain;

    // Gives the byte offset of index i in the array. For programme 829 and index 424 this is 423 x
    // 18 + 2 = 7616; for 0642 and index 257 it is 2 x 257 + 2 + 1 = 517. The rec member counts
    // only for At::rec, and at is not used for At::line.
    std::size_t offset(std::uint16_t i) const {
        switch (where) {
        case At::rec: return (i - 1u) * rec + at;
        case At::h039: return 2u * i + 2u + at;
        // Needs i >= 257, since a smaller index would wrap round to a huge offset. The rows that
        // use it have Ports::x5, whose first index is 257.
        case At::line: return i - 257u;
        }
        return 0;
    }
    // Width 2 at shift 6 gives 3 << 6 = 0xC0. The arithmetic is done in unsigned int, so a width
    // of 8, as in 9424, still gives 0xFF.
    std::uint8_t field_mask() const { return static_cast<std::uint8_t>(((1u << width) - 1u) << shift); }
    // Predicts the byte after a set: the bits outside the field come from before, those inside
    // from v. With before 0xFF and value 1, programme 829 gives 0x3F | 0x40 = 0x7F.
    std::uint8_t stored(std::uint8_t before, std::uint8_t v) const {
        // 3 - v turns 1 into 2 and 2 into 1. Value 0 stays as it is, so a cleared field still
        // reads as 0.
        if (form == Form::swap12 && (v == 1 || v == 2)) v = static_cast<std::uint8_t>(3 - v);
        return static_cast<std::uint8_t>((before & ~field_mask()) | ((v << shift) & field_mask()));
    }
};

using P = Ports;
// Several rows share a byte and differ only in their bits: 0636 and 0637 split one byte into
// halves, and 315 and 824 use bit 0 and bits 6 to 7 of the same byte. The width may hold more than
// max allows, as in 865 with two bits and a maximum of 1, so the range check cannot be left to the
// mask.
const DigitCase digit_cases[] = {
    {"829", P::std_, port_m051, At::rec, 18, 2, 6, 2, 0, 1, 1},
    {"257", P::e, port_b0_50, At::rec, 8, 2, 2, 2, 0, 3, 1},
    {"303", P::std_, port_cfg, At::rec, 44, 3, 6, 2, 0, 2, 1},
    {"315", P::std_, port_b0_50, At::rec, 8, 7, 0, 1, 0, 1, 1},
    {"387", P::all, port_cfg, At::rec, 44, 37, 2, 2, 0, 2, 1},
    {"183", P::all, port_h049, At::rec, 32, 30, 1, 2, 0, 3, 1},
    {"127", P::std_, port_m051, At::rec, 18, 0, 6, 2, 0, 2, 1, Form::swap12},
    {"818", P::std_, port_cfg, At::rec, 44, 38, 0, 3, 0, 7, 1},
    {"722", P::all, port_m051, At::rec, 18, 2, 4, 2, 0, 3, 1},
    {"0658", P::e, port_cfg, At::rec, 44, 39, 0, 4, 0, 8, 1},
    {"0659", P::e, port_cfg, At::rec, 44, 39, 4, 4, 0, 8, 1},
    {"421", P::all, port_cfg, At::rec, 44, 40, 6, 2, 0, 2, 1},
    {"9153", P::all, port_m051, At::rec, 18, 6, 6, 2, 0, 3, 1},
    {"0636", P::unit, unit_h149, At::rec, 1, 0, 0, 4, 1, 7, 1},
    {"0637", P::unit, unit_h149, At::rec, 1, 0, 4, 4, 1, 7, 1},
    {"0629", P::e, keyset_h068, At::rec, 3, 0, 0, 4, 1, 8, 1},
    {"0630", P::e, keyset_h068, At::rec, 3, 0, 4, 4, 1, 8, 1},
    {"0631", P::e, keyset_h068, At::rec, 3, 2, 0, 4, 1, 8, 1},
    {"0632", P::e, keyset_h068, At::rec, 3, 1, 0, 4, 1, 8, 1},
    {"0633", P::e, keyset_h068, At::rec, 3, 1, 4, 4, 1, 8, 1},
    {"0642", P::f, sys_h039_d, At::h039, 2, 1, 0, 4, 0, 10, 2},
    {"0643", P::f, sys_h039_d, At::h039, 2, 1, 4, 4, 0, 10, 2},
    {"129", P::std_, port_h068_b, At::rec, 6, 2, 4, 2, 0, 2, 1},
    {"735", P::std_, port_m051, At::rec, 18, 15, 4, 2, 0, 2, 1},
    {"835", P::no7, port_h068_b, At::rec, 6, 2, 0, 2, 0, 3, 1},
    {"9424", P::f, sys_h039_d, At::h039, 2, 0, 0, 8, 0, 63, 2},
    {"0660", P::std_, port_h068_g, At::rec, 4, 2, 0, 4, 0, 8, 1},
    {"0661", P::std_, port_h068_g, At::rec, 4, 2, 4, 4, 0, 8, 1},
    {"415", P::std_, port_cfg, At::rec, 44, 42, 6, 2, 0, 2, 1},
    {"885", P::e, port_h068_g, At::rec, 4, 0, 4, 2, 0, 2, 1},
    {"824", P::std_, port_b0_50, At::rec, 8, 7, 6, 2, 0, 1, 1},
    {"887", P::std_, port_h068_g, At::rec, 4, 3, 2, 2, 0, 3, 1},
    {"0091", P::std_, port_h068_d, At::rec, 5, 3, 0, 2, 1, 2, 1},
    {"0092", P::std_, port_h068_d, At::rec, 5, 3, 4, 2, 1, 3, 1},
    {"276", P::std_, port_h068, At::rec, 9, 0, 2, 2, 0, 3, 1},
    {"319", P::std_, port_h068, At::rec, 9, 0, 5, 2, 0, 2, 1},
    {"281", P::std_, port_h068_d, At::rec, 5, 4, 4, 4, 0, 9, 1},
    {"898", P::std_, port_h068_g, At::rec, 4, 3, 5, 2, 0, 3, 1},
    {"9425", P::f, port_h068_e, At::rec, 5, 1, 0, 1, 0, 1, 1},  // mask 1
    {"9426", P::f, port_h068_e, At::rec, 5, 1, 1, 1, 0, 1, 1},  // mask 2
    {"9427", P::f, port_h068_e, At::rec, 5, 1, 4, 2, 0, 3, 1},
    {"865", P::std_, port_h068, At::rec, 9, 8, 0, 2, 0, 1, 1},
    {"0662", P::e, port_h149, At::rec, 1, 0, 0, 4, 0, 7, 1},
    {"0663", P::e, port_h149, At::rec, 1, 0, 4, 4, 0, 7, 1},
    {"9285", P::std_, port_m051, At::rec, 18, 1, 0, 2, 0, 1, 1},
    {"9286", P::std_, port_m051, At::rec, 18, 1, 2, 2, 0, 1, 1},
    {"9294", P::std_, port_h068, At::rec, 9, 8, 4, 4, 0, 9, 1},
    {"9295", P::std_, port_h068_e, At::rec, 5, 0, 4, 4, 0, 9, 1},
    {"9296", P::std_, port_h068_e, At::rec, 5, 2, 4, 4, 0, 9, 1},
    {"0664", P::unit, unit_h149_b, At::rec, 2, 0, 0, 4, 1, 7, 1},
    {"0665", P::unit, unit_h149_b, At::rec, 2, 0, 4, 4, 1, 7, 1},
    {"0666", P::unit, unit_h149_b, At::rec, 2, 1, 0, 4, 1, 7, 1},
    {"0667", P::unit, unit_h149_b, At::rec, 2, 1, 4, 4, 1, 7, 1},
    {"9188", P::std_, port_h068_e, At::rec, 5, 0, 3, 1, 0, 1, 1},  // mask 8
    {"0644", P::x5, port_h149_l, At::line, 1, 0, 0, 3, 0, 7, 1},
    {"0645", P::x5, port_h149_l, At::line, 1, 0, 4, 3, 0, 7, 1},
};

// Pads with zeros on the left, so num(5, 2) is "05". A number that is already too long comes back
// uncut, and the comparison keeps the unsigned subtraction from wrapping in that case.
std::string num(unsigned v, unsigned digits) {
    std::string s = std::to_string(v);
    return std::string(digits > s.size() ? digits - s.size() : 0, '0') + s;
}

// "*PPPPfirst#value#" or "*PPPPfirstlastvalue#".
std::string key_set(const std::string& prog, const std::string& first, const std::string& last,
                    const std::string& value) {
    // An empty last means a single port, and a "#" is then keyed where the last port would stand:
    // "*829101#1#" against "*8291011031#" for the range 101 to 103.
    return term_key_line("*" + prog + first + (last.empty() ? "#" : last) + value + "#");
}
// The comma stays even without a last port, as in "829=101,-1P". A reply to a set ends in P, while
// one to a get ends in c.
std::string set_reply(const std::string& prog, const std::string& first, const std::string& last,
                      const std::string& value) {
    return prog + "=" + first + "," + last + "-" + value + "P";
}
// The first "#" stands for the absent last port and the second ends the line with no value, which
// makes it a get.
std::string key_get(const std::string& prog, const std::string& port) {
    return term_key_line("*" + prog + port + "##");
}
std::string get_reply(const std::string& prog, const std::string& port, const std::string& value) {
    return prog + "=" + port + ",-" + value + "c";
}

// Finds the record through the engine's own line lookup, so the table test checks the same path
// that keyed lines take. It overwrites the programme line of terminal 1.
const T_PROG_REC& record_of(const std::string& prog) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, prog + "=");
    return prog_def_table[prog_index_of_line(rec)];
}

// Worked out from chan_row() on each call, so no pointer is kept from one model size to the next.
std::uint8_t* bitmap() { return chan_row() + chan_port_bitmap; }

class PortDigits : public ImageSizeTest {
protected:
    // The base class goes first, so that the clearing acts on the image it has set up and is not
    // overwritten by it.
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(port_ext_no_b, 0, image_size::port_ext_no_b);
    }
    bool large() const { return GetParam() == 2; }
    // Picks the end that exists on the configuration under test. The first port needs no such
    // choice, as it is the same on both.
    PortEnd last_of(Ports p) const { return large() ? ends_of(p).last_l : ends_of(p).last_s; }
};
VQ_ALL_MODEL_SIZES(PortDigits);

// Compares two directions: each slot 149 record in the programme table must have a handler row,
// and the programmes listed here must be as many as those records. A programme added to the table
// without a case therefore fails the count.
TEST(PortDigitTable, CoversEveryProgrammeOfSlot149) {
    std::size_t records = 0;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const T_PROG_REC& r = prog_def_table[i];
        // Records with the end mark are passed over and do not stop the loop, so the whole table
        // is scanned up to prog_record_count.
        if (r.special_id == prog_end_mark || r.slot != 149) continue;
        ++records;
        EXPECT_NE(port_digit_row(r.variant), nullptr) << int(r.variant);
    }
    // 9455 is put in beforehand because it stores a 16-bit word and has its own test. Without it
    // the count below would be one short.
    std::set<std::string> seen{"9455"};
    for (const DigitCase& c : digit_cases) {
        EXPECT_EQ(record_of(c.prog).slot, 149) << c.prog;
        // The second member of the insert result is false for a programme already seen, so a row
        // entered twice is reported by name.
        EXPECT_TRUE(seen.insert(c.prog).second) << c.prog;
    }
    EXPECT_EQ(seen.size(), records);
    EXPECT_EQ(port_digit_row(13), nullptr);
    EXPECT_EQ(port_digit_row(59), nullptr);
}

// Every value goes into the first port's field and comes back; nothing
// else changes.
TEST_P(PortDigits, EveryValueRoundTripsAtTheFirstPort) {
    for (const DigitCase& c : digit_cases) {
        const PortEnd first = ends_of(c.ports).first;
        const std::size_t at = c.offset(first.index);
        for (unsigned v = c.min; v <= c.max; ++v) {
            const std::string value = num(v, c.digits);
            SCOPED_TRACE(std::string(c.prog) + "=" + first.text + ",-" + value);
            // Read anew for each value, because the byte still holds the previous value and
            // whatever earlier rows left in the bits they share with this one.
            const std::uint8_t b = c.array[at];
            // Must be taken before keying, since changes() reports only what differs from this
            // moment on.
            const OptSnapshot before;
            EXPECT_EQ(key_set(c.prog, first.text, "", value), set_reply(c.prog, first.text, "", value));
            const std::uint8_t want = c.stored(b, static_cast<std::uint8_t>(v));
            // Storing what is already there, such as 0 into a cleared field, leaves no difference,
            // so the list must then be empty. Otherwise it must hold exactly one byte, with its
            // offset, old value and new value.
            if (want != b)
                EXPECT_EQ(before.changes(), (std::vector<OptDiff>{{option_byte_name(c.array).first, at, b, want}}));
            else
                EXPECT_TRUE(before.changes().empty());
            EXPECT_EQ(key_get(c.prog, first.text), get_reply(c.prog, first.text, value));
        }
    }
}

// The last entry of each array, with every bit around the field set.
TEST_P(PortDigits, TheLastEntryKeepsTheBitsAroundTheField) {
    for (const DigitCase& c : digit_cases) {
        const PortEnd last = last_of(c.ports);
        const std::size_t at = c.offset(last.index);
        // The maximum is tried first and then the minimum, each from a fresh 0xFF. For 829 these
        // give 0x7F and 0x3F, so a handler that only ORs the value in would fail.
        for (unsigned v : {unsigned(c.max), unsigned(c.min)}) {
            const std::string value = num(v, c.digits);
            SCOPED_TRACE(std::string(c.prog) + "=" + last.text + ",-" + value);
            c.array[at] = 0xFF;
            const OptSnapshot before;
            EXPECT_EQ(key_set(c.prog, last.text, "", value), set_reply(c.prog, last.text, "", value));
            const std::uint8_t want = c.stored(0xFF, static_cast<std::uint8_t>(v));
            EXPECT_EQ(c.array[at], want);
            // One change or none: value 3 of programme 257 fills its two bits, so 0xFF stays 0xFF
            // and nothing is reported.
            EXPECT_LE(before.changes().size(), 1u);
            EXPECT_EQ(key_get(c.prog, last.text), get_reply(c.prog, last.text, value));
            // Clears the byte so that the set bits do not reach the following rows that share it.
            c.array[at] = 0;
        }
    }
}

TEST_P(PortDigits, ValuesOutsideTheRangeAreRefused) {
    for (const DigitCase& c : digit_cases) {
        const std::string first = ends_of(c.ports).first.text;
        // Takes the nearest value above the range and, where one exists, the nearest below. For
        // 9424 these are 64 and 99; for 0636 they are 8 and 0.
        std::vector<unsigned> bad{c.max + 1u};
        // With a minimum of 0 the unsigned subtraction would wrap, and there is no smaller value
        // to key anyway.
        if (c.min > 0) bad.push_back(c.min - 1u);
        if (c.digits == 2) bad.push_back(99);
        const OptSnapshot before;
        for (unsigned v : bad) {
            // Programmes such as 281 take all digits up to 9. Their next value, 10, would add a
            // second digit and test the line format instead of the range.
            if (c.digits == 1 && v > 9) continue;
            EXPECT_EQ(key_set(c.prog, first, "", num(v, c.digits)), "--P") << c.prog << " " << v;
        }
        EXPECT_TRUE(before.changes().empty()) << c.prog;
    }
}

// Each reader refuses the groups it does not serve; nothing is stored.
TEST_P(PortDigits, ReadersRefuseOtherGroups) {
    // The values are valid and have the right number of digits for their programme ("01" for 0642,
    // "1000" for 9455), so the port alone must cause the refusal.
    const struct {
        const char* prog;
        const char* port;
        const char* value;
    } cases[] = {
        {"829", "801", "1"},    // std: not groups 8 and 9
        {"257", "501", "1"},    // e: extension groups only
        {"0658", "801", "1"},
        {"0642", "101", "01"},  // f: groups 5 up
        {"9424", "464", "01"},
        {"0644", "801", "1"},   // 5x: groups 5..7
        {"0644", "101", "1"},
        {"9455", "801", "1000"},
        {"387", "000", "1"},    // no port
        {"387", "157", "1"},    // group 1 ends at 56 on the small configuration
        {"387", "165", "1"},    // and at 64 on the large one
        {"835", "861", "1"},    // 835: not from 485 up
        {"0636", "102", "1"},   // units start at ports 1, 5, 9, ...
        {"0636", "501", "1"},
    };
    const OptSnapshot before;
    for (const auto& c : cases) {
        // 157 is a real port on the large configuration, so the set would succeed there and break
        // the check that nothing was stored.
        if (std::string(c.port) == "157" && large()) continue;
        EXPECT_EQ(key_set(c.prog, c.port, "", c.value), "--P") << c.prog << " " << c.port;
        EXPECT_EQ(key_get(c.prog, c.port), "--P") << c.prog << " " << c.port;
    }
    // 835 refuses group 7 too, which only the large configuration has.
    if (large()) {
        EXPECT_EQ(key_set("835", "701", "", "1"), "--P");
    }
    EXPECT_TRUE(before.changes().empty());
}

// 105 and 101 are both good first ports, for the unit programme too (units 2 and 1), so only their
// order is wrong. "000" as the last port counts as no port and is refused as well.
TEST_P(PortDigits, FirstPortAboveTheLastIsRefused) {
    const OptSnapshot before;
    EXPECT_EQ(key_set("829", "105", "101", "1"), "--P");
    EXPECT_EQ(key_set("0636", "105", "101", "1"), "--P");
    EXPECT_EQ(key_set("829", "101", "000", "1"), "--P");
    EXPECT_TRUE(before.changes().empty());
}

// The range form of a get cannot be left to the key helpers, so the line is written straight into
// the terminal record. write_pos is set to the length of the text: 12 for "829=101,102-" and 9 for
// "829=101,-".
TEST_P(PortDigits, TheGetTakesOnlyTheSinglePortForm) {
    EXPECT_EQ(key_set("829", "101", "", "1"), "829=101,-1P");
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "829=101,102-");
    rec->write_pos = 12;
    EXPECT_EQ(prog_get(rec), prog_invalid);
    prog_line_set_text(rec, "829=101,-");
    rec->write_pos = 9;
    EXPECT_EQ(prog_get(rec), prog_ok);
    // The get appends the value where write_pos stood. The '1' is the one stored by the set at the
    // top of this test.
    EXPECT_EQ(rec->prog_line[9], '1');
}

// A range stores every port that has a storage index: the map programmes
// skip the ports the configuration lacks, the others do not.
TEST_P(PortDigits, RangesOverPortsWithoutStorage) {
    // 101..201 crosses 157..164, which the small configuration lacks.
    EXPECT_EQ(key_set("387", "101", "201", "2"), "387=101,201-2P");
    EXPECT_EQ(key_set("829", "101", "201", "1"), "829=101,201-1P");
    // 201 is index 65, the first after the 64 of group 1, and 157 to 164 are indices 57 to 64.
    // Value 2 at shift 2 is 0x08 for 387, and value 1 at shift 6 is 0x40 for 829.
    for (std::uint16_t i = 1; i <= 65; ++i) {
        const bool exists = large() || i <= 56 || i == 65;
        EXPECT_EQ(port_cfg[(i - 1) * 44 + 37], exists ? 0x08 : 0x00) << i;
        EXPECT_EQ(port_m051[(i - 1) * 18 + 2], 0x40) << i;
    }
    // Index 66 is the record just after the range and must stay clear for both programmes.
    EXPECT_EQ(port_cfg[65 * 44 + 37], 0);
    EXPECT_EQ(port_m051[65 * 18 + 2], 0);
    // Groups 8 and 9 lie 24 records higher: 801..803 are 449..451.
    EXPECT_EQ(key_set("421", "801", "803", "2"), "421=801,803-2P");
    for (std::uint16_t i = 449; i <= 451; ++i) EXPECT_EQ(port_cfg[(i - 1) * 44 + 40], 0x80) << i;
    // This is index 425, where 801 would land if the gap after group 7 were left out. The next
    // line checks index 452, just past the range.
    EXPECT_EQ(port_cfg[424 * 44 + 40], 0);
    EXPECT_EQ(port_cfg[451 * 44 + 40], 0);
    EXPECT_EQ(key_get("421", "802"), "421=802,-2c");
}

TEST_P(PortDigits, UnitProgrammesStoreOnePerUnit) {
    // 101..108 are units 1 and 2 (ports 1..4 and 5..8).
    EXPECT_EQ(key_set("0636", "101", "108", "5"), "0636=101,108-5P");
    EXPECT_EQ(unit_h149[0], 5);
    EXPECT_EQ(unit_h149[1], 5);
    EXPECT_EQ(unit_h149[2], 0);
    EXPECT_EQ(key_get("0636", "105"), "0636=105,-5c");
    EXPECT_EQ(key_get("0636", "106"), "--P");
    // The last port may be any port of the last unit; the first must start one.
    EXPECT_EQ(key_set("0667", "109", "110", "3"), "0667=109,110-3P");
    // Port 109 starts unit 3, so its two-byte entry begins at 2 x 2. The value 3 goes into the
    // upper half of the second byte, which gives 0x30.
    EXPECT_EQ(unit_h149_b[2 * 2 + 1], 0x30);
    EXPECT_EQ(unit_h149_b[2 * 3 + 1], 0);
    EXPECT_EQ(key_set("0667", "110", "116", "3"), "--P");
    EXPECT_EQ(key_set("0636", "101", "108", "0"), "--P");
    EXPECT_EQ(key_set("0636", "101", "108", "8"), "--P");

    // Across the ports the small configuration lacks: 101..201 is ports 1..65.
    std::memset(unit_h149, 0, image_size::unit_h149);
    EXPECT_EQ(key_set("0637", "101", "201", "7"), "0637=101,201-7P");
    for (std::uint16_t u = 1; u <= 17; ++u) {
        const bool exists = large() || (u != 15 && u != 16);  // ports 57 and 61
        EXPECT_EQ(unit_h149[u - 1], exists ? 0x70 : 0) << u;
    }
    EXPECT_EQ(unit_h149[17], 0);
    // The last unit: port 253 on the large configuration, 181 on the small.
    const char* beyond = large() ? "501" : "357";
    EXPECT_EQ(key_set("0636", beyond, "", "1"), "--P");
}

// The value is a 16-bit word per index, counted from index 1, so port 501 (index 257) lies at byte
// 2 x 256 = 512. The values 536 and 1460 are the two ends of the range, and both must be taken.
TEST_P(PortDigits, Programme9455TakesFourDigitsInStepsOfFour) {
    const std::string last = large() ? "756" : "656";
    const std::uint16_t last_i = large() ? 424 : 368;
    EXPECT_EQ(key_set("9455", "501", "", "1000"), "9455=501,-1000P");
    EXPECT_EQ(rd16(port_h149_w + 2 * 256), 1000);
    EXPECT_EQ(key_get("9455", "501"), "9455=501,-1000c");
    EXPECT_EQ(key_set("9455", last, "", "0536"), "9455=" + last + ",-0536P");
    EXPECT_EQ(rd16(port_h149_w + 2 * (last_i - 1)), 536);
    EXPECT_EQ(key_get("9455", last), "9455=" + last + ",-0536c");
    EXPECT_EQ(key_set("9455", "501", "", "1460"), "9455=501,-1460P");
    const OptSnapshot before;
    // 532 and 1464 are multiples of four just outside the range, so they test the limits. 1002
    // lies inside it and is refused for the step alone.
    for (const char* v : {"1002", "0532", "1461", "1464", "0000"}) EXPECT_EQ(key_set("9455", "501", "", v), "--P") << v;
    EXPECT_TRUE(before.changes().empty());
}

TEST_P(PortDigits, Programme127KeepsOneAndTwoTheOtherWayRound) {
    EXPECT_EQ(key_set("127", "101", "", "1"), "127=101,-1P");
    EXPECT_EQ(port_m051[0], 0x80);
    EXPECT_EQ(key_get("127", "101"), "127=101,-1c");
    // Written directly so that the get is tested by itself. A set and a get that both left out the
    // swap would still agree with each other, but not with this byte.
    port_m051[0] = 0x40;
    EXPECT_EQ(key_get("127", "101"), "127=101,-2c");
}

TEST_P(PortDigits, Programme315RefusesTwo) {
    // Bit 0 is set beforehand. If the 2 were cut down to one bit and not refused, it would store 0
    // and the byte would change to 0x80. Bit 7 belongs to 824 and must outlast the accepted set
    // below.
    port_b0_50[7] = 0x81;
    const OptSnapshot before;
    EXPECT_EQ(key_set("315", "101", "", "2"), "--P");
    EXPECT_EQ(key_set("315", "101", "103", "2"), "--P");
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(key_set("315", "101", "", "0"), "315=101,-0P");
    EXPECT_EQ(port_b0_50[7], 0x80);
}

TEST_P(PortDigits, Programme835SkipsGroup7AndHighPorts) {
    // The large configuration refuses group-8 ports above 60 as range ends.
    EXPECT_EQ(key_set("835", "601", "861", "3"), "--P");
    EXPECT_EQ(key_set("835", "601", "860", "3"), "835=601,860-3P");
    // Reads the two bits of 835 by storage index: 601 is 313, 656 is 368, 801 is 449 and 860 is
    // 508. Indices 369 to 424 are group 7, which a range passes over although 701 keyed by itself
    // is refused.
    const auto held = [](std::uint16_t i) { return port_h068_b[(i - 1) * 6 + 2] & 3; };
    EXPECT_EQ(held(313), 3);
    EXPECT_EQ(held(368), 3);
    for (std::uint16_t i = 369; i <= 424; ++i) EXPECT_EQ(held(i), 0) << i;
    EXPECT_EQ(held(449), 3);
    EXPECT_EQ(held(508), 3);
    EXPECT_EQ(held(509), 0);
}

TEST_P(PortDigits, MaskProgrammesSwitchOnlyTheirBits) {
    // 0xF6 has bit 0 clear and bit 1 set, so each programme has something to switch: 0xF7 after
    // 9425 takes 1, 0xF5 after 9426 takes 0, and 0xF4 after 9425 takes 0. The upper bits, two of
    // which belong to 9427, stay set throughout.
    port_h068_e[5 * 256 + 1] = 0xF6;
    EXPECT_EQ(key_set("9425", "501", "", "1"), "9425=501,-1P");
    EXPECT_EQ(port_h068_e[5 * 256 + 1], 0xF7);
    EXPECT_EQ(key_set("9426", "501", "", "0"), "9426=501,-0P");
    EXPECT_EQ(port_h068_e[5 * 256 + 1], 0xF5);
    EXPECT_EQ(key_get("9425", "501"), "9425=501,-1c");
    EXPECT_EQ(key_get("9426", "501"), "9426=501,-0c");
    EXPECT_EQ(key_set("9425", "501", "", "0"), "9425=501,-0P");
    EXPECT_EQ(port_h068_e[5 * 256 + 1], 0xF4);
    EXPECT_EQ(key_set("9188", "101", "", "1"), "9188=101,-1P");
    EXPECT_EQ(port_h068_e[0], 0x08);
}

// 824 marks the ports whose value changed in the port bitmap of the channel
// row; it does not clear the bitmap first.
TEST_P(PortDigits, Programme824MarksChangedPorts) {
    std::memset(bitmap(), 0, 80);
    port_b0_50[8 + 7] = 0x41;  // port 102 holds 1 already (and bit 0 of 315)
    EXPECT_EQ(key_set("824", "101", "103", "1"), "824=101,103-1P");
    // Ports 101 and 103 went from 0 to 1, which marks bits 0 and 2. Port 102 held 1 already, so
    // bit 1 stays clear.
    EXPECT_EQ(bitmap()[0], 0x05);
    EXPECT_EQ(port_b0_50[8 + 7], 0x41);
    EXPECT_EQ(key_get("824", "102"), "824=102,-1c");
    // Nothing changes: nothing is marked, and the old marks stay.
    EXPECT_EQ(key_set("824", "101", "103", "1"), "824=101,103-1P");
    EXPECT_EQ(bitmap()[0], 0x05);
    // The last port of the std reader is bit index - 1.
    const std::string last = large() ? "756" : "656";
    const std::uint16_t i = large() ? 424 : 368;
    EXPECT_EQ(key_set("824", last, "", "1"), "824=" + last + ",-1P");
    EXPECT_EQ(bitmap()[(i - 1) / 8], 1u << ((i - 1) % 8));
    EXPECT_EQ(key_set("824", last, "", "0"), "824=" + last + ",-0P");
    // Going back to 0 is a change as well, and it sets the mark again without toggling it. For
    // index 424 this is bit 7 of byte 52, for 368 bit 7 of byte 45.
    EXPECT_EQ(bitmap()[(i - 1) / 8], 1u << ((i - 1) % 8));
}

}  // namespace
