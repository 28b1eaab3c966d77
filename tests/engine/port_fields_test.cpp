// Port, line, group, key-position and slot fields on every model size: the
// three forms of a port, every reader's accepted groups and gaps, the index
// conversions, and the checks over port fields.

#include "engine/port_fields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/codes.h"
#include "engine/codes_ports.h"
#include "engine/model.h"
#include "engine/port_fields_checks.h"
#include "engine/prog_table.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Short name that keeps the tables below readable; it stands for a field or index that names no
// port on that model size.
constexpr std::uint16_t X = port_none;

// Tests write a field into the program line of one terminal record, then hand that record to a
// reader, or let a writer fill the line and look at the result.
class PortFieldsTest : public ImageSizeTest {
protected:
    T_TERM_REC* rec = term_rec_of(1);

    void SetUp() override {
        ImageSizeTest::SetUp();
        // range3_check looks for its fields further right when this is set, so a leftover value
        // would shift what the tests read.
        prog_digit_shift = 0;
    }
    // Sizes 0 and 1 share the small port layout, so one expected value serves both.
    bool large() const { return GetParam() == 2; }
    // The expected value for this size: small (sizes 0 and 1) or large (size 2).
    std::uint16_t pick(std::uint16_t small, std::uint16_t big) const { return large() ? big : small; }

    // Puts a text at the start of the line. The blanks come first because copy adds no terminator
    // and would leave the rest of a longer, earlier text behind. Resetting write_pos makes a
    // following writer start at column 0.
    T_TERM_REC* line(const std::string& text) {
        std::memset(rec->prog_line, ' ', prog_text_len);
        text.copy(rec->prog_line, prog_text_len);
        rec->write_pos = 0;
        return rec;
    }
    // Returns what was written since the last call of line(), which is why the writer tests call
    // line("") first.
    std::string written() const { return std::string(rec->prog_line, rec->write_pos); }
};

// A port field, with the linear index fld_get_port gives on the small and
// on the large configuration.
struct PortCase {
    // Both layouts give a port the same linear index. Groups 1 to 4 take 64 indexes each and 5 to
    // 7 take 56, so 301 is 2 * 64 + 1 = 129 and 601 is 257 + 56 = 313. The small layout just
    // leaves holes, such as 157 to 164.
    const char* text;
    std::uint16_t small;
    std::uint16_t large;
};

// First and last port of every group, the ports past each group's end (the
// small configuration's gaps among them), and fields that name no port.
constexpr PortCase port_cases[] = {
    {"000", 0, 0},     {"101", 1, 1},     {"156", 56, 56},   {"157", X, 57},    {"164", X, 64},
    {"165", X, X},     {"100", X, X},     {"201", 65, 65},   {"256", 120, 120}, {"257", X, 121},
    {"264", X, 128},   {"301", 129, 129}, {"356", 184, 184}, {"364", X, 192},   {"401", X, 193},
    {"464", X, 256},   {"465", X, X},     {"501", 257, 257}, {"556", 312, 312}, {"557", X, X},
    {"601", 313, 313}, {"656", 368, 368}, {"701", X, 369},   {"756", X, 424},   {"757", X, X},
    {"800", X, X},     {"801", 425, 425}, {"896", 520, 520}, {"897", X, 521},   {"899", X, 523},
    {"900", X, 524},   {"928", X, 552},   {"929", X, X},     {"010", X, X},     {"A01", X, X},
    {" 01", X, X},     {"1 1", X, X},
};

// Group digit of a port field (0 for one that is not a digit 1..9).
unsigned group_of(const char* text) { return text[0] >= '1' && text[0] <= '9' ? unsigned(text[0] - '0') : 0; }

