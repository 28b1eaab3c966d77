// Outside-line settings over line ranges: handler slots 1, 13, 83, 85, 86,
// 87, 88, 89 and 152, keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/handlers/line_ranges.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys settings for single outside lines and for line ranges, then checks the terminal's reply and
// the bits left in the per-line arrays. Tables give a programme's array, bytes per line, byte and
// bits, and one test body walks a table, so later rows work on an image that earlier rows have
// changed. Snapshots show that refused lines store nothing. Handler variants without a programme
// are called directly, after the test has set the line text, the write position and the digit
// shift by hand.
std::string key(const std::string& text) { return term_key_line(text); }

// One byte per line from offset 744, shared by several programmes: 191 uses bit 0, 0670 bits 1 and
// 2, 0706 bits 4 to 7.
std::uint8_t* const h083_lines = sys_h083_words + 744;

class LineRanges : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // Zeroed for each test, because the test of 679 fills the marks with 1 and leaves them
        // that way.
        std::memset(trunk_mark_679, 0, sizeof trunk_mark_679);
        seq_src_b = 0;
    }
    static bool large() { return GetParam() == 2; }
    // Two digits on every model, so the text can be pasted into a keyed line as well as turned
    // into a number.
    static std::string max_line() { return large() ? "96" : "48"; }
};

// A field of a per-line byte: `width` bits from bit `shift`.
struct Field {
    std::uint8_t* array;
    std::size_t stride;
    std::size_t byte;
    std::uint8_t shift;
    std::uint8_t width;

    std::uint8_t& at(int line) const { return array[(line - 1) * stride + byte]; }
    // With shift 5 and width 2, a byte of 0x40 gives (0x40 >> 5) & 3 = 2.
    std::uint8_t get(int line) const { return static_cast<std::uint8_t>((at(line) >> shift) & ((1u << width) - 1)); }
};

// ---- programmes of two values ----

struct PairCase {
    const char* prog;
    Field a;
    Field b;
    // The largest accepted digit as a character: it is keyed as it stands, and max + 1 is the
    // first digit refused.
    char max;
    bool all96;  // lines 1..96 on every model
};
// In trunk_cfg the second value lies ten bytes after the first, in the same bits. 300 and 331
// share bytes 7 and 17, with bits 0 to 2 for one and bit 3 for the other, so 331 runs over what
// 300 has left there.
const PairCase pair_cases[] = {
    {"332", {trunk_h120, 20, 1, 7, 1}, {trunk_h120, 20, 2, 7, 1}, '1', true},
    {"101", {trunk_cfg, 26, 6, 0, 2}, {trunk_cfg, 26, 16, 0, 2}, '3', false},
    {"640", {trunk_cfg, 26, 8, 0, 2}, {trunk_cfg, 26, 18, 0, 2}, '3', false},
    {"300", {trunk_cfg, 26, 7, 0, 3}, {trunk_cfg, 26, 17, 0, 3}, '5', false},
    {"600", {trunk_cfg, 26, 9, 0, 1}, {trunk_cfg, 26, 19, 0, 1}, '1', false},
    {"331", {trunk_cfg, 26, 7, 3, 1}, {trunk_cfg, 26, 17, 3, 1}, '1', false},
};

