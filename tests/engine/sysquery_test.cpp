// System-data queries: port fields, the extension-number search, the
// feature-code classifier, phone-book blocks, group and network words.

#include "engine/sysquery.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/sysquery_dial.h"
#include "engine/sysquery_screens.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// The digit class table set here steers both the extension search and the dial code classifier, so
// their expected results hold for this numbering plan. The option byte changes how an incomplete
// number is answered and has to be set before each lookup that depends on it.
class SysQueryTest : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(member_flags, 0, sizeof member_flags);
        std::memset(ext_flag_801, 0, sizeof ext_flag_801);
        // Digit classes: '1'..'4' one digit, '5'..'7' two, '8', '9' three, '0' four; '*' two, '#' one.
        const std::uint8_t classes[12] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 1, 0};
        // A stored class is the number of digits minus one, in the order '1'..'9', '0', '*', '#'.
        // The first argument of ext_no_search is this same value.
        std::memcpy(sys_p0080, classes, sizeof classes);
    }
    // An extension number is up to four nibbles, first digit in the high nibble of the first byte.
    // A 0 nibble ends the number, so the digit zero is stored as A: "890" is 0x89, 0xA0.
    static void set_ext_no(std::uint16_t port, std::uint8_t b0, std::uint8_t b1) {
        port_ext_no[4 * (port - 1)] = b0;
        port_ext_no[4 * (port - 1) + 1] = b1;
    }
    static void set_option_final(bool on) { sys_opt_g[1] = on ? 1 : 0; }
};