// Runs each field through each reader. The expected value is that of the general reader, narrowed
// to the groups the reader accepts.
TEST_P(PortFieldsTest, EveryReaderKeepsToItsGroups) {
    using Reader = std::uint16_t (*)(const T_TERM_REC*, std::uint8_t);
    struct ReaderSpec {
        const char* name;
        Reader read;
        // For example 0x0E0 has bits 5, 6 and 7 set and so stands for groups 5 to 7, and 0x300
        // stands for 8 and 9.
        unsigned groups;  // bit g for group digit g
    };
    const ReaderSpec readers[] = {
        {"port", fld_get_port, 0x3FE},   {"port_c", fld_get_port_c, 0x3FE},
        {"port_any", fld_get_port_any, 0x3FE}, {"port_ext", fld_get_port_ext, 0x3FE},
        {"port_std", fld_get_port_std, 0x0FE}, {"port_5x", fld_get_port_5x, 0x0E0},
        {"port_f", fld_get_port_f, 0x3E0}, {"port_8x", fld_get_port_8x, 0x300},
        {"port_b", fld_get_port_b, 0x01E}, {"port_d", fld_get_port_d, 0x01E},
        {"port_e", fld_get_port_e, 0x01E}, {"port_g14", fld_get_port_g14, 0x01E},
    };
    for (const ReaderSpec& r : readers) {
        for (const PortCase& c : port_cases) {
            const std::uint16_t general = pick(c.small, c.large);
            std::uint16_t expected = general;
            // The field 000 gives 0 from all of these readers whatever their groups, so it is
            // exempt from the mask.
            if (general != 0 && !(r.groups >> group_of(c.text) & 1u)) expected = X;
            EXPECT_EQ(r.read(line(c.text), 0), expected) << r.name << " '" << c.text << "'";
        }
    }
}

// The second argument is the column where the field starts, here just after the equals sign.
TEST_P(PortFieldsTest, ReadersAtAnOffsetAndTheSpecialReaders) {
    EXPECT_EQ(fld_get_port(line("0123=801"), 5), 425);
    EXPECT_EQ(fld_get_port(line("123=164"), 4), pick(X, 64));

    // The q1 reader passes the first port of each four: 105 is index 5 and passes, 106 is a port
    // but gives 0, and 501 lies outside its groups and gives X. The 5xx reader takes 501 to 504
    // and, unlike the others, refuses 000.
    struct Case {
        const char* text;
        std::uint16_t q1_small, q1_large;
        std::uint16_t p5xx;
    };
    for (const Case& c : {Case{"000", 0, 0, X}, Case{"101", 1, 1, X}, Case{"105", 5, 5, X}, Case{"106", 0, 0, X},
                          Case{"108", 0, 0, X}, Case{"157", X, 57, X}, Case{"158", X, 0, X},
                          Case{"161", X, 61, X},
                          Case{"501", X, X, 257}, Case{"504", X, X, 260}, Case{"505", X, X, X},
                          Case{"500", X, X, X}, Case{"401", X, 193, X}, Case{"801", X, X, X}}) {
        EXPECT_EQ(fld_get_port_g14_q1(line(c.text), 0), pick(c.q1_small, c.q1_large)) << c.text;
        EXPECT_EQ(fld_get_port_5xx(line(c.text), 0), c.p5xx) << c.text;
    }
}

