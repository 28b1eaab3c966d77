// The display writers, message and kana tables, event rings and charge
// release of the terminal display screens (light: nothing in the program
// calls them).

#include "engine/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/codes.h"
#include "engine/display_events.h"
#include "image/image.h"
#include "platform/cp932.h"
#include "tests/support/image_fixture.h"

namespace {

// Each test works on terminal 2's record, reached both as rec and as raw bytes. The display text
// area is the 48 bytes from offset 49 to 96. SetUp fills it with dots, so a position that still
// reads as a dot was not written, which lets a test check where a text ends as well as what it
// says.
class DisplayTest : public ImageTest {
protected:
    static constexpr std::uint16_t terminal = 2;
    T_TERM_REC* rec = term_rec_of(terminal);
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(term_rec_of(terminal));

    void SetUp() override {
        ImageTest::SetUp();
        // The writers take no terminal argument in most calls: they find it in this field of the
        // channel row. It has to be stored after the base SetUp, and a 0 here makes the message
        // writer do nothing, as the first test shows.
        wr16(chan_row() + chan_cur_terminal, terminal);
        std::memset(bytes + 49, '.', 48);
    }
    std::string at(std::size_t from, std::size_t n) const {
        return std::string(reinterpret_cast<const char*>(bytes) + from, n);
    }
    // The display holds CP932, where a half-width kana is one byte and a voicing mark is a byte of
    // its own. Lengths given to at() are therefore bytes, not UTF-8 characters: the first message
    // below counts 11.
    static std::string utf8(const std::string& cp932) { return cp932_to_utf8(cp932).text; }
};

TEST_F(DisplayTest, MessagesByTerminalAndLanguage) {
    term_show_message(0);
    EXPECT_EQ(term_cur, rec);
    EXPECT_EQ(utf8(at(49, 11)), "ｾｯﾃｲ ﾃﾞﾝﾜｷ=");
    // Offset 60 is 49 + 11, the first byte after the message. It keeps its dot, so the message is
    // not padded to the end of the area.
    EXPECT_EQ(at(60, 1), ".");
    EXPECT_EQ(bytes[46], 0);
    // The length of the message is kept outside the record, at byte 174 of the terminal's 210-byte
    // row; for terminal 2 that is index 210 + 174 = 384.
    EXPECT_EQ(term_b0_620[210 * (terminal - 1) + 174], 11);

    // Bit 0x80 of this option byte selects the alternative language, and the message writers read
    // it at the time of the call.
    sys_opt_h[12] = 0x80;
    EXPECT_EQ(disp_lang_is_alt(), 1);
    term_show_message_k(255);
    EXPECT_EQ(at(49, 24), "ALREADY SET TO  [CO] KEY");
    term_show_message_s(40);  // beyond the short table: nothing
    EXPECT_EQ(at(49, 24), "ALREADY SET TO  [CO] KEY");

    wr16(chan_row() + chan_cur_terminal, 0);  // no terminal: nothing is written
    // The old text must survive, because without a current terminal there is no record to write
    // to.
    term_show_message(3);
    EXPECT_EQ(at(49, 8), "ALREADY ");
}

TEST_F(DisplayTest, ClearAndModes) {
    // Non-zero values go in first, so that the zeros expected after the clear can come only from
    // term_clear_display.
    bytes[38] = bytes[40] = bytes[42] = bytes[44] = bytes[48] = 7;
    term_b0_620[210 * (terminal - 1) + 174] = 9;
    term_line[110 * (terminal - 1) + 31] = 5;
    term_clear_display();
    for (std::size_t i : {38, 40, 42, 44, 48}) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(term_b0_620[210 * (terminal - 1) + 174], 0);
    EXPECT_EQ(term_line[110 * (terminal - 1) + 31], 0);
    // The area is cleared to zero bytes, not to blanks. The comparison works because at() builds
    // its string from a length and so keeps the zeros.
    EXPECT_EQ(at(49, 48), std::string(48, '\0'));

    sys_opt_h[12] = 0x80;
    term_disp_mode_set(0x23);
    // The low nibble 3 of the argument is kept, while the high nibble becomes 1, the same 0x10
    // that the key label test stores for English texts.
    EXPECT_EQ(bytes[42], 0x13);
    // The first argument leads to the text, and the other two land unchanged in bytes 14 and 15.
    term_disp_message_mode(3, 4, 5);
    EXPECT_EQ(at(49, 8), "CONTRAST");
    EXPECT_EQ(bytes[14], 4);
    EXPECT_EQ(bytes[15], 5);
    EXPECT_EQ(term_disp_allowed(1), 0);
}

TEST_F(DisplayTest, Numbers) {
    // The field is an equals sign at 57, six right-aligned digits at 58 to 63 and a blank at 64.
    term_put_num_at57(1234, 1);
    EXPECT_EQ(at(57, 8), "=  1234 ");
    term_put_num_at57(1234567, 1);  // seven digits: the overflow message
    EXPECT_EQ(utf8(at(49, 7)), "ｹﾀｵｰﾊﾞｰ");
    // With 0 as second argument a number that is too long raises no message and keeps its low six
    // digits: 1234567 becomes 234567.
    term_put_num_at57(1234567, 0);
    EXPECT_EQ(at(57, 7), "=234567");
    term_put_num_at55(12345678, 1);
    EXPECT_EQ(at(55, 9), "=12345678");
    // This field has seven digit positions, 73 to 79, between the equals sign at 72 and the
    // closing blank at 80.
    term_put_num_at72(5, 1);
    EXPECT_EQ(at(72, 9), "=      5 ");

    term_put_percent(100);
    EXPECT_EQ(at(76, 5), " 100%");
    // The number has four positions before the percent sign, so five digits cannot fit and stars
    // take their place.
    term_put_percent(12345);
    EXPECT_EQ(at(76, 5), "  **%");

    // The split digits stay in shared state, and both row writers below read them from there; this
    // call has to come first. Digit 0 is the units digit, so 907 gives 7, 0 and 9 as digits 0, 1
    // and 2.
    dec_split_digits(907);
    // The argument is the index of the highest digit shown: 2 writes digits 2, 1 and 0.
    term_put_digit_row_a(2);
    EXPECT_EQ(at(61, 3), "907");
    EXPECT_EQ(bytes[64], 0xF1);
    bytes[42] = 0x10;
    // Fresh dots are needed to prove that offset 78, just before the single digit, is left alone.
    std::memset(bytes + 49, '.', 48);
    term_put_digit_row_b(9);  // outside 0..7: digit 0 alone
    EXPECT_EQ(at(78, 2), ".7");
    EXPECT_EQ(bytes[80], 0x5C);

    // A port's record starts at 4 * (port - 1), here 16. The four nibbles 2, A, B and C are the
    // key codes, with A for the key 0, B for * and C for #.
    port_ext_no[4 * 4] = 0x2A;  // port 5: "20*#"
    port_ext_no[4 * 4 + 1] = 0xBC;
    EXPECT_EQ(term_put_code4(5, 2), 1);
    EXPECT_EQ(at(65, 4), "20*#");
    // Port 6 holds no number, which the writer reports as 0.
    EXPECT_EQ(term_put_code4(6, 2), 0);
}

TEST_F(DisplayTest, KeyLabels) {
    set_term_type(rec, 0);
    rec->sub_type = 16;  // full-width display
    // The key number is shown as its three hexadecimal digits and returned when it is accepted;
    // the two calls further down return 0 for numbers that are not.
    EXPECT_EQ(term_show_key_label(0x921), 0x921);
    EXPECT_EQ(at(56, 3), "921");
    EXPECT_EQ(utf8(at(72, 10)), "呼出なし-V");  // ten bytes of the label
    EXPECT_EQ(term_show_key_label(0x250), 0);
    EXPECT_EQ(term_show_key_label(0x1000), 0);

    term_line[110 * (terminal - 1) + 42] = 12;
    bytes[42] = 0x10;  // English texts
    term_show_key_label(0);
    EXPECT_EQ(at(73, 10), "NO USE    ");

    rec->sub_type = 8;  // half-width: no 700s
    // Dots are restored because the next call still returns the key number but must write no
    // digits at 56.
    std::memset(bytes + 49, '.', 48);
    EXPECT_EQ(term_show_key_label(0x701), 0x701);
    EXPECT_EQ(at(56, 3), "...");
    // Clearing the mode byte goes back from the English to the Japanese label, which here is built
    // from three kana and the key number.
    bytes[42] = 0;
    term_show_key_label(0x801);
    EXPECT_EQ(utf8(at(72, 6)), "ｷﾉｳ801");
}

TEST_F(DisplayTest, TextsAndHexadecimal) {
    const std::uint8_t buf[12] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x23, 0x45, 0x67};
    // Twelve bytes make 24 digits, which are split in two: a colon at 52 with the first twelve
    // behind it, and the other twelve from 69. The reader below must skip the gap to rebuild the
    // same bytes.
    term_put_hex12(buf);
    EXPECT_EQ(at(52, 13), ":123456789ABC");
    EXPECT_EQ(at(69, 12), "DEF001234567");
    std::uint8_t back[12] = {};
    term_get_hex12(back);
    EXPECT_EQ(std::memcmp(back, buf, 12), 0);