TEST_P(LineRanges, TwoValuesOverARange) {
    for (const PairCase& c : pair_cases) {
        SCOPED_TRACE(c.prog);
        const std::string p = c.prog;
        const int max = c.max - '0';
        c.a.at(1) = c.a.at(5) = 0xFF;  // outside the range
        OptSnapshot snap;
        EXPECT_EQ(key("*" + p + "0204" + c.max + "0#"), p + "=02,04-" + c.max + ",0P");
        // Three bytes for three lines: the second value writes 0 over 0 and so adds no change.
        EXPECT_EQ(snap.changes().size(), 3u);
        for (int line = 2; line <= 4; ++line) {
            EXPECT_EQ(c.a.get(line), max) << line;
            EXPECT_EQ(c.b.get(line), 0) << line;
        }
        EXPECT_EQ(c.a.at(1), 0xFF);
        EXPECT_EQ(c.a.at(5), 0xFF);
        EXPECT_EQ(key("*" + p + "03##"), p + "=03,-" + c.max + ",0c");

        // Only the first value keyed: the second takes it.
        EXPECT_EQ(key("*" + p + "10#1#"), p + "=10,-1,P");
        // The reply leaves the second place empty, yet both fields hold 1 and the get that follows
        // shows 1,1.
        EXPECT_EQ(c.a.get(10), 1);
        EXPECT_EQ(c.b.get(10), 1);
        EXPECT_EQ(key("*" + p + "10##"), p + "=10,-1,1c");
        // Two different values show that the second field keeps its own value once one is keyed
        // for it.
        EXPECT_EQ(key("*" + p + "10#01#"), p + "=10,-0,1P");
        EXPECT_EQ(key("*" + p + "10##"), p + "=10,-0,1c");

        const std::string too_big(1, static_cast<char>(c.max + 1));
        OptSnapshot unchanged;
        EXPECT_EQ(key("*" + p + "10#" + too_big + "0#"), "--P");
        EXPECT_EQ(key("*" + p + "10#0" + too_big + "#"), "--P");
        EXPECT_EQ(key("*" + p + "0502" + "00#"), "--P");  // first above last
        EXPECT_EQ(key("*" + p + "011#00#"), "--P");       // a one-digit last line
        EXPECT_EQ(key("*" + p + "00#00#"), "--P");        // line 0
        EXPECT_EQ(key("*" + p + "97#00#"), "--P");
        // This writes 0,0 where both fields are still 0, so the snapshot stays empty on the models
        // that accept the line, too.
        EXPECT_EQ(key("*" + p + "49#00#"), c.all96 || large() ? p + "=49,-0,0P" : "--P");
        EXPECT_EQ(key("*" + p + "0105#"), "--P");  // GET of a range
        EXPECT_TRUE(unchanged.changes().empty());
    }
}

// ---- programmes of one field value ----

struct FieldCase {
    const char* prog;
    Field f;
    char max;
};
// 0670 has one bit per value, but for 0 to 2 that equals a two-bit number, 1 being 01 and 2 being
// 10, so a plain field describes it. 0706 spends four bits on values up to 5.
const FieldCase field_cases[] = {
    {"100", {trunk_cfg, 26, 0, 0, 2}, '2'},
    {"0600", {trunk_h083, 18, 10, 0, 2}, '2'},
    {"270", {trunk_h083_d, 2, 1, 2, 2}, '2'},
    {"271", {trunk_h083_d, 2, 1, 5, 2}, '2'},
    {"0670", {h083_lines, 1, 0, 1, 2}, '2'},  // bit 1 for 1, bit 2 for 2
    {"0706", {h083_lines, 1, 0, 4, 4}, '5'},
};

TEST_P(LineRanges, OneFieldOverARange) {
    for (const FieldCase& c : field_cases) {
        SCOPED_TRACE(c.prog);
        const std::string p = c.prog;
        const std::string last = max_line();
        // Every bit outside the field: for 271 this is ~(3 << 5), or 0x9F. The bytes start with
        // these bits set and the field at 0.
        const auto others = static_cast<std::uint8_t>(~(((1u << c.f.width) - 1) << c.f.shift));
        for (int line : {1, 2, std::stoi(last)}) c.f.at(line) = others;  // bits beside the field stay
        // Each value is stored over the one before, so the handler has to clear the field first: 2
        // merely or-ed onto 1 would read back as 3.
        for (char v = '0'; v <= c.max; ++v) {
            EXPECT_EQ(key("*" + p + "01" + last + v + "#"), p + "=01," + last + "-" + v + "P");
            for (int line : {1, 2, std::stoi(last)}) EXPECT_EQ(c.f.get(line), v - '0') << line;
            EXPECT_EQ(key("*" + p + last + "##"), p + "=" + last + ",-" + v + "c");
        }
        EXPECT_EQ(c.f.at(1) & others, others);
        c.f.at(1) = c.f.at(2) = c.f.at(std::stoi(last)) = 0;
        OptSnapshot unchanged;
        EXPECT_EQ(key("*" + p + "01#" + static_cast<char>(c.max + 1) + "#"), "--P");
        EXPECT_EQ(key("*" + p + "0105#"), "--P");
        EXPECT_TRUE(unchanged.changes().empty());
        EXPECT_EQ(key("*" + p + "49#0#"), large() ? p + "=49,-0P" : "--P");
    }
}

