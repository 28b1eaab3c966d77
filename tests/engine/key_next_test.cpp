// Address stepping of data print: the step functions over each model size,
// the programme rows, and term_key_next over whole lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/codes_ports.h"
#include "engine/key_next.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/support/slot_swap.h"

namespace {

// Checks address stepping from the bottom up: the helpers that put and get numbers in a line, the
// step functions of next_step_table, the rows that name the step function for each field of a
// programme, and term_key_next over whole lines. A step function writes the next value into the
// line and returns true when it has wrapped to its first one. visit repeats one until then, and
// its list is compared with ranges and with the ports that port_no_to_index knows. For whole lines
// a wrap carries into the field before it; read_get records each line that is read.
T_TERM_REC* t1() { return term_rec_of(1); }

// ---- the line helpers ----

TEST(KeyNextLine, PutAndGet) {
    T_TERM_REC rec{};
    prog_line_set_text(&rec, "109=");
    // The arguments are the value, the width and the column, so 1234 leaves 234 in columns 4 to 6.
    line_put_dec(&rec, 1234, 3, 4);  // modulo 10^3
    EXPECT_EQ(prog_line_view(&rec).substr(0, 7), "109=234");
    // Leading zeros are written, so a shorter number leaves no digit of the earlier 234 behind.
    line_put_dec(&rec, 7, 3, 4);
    EXPECT_EQ(prog_line_view(&rec).substr(0, 7), "109=007");
    // In a dial field 10 stands for '*' and 11 for '#', each in a single column.
    line_put_dial(&rec, 10, 1, 4);
    EXPECT_EQ(rec.prog_line[4], '*');
    line_put_dial(&rec, 11, 1, 4);
    EXPECT_EQ(rec.prog_line[4], '#');
    line_put_dial(&rec, 3, 1, 4);
    EXPECT_EQ(rec.prog_line[4], '3');

    // Columns: '1' at 5, ',' at 7, '3' at 8, '*' at 9, '#' at 10 and '-' at 11.
    prog_line_set_text(&rec, "0080=12,3*#-");
    EXPECT_EQ(line_get_dec(&rec, 3, 5), 12);  // stops at the ','
    EXPECT_EQ(line_dec_len(&rec, 3, 5), 2);
    EXPECT_EQ(line_get_dec(&rec, 1, 8), 3);
    EXPECT_EQ(line_get_dial(&rec, 1, 9), 10);
    EXPECT_EQ(line_get_dial(&rec, 1, 10), 11);
    EXPECT_EQ(line_get_dial(&rec, 3, 8), 11);  // '3', then '*' makes 10, '#' 11
    // '*' and '#' count as dial characters, so the length runs from column 8 up to the '-' and is
    // 3, not 5.
    EXPECT_EQ(line_dial_len(&rec, 5, 8), 3);
    EXPECT_EQ(line_get_dec(&rec, 2, 11), 0);   // the '-'
}

// ---- step functions ----

// Values a step function visits from first until it wraps; the wrap must
// land on first again.
std::vector<unsigned> visit(std::uint8_t index, unsigned first, std::uint8_t width) {
    T_TERM_REC rec{};
    prog_line_set_text(&rec, "");
    std::vector<unsigned> seen{first};
    unsigned value = first;
    // The bound ends a step that never wraps; it is above the 1000 values that three digits can
    // hold.
    for (int n = 0; n < 2000; ++n) {
        // The step gets the value as an argument but leaves the next one only in the line at
        // column 4, from where it is read back.
        const bool wrapped = next_step_table[index](&rec, static_cast<std::uint16_t>(value), 4);
        // Step 76 is the one for dial fields; its values 10 and 11 stand as '*' and '#', which the
        // decimal reader does not take for digits.
        value = index == 76 ? line_get_dial(&rec, width, 4) : line_get_dec(&rec, width, 4);
        // The wrapped value is checked but not added, so the list holds one round without its
        // first value twice.
        if (wrapped) {
            EXPECT_EQ(value, first) << "step " << int(index);
            return seen;
        }
        seen.push_back(value);
    }
    ADD_FAILURE() << "step " << int(index) << " never wraps";
    return seen;
}

std::vector<unsigned> ports_of_configuration() {
    std::vector<unsigned> ports;
    for (unsigned n = 100; n < 1000; ++n) {
        // Both 0 and 65535 mean that the number is no port.
        const std::uint16_t index = port_no_to_index(static_cast<std::uint16_t>(n));
        if (index != 0 && index != 65535) ports.push_back(n);
    }
    return ports;
}

// Both ends are included when last lies on the stride: span(101, 161, 4) has 16 values and ends
// with 161.
std::vector<unsigned> span(unsigned first, unsigned last, unsigned by = 1) {
    std::vector<unsigned> v;
    for (unsigned n = first; n <= last; n += by) v.push_back(n);
    return v;
}
std::vector<unsigned> join(std::initializer_list<std::vector<unsigned>> parts) {
    std::vector<unsigned> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

using KeyNextSteps = ImageSizeTest;
// Runs each TEST_P of this suite once for each model size; the tests ask is_board_b which values
// to expect.
VQ_ALL_MODEL_SIZES(KeyNextSteps);

TEST_P(KeyNextSteps, PortStepsVisitExactlyThePortsOfTheConfiguration) {
    const bool large = is_board_b() != 0;
    const std::vector<unsigned> ports = ports_of_configuration();
    // Checked first, so that an empty or short port list cannot make the comparisons below pass
    // unnoticed.
    ASSERT_EQ(ports.size(), large ? 552u : 376u);
    EXPECT_EQ(visit(29, 101, 3), ports);
    EXPECT_EQ(visit(68, 101, 3), ports);
    // Lines 1..96, then every port.
    EXPECT_EQ(visit(34, 1, 3), join({span(1, 96), ports}));
    EXPECT_EQ(visit(52, 1, 3), join({span(1, 96), ports}));
    EXPECT_EQ(visit(67, 1, 3), join({span(1, 48), ports}));

    // The limit itself is left out here, while from() includes its own.
    auto below = [&](unsigned limit) {
        std::vector<unsigned> v;
        std::copy_if(ports.begin(), ports.end(), std::back_inserter(v), [&](unsigned p) { return p < limit; });
        return v;
    };
    auto from = [&](unsigned low) {
        std::vector<unsigned> v;
        std::copy_if(ports.begin(), ports.end(), std::back_inserter(v), [&](unsigned p) { return p >= low; });
        return v;
    };
    EXPECT_EQ(visit(26, 101, 3), below(800));
    EXPECT_EQ(visit(27, 801, 3), from(801));
    EXPECT_EQ(visit(28, 501, 3), from(501));
    EXPECT_EQ(visit(24, 101, 3), below(500));
    // Same ports as step 24, with 0 as an extra value before them.
    EXPECT_EQ(visit(25, 0, 3), join({{0}, below(500)}));

    const unsigned last_line = large ? 96 : 48;
    EXPECT_EQ(visit(37, 1, 2), span(1, last_line));
    // Starting at 1 only odd values come up, so the last is one below the limit: 95 or 47.
    EXPECT_EQ(visit(54, 1, 2), span(1, last_line - 1, 2));
    std::vector<unsigned> step38;
    // From a multiple of 4 the step is 3, otherwise 1: 1, 2, 3, 4, 7, 8, 11, 12, 15 and so on.
    for (unsigned n = 1; n <= last_line; n += (n % 4 == 0 ? 3 : 1)) step38.push_back(n);
    EXPECT_EQ(visit(38, 1, 2), step38);
    EXPECT_EQ(visit(33, 101, 3), large ? join({span(101, 161, 4), span(201, 261, 4), span(301, 361, 4), span(401, 461, 4)})
                                       : join({span(101, 153, 4), span(201, 253, 4), span(301, 353, 4)}));
    // The tens digit is the group and the units run from 1: to 8 in four groups, or to 7 in three.
    EXPECT_EQ(visit(42, 11, 2), large ? join({span(11, 18), span(21, 28), span(31, 38), span(41, 48)})
                                      : join({span(11, 17), span(21, 27), span(31, 37)}));
}

TEST_P(KeyNextSteps, StepsWithTheirOwnRules) {
    const bool large = is_board_b() != 0;
    // 35: odd values by 1, even ones by 7 until the group's end.
    const std::vector<unsigned> s35 = visit(35, 101, 3);
    EXPECT_EQ(std::vector<unsigned>(s35.begin(), s35.begin() + 5), (std::vector<unsigned>{101, 102, 109, 110, 117}));
    EXPECT_EQ(s35.back(), large ? 458u : 350u);
    // 54 leaves 0 and values from the limit up unchanged.
    T_TERM_REC rec{};
    prog_line_set_text(&rec, "");
    for (unsigned v : {0u, large ? 96u : 48u, 99u}) {
        // No wrap is reported for these values, so visit would never end on them; the step is
        // called directly.
        EXPECT_FALSE(next_step_table[54](&rec, static_cast<std::uint16_t>(v), 4)) << v;
        EXPECT_EQ(line_get_dec(&rec, 2, 4), v);
    }
    // An even value below the limit moves to the next odd one, which a round from 1 does not show.
    EXPECT_FALSE(next_step_table[54](&rec, 2, 4));
    EXPECT_EQ(line_get_dec(&rec, 2, 4), 3u);
}

TEST(KeyNextStepTable, FixedSteps) {
    ScopedWorkFolder work;
    reset_image(0);
    // Index 0 is no step function, and fields without a step carry it in the programme rows. The
    // usable indexes are 1 to 77.
    EXPECT_EQ(next_step_table[0], nullptr);
    EXPECT_EQ(next_step_table[78], nullptr);
    for (std::uint8_t i = 1; i <= 77; ++i) EXPECT_NE(next_step_table[i], nullptr) << int(i);

    EXPECT_EQ(visit(1, 0, 1), span(0, 1));
    EXPECT_EQ(visit(23, 1, 3), span(1, 100));
    EXPECT_EQ(visit(32, 501, 3), span(501, 504));
    EXPECT_EQ(visit(36, 1, 2), join({span(1, 2), span(11, 17), span(21, 28), span(31, 41), span(51, 62), {99}}));
    EXPECT_EQ(visit(45, 1, 2), join({span(1, 3), span(6, 13)}));
    EXPECT_EQ(visit(59, 1, 2), join({span(1, 48), {99}}));
    EXPECT_EQ(visit(76, 0, 1), span(0, 11));
    const std::vector<unsigned> s51 = visit(51, 0, 3);
    // Checked on the list before it becomes a set, because the set would hide a wrong order.
    EXPECT_TRUE(std::is_sorted(s51.begin(), s51.end()));
    const std::set<unsigned> codes(s51.begin(), s51.end());
    for (unsigned c : {0u, 15u, 100u, 115u, 200u, 201u, 205u, 210u, 211u, 215u, 947u, 990u}) EXPECT_EQ(codes.count(c), 1u) << c;
    for (unsigned c : {16u, 99u, 116u, 202u, 206u, 212u, 948u, 989u, 991u}) EXPECT_EQ(codes.count(c), 0u) << c;
    EXPECT_EQ(s51.back(), 990u);
}

TEST(KeyNextStepTable, ProgrammeRows) {
    // Ascending, closed by the end row, every index within the table.
    for (std::uint16_t i = 0; i < next_step_row_count; ++i) {
        if (i > 0) {
            EXPECT_LT(next_step_progs[i - 1].code, next_step_progs[i].code);
        }
        // 0 passes as well: it fills the places of fields that do not step.
        for (std::uint8_t s : next_step_progs[i].step) EXPECT_LT(s, 78);
    }
    // The end row stands behind the counted ones, so the table is one row longer than
    // next_step_row_count.
    EXPECT_EQ(next_step_progs[next_step_row_count].code, next_step_end);

    const struct {
        std::uint16_t code;
        // Places that a row leaves out are 0, so comparing all six also proves that the further
        // fields have no step. Programme numbers written with a leading zero have 10000 added:
        // 0096 is 10096.
        std::uint8_t steps[6];
    } rows[] = {
        {10096, {59, 74, 7}}, {10080, {76}}, {109, {29}}, {9319, {2, 75, 1}}, {9541, {60, 34}},
        {10650, {38}},        {10656, {38}}, {619, {58, 14, 5}}, {9601, {32, 48}}, {835, {30}},
    };
    for (const auto& r : rows) {
        const T_NEXT_STEP_ROW* row = next_step_row(r.code);
        ASSERT_NE(row, nullptr) << r.code;
        EXPECT_TRUE(std::equal(r.steps, r.steps + 6, row->step)) << r.code;
    }
    // 96 has no row although 0096 has one, under 10096: the two must not be mixed up.
    for (std::uint16_t code : {119, 96, 10206, 0, 65535}) EXPECT_EQ(next_step_row(code), nullptr) << code;
}

// ---- term_key_next over whole lines ----

struct Reader {
    PROG_SET_RESULT result = prog_ok;
    std::vector<std::string> reads;  // the line at each read
};
Reader reader;

PROG_SET_RESULT read_set(T_TERM_REC*) { return prog_ok; }
PROG_SET_RESULT read_get(T_TERM_REC* rec) {
    // Recorded before the result is looked at, so a refused read is listed too, and without the
    // '7'.
    reader.reads.emplace_back(prog_line_text(rec));
    if (reader.result != prog_ok) return reader.result;
    prog_line_put(rec, '7');
    return prog_ok;
}

class KeyNext : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // A failure result or lines left by the test before would change what read_get does and
        // what is compared.
        reader = Reader{};
    }
    // The line as the key entry leaves it, write_pos behind it.
    static void line(const char* text) {
        prog_line_set_text(t1(), text);
        t1()->write_pos = static_cast<std::uint8_t>(std::string(text).size());
    }
    static std::string shown() { return prog_line_text(t1()); }
    ScopedSlots slots_{read_set, read_get};
};

