// The small system tables of handler slots 10, 11, 14, 15, 18 and 19, keyed
// through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/small_tables.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// Tests on this fixture run per model size with sys_opt_x zeroed before and after, because slot 19
// keeps a second copy of some values there.
class SmallTables : public ImageSizeTest {
protected:
    // The clearing follows the base set-up, so the test starts from zeros whatever that set-up
    // leaves in the array.
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(sys_opt_x, 0, image_size::sys_opt_x);
    }
    void TearDown() override { std::memset(sys_opt_x, 0, image_size::sys_opt_x); }
};
VQ_ALL_MODEL_SIZES(SmallTables);

// The closing '#' is added here, so a text may hold '*' or '#' as data: \"0080#9\" is keyed as
// *0080#9#.
std::string key(const std::string& text) { return term_key_line("*" + text + "#"); }
std::string two(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

// ---- slot 10 ----

struct ValueRow {
    const char* prog;
    std::uint8_t* array;
    std::size_t at;
    // Position of the field's lowest bit; with width it marks the bits the programme owns in the
    // byte.
    std::uint8_t shift;
    std::uint8_t width;
    std::uint8_t min;
    std::uint8_t max;
    // Number of digits both keyed and shown; with 2, a value below 10 gets a leading zero.
    std::uint8_t digits;

    // For 0610, width 3 and shift 4 give 7 << 4, or 0x70.
    std::uint8_t mask() const { return static_cast<std::uint8_t>(((1u << width) - 1) << shift); }
    std::string text(int v) const { return digits == 2 ? two(v) : std::to_string(v); }
};

// The limits are narrower than the fields: 673 has five bits but stops at 20, and 413 has four
// bits but takes just 3..8. The handler must therefore check the value and cannot rely on the
// mask.
const ValueRow value_rows[] = {
    {"9333", sys_h002, 12, 0, 3, 0, 4, 1},   {"322", sys_opt_h, 2, 0, 3, 0, 4, 1},
    {"0610", sys_opt_h, 18, 4, 3, 0, 4, 1},  {"673", sys_opt_e, 2, 0, 5, 0, 20, 2},
    {"706", sys_opt_e, 3, 0, 3, 0, 4, 1},    {"413", sys_h010, 1, 0, 4, 3, 8, 1},
    {"9281", sys_opt_a, 1215, 0, 3, 0, 4, 1},
};

TEST_P(SmallTables, Slot10ValuesRoundTripAndKeepTheOtherBits) {
    for (const ValueRow& r : value_rows) {
        std::uint8_t& b = r.array[r.at];
        for (int v = r.min; v <= r.max; ++v) {
            const std::string p = r.prog;
            SCOPED_TRACE(p + "=" + r.text(v));
            // The field starts at 0 with the bits around it at 1, so both a lost neighbour and a
            // wrong value show. For 0610 and value 4, 0x8F must become 0x8F | 0x40, or 0xCF.
            b = static_cast<std::uint8_t>(~r.mask());
            const OptSnapshot before;
            EXPECT_EQ(key(p + r.text(v)), p + "=" + r.text(v) + "P");
            const auto want = static_cast<std::uint8_t>(~r.mask() | v << r.shift);
            // Value 0 leaves the byte as prepared, and a snapshot reports differences only, so
            // that case expects an empty list.
            if (want != static_cast<std::uint8_t>(~r.mask())) {
                const auto [name, at] = option_byte_name(&b);
                EXPECT_EQ(before.changes(), (std::vector<OptDiff>{{name, at, static_cast<std::uint8_t>(~r.mask()), want}}));
            } else {
                EXPECT_TRUE(before.changes().empty());
            }
            EXPECT_EQ(key(p), p + "=" + r.text(v) + "c");
        }
        b = 0;
    }
}

TEST_P(SmallTables, Slot10ValuesOutsideTheRangeAreRefused) {
    for (const ValueRow& r : value_rows) {
        r.array[r.at] = 0x5A;
        const OptSnapshot before;
        // Tries each number that can be keyed with the programme's digits and skips the valid
        // ones; for 413 that leaves 0, 1, 2 and 9.
        for (int v = 0; v <= (r.digits == 2 ? 99 : 9); ++v) {
            if (v >= r.min && v <= r.max) continue;
            EXPECT_EQ(key(r.prog + r.text(v)), "--P") << r.prog << "=" << v;
        }
        EXPECT_TRUE(before.changes().empty()) << r.prog;
        r.array[r.at] = 0;
    }
}

TEST_F(ImageTest, Slot10VariantsWithoutATarget) {
    for (std::uint8_t v : {0, 2, 5, 10, 255}) {
        const T_PROG_REC r = one_digit_rec(10, v);
        EXPECT_EQ(call_set(small_set_h010, r, '1'), prog_invalid) << int(v);
        // Starts as prog_ok so that the prog_invalid checked below must have been set by the GET.
        PROG_SET_RESULT got = prog_ok;
        call_get([&](T_TERM_REC* rec) { return small_get_h010(rec, r); }, got);
        EXPECT_EQ(got, prog_invalid) << int(v);
    }
}

// ---- slot 11 ----

// The flag byte and bit of item n of 9225.
std::pair<std::size_t, std::uint8_t> flag_of(int item) {
    // Four bytes, 6 apart from 16 on, hold two flags each: bit 1 for items 1..4 and bit 0 for
    // items 5..8. Item 6 is bit 0 of byte 22, which it shares with item 2.
    return item <= 4 ? std::pair<std::size_t, std::uint8_t>{16 + 6 * (item - 1), 0x02}
                     : std::pair<std::size_t, std::uint8_t>{16 + 6 * (item - 5), 0x01};
}

TEST_P(SmallTables, Slot11SetsAndClearsTheFlagOfEachItem) {
    for (int item = 1; item <= 8; ++item) {
        const auto [at, mask] = flag_of(item);
        const std::string n = std::to_string(item);
        SCOPED_TRACE(n);
        // With the other seven bits set, switching the flag on must give 0xFF, and switching it
        // off must restore this value.
        sys_opt_f[at] = static_cast<std::uint8_t>(~mask);
        OptSnapshot before;
        EXPECT_EQ(key("9225" + n + "1"), "9225=" + n + "-1P");
        EXPECT_EQ(before.changes(), (std::vector<OptDiff>{{"sys_opt_f", at, static_cast<std::uint8_t>(~mask), 0xFF}}));
        EXPECT_EQ(key("9225" + n), "9225=" + n + "-1c");
        EXPECT_EQ(key("9225" + n + "0"), "9225=" + n + "-0P");
        EXPECT_EQ(sys_opt_f[at], static_cast<std::uint8_t>(~mask));
        EXPECT_EQ(key("9225" + n), "9225=" + n + "-0c");
        sys_opt_f[at] = 0;
    }
    const OptSnapshot before;
    for (const char* line : {"922501", "922591", "922512"}) EXPECT_EQ(key(line), "--P") << line;
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(key("92250"), "--P");
}

// Setting item 5 first and item 1 second must add 0x02 to 0x01; a store of the whole byte would
// lose the first flag.
TEST_F(ImageTest, Slot11ItemsOneAndFiveShareAByte) {
    EXPECT_EQ(key("922551"), "9225=5-1P");
    EXPECT_EQ(sys_opt_f[16], 0x01);
    EXPECT_EQ(key("922511"), "9225=1-1P");
    EXPECT_EQ(sys_opt_f[16], 0x03);
}

// ---- slot 14 ----

// The port word of item n of 9224 in sys_opt_f.
std::size_t item_port_at(int item) { return item <= 4 ? 14 + 6 * (item - 1) + 4 : 14 + 6 * (item - 5); }

TEST_P(SmallTables, Slot14StoresAPortPerItem) {
    const bool large = GetParam() == 2;
    for (int item = 1; item <= 8; ++item) {
        const std::string n = std::to_string(item);
        // Items 1..4 take different ports; the last port of the configuration for 5..8.
        const std::string port = item <= 4 ? "10" + n : (large ? "928" : "896");
        // Ports 101..104 have storage indexes 1..4. Port 801 is 449, so 896 is 449 + 95 = 544 and
        // 928 is 449 + 127 = 576.
        const std::uint16_t index = item <= 4 ? static_cast<std::uint16_t>(item) : (large ? 576 : 544);
        SCOPED_TRACE(n);
        // The words lie in groups of six bytes from 14 on: item 5 at 14 and item 1 at 18, then
        // item 6 at 20 and item 2 at 24. The flags of 9225 sit between them, at 16 and 22.
        const std::size_t at = item_port_at(item);
        const OptSnapshot before;
        EXPECT_EQ(key("9224" + n + port), "9224=" + n + "-" + port + "P");
        std::vector<OptDiff> want = {{"sys_opt_f", at, 0, static_cast<std::uint8_t>(index)},
                                     {"sys_opt_f", at + 1, 0, static_cast<std::uint8_t>(index >> 8)}};
        // A snapshot leaves out unchanged bytes. Index 1 has a zero high byte, so just one byte is
        // expected, while 576 (0x0240) changes both.
        std::erase_if(want, [](const OptDiff& d) { return d.after == d.before; });
        EXPECT_EQ(before.changes(), want);
        EXPECT_EQ(key("9224" + n), "9224=" + n + "-" + port + "c");
    }
    EXPECT_EQ(key("92248000"), "9224=8-000P");
    EXPECT_EQ(rd16(sys_opt_f + item_port_at(8)), 0);
    EXPECT_EQ(key("92248"), "9224=8-000c");
}

// A port may serve one of items 1..4 at a time. While item 1 holds 801, items 2 and 4 are refused
// it, but item 1 may store it again and item 6 may share it. 000 is exempt and can stand in
// several items at once.
TEST_P(SmallTables, Slot14KeepsItemsOneToFourApart) {
    EXPECT_EQ(key("92241801"), "9224=1-801P");
    EXPECT_EQ(rd16(sys_opt_f + 18), 449);
    const OptSnapshot before;
    EXPECT_EQ(key("92242801"), "--P");
    EXPECT_EQ(key("92244801"), "--P");
    for (const char* line : {"92240101", "92249101", "92241999"}) EXPECT_EQ(key(line), "--P") << line;
    if (GetParam() != 2) {
        EXPECT_EQ(key("92243164"), "--P");
    }
    EXPECT_EQ(key("92240"), "--P");
    EXPECT_TRUE(before.changes().empty());
    // The same port again for its own item, for items 5..8, and '000' for several items.
    EXPECT_EQ(key("92241801"), "9224=1-801P");
    EXPECT_EQ(key("92246801"), "9224=6-801P");
    EXPECT_EQ(rd16(sys_opt_f + 20), 449);
    EXPECT_EQ(key("92242000"), "9224=2-000P");
    EXPECT_EQ(key("92243000"), "9224=3-000P");
    EXPECT_EQ(key("92241000"), "9224=1-000P");
    EXPECT_EQ(rd16(sys_opt_f + 18), 0);
}

// ---- slot 15: no programme record; run through the handler ----

PROG_SET_RESULT run_line(PROG_HANDLER h, const std::string& line, std::uint8_t write_pos, std::string* shown) {
    // Calls the handler directly on terminal 1. For a GET, write_pos says where the handler
    // appends, and the text shown is what lies between that position and the one it leaves. A SET
    // passes 0 and no string.
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    rec->write_pos = write_pos;
    // This is shared by the handlers and not part of the terminal record, so it is set for each
    // call rather than left from an earlier line.
    prog_digit_shift = 0;
    const PROG_SET_RESULT got = h(rec);
    if (shown != nullptr) *shown = std::string(rec->prog_line + write_pos, rec->write_pos - write_pos);
    return got;
}

// Entries 0..4 are 14 bytes apart, so entry 4 starts at 56. SET copies ten characters: K and L are
// dropped, the last four bytes stay 0, and a shorter text is filled up with blanks. GET shows the
// first eight.
TEST_F(ImageTest, Slot15CopiesTenCharactersAndShowsEight) {
    std::string shown;
    EXPECT_EQ(run_line(prog_set_h015, "999=0-ABCDEFGHIJKL", 0, nullptr), prog_ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sys_h015), 14), std::string("ABCDEFGHIJ\0\0\0\0", 14));
    EXPECT_EQ(run_line(prog_set_h015, "999=4-12345", 0, nullptr), prog_ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sys_h015 + 56), 10), "12345     ");
    EXPECT_EQ(run_line(prog_get_h015, "999=0", 6, &shown), prog_ok);
    EXPECT_EQ(shown, "ABCDEFGH");
    EXPECT_EQ(run_line(prog_get_h015, "999=4", 6, &shown), prog_ok);
    EXPECT_EQ(shown, "12345   ");

    const OptSnapshot before;
    EXPECT_EQ(run_line(prog_set_h015, "999=5-ABCDEFGHIJ", 0, nullptr), prog_invalid);
    EXPECT_EQ(run_line(prog_get_h015, "999=5", 6, &shown), prog_invalid);
    EXPECT_TRUE(before.changes().empty());
}

