// Slot numbering, the per-slot tables and the kind predicates.

#include "engine/slots.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/term.h"
#include "engine/unit_info.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Global slot tables are what connects these tests: a test writes entries into them directly, then
// asks the lookup functions, which work from a slot index, a port or a line. SetUp therefore has
// to bring the tables to one known state, or entries written by one test could decide the result
// of the next.
class SlotsTest : public ImageSizeTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the fills below have the last word on the tables.
        ImageSizeTest::SetUp();
        // The reset leaves these to 255; tests start from that state.
        std::memset(slot_card_type, 255, sizeof slot_card_type);
        std::memset(slot_unit_kind_tbl, 255, sizeof slot_unit_kind_tbl);
        // Kind 0 is a real kind, a member of the 0/2/6/213 set, so after this fill an untouched
        // slot answers 1 to slot_kind_is_0_2_6. The two tables above start at 255 instead.
        std::memset(slot_kind_tbl, 0, sizeof slot_kind_tbl);
        std::memset(slot_sub_a_tbl, 0, sizeof slot_sub_a_tbl);
        std::memset(slot_sub_b_tbl, 0, sizeof slot_sub_b_tbl);
        std::memset(slot_sub_c_tbl, 0, sizeof slot_sub_c_tbl);
        std::memset(slot_state_tbl, 0, sizeof slot_state_tbl);
        std::memset(unit_flag_tbl, 0, sizeof unit_flag_tbl);
        unit_poll_sel = 0;
    }
    static void set_line_port(std::uint8_t line, std::uint16_t port) { wr16(line_port_no + 2 * (line - 1), port); }
};

TEST_P(SlotsTest, PrintedSlotsMapToIndexes) {
    struct Case {
        std::uint8_t printed, index;
    };
    // Printed numbers run in groups of eight with two indexes per number: 11..18 start at index 0,
    // 21..28 at 16, 31..38 at 32 and 41..48 at 48. So 28 gives 16 + 2 * 7 = 30. Numbers 3 and 70
    // stand apart at 110 and 106, and 112 means no slot.
    const Case cases[] = {{3, 110}, {11, 0},  {12, 2},  {18, 14},  {19, 112}, {20, 112}, {21, 16}, {28, 30},
                          {31, 32}, {38, 46}, {41, 48}, {48, 62},  {49, 112}, {70, 106}, {0, 112}, {71, 112},
                          {1, 112}, {10, 112}, {69, 112}, {255, 112}};
    for (const Case& c : cases) EXPECT_EQ(slot_no_to_index(c.printed), c.index) << int(c.printed);

    // The reverse table names both halves of each slot pair.
    for (std::uint8_t printed = 0; printed < 80; ++printed) {
        const std::uint8_t s = slot_no_to_index(printed);
        if (s == slot_none) continue;
        for (std::uint8_t half = 0; half < 2; ++half) {
            // The seeds are values that a correct call must replace: 9 is not a half, and 0 is not
            // a printed number that has a slot.
            std::uint8_t h = 9, p = 0;
            EXPECT_EQ(slot_index_to_no(static_cast<std::uint8_t>(s + half), &h, &p), printed);
            EXPECT_EQ(h, half);
            EXPECT_EQ(p, printed);
        }
    }
    std::uint8_t h = 9, p = 9;
    // Indexes 64 and 105 lie between the pairs of printed 48 (62, 63) and 70 (106, 107); 108 and
    // 109 lie between those of 70 and 3.
    for (std::uint8_t s : {64, 105, 108, 109, 112, 255}) {
        EXPECT_EQ(slot_index_to_no(s, &h, &p), 0) << int(s);
        EXPECT_EQ(h, 9);  // outs untouched for a slot that has no number
        EXPECT_EQ(p, 9);
    }
    // Both out pointers may be null; the printed number still comes back as the result.
    EXPECT_EQ(slot_index_to_no(0, nullptr, nullptr), 11);
}