    std::memset(bytes + 49, '.', 48);
    // Positions are relative to offset 49 and the count is in digits, so 3 ends in the middle of
    // the second byte.
    term_put_hex_a(buf, 0, 3);
    EXPECT_EQ(at(49, 4), "123.");
    // The second writer starts at byte 6 of the buffer, 0xDE, not at byte 0.
    term_put_hex_b(buf, 0, 4);
    EXPECT_EQ(at(49, 4), "DEF0");
    // One digit is written for each byte, its low nibble: 0x12, 0x34, 0x56 and 0x78 give 2468.
    // Position 44 leaves only 48 - 44 = 4 places, so the other six digits are dropped.
    term_put_hexlow(buf, 44, 10);  // cut at the end of the area
    EXPECT_EQ(at(93, 4), "2468");
    // A zero byte inside the text is shown as a blank.
    const std::uint8_t text[3] = {'A', 0, 'B'};
    term_put_text(text, 16, 3);
    EXPECT_EQ(at(65, 3), "A B");

    std::memcpy(pbook_rows + 128 * 9 + 96, "NAME", 4);  // row 9: a name, no reading
    EXPECT_EQ(term_put_reading(9, 6, 16), 1);
    EXPECT_EQ(at(65, 6), "NAME  ");
    // Once the row has a reading at offset 75, it is shown in place of the name at offset 96.
    std::memcpy(pbook_rows + 128 * 9 + 75, "\xD6\xD0", 2);  // ﾖﾐ
    term_put_reading(9, 2, 16);
    EXPECT_EQ(utf8(at(65, 2)), "ﾖﾐ");
    EXPECT_EQ(term_put_reading(10, 6, 16), 0);
    EXPECT_EQ(term_put_reading(10000, 6, 16), 0);

