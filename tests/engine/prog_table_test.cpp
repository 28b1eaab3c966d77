// The frame of the programme table: groups, empty records, end records,
// the catch-all record, the step-key texts and the handler slots.

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handlers/empty.h"
#include "engine/prog_table.h"

namespace {

enum class Kind { prog, empty, end };

// One row of the table source, with the number text and the row kind beside the record.
// source_rows keeps the order of the source, end rows included, so an index into it is also an
// index into prog_def_table and prog_no_text. In rec the two field counts share a byte, addresses
// in the high nibble: 3 and 1 give 0x31.
struct Row {
    std::string_view text;
    Kind kind;
    T_PROG_REC rec;
};

// The rows of the table source, read by this test's own expansion.
const std::vector<Row> source_rows = {
#define PROG(num, sid, na, nv, d1, d2, d3, d4, d5, d6, cont, slot, var, x1, x2) \
    {num, Kind::prog, {sid, (na) << 4 | (nv), {d1, d2, d3, d4, d5, d6}, cont, slot, var, x1, x2}},
#define EMPTY(num) {num, Kind::empty, {}},
#define GROUP_END() {"", Kind::end, {}},
#include "engine/prog_table.inc"
#undef PROG
#undef EMPTY
#undef GROUP_END
};

struct Group {
    int first, last;
    // Tells apart groups that cover the same numbers: 100 to 109 appear as 0100 from record 101 on
    // and as 100 from record 380 on.
    bool four_digits;
    // Index of the group's first record. A group takes one record per number and then its end
    // record: 0 to 99 fill records 0 to 99, the end record is 100, and the next group starts at
    // 101.
    std::uint16_t start;
    const char* empty;  // ranges of the numbers without a setting
};

const Group groups[30] = {
    {0, 99, true, 0, "3-5 9-10 15-19 36-69 72-78"},
    {100, 109, true, 101, "100 106 108-109"},
    {200, 229, true, 112, "212-213 216 223-229"},
    {300, 309, true, 143, "304-309"},
    {400, 409, true, 154, "400-409"},
    {500, 509, true, 165, "500-509"},
    {600, 679, true, 176, "646-648 668-669 671-679"},
    {700, 709, true, 257, ""},
    {800, 809, true, 268, "800-809"},
    {900, 999, true, 279, "900-995"},
    {100, 192, false, 380, "105-107 118 146 148 159 170-179 188"},
    {200, 299, false, 474, "200-250 263 266 289 292-294 298-299"},
    {300, 396, false, 575, "304 306-308 317 337-339 353 357-359 369 376 390-396"},
    {400, 445, false, 673, "400 408-409 417 424 433"},
    {500, 526, false, 720, "511-519 525"},
    {600, 699, false, 748, "602 607 630 637 639 644-649 657 665-669 676 681-699"},
    {700, 771, false, 849, "723 734 736 749 755-759"},
    {800, 899, false, 922, "805-806 808-809 811 832-834 838-839 854-858 878-879"},
    {9100, 9199, true, 1023, "9119-9129 9132-9140"},
    {9200, 9219, true, 1124, "9216-9219"},
    {9220, 9239, true, 1145, "9229-9234 9238-9239"},
    {9240, 9259, true, 1166, "9243-9244 9246-9249 9254-9259"},
    {9260, 9279, true, 1187, "9276-9279"},
    {9280, 9299, true, 1208, "9284 9289 9293"},
    {9300, 9392, true, 1229, "9327-9329 9331 9338 9340-9360 9363 9366-9378 9380-9392"},
    {9400, 9472, true, 1323, "9409-9410 9418 9428-9430 9439 9445-9447 9454 9458 9467-9472"},
    {9480, 9488, true, 1397, ""},
    {9490, 9499, true, 1407, "9492-9498"},
    {9500, 9544, true, 1418, "9505-9509 9532 9537"},
    {9600, 9643, true, 1464, "9619"},
};

// Expands a range list to its numbers: "3-5 9-10" gives 3, 4, 5, 9 and 10. An empty list gives an
// empty set, which is how 0700 to 0709 are marked as having settings throughout.
std::set<int> parse_ranges(std::string_view s) {
    std::set<int> out;
    while (!s.empty()) {
        const std::size_t sp = s.find(' ');
        const std::string_view part = s.substr(0, sp);
        // After the last part there is no space to skip; npos + 1 would wrap to 0, hand the same
        // text back and keep the loop going.
        s = sp == std::string_view::npos ? std::string_view{} : s.substr(sp + 1);
        const std::size_t dash = part.find('-');
        int a = 0, b = 0;
        std::from_chars(part.data(), part.data() + (dash == std::string_view::npos ? part.size() : dash), a);
        // A part without a dash is a range of one, so 216 runs from 216 to 216.
        b = a;
        if (dash != std::string_view::npos) std::from_chars(part.data() + dash + 1, part.data() + part.size(), b);
        for (int n = a; n <= b; ++n) out.insert(n);
    }
    return out;
}

std::string number_text(const Group& g, int n) {
    std::string t = std::to_string(n);
    // Pads 7 to 0007. The text must not be longer than four characters, because 4 - t.size() is
    // unsigned and would wrap to a huge count; the largest number in a four-digit group is 9643.
    if (g.four_digits) t.insert(0, 4 - t.size(), '0');
    return t;
}

TEST(ProgTableFrame, RowsFollowTheGroupArithmetic) {
    ASSERT_EQ(source_rows.size(), prog_record_count);
    std::size_t i = 0;
    for (const Group& g : groups) {
        // A wrong start stops the test, since the rows after it would be compared with the wrong
        // numbers.
        ASSERT_EQ(i, g.start) << "group of " << g.first;
        const std::set<int> empty = parse_ranges(g.empty);
        // i moves with n and is not reset between groups, so after the last number it stands on
        // the row that must be the end row.
        for (int n = g.first; n <= g.last; ++n, ++i) {
            const Row& r = source_rows[i];
            ASSERT_NE(r.kind, Kind::end) << "row " << i << " ends the group of " << g.first << " early";
            EXPECT_EQ(r.text, number_text(g, n)) << "row " << i;
            if (empty.count(n) == 1)
                EXPECT_EQ(r.kind, Kind::empty) << r.text << " has no setting: EMPTY row expected";
            else
                EXPECT_NE(r.kind, Kind::empty) << r.text << " has a setting: PROG row expected";
        }
        ASSERT_EQ(source_rows[i].kind, Kind::end) << "group of " << g.first << " is not closed at row " << i;
        ++i;
    }
}

TEST(ProgTableFrame, RecordCounts) {
    int programmes = 0, empty = 0, ends = 0, filled = 0;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const T_PROG_REC& r = prog_def_table[i];
        // End records are taken out first: they carry prog_slot_none and would otherwise be
        // counted as programmes and fail the slot bound below.
        if (r.special_id == prog_end_mark) {
            ++ends;
            const T_PROG_REC end = {prog_end_mark, 0, {}, 0, prog_slot_none, 0, 0, 0};
            EXPECT_EQ(std::memcmp(&r, &end, sizeof r), 0) << "end record at " << i;
            continue;
        }
        ++programmes;
        if (r.slot == prog_slot_empty) {
            ++empty;
            const T_PROG_REC none = {0, 0, {}, 0, prog_slot_empty, 0, 0, 0};
            EXPECT_EQ(std::memcmp(&r, &none, sizeof r), 0) << "empty record at " << i;
        } else {
            ++filled;
        }
        // The first group starts at record 0, so 23 and 24 are programmes 0023 and 0024. They have
        // no handler slot yet count as filled. Empty records must pass the bound too, so
        // prog_slot_empty has to lie below prog_slot_count.
        if (i == 23 || i == 24)
            EXPECT_EQ(r.slot, prog_slot_none);
        else
            EXPECT_LT(r.slot, prog_slot_count) << "record " << i;
    }
    // 1479 programmes and 30 end records make up 1509 records; 525 empty and 954 filled make up
    // the 1479.
    EXPECT_EQ(programmes, 1479);
    EXPECT_EQ(empty, 525);
    EXPECT_EQ(filled, 954);
    EXPECT_EQ(ends, 30);
    const T_PROG_REC catch_all = {0, 0, {}, 0, prog_slot_empty, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&prog_def_table[prog_not_found], &catch_all, sizeof catch_all), 0);
}