TEST_P(SlotsTest, PortsLieFourToASlot) {
    struct Case {
        std::uint16_t port;
        std::uint8_t slot;
    };
    // The slot is (port - 1) / 4 for ports 1..448, so port 5 gives 1 and port 448 gives 111. Port
    // 640 is valid for the per-port tables but lies in no slot.
    for (const Case c : {Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{448, 111}, Case{449, 112}, Case{0, 112},
                         Case{640, 112}, Case{65535, 112}})
        EXPECT_EQ(port_to_slot_index(c.port), c.slot) << c.port;
    EXPECT_EQ(slot_first_port(0), 1);
    EXPECT_EQ(slot_first_port(111), 445);
    // 0 is free to mean "no port" because ports count from 1.
    EXPECT_EQ(slot_first_port(112), 0);
    for (std::uint8_t s = 0; s < slot_count; ++s) EXPECT_EQ(port_to_slot_index(slot_first_port(s)), s);
}

TEST_P(SlotsTest, TableAccessorsAnswerNoneOutsideTheirRange) {
    // Slot 111 is the last one, and each table gets a different value, so an accessor that reads
    // the wrong table or stops one slot early shows up.
    slot_card_type[111] = 27;
    slot_kind_tbl[111] = 9;
    slot_unit_kind_tbl[111] = 36;
    // The sub tables hold four bytes per slot, so the last entry is byte 4 * 111 + 3 = 447. The
    // value set here comes back through slot_unit_sub, while the other two tables have accessors
    // named after them.
    slot_sub_c_tbl[4 * 111 + 3] = 5;
    slot_sub_a_tbl[4 * 111 + 3] = 6;
    slot_sub_b_tbl[4 * 111 + 3] = 7;
    slot_state_tbl[111] = 8;
    EXPECT_EQ(slot_card_type_get(111), 27);
    EXPECT_EQ(slot_kind_get(111), 9);
    EXPECT_EQ(slot_unit_kind(111), 36);
    EXPECT_EQ(slot_unit_sub(111, 3), 5);
    EXPECT_EQ(slot_sub_a(111, 3), 6);
    EXPECT_EQ(slot_sub_b(111, 3), 7);
    EXPECT_EQ(slot_state_of(111), 8);
    EXPECT_EQ(slot_unit_kind(0), 255);  // as the reset leaves it

    // For the card type and the unit kind, 255 is also what an untouched entry holds, so a caller
    // can't tell such an entry from a bad slot by the result.
    for (std::uint8_t s : {112, 200, 255}) {
        EXPECT_EQ(slot_card_type_get(s), 255);
        EXPECT_EQ(slot_kind_get(s), 255);
        EXPECT_EQ(slot_unit_kind(s), 255);
        EXPECT_EQ(slot_unit_sub(s, 0), 255);
        EXPECT_EQ(slot_sub_a(s, 0), 255);
        EXPECT_EQ(slot_sub_b(s, 0), 255);
        // The state accessor is the exception: outside the range it answers 0, not 255.
        EXPECT_EQ(slot_state_of(s), 0);
        EXPECT_EQ(slot_class_of(s), 255);
    }
    // Sub index 4 of slot 0 would be the first byte of slot 1, which holds 0 here. The answer 255
    // shows that the sub index is checked by itself.
    EXPECT_EQ(slot_unit_sub(0, 4), 255);
    EXPECT_EQ(slot_sub_a(0, 4), 255);
    EXPECT_EQ(slot_sub_b(0, 4), 255);
}

TEST_P(SlotsTest, ClassOfTheSlotKind) {
    struct Case {
        std::uint8_t kind, cls;
    };
    // Several kinds share one class: 35, 36, 37, 235 and 254 all give 212. Other kinds, such as 14
    // and 16, are their own class. The classes 212, 216 and 220 map to themselves, so classing
    // them again changes nothing.
    const Case cases[] = {{0, 0},     {14, 14},   {15, 216},  {26, 219},  {35, 212},  {36, 212},  {37, 212},
                          {235, 212}, {254, 212}, {195, 3},   {218, 217}, {221, 220}, {255, 255}, {16, 16},
                          {212, 212}, {216, 216}, {220, 220}};
    for (const Case& c : cases) {
        slot_kind_tbl[7] = c.kind;
        EXPECT_EQ(slot_class_of(7), c.cls) << int(c.kind);
    }
}