// Follows a port through its three forms: linear index, storage index and printed number. Storage
// leaves 425 to 448 empty, so groups 8 and 9 move up by 24.
TEST_P(PortFieldsTest, IndexConversions) {
    struct Case {
        std::uint16_t linear;
        std::uint16_t map_small, map_large;
    };
    // 425 becomes 449 and 552 becomes 576. Indexes 553 to 640 name nothing, and from 641 on a
    // value passes unchanged.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{56, 56, 56}, Case{57, X, 57}, Case{64, X, 64},
                          Case{65, 65, 65}, Case{185, X, 185}, Case{256, X, 256}, Case{257, 257, 257},
                          Case{368, 368, 368}, Case{369, X, 369}, Case{424, X, 424}, Case{425, 449, 449},
                          Case{430, 454, 454}, Case{520, 544, 544}, Case{521, X, 545}, Case{524, X, 548},
                          Case{552, X, 576}, Case{553, X, X}, Case{640, X, X}, Case{641, 641, 641},
                          Case{65535, 65535, 65535}}) {
        EXPECT_EQ(port_index_map(c.linear), pick(c.map_small, c.map_large)) << c.linear;
    }

    // These two ignore the model, so 57 is accepted on every size. They differ above 640, where
    // port_index_norm keeps the value and port_index_to_store gives 0.
    struct Store {
        std::uint16_t linear, store, norm;
    };
    for (const Store& c : {Store{0, 0, 0}, Store{1, 1, 1}, Store{57, 57, 57}, Store{424, 424, 424},
                           Store{425, 449, 449}, Store{552, 576, 576}, Store{553, 0, 0}, Store{640, 0, 0},
                           Store{641, 0, 641}, Store{700, 0, 700}}) {
        EXPECT_EQ(port_index_to_store(c.linear), c.store) << c.linear;
        EXPECT_EQ(port_index_norm(c.linear), c.norm) << c.linear;
    }

    // The way back to a printed number gives 0 for the unused storage indexes 425 to 448 and for
    // ports the model lacks: 57 is 157 on the large size and 0 on the small one.
    struct Printed {
        std::uint16_t storage, no_small, no_large;
    };
    for (const Printed& c : {Printed{0, 0, 0}, Printed{1, 101, 101}, Printed{56, 156, 156}, Printed{57, 0, 157},
                             Printed{193, 0, 401}, Printed{312, 556, 556}, Printed{424, 0, 756},
                             Printed{425, 0, 0}, Printed{448, 0, 0}, Printed{449, 801, 801},
                             Printed{544, 896, 896}, Printed{545, 0, 897}, Printed{548, 0, 900},
                             Printed{576, 0, 928}, Printed{577, 0, 0}, Printed{640, 0, 0}}) {
        EXPECT_EQ(port_index_to_no(c.storage), pick(c.no_small, c.no_large)) << c.storage;
    }

    struct Put {
        std::uint16_t storage;
        const char* small;
        const char* big;
    };
    for (const Put& c : {Put{0, "000", "000"}, Put{449, "801", "801"}, Put{425, "000", "000"},
                         Put{545, "000", "897"}, Put{548, "000", "900"}}) {
        line("");
        // An index without a number is still written as three digits, 000, so the line keeps its
        // columns.
        fld_put_port(rec, c.storage);
        EXPECT_EQ(written(), large() ? c.big : c.small) << c.storage;
    }

    // The result is the index of the highest digit, not a count. The units come first: 801 leaves
    // 1, 0, 8 in the scratch digits.
    EXPECT_EQ(port_no_split_digits(449), 2);
    EXPECT_EQ(digit_scratch[0] + 10 * digit_scratch[1] + 100 * digit_scratch[2], 801);
    EXPECT_EQ(port_no_split_digits(425), 0);  // no number: 0

    EXPECT_EQ(port_kind_of(0), 255);
    EXPECT_EQ(port_kind_of(X), 255);
    EXPECT_EQ(port_kind_of(1), 1);
    // The kind changes between 256, the last index of group 4, and 257, the first of group 5; no
    // port at all gives 255.
    EXPECT_EQ(port_kind_of(256), 1);
    EXPECT_EQ(port_kind_of(257), 2);
    EXPECT_EQ(port_kind_of(700), 2);
}

// Every valid printed number survives reader, storage index and writer
// unchanged, and agrees with the printed-number conversion of the display
// tables; every other number is refused by both.
TEST_P(PortFieldsTest, PrintedPortSurvivesReaderThenWriter) {
    unsigned ports = 0;
    for (unsigned n = 1; n <= 999; ++n) {
        char text[8];
        std::snprintf(text, sizeof text, "%03u", n % 1000);
        const std::uint16_t linear = fld_get_port(line(text), 0);
        if (linear == X) {
            // The two conversions refuse differently: the field reader gives port_none and
            // port_no_to_index gives 0.
            EXPECT_EQ(port_no_to_index(static_cast<std::uint16_t>(n)), 0) << text;
            continue;
        }
        ++ports;
        const std::uint16_t storage = port_index_map(linear);
        ASSERT_NE(storage, X) << text;
        EXPECT_EQ(port_index_norm(linear), storage) << text;
        EXPECT_EQ(port_no_to_index(static_cast<std::uint16_t>(n)), storage) << text;
        line("");
        fld_put_port(rec, storage);
        EXPECT_EQ(written(), text);
    }
    // Guards against a reader that refuses too much, which the loop alone would accept if
    // port_no_to_index did the same. Large: 256 + 168 + 99 + 29 = 552 ports, with 801 to 899 and
    // 900 to 928 counted apart. Small: 280 + 96 = 376.
    EXPECT_EQ(ports, large() ? 4u * 64 + 3u * 56 + 99 + 29 : 5u * 56 + 96);
}