// ---- slot 18 ----

struct OneHotRow {
    const char* prog;
    std::size_t row;      // first byte of the row in sys_h018
    unsigned refused;     // bit v set: value v refused
};
// Each programme has a row of ten bytes, though the rows do not follow the programme numbers.
// 0b1110 refuses values 1, 2 and 3 for 152, and 0b0110 refuses 1 and 2 for 153.
const OneHotRow onehot_rows[] = {
    {"150", 10, 0},
    {"151", 0, 0},
    {"152", 30, 0b1110},
    {"153", 20, 0b0110},
};

TEST_P(SmallTables, Slot18StoresOneHotBytes) {
    for (const OneHotRow& r : onehot_rows) {
        for (int item = 0; item <= 9; ++item) {
            // Item 0 counts as the tenth: it takes the last byte of the row, and items 1..9 take
            // the first nine. Item 0 of 152 is byte 39.
            const std::size_t at = r.row + (item == 0 ? 9 : item - 1);
            for (int v = 0; v <= 9; ++v) {
                const std::string p = r.prog;
                const std::string line = p + std::to_string(item) + std::to_string(v);
                SCOPED_TRACE(line);
                // No accepted value is stored as 0xFF, so each accepted line, value 0 included,
                // must show as a change.
                sys_h018[at] = 0xFF;
                const OptSnapshot before;
                if (v > 8 || (r.refused >> v & 1) != 0) {
                    EXPECT_EQ(key(line), "--P");
                    EXPECT_TRUE(before.changes().empty());
                    continue;
                }
                EXPECT_EQ(key(line), p + "=" + std::to_string(item) + "-" + std::to_string(v) + "P");
                // Value v sets bit v - 1 and clears the rest: 4 gives 0x08, 8 gives 0x80 and 0
                // gives an empty byte. 9 would need a ninth bit.
                const auto want = static_cast<std::uint8_t>(v == 0 ? 0 : 1u << (v - 1));
                EXPECT_EQ(before.changes(), (std::vector<OptDiff>{{"sys_h018", at, 0xFF, want}}));
                EXPECT_EQ(key(p + std::to_string(item)), p + "=" + std::to_string(item) + "-" + std::to_string(v) + "c");
            }
            sys_h018[at] = 0;
        }
    }
}