TEST_P(LineRanges, Programme0600SetsBothNibblesOfByte11) {
    EXPECT_EQ(key("*06000102" "1#"), "0600=01,02-1P");
    // Both nibbles take the value plus 2, so 1 gives 0x33.
    EXPECT_EQ(trunk_h083[11], 0x33);
    EXPECT_EQ(trunk_h083[18 + 11], 0x33);
    EXPECT_EQ(trunk_h083[2 * 18 + 11], 0);
    EXPECT_EQ(key("*060001#0#"), "0600=01,-0P");
    // A value of 0 is kept as 2 in both nibbles, so setting 0 does not bring the byte back to its
    // zero start.
    EXPECT_EQ(trunk_h083[11], 0x22);
}

// ---- slot 83: one bit of a per-line byte ----

struct BitCase {
    const char* prog;
    std::uint8_t* array;
    std::size_t stride;
    std::size_t byte;
    std::uint8_t mask;
    int second;  // bytes to a second byte written too; 0 none
};
// Masks are decimal, 128 being bit 7. Rows can share a byte, as 145, 679 and 9302 do in byte 0 of
// trunk_cfg with bits 4, 2 and 3, so a handler must change its own bit alone.
const BitCase bit_cases[] = {
    {"0300", trunk_h083_b, 11, 0, 128, 0}, {"145", trunk_cfg, 26, 0, 16, 0},   {"679", trunk_cfg, 26, 0, 4, 0},
    {"9302", trunk_cfg, 26, 0, 8, 0},      {"320", trunk_cfg, 26, 7, 16, 10},  {"0652", trunk_h083, 18, 12, 128, 0},
    {"102", trunk_h083, 18, 2, 1, 0},      {"9362", trunk_h083, 18, 2, 4, 0},  {"0601", trunk_h083, 18, 10, 4, 0},
    {"290", trunk_h083, 18, 10, 8, 0},     {"0656", trunk_h083, 18, 13, 128, 0}, {"0653", trunk_h083, 18, 12, 8, 0},
    {"410", trunk_p410, 1, 0, 1, 0},       {"327", trunk_h083_c, 6, 4, 16, 0}, {"9142", trunk_h083_c, 6, 4, 64, 0},
    {"191", h083_lines, 1, 0, 1, 0},       {"265", trunk_h083, 18, 2, 16, 0},  {"267", trunk_h083_d, 2, 1, 1, 0},
    {"251", trunk_h083_d, 2, 1, 2, 0},     {"895", trunk_h083, 18, 15, 1, 0},  {"896", trunk_h083, 18, 15, 2, 0},
};

TEST_P(LineRanges, EveryBitProgrammeSetsReadsAndClearsItsBit) {
    // Pins the length of the table, so a row lost in an edit makes the test fail instead of
    // passing with less covered.
    EXPECT_EQ(std::size(bit_cases), 21u);
    for (const BitCase& c : bit_cases) {
        SCOPED_TRACE(c.prog);
        const std::string p = c.prog;
        // Line 3 and the last line both lie in the set of the quarter variants.
        for (const std::string& line : {std::string("03"), max_line()}) {
            const int n = std::stoi(line);
            std::uint8_t& b = c.array[(n - 1) * c.stride + c.byte];
            // A mix of set and clear neighbours with the tested bit off: for mask 16 the byte
            // starts at 0x4A and becomes 0x5A. It is written before the snapshot and so is not
            // counted.
            b = static_cast<std::uint8_t>(0x5A & ~c.mask);
            const std::uint8_t before = b;
            OptSnapshot snap;
            EXPECT_EQ(key("*" + p + line + "#1#"), p + "=" + line + ",-1P");
            // One changed byte as a rule, one more for 320, which repeats its bit ten bytes on,
            // and one more for 0601, which also marks a pair byte.
            const std::size_t extra = (c.second != 0 ? 1 : 0) + (p == "0601" ? 1 : 0);
            EXPECT_EQ(snap.changes().size(), 1 + extra);
            EXPECT_EQ(b, before | c.mask);
            if (c.second != 0) {
                // The second byte starts at zero, so the set leaves the bare mask in it and the
                // clear brings it back to 0.
                EXPECT_EQ((&b)[c.second], c.mask);
            }
            EXPECT_EQ(key("*" + p + line + "##"), p + "=" + line + ",-1c");
            EXPECT_EQ(key("*" + p + line + "#0#"), p + "=" + line + ",-0P");
            EXPECT_EQ(b, before);
            if (c.second != 0) {
                EXPECT_EQ((&b)[c.second], 0);
            }
            EXPECT_EQ(key("*" + p + line + "##"), p + "=" + line + ",-0c");
        }
        OptSnapshot unchanged;
        EXPECT_EQ(key("*" + p + "03#2#"), "--P");
        EXPECT_EQ(key("*" + p + "0304#"), "--P");
        if (!large()) {
            EXPECT_EQ(key("*" + p + "49#1#"), "--P");
        }
        EXPECT_TRUE(unchanged.changes().empty());
    }
}