TEST_F(KeyNext, LastFieldStepsAndReads) {
    line("109=156-");
    // Receives the column where the value begins: 8, right behind "109=201-".
    std::uint8_t start = 0;
    EXPECT_EQ(term_key_next(t1(), &start), 0);
    EXPECT_EQ(shown(), "109=201-7");
    EXPECT_EQ(start, 8);
    // The line as the read saw it: already stepped to 201, with nothing behind the '-'.
    EXPECT_EQ(reader.reads, (std::vector<std::string>{"109=201-"}));

    // The value shown before is blanked first.
    line("109=201-12345");
    EXPECT_EQ(term_key_next(t1()), 0);
    EXPECT_EQ(shown(), "109=202-7");

    // The last port wraps to the first: no next address, nothing read.
    reader.reads.clear();
    line("109=896-7");
    EXPECT_EQ(term_key_next(t1()), 1);
    // The line is stepped to 101 even though the result is 1, so the caller must go by the result
    // and not by the address shown.
    EXPECT_EQ(prog_line_view(t1()).substr(0, 8), "109=101-");
    EXPECT_TRUE(reader.reads.empty());
}

TEST_F(KeyNext, FieldsCountLikeAnOdometer) {
    // 0096: fields 1..99 (59), 0..6 (74), 1..4 (7).
    line("0096=01,0,1-");
    // The last field counts fastest: from 0,4 it wraps to 1 and carries, which gives 1,1.
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(term_key_next(t1()), 0);
        lines.push_back(shown());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"0096=01,0,2-7", "0096=01,0,3-7", "0096=01,0,4-7", "0096=01,1,1-7",
                                               "0096=01,1,2-7"}));
    // All three fields are at their last value. The carry runs out of the first one, so the result
    // is 1 and the line is back at its start.
    line("0096=99,6,4-");
    EXPECT_EQ(term_key_next(t1()), 1);
    EXPECT_EQ(prog_line_view(t1()).substr(0, 12), "0096=01,0,1-");
}