// 0x0A has bits 3 and 1 set. GET goes by the higher one and shows 4; storing 4 then replaces the
// byte, so bit 1 disappears.
TEST_F(ImageTest, Slot18ShowsTheHighestBitOfAByte) {
    sys_h018[30 + 9] = 0x0A;  // 152, item 0
    EXPECT_EQ(key("1520"), "152=0-4c");
    EXPECT_EQ(key("15204"), "152=0-4P");
    EXPECT_EQ(sys_h018[39], 0x08);
    const T_PROG_REC none = one_digit_rec(18, 5);
    EXPECT_EQ(small_row_h018(5), nullptr);
    EXPECT_EQ(small_row_h018(0), nullptr);
    PROG_SET_RESULT got = prog_ok;
    call_get([&](T_TERM_REC* rec) { return small_get_h018(rec, none); }, got);
    EXPECT_EQ(got, prog_invalid);
}

// ---- slot 19 ----

struct KeyRow {
    char key;
    std::size_t entry;
};
// Entries follow the keypad order, with 0 after 9 at entry 9, then '*' and '#'.
const KeyRow key_rows[] = {{'1', 0}, {'2', 1}, {'3', 2}, {'4', 3}, {'5', 4},  {'6', 5},
                           {'7', 6}, {'8', 7}, {'9', 8}, {'0', 9}, {'*', 10}, {'#', 11}};