TEST_P(SlotsTest, LineFormsGoThroughTheLinePort) {
    slot_kind_tbl[2] = 15;     // ports 9..12
    slot_card_type[2] = 233;
    set_line_port(1, 10);
    set_line_port(96, 448);
    slot_kind_tbl[111] = 30;
    EXPECT_EQ(line_slot_class(1), 216);
    // The card type is translated on the way out: the table holds 233 and the line form answers
    // 23.
    EXPECT_EQ(line_card_type(1), 23);
    EXPECT_EQ(line_kind_is_30(96), 1);
    for (std::uint8_t line : {0, 2, 97, 255}) {  // no port, or out of range
        EXPECT_EQ(line_slot_class(line), 255) << int(line);
        EXPECT_EQ(line_card_type(line), 255) << int(line);
        EXPECT_EQ(line_kind_is_30(line), 0);
    }
    set_line_port(2, 449);  // above grp_no_base: no slot
    EXPECT_EQ(line_slot_class(2), 255);
}

TEST_P(SlotsTest, PortFormsTestTheirSlotAndCardType) {
    // Kind 0/2/6/213 with card type 213: only the first two ports of the slot.
    slot_kind_tbl[3] = 2;
    // Slot 3 holds ports 13..16. The card type narrows the answer: with 213 just ports 13 and 14
    // pass, with another type such as 1 the kind alone decides and port 16 passes too.
    slot_card_type[3] = 213;
    EXPECT_EQ(port_kind_is_0_2_6(13), 1);
    EXPECT_EQ(port_kind_is_0_2_6(14), 1);
    EXPECT_EQ(port_kind_is_0_2_6(15), 0);
    EXPECT_EQ(port_kind_is_0_2_6(16), 0);
    slot_card_type[3] = 1;
    EXPECT_EQ(port_kind_is_0_2_6(16), 1);
    // Kind 10/12/17/19 with card type 12: only the third and fourth port.
    slot_kind_tbl[4] = 17;
    slot_card_type[4] = 12;
    EXPECT_EQ(port_kind_is_10_12(17), 0);
    EXPECT_EQ(port_kind_is_10_12(18), 0);
    EXPECT_EQ(port_kind_is_10_12(19), 1);
    EXPECT_EQ(port_kind_is_10_12(20), 1);
    // This form answers a grade, not a yes or no: kind 17 with card type 12 gives 2.
    EXPECT_EQ(slot_kind_grade_10_12(4), 2);
    // Out of range ports and slots answer 0 for every form.
    for (std::uint16_t port : {0, 449, 640}) {
        // Untouched slots have kind 0, which is in this set, so a bad port that slipped through to
        // one of them would answer 1.
        EXPECT_EQ(port_kind_is_0_2_6(port), 0);
        EXPECT_EQ(port_kind_is_18_23(port), 0);
        EXPECT_EQ(port_type_is_210(port), 0);
    }
    EXPECT_EQ(slot_kind_is_0_2_6(112), 0);  // kind 0 is in the set, but slot 112 is none
}

TEST_P(SlotsTest, KindSets) {
    struct Case {
        std::uint8_t (*pred)(std::uint8_t);
        // The arrays behind these lists live as long as the cases table, because it is
        // brace-initialised in place. A Case copied out of it would not keep its list alive.
        std::initializer_list<int> kinds;
    };
    // The set of slot_kind_in_set holds the kinds that slot_class_of turns into 212, and 212
    // itself. The _b form of 15/26 is narrower than the plain one: it leaves out 216, 217, 219 and
    // 220.
    const Case cases[] = {
        {slot_kind_is_18_23, {18, 23, 233}},  {slot_kind_is_23, {23, 233}},
        {slot_kind_is_18, {18}},              {slot_kind_is_234, {234}},
        {slot_kind_in_set, {35, 36, 37, 212, 235, 254}},
        {slot_kind_is_254, {254}},            {slot_kind_is_3, {3, 195}},
        {slot_kind_is_0_2_6, {0, 2, 6, 213}}, {slot_kind_is_15_26, {15, 26, 216, 217, 218, 219, 220, 221}},
        {slot_kind_is_15_26_b, {15, 26, 218, 221}},
        {slot_kind_is_10_12, {10, 12, 17, 19}}, {slot_kind_is_38, {38}},
        {slot_kind_is_8, {8, 197}},           {slot_kind_is_9, {9}},
    };
    for (const Case& c : cases) {
        // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would
        // not end.
        for (int k = 0; k < 256; ++k) {
            slot_kind_tbl[5] = static_cast<std::uint8_t>(k);
            bool want = false;
            for (int x : c.kinds) want = want || x == k;
            EXPECT_EQ(c.pred(5), want ? 1 : 0) << k;
        }
    }
}