TEST_P(PortFieldsTest, LineGroupAndKeyPositionFields) {
    struct Case {
        const char* text;
        // The lowest value the caller accepts; anything refused comes back as 255. It decides
        // whether zero is valid: 00 passes with 0 and fails with 1.
        std::uint8_t min;
        std::uint8_t small, big;
    };
    // The limit is 48 lines on both small sizes and 96 on the large one.
    for (const Case& c : {Case{"01", 1, 1, 1}, Case{"48", 1, 48, 48}, Case{"49", 1, 255, 49},
                          Case{"96", 1, 255, 96}, Case{"97", 1, 255, 255}, Case{"00", 0, 0, 0},
                          Case{"00", 1, 255, 255}}) {
        EXPECT_EQ(fld_get_line2(line(c.text), 0, c.min), large() ? c.big : c.small) << "line " << c.text;
    }
    // The second digit may go up to 7 on the small sizes and 8 on the large one, and the cases
    // starting with 4 pass on the large size alone. 21 is refused because the minimum is 22.
    for (const Case& c : {Case{"11", 0, 11, 11}, Case{"17", 0, 17, 17}, Case{"18", 0, 255, 18},
                          Case{"37", 0, 37, 37}, Case{"38", 0, 255, 38}, Case{"41", 0, 255, 41},
                          Case{"48", 0, 255, 48}, Case{"10", 0, 255, 255}, Case{"19", 0, 255, 255},
                          Case{"20", 0, 255, 255}, Case{"00", 0, 255, 255}, Case{"49", 0, 255, 255},
                          Case{"21", 22, 255, 255}}) {
        EXPECT_EQ(fld_get_group2(line(c.text), 0, c.min), large() ? c.big : c.small) << "group " << c.text;
    }
    // The first digit is a page and the other two a key from 01 to 36, giving 36 * page + key: 101
    // is 37 and 436 is 180. The model plays no part, so the test reads just the small column.
    for (const Case& c : {Case{"000", 0, 0, 0}, Case{"000", 1, 255, 255}, Case{"001", 0, 1, 1},
                          Case{"036", 0, 36, 36}, Case{"037", 0, 255, 255}, Case{"100", 0, 255, 255},
                          Case{"101", 0, 37, 37}, Case{"136", 0, 72, 72}, Case{"137", 0, 255, 255},
                          Case{"400", 0, 255, 255}, Case{"436", 0, 180, 180}, Case{"437", 0, 255, 255},
                          Case{"501", 0, 255, 255}}) {
        EXPECT_EQ(fld_get_key_pos(line(c.text), 0, c.min), c.small) << "key position " << c.text;
    }
}

TEST_P(PortFieldsTest, SlotNumbers) {
    struct Case {
        std::uint16_t n, small, big;
    };
    // A slot number is the index of the first of four ports in groups 1 to 4, so 1 and 53 pass and
    // 2 and 4 do not. 57 starts a slot on the large size alone, and 0 and 65535 pass through
    // unchanged.
    for (const Case& c : {Case{0, 0, 0}, Case{65535, 65535, 65535}, Case{1, 1, 1}, Case{2, X, X},
                          Case{4, X, X}, Case{53, 53, 53}, Case{57, X, 57}, Case{61, X, 61},
                          Case{121, X, 121}, Case{125, X, 125}, Case{181, 181, 181}, Case{185, X, 185},
                          Case{253, X, 253}, Case{257, X, X}}) {
        EXPECT_EQ(slot_no_check(c.n), pick(c.small, c.big)) << c.n;
    }
    EXPECT_EQ(slot_no_pack(1), 1);
    // Packing counts the slots, (n - 1) / 4 + 1: 57 gives 15 and 253 gives 64, the last one.
    EXPECT_EQ(slot_no_pack(5), 2);
    EXPECT_EQ(slot_no_pack(57), 15);
    EXPECT_EQ(slot_no_pack(253), 64);
    EXPECT_EQ(port_max_index(), 616);
}