    // A port has a 40-byte row with two names of 20 bytes; port 7 is row 6. The terminal type and
    // sub type decide which of them is shown.
    std::memcpy(port_m070 + 40 * 6, "FIRST", 5);
    std::memcpy(port_m070 + 40 * 6 + 20, "SECOND", 6);
    term_put_name(7, 0, 6);
    // Unlike term_put_text, this writer copies the zero byte after a short name as it is.
    EXPECT_EQ(at(49, 6), std::string("FIRST\0", 6));
    set_term_type(rec, 0);
    rec->sub_type = 17;
    term_put_name(7, 0, 6);
    EXPECT_EQ(at(49, 6), "SECOND");
}

TEST_F(DisplayTest, KeypadKana) {
    // A row is 14 bytes: a four-byte key mark such as "[1] " and ten characters, the last of them
    // the key itself.
    EXPECT_EQ(utf8(std::string(kana_table[1].data(), 14)), "[1] ｱｲｳｴｵｧｨQZ1");
    EXPECT_EQ(utf8(std::string(kana_table[0].data(), 14)), "[0] ﾜｦﾝﾞﾟｫ=*#0");
    EXPECT_EQ(kana_table[10], kana_table[0]);
    for (const auto& row : kana_table) EXPECT_TRUE(cp932_to_utf8(std::string(row.data(), 14)).ok);
    EXPECT_EQ(kana_char_of(1, 0), '\xB1');
    EXPECT_EQ(kana_char_of(2, 9), '2');
    // Rows run from 0 to 10 and characters from 0 to 9; an index outside either range gives a
    // blank.
    EXPECT_EQ(kana_char_of(11, 0), ' ');
    EXPECT_EQ(kana_char_of(1, 10), ' ');
    term_put_kana_row(5);
    EXPECT_EQ(at(65, 4), "[5] ");
    EXPECT_EQ(at(79, 1), ".");

    // Selecting a terminal moves both current pointers together. Rows count from terminal 1, so
    // terminal 5 uses line row 4.
    term_select_cur(5);
    EXPECT_EQ(term_cur, term_rec_of(5));
    EXPECT_EQ(term_line_cur, term_line + 110 * 4);
    EXPECT_EQ(term_aux_byte(0, 0), 255);
}