TEST_P(SlotsTest, SlotSearches) {
    // With no match the search answers 112, the index that stands for no slot.
    EXPECT_EQ(first_slot_type_25(), 112);
    EXPECT_EQ(any_slot_type_210(), 0);
    EXPECT_EQ(any_slot_kind_8(), 0);
    slot_card_type[40] = 25;
    // A second match further up shows that the lowest index wins.
    slot_card_type[60] = 25;
    slot_card_type[2] = 27;
    slot_card_type[3] = 27;  // odd indexes are not counted
    slot_card_type[110] = 27;
    // Slot 111 is odd, yet this search must find it: unlike the type 27 count, it doesn't skip the
    // second half of a pair.
    slot_card_type[111] = 210;
    slot_kind_tbl[50] = 197;
    EXPECT_EQ(first_slot_type_25(), 40);
    EXPECT_EQ(count_type27_slots(), 2);
    EXPECT_EQ(any_slot_type_210(), 1);
    EXPECT_EQ(port_type_is_210(445), 1);
    EXPECT_EQ(any_slot_kind_8(), 1);
    set_line_port(3, 30);
    EXPECT_EQ(line_is_type2_or_234_23(3), 0);
    slot_kind_tbl[7] = 233;
    EXPECT_EQ(line_is_type2_or_234_23(3), 1);
    slot_kind_tbl[7] = 0;
    // The other way to a yes: kind 0 no longer helps, but sub type 2 in the record of terminal 30,
    // the line's port number, is enough. The card type plays no part here.
    term_rec_of(30)->sub_type = 2;
    EXPECT_EQ(line_is_type2_or_234_23(3), 1);
    // The table has eight bytes per port and the class sits in byte 4, so port 30 is at 8 * 29 + 4
    // = 236.
    net_h195[8 * 29 + 4] = 3;
    EXPECT_EQ(port_class_2_3(30), 1);
    net_h195[8 * 29 + 4] = 4;
    EXPECT_EQ(port_class_2_3(30), 0);
    EXPECT_EQ(port_class_2_3(449), 0);
    EXPECT_EQ(idx_to_44_46(0), 44);
    EXPECT_EQ(idx_to_44_46(2), 46);
    EXPECT_EQ(idx_to_44_46(3), 0);
}

TEST_P(SlotsTest, TermGroupAndSelectedSlot) {
    slot_kind_tbl[1] = 27;
    for (const auto& [sub, group] : {std::pair{5, 1}, {9, 1}, {13, 2}, {17, 2}, {2, 0}}) {
        // Port 5 is the first port of slot 1, and its terminal record supplies the sub type: 5 and
        // 9 give group 1, 13 and 17 give group 2.
        term_rec_of(5)->sub_type = static_cast<std::uint8_t>(sub);
        EXPECT_EQ(slot_term_group(1), group) << sub;
    }
    slot_kind_tbl[1] = 26;
    EXPECT_EQ(slot_term_group(1), 0);

    slot_kind_tbl[0] = 38;  // printed slot 11
    EXPECT_EQ(port_kind_is_38(1), 1);
    EXPECT_EQ(port_kind_is_38_at(1), 0);
    // The _at form needs more than kind 38: unit_poll_sel must hold the printed number of the
    // port's slot. Port 1 lies in slot 0, printed 11, so 11 matches and 12 does not.
    unit_poll_sel = 11;
    EXPECT_EQ(port_kind_is_38_at(1), 1);
    unit_poll_sel = 12;
    EXPECT_EQ(port_kind_is_38_at(1), 0);
}

TEST_P(SlotsTest, UnitFlagCodes) {
    EXPECT_EQ(unit_flag_code(3), 201);
    unit_flag_set2(3);
    EXPECT_EQ(unit_flag_code(3), 234);
    unit_flag_set2(112);  // ignored
    // A slot outside the table reads like one whose flag is clear, 201.
    EXPECT_EQ(unit_flag_code(112), 201);
}

// The TEST_P bodies above run only through an instantiation such as this one.
VQ_ALL_MODEL_SIZES(SlotsTest);

}  // namespace