TEST_F(KeyNext, DialFieldOf0080) {
    // After 9 come '*' and '#'; the step from '#' wraps to 0 and, with no field before it, ends
    // the stepping.
    const struct {
        const char* before;
        const char* after;
        std::uint8_t result;
    } cases[] = {{"0080=9-", "0080=*-7", 0}, {"0080=*-", "0080=#-7", 0}, {"0080=#-", "0080=0-", 1}};
    for (const auto& c : cases) {
        line(c.before);
        EXPECT_EQ(term_key_next(t1()), c.result) << c.before;
        EXPECT_EQ(shown(), c.after) << c.before;
    }
}

TEST_F(KeyNext, ProgrammeWithoutRowCountsItsFirstField) {
    line("119=98-");
    EXPECT_EQ(term_key_next(t1()), 0);
    EXPECT_EQ(shown(), "119=99-7");
    // Without a row there is no wrap: 99 is the last value, and the line stays as it was.
    line("119=99-");
    EXPECT_EQ(term_key_next(t1()), 1);
    EXPECT_EQ(shown(), "119=99-");
    // The one read is that of 99 in the first step.
    EXPECT_TRUE(reader.reads.size() == 1);
}

TEST_F(KeyNext, ProgrammesThatDoNotStep) {
    for (const char* text : {"0206=1234-", "0002=1", "109=156"}) {  // 0206; no continue field; no '-'
        line(text);
        EXPECT_EQ(term_key_next(t1()), 1) << text;
    }
    EXPECT_TRUE(reader.reads.empty());
}

TEST_F(KeyNext, FailedReads) {
    reader.result = prog_invalid;
    line("109=155-");
    // For programme 109 the refusal of the read is handed on as the result, so it differs from
    // both 0 and 1.
    EXPECT_EQ(term_key_next(t1()), prog_invalid);

    // These programmes show an address without a value empty and go on.
    const struct {
        const char* before;
        const char* after;
        // The 8 is the length of "0200=01-"; the number added differs by programme. write_pos
        // moves on by it although no value is shown, as the blanks there do not appear in shown().
        std::uint8_t write_pos;
    } cases[] = {{"0200=01-", "0200=11-", 8 + 6}, {"0201=01-", "0201=02-", 8 + 4}, {"0210=01-", "0210=02-", 8 + 3},
                 {"0650=01-", "0650=02-", 8 + 1}, {"0656=01-", "0656=02-", 8 + 1}};
    for (const auto& c : cases) {
        line(c.before);
        EXPECT_EQ(term_key_next(t1()), 0) << c.before;
        EXPECT_EQ(t1()->write_pos, c.write_pos) << c.before;
        EXPECT_EQ(shown(), c.after) << c.before;
    }
}

}  // namespace
