// Queries used by the display screens or by nothing: a light check of each
// group and of their ranges.

#include "engine/sysquery_screens.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/display.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using ScreenQueryTest = ImageSizeTest;

// The setters are checked against the raw bytes of the records, which pins down the offsets;
// term_value_get then reads the same words back through the channel row. The order matters, since
// the later checks use words set at the top.
TEST_P(ScreenQueryTest, TerminalAndLineWords) {
    set_ext_word(3, 0x1111);
    set_ext_word_10(3, 0x2222);
    set_ext_word_b(3, 0x3333);
    const std::uint8_t* rec = reinterpret_cast<const std::uint8_t*>(term_rec_of(3));
    EXPECT_EQ(rd16(rec + 8), 0x1111);
    EXPECT_EQ(rd16(rec + 10), 0x2222);
    EXPECT_EQ(rd16(rec + 12), 0x3333);
    set_ext_word(0, 1);  // no terminal 0 or 649: nothing is written
    set_ext_word(649, 1);

    set_line_word(704, 0xA1);
    set_line_word_2(704, 0xA2);
    set_line_word_4(767, 0xA4);
    EXPECT_EQ(rd16(sys_p0301 + 0), 0xA1);  // byte 0 of the line record
    EXPECT_EQ(rd16(sys_p0301 + 2), 0xA2);
    EXPECT_EQ(rd16(sys_p0301 + 60 * 63 + 4), 0xA4);
    EXPECT_EQ(rd16(sys_p0301 + 8), 0);
    set_line_word(703, 9);
    set_line_word(768, 9);
    for (std::size_t i = 0; i < sizeof sys_p0301; ++i) {
        if (i != 0 && i != 2 && i != 60 * 63 + 4) {
            ASSERT_EQ(sys_p0301[i], 0) << i;
        }
    }

    // term_value_get: context words, the terminal, its words, the partner's words.
    std::uint8_t* row = chan_row();
    // Selectors 1 and 3 read context words at 64 + 2 * (n - 1), which gives bytes 64 and 68 of the
    // row.
    wr16(row + 64, 41);
    wr16(row + 68, 43);
    wr16(row + chan_cur_terminal, 3);
    // The word at offset 10 of terminal 3 doubles as the number of its partner, so this replaces
    // the 0x2222 from above.
    set_ext_word_10(3, 5);  // partner terminal 5
    set_ext_word(5, 77);
    EXPECT_EQ(term_value_get(1), 41);
    EXPECT_EQ(term_value_get(3), 43);
    EXPECT_EQ(term_value_get(4), 3);
    EXPECT_EQ(term_value_get(5), 0x1111);
    EXPECT_EQ(term_value_get(7), 0x3333);
    // Selector 8 follows the partner number: terminal 3 names 5, and the first word of terminal 5
    // is 77. Selector 5 with flag 0x40 gets to the same word.
    EXPECT_EQ(term_value_get(8), 77);
    EXPECT_EQ(term_value_get(5 | 0x40), 77);
    EXPECT_EQ(term_value_get(15), 176);
    EXPECT_EQ(term_value_get(11), 0);
    EXPECT_EQ(term_value_get(0), 0);
    // With the mapped flag a terminal 704..767 reads its line record.
    wr16(row + chan_cur_terminal, 704);
    EXPECT_EQ(term_value_get(5 | 0x80), 0xA1);

    // The number decides the source: 1..96 go through the line port table, 97 is entry 0 of table
    // a, and 4292 is entry 19 of table b, which makes 4273 its entry 0. Numbers that belong to
    // none of these, such as 287, give 0.
    wr16(line_port_no + 2 * 95, 400);
    EXPECT_EQ(term_no_map(96), 400);
    term_no_tbl_a[0] = 7;
    term_no_tbl_b[19] = 8;
    EXPECT_EQ(term_no_map(97), 7);
    EXPECT_EQ(term_no_map(4292), 8);
    EXPECT_EQ(term_no_map(0), 0);
    EXPECT_EQ(term_no_map(287), 0);
    // Both entries go back to 0, so nothing of them stays for a later test.
    term_no_tbl_a[0] = 0;
    term_no_tbl_b[19] = 0;
}