// Classes 1..4 are stored as 0..3 in the low two bits of sys_p0080, leaving the upper six alone.
// The first seven keys also get the value in sys_opt_x from byte 17 on, so both arrays have to
// change together.
TEST_P(SmallTables, Slot19StoresTheClassOfEachKey) {
    for (const KeyRow& k : key_rows) {
        for (int v = 1; v <= 4; ++v) {
            const std::string addr = std::string("0080=") + k.key;
            SCOPED_TRACE(addr + "-" + std::to_string(v));
            sys_p0080[k.entry] = 0xFC;
            if (k.entry < 7) sys_opt_x[17 + k.entry] = 0xF0;
            const OptSnapshot before;
            EXPECT_EQ(key(std::string("0080") + k.key + std::to_string(v)), addr + "-" + std::to_string(v) + "P");
            std::vector<OptDiff> want;
            // Class 1 is stored as 0, which the prepared bytes already hold in those bits, so no
            // difference is expected.
            if (v != 1) {  // in the order of the snapshot's arrays
                if (k.entry < 7)
                    want.push_back({"sys_opt_x", 17 + k.entry, 0xF0, static_cast<std::uint8_t>(0xF0 | (v - 1))});
                want.push_back({"sys_p0080", k.entry, 0xFC, static_cast<std::uint8_t>(0xFC | (v - 1))});
            }
            EXPECT_EQ(before.changes(), want);
            EXPECT_EQ(key(std::string("0080") + k.key), addr + "-" + std::to_string(v) + "c");
        }
        sys_p0080[k.entry] = 0;
    }
}

TEST_F(ImageTest, Slot19RefusesValuesOutsideOneToFour) {
    const OptSnapshot before;
    EXPECT_EQ(key("008030"), "--P");
    EXPECT_EQ(key("008035"), "--P");
    EXPECT_EQ(key("0080#9"), "--P");
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(key("008032"), "0080=3-2P");
    EXPECT_EQ(sys_p0080[2], 1);
    EXPECT_EQ(sys_opt_x[19], 1);
    // '#' is entry 11, past the seven keys that are copied to sys_opt_x, so its class 4 is checked
    // as 3 in sys_p0080 alone.
    EXPECT_EQ(key("0080#4"), "0080=#-4P");
    EXPECT_EQ(sys_p0080[11], 3);
    // This test runs on ImageTest and lacks the clearing done by SmallTables, so it removes its
    // own value from byte 19.
    std::memset(sys_opt_x, 0, image_size::sys_opt_x);
}

}  // namespace