// Lines 3, 4, 7, 8, ... 95, 96 only.
TEST_P(LineRanges, QuarterVariantsSkipTheOtherLines) {
    EXPECT_EQ(key("*06520308" "1#"), "0652=03,08-1P");
    for (int line = 1; line <= 10; ++line)
        EXPECT_EQ(trunk_h083[(line - 1) * 18 + 12], line == 3 || line == 4 || line == 7 || line == 8 ? 0x80 : 0)
            << line;
    OptSnapshot unchanged;
    for (const char* bad : {"*065205#1#", "*06520305" "1#", "*06520208" "1#"}) EXPECT_EQ(key(bad), "--P") << bad;
    EXPECT_EQ(key("*065205##"), "--P");
    EXPECT_TRUE(unchanged.changes().empty());
    EXPECT_EQ(key("*065304##"), "0653=04,-0c");
}

TEST_P(LineRanges, Programme0601MarksTheLineInItsPairByte) {
    EXPECT_EQ(key("*06010104" "1#"), "0601=01,04-1P");
    EXPECT_EQ(trunk_pair_p0601[0], 0x44);
    EXPECT_EQ(trunk_pair_p0601[1], 0x44);
    EXPECT_EQ(trunk_pair_p0601[2], 0);
    EXPECT_EQ(key("*060104#0#"), "0601=04,-0P");
    EXPECT_EQ(trunk_pair_p0601[1], 0x04);
    EXPECT_EQ(key("*2900104" "1#"), "290=01,04-1P");  // the same byte, without the pair marks
    EXPECT_EQ(trunk_pair_p0601[0], 0x44);
    EXPECT_EQ(trunk_pair_p0601[1], 0x04);
}

TEST_P(LineRanges, Programme679RunsTheCopyWhenItClears) {
    // The copy puts 0 into the marks in this test, so they start at 1 to make it visible. Setting
    // the bit must leave all of them alone.
    std::memset(trunk_mark_679, 1, sizeof trunk_mark_679);
    EXPECT_EQ(key("*6790204" "1#"), "679=02,04-1P");
    for (int line = 1; line <= 96; ++line) EXPECT_EQ(trunk_mark_679[line - 1], 1) << line;
    EXPECT_EQ(key("*6790204" "0#"), "679=02,04-0P");
    for (int line = 1; line <= 96; ++line) EXPECT_EQ(trunk_mark_679[line - 1], line >= 2 && line <= 4 ? 0 : 1) << line;
    std::memset(trunk_mark_679, 1, sizeof trunk_mark_679);
    EXPECT_EQ(key("*1450204" "0#"), "145=02,04-0P");  // the same byte, another bit: no copy
    EXPECT_EQ(trunk_mark_679[2], 1);
}