int expected_special_id(std::string_view n) {
    struct Id {
        std::string_view number;
        int id;
    };
    // 0991 is an empty record and keeps 0.
    for (const Id& s : {Id{"0007", 1}, Id{"0011", 19}, Id{"0012", 20}, Id{"0023", 3}, Id{"0024", 4},
                        Id{"0034", 17}, Id{"169", 16}, Id{"869", 21}, Id{"9361", 15}, Id{"9520", 7}})
        if (s.number == n) return s.id;
    return 0;
}

// Derives cont from the address fields. With two addresses it is 1 when the second field may be 0
// and 2 otherwise; with three it is 3. The lists hold the programmes that depart from this; the
// numbers in two matter only for three addresses.
int expected_continue(std::string_view n, const T_PROG_REC& r) {
    const std::set<std::string_view> one = {"104", "361", "110", "113", "117", "9150"};
    const std::set<std::string_view> two = {"619", "763", "9315", "9319"};
    switch (prog_addr_count(r)) {
    case 0: return 0;
    case 1: return 1;
    case 2: return one.count(n) != 0 ? 1 : (prog_field_min(r, 1) == 0 ? 1 : 2);
    default: return one.count(n) != 0 ? 1 : two.count(n) != 0 ? 2 : 3;
    }
}

TEST(ProgTableFrame, FilledRecordsAreWellFormed) {
    for (const Row& row : source_rows) {
        if (row.kind == Kind::empty || row.kind == Kind::end) continue;
        const T_PROG_REC& r = row.rec;
        EXPECT_EQ(r.special_id, expected_special_id(row.text)) << row.text;
        const int na = prog_addr_count(r), nv = prog_value_count(r);
        EXPECT_LE(na, 3) << row.text;
        // Addresses and values share the six places of digits.
        EXPECT_LE(na + nv, 6) << row.text;
        for (int f = 0; f < 6; ++f) {
            // Descriptors after the last field must be 0. 0023 has three addresses and no value,
            // so its descriptors 4 to 6 are checked here, and 1 to 3 for a minimum not above the
            // maximum.
            if (f >= na + nv) {
                EXPECT_EQ(r.digits[f], 0) << row.text << " descriptor " << f + 1 << " beyond the fields";
            } else {
                EXPECT_LE(prog_field_min(r, static_cast<std::uint8_t>(f)),
                          prog_field_max(r, static_cast<std::uint8_t>(f)))
                    << row.text << " descriptor " << f + 1;
            }
        }
        EXPECT_EQ(r.cont, expected_continue(row.text, r)) << row.text;
    }
}