TEST_P(ScreenQueryTest, SystemAndTrunkFields) {
    sys_opt_a[41] = 1;
    sys_opt_a[42] = 2;
    sys_opt_a[43] = 3;
    // Bytes 41, 42 and 43 fill the value from the top down, and the lowest byte stays 0.
    EXPECT_EQ(get_sys_id3(), 0x01020300u);
    trunk_cfg[26 * 95 + 4] = 9;
    // Only the low three bits count: 0xFD is 1111 1101, which leaves 101 = 5.
    trunk_cfg[26 * 95 + 17] = 0xFD;
    EXPECT_EQ(get_line_byte_a(96), 9);
    EXPECT_EQ(get_line_byte_b(96), 5);
    EXPECT_EQ(get_line_byte_a(0), 255);
    EXPECT_EQ(get_line_byte_b(97), 255);
    EXPECT_EQ(get_unit_word(0), 0);

    // The low six bits of the first byte pick the row: 0xC4 & 0x3F = 4. Byte 32 of that row then
    // selects the answer, 3 from the 0x30 while it is clear and 5 from the 0x50 once it is set.
    trunk_h120[20 * 2 + 0] = 0xC4;  // line 3: sys_m028 row 4
    trunk_h120[20 * 2 + 1] = 0x30;
    trunk_h120[20 * 2 + 2] = 0x50;
    EXPECT_EQ(get_port_mode_bits(3), 3);
    sys_m028[34 * 4 + 32] = 2;
    EXPECT_EQ(get_port_mode_bits(3), 5);
    EXPECT_EQ(get_port_mode_bits(0), 255);
    trunk_h120[20 * 2 + 0] = 63;  // a row beyond the 50 rows counts as clear
    EXPECT_EQ(get_port_mode_bits(3), 3);

    EXPECT_EQ(get_sys_byte_c(4273, 1), 0);
    // Rows of 58 bytes start at byte 90 for number 4273, so 4292 is row 19, and word n lies 2 * n
    // bytes into the row. The result is a full 16-bit word in spite of the function's name.
    wr16(sys_opt_a + 90 + 58 * 19 + 6, 0xBEEF);
    EXPECT_EQ(get_sys_byte_c(4292, 3), 0xBEEF);
    EXPECT_EQ(get_sys_byte_c(4293, 1), 0);
    EXPECT_EQ(get_sys_byte_c(4292, 4), 0);

    sys_opt_a[48] = 0x10;
    sys_opt_a[1212] = 0x02;
    sys_b1_7[0] = 6;
    // Both option queries reduce their bit to 0 or 1; they don't hand back the masked 0x10 or
    // 0x02.
    EXPECT_EQ(get_sys_byte_d(), 1);
    EXPECT_EQ(sysopt_bit1_get(), 1);
    EXPECT_EQ(get_sys_byte_b(), 6);

    const std::uint8_t addr4[4] = {172, 16, 0, 9};
    // Addresses take four bytes each from byte 12 on, so index 4 is at 12 + 16. The first byte
    // becomes the top one: 172 is 0xAC.
    std::memcpy(net_cfg + 12 + 16, addr4, 4);
    std::uint8_t err = 7;
    EXPECT_EQ(net_ipv4_get(4, &err), 0xAC100009u);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(net_ipv4_get(5, &err), 0u);
    // The error byte is what marks a bad index; the address itself is just 0 then.
    EXPECT_EQ(err, 255);
}

TEST_P(ScreenQueryTest, PhoneBookRows) {
    std::uint8_t* row = tel_row(10);
    ASSERT_EQ(row, pbook_rows + 128 * 10);
    EXPECT_EQ(tel_row_b(10), row);
    // Rows are numbered 0..9999, so 10000 is the first number without a row. Callers must expect a
    // null pointer for it.
    EXPECT_EQ(tel_row(10000), nullptr);
    EXPECT_EQ(tel_row_name(10000), nullptr);
    EXPECT_FALSE(tel_row_in_use(0, 10));
    // A lone '*' at byte 75 doesn't make the row used, although the text lookup below still
    // returns it. One more character after the '*' does.
    row[75] = '*';
    EXPECT_FALSE(tel_row_in_use(0, 10));
    EXPECT_EQ(tel_row_name_or_reading(10), row + 75);
    row[76] = 'a';
    EXPECT_TRUE(tel_row_in_use(0, 10));
    std::memset(row + 75, 0, 2);
    // The text at byte 96 is enough by itself to make the row used, and the lookup falls back to
    // it when byte 75 is empty.
    row[96] = 'N';
    EXPECT_TRUE(tel_row_in_use(0, 10));
    EXPECT_EQ(tel_row_name_or_reading(10), row + 96);
    EXPECT_FALSE(tel_row_in_use(0, 10000));
}