TEST_P(LineRanges, VariantsWithoutARecord) {
    auto run = [](auto handler, const T_PROG_REC& r, const char* text) {
        T_TERM_REC* rec = term_rec_of(1);
        prog_line_set_text(rec, text);
        rec->write_pos = static_cast<std::uint8_t>(std::strlen(text));
        // Zero is the shift for a three-digit programme number such as 999. It is a global, so a
        // value left by a four-digit programme would move the positions the handler reads from.
        prog_digit_shift = 0;
        return handler(rec, r);
    };
    auto rec_of = [](std::uint8_t slot, std::uint8_t variant, std::uint8_t mask) {
        return T_PROG_REC{0, 0x22, {0x22, 0x02, 0x11, 0x01, 0, 0}, 1, slot, variant, 0, mask};
    };
    // Slot 83 variant 5: byte 1 of trunk_cfg.
    EXPECT_EQ(run(line_bit_set, rec_of(83, 5, 0x20), "999=02,03-1"), prog_ok);
    EXPECT_EQ(trunk_cfg[26 + 1], 0x20);
    EXPECT_EQ(trunk_cfg[2 * 26 + 1], 0x20);

    OptSnapshot unchanged;
    for (std::uint8_t v : {0, 17, 19}) {
        EXPECT_EQ(run(line_bit_set, rec_of(83, v, 1), "999=01,-1"), prog_invalid) << int(v);
        EXPECT_EQ(run(line_bit_get, rec_of(83, v, 1), "999=01,-"), prog_invalid) << int(v);
    }
    // Set and get have to agree on which variants exist, so a refusal is asked of both.
    for (std::uint8_t v : {0, 3}) {
        EXPECT_EQ(run(line_field_set_h013, rec_of(13, v, 3), "999=01,-1,1"), prog_invalid);
        EXPECT_EQ(run(line_field_get_h013, rec_of(13, v, 3), "999=01,-"), prog_invalid);
        EXPECT_EQ(run(line_pair_set_h152, rec_of(152, v, 1), "999=01,-1,1"), prog_invalid);
        EXPECT_EQ(run(line_pair_get_h152, rec_of(152, v, 1), "999=01,-"), prog_invalid);
    }
    for (std::uint8_t v : {0, 6}) {
        EXPECT_EQ(run(line_field_set_h086, rec_of(86, v, 0), "999=01,-1"), prog_invalid);
        EXPECT_EQ(run(line_field_get_h086, rec_of(86, v, 0), "999=01,-"), prog_invalid);
    }
    EXPECT_TRUE(unchanged.changes().empty());
}

// ---- slot 87: a field of 0..3 in trunk_h087 (no programme record) ----

TEST_P(LineRanges, Slot87FieldsOfTrunkH087) {
    auto rec_of = [](std::uint8_t variant, std::uint8_t mask) {
        return T_PROG_REC{0, 0x21, {0x22, 0x02, 0x11, 0, 0, 0}, 1, 87, variant, 0, mask};
    };
    auto run = [](auto handler, const T_PROG_REC& r, const char* text) {
        T_TERM_REC* rec = term_rec_of(1);
        prog_line_set_text(rec, text);
        // The get appends its answer at the write position, so that must stand at the end of the
        // text. The part of the line beyond the input is then the answer alone.
        rec->write_pos = static_cast<std::uint8_t>(std::strlen(text));
        prog_digit_shift = 0;
        const PROG_SET_RESULT result = handler(rec, r);
        return std::pair{result, prog_line_text(rec).substr(std::strlen(text))};
    };
    // The value is moved up to the lowest bit of the mask: with mask 24, 2 becomes 2 << 3 = 0x10.
    // Masks 24 and 48 overlap in bit 4, so the byte is filled anew for each row.
    const struct {
        std::uint8_t variant;
        std::uint8_t mask;
        std::uint8_t two;  // the field's bits for the value 2
    } cases[] = {{1, 3, 0x02}, {1, 12, 0x08}, {2, 24, 0x10}, {2, 48, 0x20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mask));
        std::uint8_t* b = trunk_h087 + 28 * 49 + (c.variant - 1);  // line 50
        *b = 0xFF;
        EXPECT_EQ(run(line_field_set_h087, rec_of(c.variant, c.mask), "999=50,-2").first, prog_ok);
        // For mask 12 this is 0xF3 | 0x08 = 0xFB: the old field goes and the bits beside it stay.
        EXPECT_EQ(*b, static_cast<std::uint8_t>((0xFF & ~c.mask) | c.two));
        EXPECT_EQ(run(line_field_get_h087, rec_of(c.variant, c.mask), "999=50,-").second, "2");
        EXPECT_EQ(run(line_field_set_h087, rec_of(c.variant, c.mask), "999=50,-0").first, prog_ok);
        EXPECT_EQ(*b, static_cast<std::uint8_t>(0xFF & ~c.mask));
        // Storing through variant 2 leaves 0x02 in this byte. The rows of variant 1 come first,
        // while it is still 0.
        EXPECT_EQ(sys_b0_607[32], c.variant == 2 ? 0x02 : 0);
    }
    EXPECT_EQ(run(line_field_set_h087, rec_of(1, 3), "999=01,96-3").first, prog_ok);  // 1..96 on every model
    EXPECT_EQ(trunk_h087[28 * 95], 3);

    OptSnapshot unchanged;
    // The refusals in turn: a mask that is no field of the variant, a variant above 2, a value
    // above 3, and a get over a range.
    EXPECT_EQ(run(line_field_set_h087, rec_of(1, 6), "999=01,-1").first, prog_invalid);
    EXPECT_EQ(run(line_field_set_h087, rec_of(3, 3), "999=01,-1").first, prog_invalid);
    EXPECT_EQ(run(line_field_set_h087, rec_of(1, 3), "999=01,-4").first, prog_invalid);
    EXPECT_EQ(run(line_field_get_h087, rec_of(1, 3), "999=01,02-").first, prog_invalid);
    EXPECT_TRUE(unchanged.changes().empty());
}

