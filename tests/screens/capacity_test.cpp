// Capacity counts: slot pairs by kind, terminals by kind, free lines,
// extensions and slots, with the model's limits.

#include "screens/capacity.h"

#include <gtest/gtest.h>

#include "engine/model.h"
#include "tests/screens/action_fixture.h"

namespace {

class CapacityTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        std::memset(slot_kind_tbl, 255, 112);
    }
    void TearDown() override {
        grp_no_base = 448;
        ActionTest::TearDown();
    }
    static void set_class(std::uint8_t type, std::uint8_t board_b) {
        sys_model_cfg[1] = type;
        sys_model_cfg[2] = board_b;
    }
    static void set_pair(std::uint8_t first_slot, std::uint8_t a, std::uint8_t b) {
        slot_kind_tbl[first_slot] = a;
        slot_kind_tbl[first_slot + 1] = b;
    }
    // Terminal t as an idle display terminal of type byte `type`.
    static void set_term(std::uint16_t t, std::uint8_t type, std::uint16_t word = 0, std::uint8_t sub = 16) {
        wr16(term_bytes(t), word);
        term_bytes(t)[2] = sub;
        line_rec(t)[50] = type;
    }
};

TEST_F(CapacityTest, PairTable) {
    struct Case {
        std::uint8_t k, first, second;
    };
    const Case cases[] = {{31, 0, 255},   {32, 6, 6},     {36, 2, 2},     {40, 128, 128}, {41, 27, 27},
                          {42, 255, 255}, {50, 255, 255}, {51, 255, 22},  {53, 24, 24},   {58, 255, 36},
                          {59, 37, 37},   {60, 35, 35},   {62, 255, 18},  {63, 255, 255}};
    for (const Case& c : cases) {
        EXPECT_TRUE(cap_pair_match(c.first, c.k, 0)) << int(c.k);
        EXPECT_TRUE(cap_pair_match(c.second, c.k, 1)) << int(c.k);
    }
    EXPECT_FALSE(cap_pair_match(0, 30, 0));
    EXPECT_FALSE(cap_pair_match(255, 64, 0));
    EXPECT_FALSE(cap_pair_match(0, 31, 2));
    EXPECT_TRUE(cap_is_kind_ip(53) && cap_is_kind_ip(56) && cap_is_kind_ip(59));
    EXPECT_FALSE(cap_is_kind_ip(60));
    EXPECT_EQ(cap_kind_table.back().type, 0);
}

TEST_F(CapacityTest, FreeLinesOnTheSmallModel) {
    ASSERT_EQ(get_model_class(), 0);
    set_pair(0, 0, 255);
    set_pair(2, 0, 255);
    set_pair(8, 0, 255);  // beyond the small model's slots 0..7
    EXPECT_EQ(cap_units(31), 2);
    EXPECT_EQ(cap_free_lines(), 8);
    set_term(1, 0x82);           // kind 11
    set_term(2, 0x05);           // kind 10
    set_term(4, 0x07, 163, 18);  // kind 15: type word 163, byte 2 = 18
    set_term(5, 0x07);           // kind 15 needs type word 163: not counted
    set_term(6, 0x82);
    term_bytes(6)[3] = 0x40;     // bit 6 set: not counted
    EXPECT_EQ(cap_terminals(11), 1);
    EXPECT_EQ(cap_terminals(15), 1);
    EXPECT_EQ(cap_free_lines(), 5);
    set_pair(4, 6, 6);  // kind 32: 8 lines more
    EXPECT_EQ(cap_free_lines(), 13);
}