TEST(ProgTableFrame, MemoryAddressRecords) {
    const T_PROG_REC p0023 = {3, 0x30, {0x11, 0x11, 0x44, 0, 0, 0}, 3, prog_slot_none, 0, 0, 0};
    // Differs from 0023 in special_id, in having a value field (0x31 against 0x30) with its fourth
    // descriptor, and in the variant 1.
    const T_PROG_REC p0024 = {4, 0x31, {0x11, 0x11, 0x44, 0x22, 0, 0}, 3, prog_slot_none, 1, 0, 0};
    EXPECT_EQ(std::memcmp(&prog_def_table[23], &p0023, sizeof p0023), 0);
    EXPECT_EQ(std::memcmp(&prog_def_table[24], &p0024, sizeof p0024), 0);
}

TEST(ProgTableFrame, StepKeyTexts) {
    struct Case {
        std::uint16_t index;
        const char* text;
    };
    // Apart from the catch-all, blank texts have three causes: 0003 and record 385 (105) are
    // empty, 100 and 1508 are end records, and 0006, 0023 and record 388 (108) have a setting but
    // are skipped by the step keys. Record 389 is 380 + 9, so it reads 109.
    for (const Case c : {Case{0, "0000"}, Case{7, "0007"}, Case{6, "    "}, Case{3, "    "}, Case{23, "    "},
                         Case{100, "    "}, Case{380, "100"}, Case{385, "    "}, Case{388, "    "}, Case{389, "109"},
                         Case{1507, "9643"}, Case{1508, "    "}, Case{prog_not_found, "    "}}) {
        EXPECT_STREQ(prog_no_text[c.index], c.text) << c.index;
        EXPECT_EQ(prog_no_text[c.index][4], '\0');
    }
    // Every programme with a setting offers its number, except the 82 that
    // the step keys skip.
    int offered = 0;
    // The range runs one past source_rows, so the text at prog_record_count must be blank: the
    // continue then comes before source_rows[i] is read.
    for (std::uint16_t i = 0; i <= prog_record_count; ++i) {
        if (std::strcmp(prog_no_text[i], "    ") == 0) continue;
        ++offered;
        EXPECT_EQ(prog_no_text[i], source_rows[i].text) << i;
        EXPECT_NE(prog_def_table[i].slot, prog_slot_empty) << i;
    }
    EXPECT_EQ(offered, 954 - 82);
}

TEST(ProgTableSlots, EverySlotHasBothHandlers) {
    for (int s = 0; s < prog_slot_count; ++s) {
        EXPECT_NE(prog_set_handlers[s], nullptr) << s;
        EXPECT_NE(prog_get_handlers[s], nullptr) << s;
    }
}

TEST(ProgTableSlots, EmptyHalves) {
    const PROG_HANDLER ok = &prog_nop_ok, invalid = &prog_nop_invalid;
    // Just the set half is pinned in this line and just the get half in the next; the other half
    // of these slots is not compared.
    for (int s : {22, 34, 67, 96, 98, 100, 107}) EXPECT_EQ(prog_set_handlers[s], ok) << s;
    for (int s : {61, 84, 140, 232, 233}) EXPECT_EQ(prog_get_handlers[s], ok) << s;
    for (int s : {115, 122, 126, 130, 169, 200, 201, 202, 203, 214}) {
        EXPECT_EQ(prog_set_handlers[s], ok) << s;
        EXPECT_EQ(prog_get_handlers[s], ok) << s;
    }
    for (int s : {60, 235, 236, 237, 238}) {
        EXPECT_EQ(prog_set_handlers[s], invalid) << s;
        EXPECT_EQ(prog_get_handlers[s], invalid) << s;
    }
    EXPECT_EQ(prog_set_handlers[197], invalid);
    // Slot 51 pins a pair of handlers of its own, which would show the arrays being shifted
    // against the slot numbers.
    EXPECT_EQ(prog_set_handlers[51], &prog_set_h051);
    EXPECT_EQ(prog_get_handlers[51], &prog_get_h051);
}

}  // namespace