// ---- slot 85: the text of an odd line (no programme record) ----

TEST_P(LineRanges, Slot85TextOfAnOddLine) {
    auto run = [](PROG_SET_RESULT (*handler)(T_TERM_REC*), const char* text) {
        T_TERM_REC* rec = term_rec_of(1);
        prog_line_set_text(rec, text);
        rec->write_pos = static_cast<std::uint8_t>(std::strlen(text));
        prog_digit_shift = 0;
        const PROG_SET_RESULT result = handler(rec);
        return std::pair{result, prog_line_text(rec).substr(std::strlen(text))};
    };
    std::uint8_t* text = trunk_p161 + 12 * 94;  // line 95
    EXPECT_EQ(run(prog_set_h085, "999=95-0312345678").first, prog_ok);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 10), "0312345678");
    EXPECT_EQ(run(prog_get_h085, "999=95-").second, "0312345678");

    EXPECT_EQ(run(prog_set_h085, "999=95-0 12").first, prog_ok);  // blanks stored as 0
    // The four characters replace the ten stored before. The places after the 2 are zeroed, so
    // nothing of the longer text remains.
    const std::uint8_t short_text[10] = {'0', 0, '1', '2', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(text, short_text, 10), 0);
    // The get stops at the first zero byte, so the 1 and 2 behind the blank are stored but not
    // shown.
    EXPECT_EQ(run(prog_get_h085, "999=95-").second, "0");

    EXPECT_EQ(run(prog_set_h085, "999=95-000001").first, prog_ok);  // not the clear form
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 6), "000001");
    // Five zeros with nothing after them empty all ten bytes, including the 1 left in the sixth
    // place. With a sixth character the zeros count as text.
    EXPECT_EQ(run(prog_set_h085, "999=95-00000").first, prog_ok);  // the clear form
    EXPECT_EQ(std::memcmp(text, std::string(10, '\0').data(), 10), 0);
    EXPECT_EQ(run(prog_get_h085, "999=95-").second, "");

    OptSnapshot unchanged;
    for (const char* bad : {"999=02-123", "999=00-123", "999=97-123"}) {
        EXPECT_EQ(run(prog_set_h085, bad).first, prog_invalid) << bad;
        EXPECT_EQ(run(prog_get_h085, bad).first, prog_invalid) << bad;
    }
    EXPECT_TRUE(unchanged.changes().empty());
}

// Supplies the model sizes for the TEST_P bodies above; GoogleTest lets this stand after them.
VQ_ALL_MODEL_SIZES(LineRanges);

}  // namespace