TEST_F(CapacityTest, UnitLimits) {
    for (std::uint8_t s = 0; s < 64; s += 2) set_pair(s, 128, 128);
    EXPECT_EQ(cap_units(40), 0);  // small model: no kind 40
    for (std::uint8_t board_b : {0, 1}) {
        set_class(16, board_b);
        EXPECT_EQ(cap_units(40), 2) << int(board_b);
    }
    for (std::uint8_t s = 0; s < 64; s += 2) set_pair(s, 6, 6);
    set_class(30, 0);  // class 1
    EXPECT_EQ(cap_units(32), 7);
    set_class(30, 1);
    EXPECT_EQ(cap_units(32), 8);
    set_class(16, 1);  // class 4, large configuration
    EXPECT_EQ(cap_units(32), 32);
    set_class(31, 0);
    EXPECT_EQ(cap_units(32), 1);
}

TEST_F(CapacityTest, UnitsBSkipsBehindType35) {
    set_class(16, 1);
    set_pair(0, 35, 35);
    set_pair(2, 35, 35);  // skipped
    set_pair(4, 35, 35);
    EXPECT_EQ(cap_units_b(60), 2);
    EXPECT_EQ(cap_units(60), 3);
    set_class(30, 1);
    EXPECT_EQ(cap_units_b(60), 2);
    for (std::uint8_t s = 0; s < 64; s += 4) set_pair(s, 35, 35);
    EXPECT_EQ(cap_units_b(60), 3);  // class 1, large: at most 3
}

TEST_F(CapacityTest, EmptyPairsAndShelfEnds) {
    set_class(30, 0);  // class 1: one shelf
    EXPECT_EQ(cap_empty_pairs(), 7);  // pairs 0..12 of the shelf; 14 is its end
    EXPECT_EQ(cap_empty_shelf_ends(), 1);
    EXPECT_EQ(cap_free_slots(), 8);
    set_pair(14, 1, 255);  // the shelf-end pair taken: never counted by cap_empty_pairs
    EXPECT_EQ(cap_empty_pairs(), 7);
    EXPECT_EQ(cap_empty_shelf_ends(), 0);
    set_pair(14, 255, 255);
    sys_flag_bytes[0] = 1;
    sys_h010[1] = 0x37;
    EXPECT_EQ(cap_empty_shelf_ends(), 0);  // reduced by the reserved slot
    set_class(31, 0);
    EXPECT_EQ(cap_empty_pairs(), 4);
    EXPECT_EQ(cap_empty_shelf_ends(), 0);
    EXPECT_EQ(cap_free_slots(), 3);
    set_class(16, 0);  // class 4: four shelves
    sys_flag_bytes[0] = 0;
    EXPECT_EQ(cap_empty_pairs(), 28);
    EXPECT_EQ(cap_empty_shelf_ends(), 4);
}

TEST_F(CapacityTest, FreeExtensions) {
    set_class(31, 0);
    for (std::uint16_t p = 257; p <= 300; ++p) net_h195[8u * (p - 1u) + 4] = 1;
    EXPECT_EQ(cap_free_ext(), 0);  // option flag 5 clear
    sys_model_cfg[5] = 1;
    EXPECT_EQ(cap_free_ext(), 20);  // ports 257..276
    set_term(7, 0x88);  // kind 21
    EXPECT_EQ(cap_free_ext(), 19);
    set_class(30, 0);
    EXPECT_EQ(cap_free_ext(), 43);  // ports 257..312
    sys_model_cfg[6] = 1;
    EXPECT_EQ(cap_free_ext(), 43);  // ports 257..368, only 44 of class 1
    EXPECT_EQ(cap_count_ports(257, 368), 44);
}

TEST_F(CapacityTest, TerminalCountStopsAtTheRecords) {
    grp_no_base = 700;  // more than there are terminal records
    set_term(648, 0x82);
    EXPECT_EQ(cap_terminals(11), 1);
    set_class(16, 1);
    for (std::uint16_t t = 1; t <= 648; ++t) set_term(t, 0x82);
    EXPECT_EQ(cap_terminals(11), 256);
    set_class(30, 0);
    EXPECT_EQ(cap_terminals(11), 56);
    set_class(31, 0);
    EXPECT_EQ(cap_terminals(11), 20);
}

}  // namespace