TEST_P(ScreenQueryTest, GroupMembers) {
    set_member_bit(449, 0);
    set_member_bit(449, 648);
    set_member_bit(576, 13);
    EXPECT_EQ(grp_members[0], 0x01);
    EXPECT_EQ(grp_members[81], 0x01);
    // A group takes 82 bytes, one bit per member 0..648 with the lowest bit first. Member 13 is
    // byte 1, bit 5, which is 0x20, and member 648 is bit 0 of byte 81.
    EXPECT_EQ(grp_members[82 * 127 + 1], 0x20);
    EXPECT_EQ(test_member_bit(576, 13), 1);
    clr_member_bit(576, 13);
    EXPECT_EQ(test_member_bit(576, 13), 0);
    set_member_bit(448, 1);
    set_member_bit(577, 1);
    set_member_bit(449, 649);
    EXPECT_EQ(test_member_bit(449, 649), 0);
    // This byte comes right after the 128 groups. A write for group 577 would have landed here.
    EXPECT_EQ(grp_members[82 * 128], 0);

    // The bytes behind the group rows belong to get_member_byte, which answers 65535 for an index
    // it doesn't have.
    grp_members[82 * 128 + 2] = 5;
    EXPECT_EQ(get_member_byte(2), 5);
    EXPECT_EQ(get_member_byte(3), 65535);

    // Entry 26 belongs to group 449. The stored kind is translated for some values: 6 becomes 0
    // and 7 becomes 5, while 3 stays 3.
    sys_h138_b[26] = 6;
    sys_h138_b[27] = 7;
    sys_h138_b[28] = 3;
    EXPECT_EQ(get_line_kind(449), 0);
    EXPECT_EQ(get_line_kind(450), 5);
    EXPECT_EQ(get_line_kind(451), 3);
    EXPECT_EQ(get_line_kind(448), 255);
    EXPECT_EQ(get_line_kind(577), 255);
    wr32(sys_h072 + 20 * 127, 0xCAFEBABE);
    EXPECT_EQ(get_trunk_byte(576), 0xCAFEBABEu);
    EXPECT_EQ(get_trunk_byte(577), 0u);
}

TEST_P(ScreenQueryTest, PortFieldsAndTerminalTypes) {
    port_m051[18 * 4 + 8] = 0x42;
    EXPECT_EQ(port_rec_byte(5), 0x42);
    EXPECT_EQ(port_rec_byte(0), 255);
    port_cfg[44 * 4 + 1] = 0x10;
    EXPECT_EQ(port_cfg_bit4(5), 1);
    port_h068_b[6 * 423 + 2] = 0x30;
    EXPECT_EQ(get_port_byte_b(424), 3);
    EXPECT_EQ(get_port_byte_b(425), 0);
    set_port_word(640, 0x5150);
    EXPECT_EQ(rd16(port_m062 + 20 * 639 + 10), 0x5150);
    // 0xFB is 1111 1011; the class is its low three bits, 011 = 3.
    net_h195[8 * 639 + 4] = 0xFB;
    EXPECT_EQ(get_port_class(640), 3);
    EXPECT_EQ(get_port_class_b(640), 3);
    EXPECT_EQ(get_port_class(641), 255);

    T_TERM_REC* rec = term_rec_of(7);
    set_term_type(rec, 163);
    // With type 163 the sub type decides: 18 belongs to the first set but not to the second, 8
    // belongs to the second.
    rec->sub_type = 18;
    EXPECT_EQ(is_ext_type_a(7), 1);
    EXPECT_EQ(is_ext_type_b(7), 0);
    rec->sub_type = 8;
    EXPECT_EQ(is_ext_type_b(7), 1);
    set_term_type(rec, 101);
    EXPECT_EQ(is_ext_type_c(7), 1);
    set_term_type(term_rec_of(641), 100);
    EXPECT_EQ(is_ext_type_c(641), 0);  // ports 1..640 only

    wr16(sys_opt_b + 54, 9);
    EXPECT_TRUE(port_rec_bits(9));
    EXPECT_FALSE(port_rec_bits(8));

    wr16(word_tbl16 + 4 * 3, 55);
    word_tbl16[4 * 3 + 2] = 1;
    // The call is made for its side effect: it finds the four-byte entry whose word is 55 and
    // clears the byte after the word.
    get_tbl_word(55);
    EXPECT_EQ(word_tbl16[4 * 3 + 2], 0);
}

TEST(ScreenQueryText, ShiftJisKinds) {
    EXPECT_EQ(is_sjis_lead(0x81), 1);
    EXPECT_EQ(is_sjis_lead(0x9F), 1);
    EXPECT_EQ(is_sjis_lead(0xA0), 0);
    EXPECT_EQ(is_sjis_lead(0xE0), 1);
    EXPECT_EQ(is_sjis_lead(0xEF), 1);
    EXPECT_EQ(is_sjis_lead(0xF0), 0);
    // The literal is split because a hex escape takes every hex digit that follows, and B is one.
    // Joined, the escape would read \x41B, which doesn't fit a char.
    const char text[] = "A\x83\x41" "B";
    EXPECT_EQ(str_char_kind(text, 0), 0);
    EXPECT_EQ(str_char_kind(text, 1), 1);
    // This byte is 0x41, the same as the 'A' at index 0, but it follows a lead byte and so counts
    // as a trail byte. The kind depends on what stands before the byte, not on its value alone.
    EXPECT_EQ(str_char_kind(text, 2), 2);
    EXPECT_EQ(str_char_kind(text, 3), 0);
    // Each decimal digit goes into one nibble, so eight digits fill the 32 bits exactly.
    EXPECT_EQ(num_to_bcd8_b(90817263), 0x90817263u);
}