TEST_P(SysQueryTest, UnitGroupsAndPositions) {
    struct Case {
        std::uint16_t port;
        std::uint8_t group, pos;
    };
    // Each group spans 56 ports and its positions run 8..63, so the position is (port - 257) % 56
    // + 8. Port 312 gives 55 + 8 = 63, and port 313 starts group 2 at 8 again. 255 means no
    // position.
    const Case cases[] = {{256, 0, 255}, {257, 1, 8},  {312, 1, 63}, {313, 2, 8}, {368, 2, 63},
                          {369, 3, 8},   {424, 3, 63}, {425, 0, 255}, {0, 0, 255}, {1, 0, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(port_unit_group(c.port), c.group) << c.port;
        EXPECT_EQ(port_unit_pos(c.port), c.pos) << c.port;
    }
    // True means that the port belongs to no group and nothing was marked; false means that the
    // flag was set.
    EXPECT_TRUE(mark_member(256));
    EXPECT_TRUE(mark_member(425));
    for (const auto& row : member_flags)
        for (std::uint8_t f : row) ASSERT_EQ(f, 0);
    EXPECT_FALSE(mark_member(257));
    EXPECT_FALSE(mark_member(424));
    // The row is the group minus one and the column is the position, unshifted: port 257 sets
    // [0][8].
    EXPECT_EQ(member_flags[0][8], 1);
    EXPECT_EQ(member_flags[2][63], 1);
}

TEST_P(SysQueryTest, PortFieldsThroughTheBasePort) {
    // The page is bits 0..1 and the kind bits 2..3: 0x0E is 1110, so 10 = 2 and 11 = 3.
    port_cfg[44 * 9 + 32] = 0x0E;  // port 10: page 2, kind 3
    wr16(port_cfg + 44 * 9 + 30, 0x1234);
    EXPECT_EQ(port_kind_bits(10), 2);
    EXPECT_EQ(port_kind_bits2(10), 3);
    EXPECT_EQ(port_rec_word(10), 0x1234);
    // A sub-port of base port 9 reads port 9's record.
    T_TERM_REC* rec = term_rec_of(30);
    set_term_type(rec, 164);
    rec->sub_type = 1;
    // The link word holds the base port plus one, so 10 points at port 9. Type 164 with sub type 1
    // is what makes the query follow it.
    wr16(wl_sub_tbl + 32 * 29 + 2, 10);
    port_cfg[44 * 8 + 32] = 0x05;
    // Port 30's own record was not written. The 1 comes from port 9, whose 0x05 is 01 01.
    EXPECT_EQ(port_kind_bits(30), 1);
    EXPECT_EQ(port_kind_bits2(30), 1);

    port_m062[20 * 639 + 15] = 0x04;
    EXPECT_EQ(get_port_byte(640), 1);
    EXPECT_EQ(get_port_byte(1), 0);
    set_ext_no(640, 0x12, 0x34);
    EXPECT_EQ(port_ext_no_get(640), 0x1234);

    // The failure value fills the width of the result: 255 for the byte queries, 65535 for the
    // word queries.
    for (std::uint16_t p : {0, 641, 65535}) {
        EXPECT_EQ(port_kind_bits(p), 255) << p;
        EXPECT_EQ(port_kind_bits2(p), 255) << p;
        EXPECT_EQ(port_rec_word(p), 65535) << p;
        EXPECT_EQ(get_port_byte(p), 255) << p;
        EXPECT_EQ(port_ext_no_get(p), 65535) << p;
    }
}

TEST_P(SysQueryTest, ExtensionNumberSearch) {
    set_ext_no(3, 0x20, 0x00);    // "2"
    set_ext_no(4, 0x56, 0x00);    // "56"
    set_ext_no(5, 0x89, 0xA0);    // "890"
    set_ext_no(640, 0xA1, 0x23);  // "0123"
    set_ext_no(7, 0x50, 0x00);    // "5": a shorter number of a two-digit class
    struct Case {
        std::uint8_t k;
        std::uint16_t v;
        bool option;
        std::uint16_t port;
    };
    // Result 0 means no such number, 65535 means more digits could still complete one. For k = 1,
    // 0x5000 is only the first of two digits, so it waits; with the option on, port 7's short "5"
    // is accepted. 0x6000 waits even then, because no port is just "6". A digit beyond the class,
    // as in 0x5610, gives 0.
    const Case cases[] = {
        {0, 0x2000, false, 3},     {0, 0x3000, false, 0},     {0, 0x2100, false, 0},
        {1, 0x5600, false, 4},     {1, 0x5700, false, 0},     {1, 0x5000, false, 65535},
        {1, 0x5000, true, 7},      {1, 0x6000, true, 65535},  {1, 0x5610, false, 0},
        {1, 0x5601, false, 0},     {2, 0x89A0, false, 5},     {2, 0x8900, false, 65535},
        {2, 0x8000, false, 65535}, {2, 0x8910, false, 0},     {2, 0x89A1, false, 0},
        {2, 0x8900, true, 65535},  {3, 0xA123, false, 640},   {3, 0xA120, false, 65535},
        {3, 0xA124, false, 0},     {3, 0xA120, true, 65535},  {4, 0x2000, false, 0},
        {255, 0x2000, false, 0},
    };
    for (const Case& c : cases) {
        set_option_final(c.option);
        EXPECT_EQ(ext_no_search(c.k, c.v), c.port) << int(c.k) << " " << std::hex << c.v << " " << c.option;
    }
    set_option_final(false);
    // The class is found from the first digit: 5 is a two-digit class, so the digits are packed to
    // 0x5600 and port 4 matches.
    EXPECT_EQ(ext_no_to_port(5, 6, 0, 0), 4);
    // The digit zero is passed as 10. A plain 0 means that no digit is there.
    EXPECT_EQ(ext_no_to_port(10, 1, 2, 3), 640);
    EXPECT_EQ(ext_no_to_port(2, 0, 0, 0), 3);
    EXPECT_EQ(ext_no_to_port(0, 0, 0, 0), 0);  // no digit: no class
}

TEST_P(SysQueryTest, ClassifyDialCode) {
    // Both tables hold two bytes of packed digits per entry. The code follows from the position:
    // 2000 + n in this table, 1001 + n in the virtual one, which starts at byte 200 of its block.
    ext_h044[2 * 0] = 0x30;                           // entry 0: "3", code 2000
    ext_h044[2 * 20] = 0x10;                          // entry 20: "1", code 2020
    ext_h044[2 * 5] = 0x57; ext_h044[2 * 5 + 1] = 0;  // entry 5: "57", code 2005
    ext_h044[2 * 30] = 0x58;                          // entry 30: "58", code 2030
    ext_h044[2 * 7] = 0x89; ext_h044[2 * 7 + 1] = 0x10;    // entry 7: "891", code 2007
    ext_h044[2 * 999] = 0xA1; ext_h044[2 * 999 + 1] = 0x23;  // entry 999: "0123", code 2999
    sys_h044[200 + 2 * 4] = 0x40;                     // virtual entry 4: "4", code 1005
    sys_h044[200 + 2 * 95] = 0x66;                    // virtual entry 95: "66", code 1096
    struct Case {
        std::uint8_t d1, d2, d3, d4;
        bool option;
        std::uint16_t code;
    };
    // One-digit classes resolve at once: 3 finds entry 0, and 4 is found among the virtual
    // entries. A lone 5 answers 65535 because "57" and "58" are still possible; with the option on
    // it gives 0, as no entry is just "5". A digit too many, or a first digit of 13, gives 0 as
    // well.
    const Case cases[] = {
        {3, 0, 0, 0, false, 2000},   {1, 0, 0, 0, false, 2020},  {4, 0, 0, 0, false, 1005},
        {2, 0, 0, 0, false, 0},      {3, 1, 0, 0, false, 0},     {5, 7, 0, 0, false, 2005},
        {5, 8, 0, 0, false, 2030},   {6, 6, 0, 0, false, 1096},  {6, 7, 0, 0, false, 0},
        {5, 0, 0, 0, false, 65535},  {5, 0, 0, 0, true, 0},      {5, 7, 1, 0, false, 0},
        {8, 9, 1, 0, false, 2007},   {8, 9, 0, 0, false, 65535}, {8, 9, 2, 0, false, 0},
        {8, 9, 1, 1, false, 0},      {10, 1, 2, 3, false, 2999}, {10, 1, 2, 0, false, 65535},
        {10, 1, 2, 4, false, 0},     {5, 12, 0, 0, true, 0},     {13, 0, 0, 0, false, 0},
        {0, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        set_option_final(c.option);
        const std::uint8_t d[4] = {c.d1, c.d2, c.d3, c.d4};
        EXPECT_EQ(classify_dial_code(d), c.code)
            << int(c.d1) << int(c.d2) << int(c.d3) << int(c.d4) << " option " << c.option;
    }
    // A code of 2000..2015 counts only once its last digit is dialled.
    set_option_final(true);
    ext_h044[2 * 5] = 0x50;  // entry 5 (code 2005) now "5"
    const std::uint8_t d5[4] = {5, 0, 0, 0};
    // "5" now matches entry 5 exactly and the option is on, but 5 belongs to a two-digit class, so
    // the answer is still to wait.
    EXPECT_EQ(classify_dial_code(d5), 65535);
    // Only the low nibble of each byte is a digit.
    const std::uint8_t d3[4] = {0xF3, 0xF0, 0, 0};
    // The option is still on, but 3 is a one-digit class, so its last digit is already dialled and
    // code 2000 comes through.
    EXPECT_EQ(classify_dial_code(d3), 2000);
}

TEST(SysQueryDial, FunctionCodeTables) {
    EXPECT_EQ(feat_func_codes[0], 2000);
    EXPECT_EQ(feat_func_codes[15], 2015);
    // Entries 15 and 16 are checked side by side because codes up to 2015 get special treatment in
    // the classifier; the numbering runs on without a gap.
    EXPECT_EQ(feat_func_codes[16], 2016);
    EXPECT_EQ(feat_func_codes[999], 2999);
    EXPECT_EQ(feat_virtual_codes[0], 1001);
    EXPECT_EQ(feat_virtual_codes[95], 1096);
}

TEST_P(SysQueryTest, PhoneBookBlocks) {
    EXPECT_TRUE(tel_block_is_empty(0));
    EXPECT_TRUE(tel_block_is_empty(99));
    // A block number out of range answers false, so a caller looking for an empty block won't pick
    // it.
    EXPECT_FALSE(tel_block_is_empty(100));
    // A block is 100 rows, so row 99 is the last of block 0. Finding it shows that the scan
    // reaches the end of the block.
    pbook_rows[128 * 99 + 96] = 'A';  // only row 99 holds a name
    EXPECT_FALSE(tel_block_is_empty(0));
    EXPECT_TRUE(tel_block_is_empty(1));
    pbook_rows[128 * 150 + 118] = 0x77;  // the kind byte alone does not make a row used
    EXPECT_TRUE(tel_block_is_empty(1));

    tel_block_flag(1, 0x50);
    for (int r = 100; r < 200; ++r) ASSERT_EQ(pbook_rows[128 * r + 118], 0x50);
    // Rows 99 and 200 border block 1 and must keep their kind byte.
    EXPECT_EQ(pbook_rows[128 * 99 + 118], 0);
    EXPECT_EQ(pbook_rows[128 * 200 + 118], 0);
    tel_block_flag(100, 1);  // nothing
}

TEST_P(SysQueryTest, GroupAndNetworkWords) {
    wr16(grp_words, 11);                    // group 449, word 1
    // A group has 16 words, 32 bytes, so word 16 of group 576 is the last word of the last group.
    wr16(grp_words + 32 * 127 + 30, 22);    // group 576, word 16
    EXPECT_EQ(get_trunk_word(449, 1), 11);
    EXPECT_EQ(get_trunk_word(576, 16), 22);
    EXPECT_EQ(get_trunk_word(448, 1), 0);
    EXPECT_EQ(get_trunk_word(577, 1), 0);
    EXPECT_EQ(get_trunk_word(449, 0), 0);
    EXPECT_EQ(get_trunk_word(449, 17), 0);

    // The address is stored high byte first but the word after it low byte first: 0x39, 0x30 reads
    // as 0x3039. The entries take six bytes each, behind the 640 port entries of eight bytes
    // (5120).
    const std::uint8_t server8[6] = {10, 1, 2, 3, 0x39, 0x30};
    std::memcpy(net_h195 + 5120 + 6 * 7, server8, 6);
    EXPECT_EQ(get_addr_u32(8), 0x0A010203u);
    EXPECT_EQ(get_addr_word(8), 0x3039);
    EXPECT_EQ(get_addr_u32(0), 0u);
    EXPECT_EQ(get_addr_u32(9), 0u);
    EXPECT_EQ(get_addr_word(0), 65535);
    EXPECT_EQ(get_addr_word(9), 65535);

    // The flags lie 4096 bytes apart and start at number 801, so number 1000 is entry 199.
    ext_flag_801[4096 * 199] = 1;
    EXPECT_TRUE(get_tmp_value(1000));
    EXPECT_FALSE(get_tmp_value(801));
    EXPECT_FALSE(get_tmp_value(800));
    EXPECT_FALSE(get_tmp_value(1001));

    struct Case {
        std::uint8_t nibble, kind;
    };
    for (const Case c : {Case{0, 0}, Case{1, 129}, Case{3, 131}, Case{6, 134}, Case{7, 0}, Case{15, 0}}) {
        // The high nibble is filled with ones to show that it is ignored. Low nibbles 1, 3 and 6
        // give 128 plus the nibble, while 0, 7 and 15 give 0.
        sys_h192[95 + 5] = static_cast<std::uint8_t>(0xF0 | c.nibble);
        EXPECT_EQ(get_line_kind_b(5), c.kind) << int(c.nibble);
    }
    EXPECT_EQ(get_line_kind_b(65535), 0);  // beyond the table
    sys_opt_f[74] = 9;
    EXPECT_EQ(get_sys_byte_a(), 9);
}

TEST(SysQueryNibble, TerminalMessageStep) {
    // Only the last byte of the message is set, with one or both nibbles in use. The last argument
    // changes what is made of it: the same message gives 1 with 1 and 3 with 0.
    const std::uint8_t low[4] = {0, 0, 0, 0x03};
    const std::uint8_t high[4] = {0, 0, 0, 0xA0};
    const std::uint8_t both[4] = {0, 0, 0, 0x41};
    EXPECT_EQ(nibble_adjust(low, 0, 1, 1), 1);
    EXPECT_EQ(nibble_adjust(low, 0, 1, 0), 3);
    EXPECT_EQ(nibble_adjust(high, 0, 1, 1), 5);
    EXPECT_EQ(nibble_adjust(both, 0, 1, 2), 3);
}

VQ_ALL_MODEL_SIZES(SysQueryTest);

}  // namespace