TEST_P(PortFieldsTest, GroupNumberDigits) {
    // Index 1 prints as 101, plus 200; index 449 as 801, plus 156.
    EXPECT_EQ(grp_no_split_digits(static_cast<std::uint16_t>(grp_no_base + 1)), 2);
    // The join is told just the highest digit index and works on the digits the split left behind,
    // so it must follow its own split directly.
    EXPECT_EQ(dec_join_digits(2), 301u);
    EXPECT_EQ(grp_no_split_digits(static_cast<std::uint16_t>(grp_no_base + 449)), 2);
    EXPECT_EQ(dec_join_digits(2), 957u);
}

// ---- checks over port fields ----

class PortChecksTest : public PortFieldsTest {
protected:
    // Port kind bits (bits 2..3 of byte 32 of port_cfg) of a storage index.
    static void set_kind_bits(std::uint16_t storage, std::uint8_t bits) {
        std::uint8_t& b = port_cfg[image_rec::port_cfg * (storage - 1u) + 32];
        // The other bits of the byte are kept. Pass 0 to 3; a larger value would spill into bit 4
        // and above.
        b = static_cast<std::uint8_t>((b & ~0x0C) | bits << 2);
    }
    // Stores the pair the duplicate checks compare: the value in byte 0 and b1 in byte 1 of the
    // port's 8-byte record. Ports count from 1.
    static void set_pair(std::uint16_t port, std::uint8_t b1, std::uint8_t v) {
        keyset_p0014[8 * (port - 1u) + 1] = b1;
        keyset_p0014[8 * (port - 1u)] = v;
    }
    // Finds a program's table index by its slot, passing over end-mark entries. The result can be
    // prog_not_found, which callers must test before using it as the current program.
    static std::uint16_t index_of_slot(std::uint8_t slot) {
        for (std::uint16_t i = 0; i < prog_record_count; ++i)
            if (prog_def_table[i].special_id != prog_end_mark && prog_def_table[i].slot == slot) return i;
        return prog_not_found;
    }
};

TEST_P(PortChecksTest, ThreePortLine) {
    std::uint16_t f = 0, l = 0, t = 0;
    std::uint8_t d = 0;
    // The line reads first, last, third port and a digit. An empty last port means a range of one,
    // so it takes the value of the first; 201 arrives as index 65.
    EXPECT_FALSE(range3_check(line("123=101,-201,1"), &f, &l, &t, &d));
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(t, 65);
    EXPECT_EQ(d, 1);
    EXPECT_FALSE(range3_check(line("123=101,105-601,3"), &f, &l, &t, &d));
    EXPECT_EQ(l, 5);
    EXPECT_EQ(t, 313);
    EXPECT_EQ(d, 3);

    // With the shift set, the program number has four digits and all fields start one column
    // later.
    prog_digit_shift = 1;
    EXPECT_FALSE(range3_check(line("0123=102,-201,0"), &f, &l, &t, &d));
    EXPECT_EQ(f, 2);
    prog_digit_shift = 0;

    // In turn: a comma in place of the dash, a last port below the first, a digit above 3, port
    // 000 as first and as third, a third port from group 8, and a last port the small layout
    // lacks.
    for (const char* bad : {"123=101,201,1", "123=105,101-201,1", "123=101,-201,4", "123=000,-201,1",
                            "123=101,-000,1", "123=101,-801,1", "123=101,105-157,1"}) {
        if (large() && std::string(bad) == "123=101,105-157,1") continue;  // 157 is a port there
        EXPECT_TRUE(range3_check_line(line(bad))) << bad;
    }

    // Kind bits 1 or 3 refuse the first, last or third port for digits 0
    // and 1, only the third port for digits 2 and 3; ports between first and
    // last are not looked at.
    set_kind_bits(3, 1);
    // Port 3 lies inside the range 1 to 5 but is neither end, so its kind bits do not matter;
    // marking port 5 in the next step does.
    EXPECT_FALSE(range3_check_line(line("123=101,105-201,0")));
    set_kind_bits(5, 1);
    EXPECT_TRUE(range3_check_line(line("123=101,105-201,0")));
    EXPECT_FALSE(range3_check_line(line("123=101,105-201,2")));
    // Port 5 was accepted as last port for digit 2, and is refused here because it is now the
    // third one.
    EXPECT_TRUE(range3_check_line(line("123=101,-105,2")));
    set_kind_bits(5, 2);
    EXPECT_FALSE(range3_check_line(line("123=101,105-201,0")));
    set_kind_bits(65, 3);
    EXPECT_TRUE(range3_check_line(line("123=101,-201,3")));
}