TEST_P(ScreenQueryTest, LineClearAndWorkBytes) {
    T_TERM_REC* rec = term_rec_of(2);
    prog_line_set_text(rec, "123=4");
    rec->write_pos = 5;
    rec->read_cursor_lo = 1;
    // This byte must survive the clearing, which shows that it stops at the line's own fields.
    rec->b97 = 9;
    term_clear_line(2);
    EXPECT_EQ(rec->write_pos, 0);
    for (int i = 0; i < 41; ++i) EXPECT_EQ(rec->prog_line[i], 0);
    EXPECT_EQ(rec->read_cursor_lo, 0);
    EXPECT_EQ(rec->b97, 9);
    // term_work_set2 takes no terminal number; it writes to the record that term_cur points to, so
    // the pointer must be set first.
    term_cur = rec;
    term_work_set2(1, 2);
    EXPECT_EQ(rec->display[34], 1);
    EXPECT_EQ(rec->display[35], 2);
    // The shared pointer goes back to terminal 1, not left on the record used here.
    term_cur = term_rec_of(1);
}

VQ_ALL_MODEL_SIZES(ScreenQueryTest);

}  // namespace

namespace {

// The key classifier reads the open display record of the screens.
class KeyFuncCodeTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // The terminal buffer serves as the storage of the display record, so no real screen has
        // to be opened. The blanks make an unwritten column differ from 0xA5.
        lcd_cur = reinterpret_cast<T_LCD_REC*>(term_b0_620);
        std::memset(lcd_cur->rows, ' ', sizeof lcd_cur->rows);
    }
    // lcd_cur is global, so it must not stay set when the test is over.
    void TearDown() override { lcd_cur = nullptr; }
    // Rows and columns count from 1. The text is copied without its terminating zero, and nothing
    // checks the width, so column + length - 1 must stay within 20.
    static void put(std::uint8_t row, std::uint8_t col, const char* text) {
        std::memcpy(&lcd_cur->rows[row - 1][col - 1], text, std::strlen(text));
    }
};

TEST_F(KeyFuncCodeTest, ClassOfTheLookup) {
    struct Case {
        std::uint16_t code;
        std::uint8_t first;
        std::uint8_t want;
    };
    // Codes 145..159 map to 241..255 in order, and 176 maps to 240; their neighbours 144 and 160
    // give 0. The first character matters only when the lookup found nothing (0 or 65535): then
    // 0xA5 gives 1. With a found code such as 2005 it is ignored.
    const Case cases[] = {
        {176, '1', 240}, {145, '1', 241}, {159, '1', 255}, {144, '1', 0}, {160, '1', 0},
        {0, 0xA5, 1},    {65535, 0xA5, 1}, {0, '1', 0},    {65535, '1', 0}, {2005, 0xA5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(key_func_class(c.code, c.first), c.want) << c.code << " " << int(c.first);
}

TEST_F(KeyFuncCodeTest, ReadsFourColumnsFromTheColumn) {
    // Class 0 makes '1' a one-digit code, so the lookup matches on the first column.
    sys_p0080[0] = 0;
    ext_h044[2 * 5] = 0x10;  // feature number "1": function code 2005, not a key code
    put(2, 6, "1   ");
    EXPECT_EQ(get_key_func_code(2, 6), 0);
    put(2, 6, "\xA5\xA5\xA5\xA5");  // nothing typed: no match with 0xA5 first
    EXPECT_EQ(get_key_func_code(2, 6), 1);
    EXPECT_EQ(get_key_func_code(2, 5), 0);  // the blank before it
    // Columns past 20, rows outside 1..6 and no open record answer 0.
    put(2, 17, "\xA5\xA5\xA5\xA5");
    // Column 17 is the last start that leaves four columns, 17..20; starting at 18 would need
    // column 21.
    EXPECT_EQ(get_key_func_code(2, 17), 1);
    EXPECT_EQ(get_key_func_code(2, 18), 0);
    EXPECT_EQ(get_key_func_code(0, 6), 0);
    EXPECT_EQ(get_key_func_code(7, 6), 0);
    lcd_cur = nullptr;
    EXPECT_EQ(get_key_func_code(2, 6), 0);
}

}  // namespace