TEST_F(DisplayTest, EventRings) {
    evq_write = evq_read = 0;
    evq_mode = 0;
    EXPECT_FALSE(evq_has_pending());
    // The ring has 449 slots, 0 to 448, and one stays empty so that a full ring differs from an
    // empty one. That leaves room for 448 entries.
    for (int i = 0; i < 448; ++i) ASSERT_TRUE(evq_put(2, 1, static_cast<std::uint16_t>(i), 0)) << i;
    EXPECT_FALSE(evq_put(2, 1, 0, 0));
    EXPECT_FALSE(evq_has_room());
    EXPECT_FALSE(evq_has_pending());  // no entry of kind 3

    // Starting at slot 447 puts the next two entries in the last two slots, so the write index
    // passes 448 and returns to 0.
    evq_write = evq_read = 447;
    ASSERT_TRUE(evq_put(4, 3, 0x1234, 9));
    EXPECT_EQ(evq_write, 448);
    ASSERT_TRUE(evq_put(3, 2, 1, 1));
    EXPECT_EQ(evq_write, 0);  // wraps
    const std::uint8_t* e = evq_ring + 8 * 447;
    EXPECT_EQ(e[0], 4);
    // The kind, the second argument, is not stored as a number here: kind 3 sets byte 1, and kind
    // 2 sets byte 2 of its entry.
    EXPECT_EQ(e[1], 1);
    EXPECT_EQ(e[2], 0);
    EXPECT_EQ(rd16(e + 4), 0x1234);
    EXPECT_EQ(e[6], 9);
    EXPECT_EQ(evq_ring[8 * 448 + 2], 1);
    EXPECT_TRUE(evq_has_pending());
    // Moving past slot 447 leaves only the entry of kind 2. It does not count as pending in mode 0
    // but does in mode 1.
    evq_read = 448;
    EXPECT_FALSE(evq_has_pending());
    evq_mode = 1;
    EXPECT_TRUE(evq_has_pending());

    evq2_write = evq2_read = 0;
    // The second ring takes 40 entries of six bytes, and the next one is refused.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(evq2_put(1, 2, 3));
    EXPECT_FALSE(evq2_put(1, 2, 3));
    EXPECT_EQ(evq2_ring[6 * 39 + 4], 3);
}

TEST_F(DisplayTest, ChargeRelease) {
    std::memset(port_charge_run, 0, sizeof port_charge_run);
    std::memset(grp_charge_total, 0, sizeof grp_charge_total);
    for (std::uint16_t p : {3, 4}) port_b0_50[8 * (p - 1) + 3] = 20;  // group 20: total 5
    // Ports 3 and 4 use indexes 2 and 3 of the charge arrays.
    port_charge_run[2] = 30;
    port_charge_run[3] = 12;
    grp_charge_total[5] = 100;
    wr16(port_b0_103 + 12 * 2 + 4, 77);
    const std::uint8_t stamp[6] = {0, 0, 1, 2, 3, 4};
    std::memcpy(sys_m002, stamp, 6);

    term_release_port(3);
    EXPECT_EQ(port_charge_last[2], 30u);
    EXPECT_EQ(port_charge_run[2], 0u);
    // Releasing one port takes its running charge off the group total, 100 - 30 = 70.
    EXPECT_EQ(grp_charge_total[5], 70u);
    EXPECT_EQ(rd16(port_b0_103 + 12 * 2 + 10), 77);
    EXPECT_EQ(rd16(port_b0_103 + 12 * 2 + 4), 0);
    // The time stamp is stored backwards: byte 5 of sys_m002 comes first at offset 6, and byte 2
    // ends up at offset 9.
    EXPECT_EQ(port_b0_103[12 * 2 + 6], 4);
    EXPECT_EQ(port_b0_103[12 * 2 + 9], 1);

    term_release_group(20);
    EXPECT_EQ(port_charge_last[3], 12u);
    // Releasing the group sets its total to 0 outright; subtracting port 4's 12 from 70 would have
    // left 58.
    EXPECT_EQ(grp_charge_total[5], 0u);
    // Port numbers just outside 1 to 640 have no record, so these two calls only have to return.
    term_release_port(0);
    term_release_port(641);
    grp_charge_total[23] = 5;
    term_release_all();
    EXPECT_EQ(grp_charge_total[23], 0u);
}

}  // namespace