TEST_P(PortChecksTest, PairDuplicates) {
    set_pair(3, 0xE5, 7);  // high bits of byte 1 play no part
    EXPECT_TRUE(port_dup_check(1, 5, 7));
    EXPECT_FALSE(port_dup_check(1, 5, 8));
    EXPECT_FALSE(port_dup_check(3, 5, 7));  // the port itself
    // The mark table counts from 0, so entry 2 belongs to port 3. A port marked with c is left out
    // of the search, and the duplicate found above disappears.
    port_pair_mark[2] = 'c';
    EXPECT_FALSE(port_dup_check(1, 5, 7));

    set_pair(60, 9, 9);  // a gap of the small configuration
    EXPECT_EQ(port_dup_check(1, 9, 9), large());
    set_pair(300, 10, 10);  // beyond the extension groups
    EXPECT_FALSE(port_dup_check(1, 10, 10));
}

// While a range of ports is being set, the ports before the current one already have their new
// values. The comparison therefore depends on the program in prog_cur_index and on whether the
// other port comes before the one being set.
TEST_P(PortChecksTest, PairDuplicatesWhileARangeIsSet) {
    set_pair(5, 4, 1);
    prog_cur_index = index_of_slot(170);
    // Stops here if the table has no such entry, because the checks below would otherwise run with
    // an index that names no program.
    ASSERT_NE(prog_cur_index, prog_not_found);
    EXPECT_TRUE(port_dup_check_range(10, 4, 2, 1, 20));   // set before port 10: byte 1 alone
    EXPECT_FALSE(port_dup_check_range(3, 4, 2, 1, 20));   // not yet set
    EXPECT_TRUE(port_dup_check_range(3, 4, 1, 1, 20));    // both bytes
    prog_cur_index = index_of_slot(171);
    ASSERT_NE(prog_cur_index, prog_not_found);
    // For this program the value must match too, even for a port set earlier: port 5 holds 1, so 2
    // is no duplicate and 1 is.
    EXPECT_FALSE(port_dup_check_range(10, 4, 2, 1, 20));
    EXPECT_TRUE(port_dup_check_range(10, 4, 1, 1, 20));

    set_pair(300, 6, 6);
    // Unlike port_dup_check, this search reaches past the extension groups: port 300 counts, while
    // 258 and 425 do not. Port 200 lies in group 4, which just the large size has.
    EXPECT_TRUE(port_dup_check_range(1, 6, 6, 1, 1));
    set_pair(258, 7, 7);
    EXPECT_FALSE(port_dup_check_range(1, 7, 7, 1, 1));
    set_pair(425, 8, 8);
    EXPECT_FALSE(port_dup_check_range(1, 8, 8, 1, 1));
    set_pair(200, 11, 11);
    EXPECT_EQ(port_dup_check_range(1, 11, 11, 1, 1), large());
    port_pair_mark[299] = 'c';
    EXPECT_FALSE(port_dup_check_range(1, 6, 6, 1, 1));
}

VQ_ALL_MODEL_SIZES(PortFieldsTest);
// Tests of a parameterized suite run only when that suite is instantiated. Deriving from
// PortFieldsTest does not pass its instantiation on, so this class needs its own line.
VQ_ALL_MODEL_SIZES(PortChecksTest);

}  // namespace
