// Unit and system information screens: names, versions, addresses, the
// version line, the installation date and the line port.

#include "screens/unit_screens.h"

#include <gtest/gtest.h>

#include "engine/slots.h"
#include "engine/unit_info.h"
#include "tests/screens/action_fixture.h"

namespace {

using UnitScreenTest = ActionTest;

// Checks the screens that show unit names, versions, addresses, dates and line ports. The tests
// fill slot records, system bytes or hook answers, draw at a given row and column, and compare the
// display byte for byte. Opening the display again leaves its rows full of NUL bytes, so a row of
// NULs means that a screen wrote nothing, while spaces mean that it wrote blanks.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Slot record r (slot index + 1): version field, address, MAC.
void set_unit_record(std::uint8_t r, const char* version, std::uint32_t address, const Bytes& mac) {
    // Records are 44 bytes, with the version length in byte 3 and the text from byte 4, without a
    // terminator. The address and MAC setters take the record number doubled, and mac must hold
    // six bytes.
    std::uint8_t* rec = slot_info + 44u * r;
    rec[3] = static_cast<std::uint8_t>(std::strlen(version));
    std::memcpy(rec + 4, version, std::strlen(version));
    slot_info_set_word(address, static_cast<std::uint8_t>(r << 1));
    unit_info_set6(mac.data(), static_cast<std::uint8_t>(r << 1));
}

TEST_F(UnitScreenTest, NameTableHoldsTheGivenCodesAndFlags) {
    struct Group {
        std::vector<std::uint8_t> codes;
        bool version, address, mac;
    };
    const Group groups[] = {
        {{10, 12, 15, 17, 19, 26, 8, 206}, true, false, false},
        {{35, 36, 37, 254}, true, true, true},
        {{22, 16, 24, 201, 202, 23, 18, 0, 6, 1, 7, 9, 25, 5, 207, 205, 2, 38, 27, 128}, false, false, false},
    };
    std::size_t rows = 0;
    for (const Group& g : groups)
        for (std::uint8_t code : g.codes) {
            const T_UNIT_NAME* r = unit_name_of(code);
            ASSERT_NE(r, nullptr) << int(code);
            EXPECT_EQ(r->version, g.version) << int(code);
            EXPECT_EQ(r->address, g.address) << int(code);
            EXPECT_EQ(r->mac, g.mac) << int(code);
            ++rows;
        }
    // The groups list 8 + 4 + 20 = 32 different codes, so an equal count means that the table has
    // no others.
    EXPECT_EQ(rows, unit_name_count);
    EXPECT_STREQ(unit_name_of(8)->name.data(), "UNIT008");
    EXPECT_STREQ(unit_name_of(206)->name.data(), "UNIT206");
    // A code without an entry gives null, so callers have to check before using the result.
    EXPECT_EQ(unit_name_of(3), nullptr);
    EXPECT_STREQ(unit_name_special.data(), "UNIT999");
}

TEST_F(UnitScreenTest, UnitInfoOfAnAddressedUnit) {
    const std::uint8_t slot = 12;
    const std::uint8_t u = slot_no_to_index(slot);
    // The index is used for array writes right below, so a wrong one has to end the test here.
    ASSERT_LT(u, 112);
    slot_unit_kind_tbl[u] = 36;
    // The readers take record u + 1 first, then u + 2.
    set_unit_record(static_cast<std::uint8_t>(u + 2), "V2.345", 0x0A000001, {1, 2, 3, 4, 5, 6});
    set_unit_record(static_cast<std::uint8_t>(u + 1), "V1.234", 0xC0A8010A, {0x00, 0x1A, 0x2B, 0x3D, 0x4E, 0x5F});
    scr_unit_info(36, slot, u);
    EXPECT_EQ(cols(2, 1, 7), "UNIT036");
    EXPECT_EQ(cols(2, 15, 20), "V1.234");
    // Each part of the address is padded to three digits, which with the closing space fills 16
    // columns: 0xC0A8010A becomes 192.168.001.010.
    EXPECT_EQ(cols(3, 5, 20), "192.168.001.010 ");
    EXPECT_EQ(cols(4, 5, 20), "001a2b3d4e5f" + blanks(4));

    // Only the second record answers.
    std::memset(slot_info + 44u * (u + 1), 0, 44);
    // Record u + 1 is now zeroed, so the reader falls through to u + 2, which holds 0x0A000001 =
    // 10.0.0.1.
    lcd_open_current();
    EXPECT_TRUE(scr_unit_ip(3, 5, u));
    EXPECT_EQ(cols(3, 5, 20), "010.000.000.001 ");
    // Neither: nothing written, false.
    std::memset(slot_info + 44u * (u + 2), 0, 44);
    lcd_open_current();
    EXPECT_FALSE(scr_unit_ip(3, 5, u));
    EXPECT_FALSE(scr_unit_mac(4, 5, u));
    EXPECT_EQ(row(3), std::string(20, '\0'));
    EXPECT_EQ(row(4), std::string(20, '\0'));
}

TEST_F(UnitScreenTest, AddressFromColumnOneFillsTheRow) {
    const std::uint8_t u = 4;
    set_unit_record(u + 1, "", 0xC0A8010A, {0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(scr_unit_ip(2, 1, u));
    // The address takes 16 columns, and the four left over are written as spaces, not left as NUL.
    EXPECT_EQ(row(2), "192.168.001.010 " + blanks(4));
}

TEST_F(UnitScreenTest, VersionByUnitKind) {
    struct Case {
        std::uint8_t kind;
        std::string shown;
    };
    // Kinds 8 and 206 show five characters and a space, 35 and 254 show six, so the eight-letter
    // version is cut. Kind 9 has no version flag in the name table and shows nothing.
    const Case cases[] = {{8, "ABCDE "}, {206, "ABCDE "}, {35, "ABCDEF"}, {254, "ABCDEF"}, {9, std::string(6, '\0')}};
    const std::uint8_t slot = 21;
    const std::uint8_t u = slot_no_to_index(slot);
    set_unit_record(static_cast<std::uint8_t>(u + 1), "ABCDEFGH", 0, {0, 0, 0, 0, 0, 0});
    for (const Case& c : cases) {
        lcd_open_current();
        slot_unit_kind_tbl[u] = c.kind;
        scr_unit_version(slot, 2, 15);
        EXPECT_EQ(cols(2, 15, 20), c.shown) << int(c.kind);
    }
    // A field shorter than six keeps '-' behind it; slot 0 is the main unit's
    // version text, with '-' in its third column.
    slot_unit_kind_tbl[u] = 35;
    // The helper sets the length to 2 and copies just two letters, without blanking what followed
    // them.
    set_unit_record(static_cast<std::uint8_t>(u + 1), "AB", 0, {0, 0, 0, 0, 0, 0});
    lcd_open_current();
    scr_unit_version(slot, 2, 15);
    EXPECT_EQ(cols(2, 15, 20), "AB----");
    std::memcpy(unit_version_text, "12345", 5);
    scr_unit_version(0, 2, 1);
    EXPECT_EQ(cols(2, 1, 5), "12-45");
    // A slot without a unit shows nothing.
    lcd_open_current();
    scr_unit_version(99, 2, 15);
    EXPECT_EQ(row(2), std::string(20, '\0'));
}

TEST_F(UnitScreenTest, SystemValues) {
    net_cfg[12] = 192, net_cfg[13] = 168, net_cfg[14] = 1, net_cfg[15] = 10;
    scr_net_ip(1, 1);
    EXPECT_EQ(cols(1, 1, 16), "192.168.001.010 ");
    std::memcpy(sys_b0_664 + 4, "98765", 5);
    scr_sys_version(2, 1);
    EXPECT_EQ(cols(2, 1, 5), "98-65");
    const std::uint8_t ip[4] = {10, 20, 30, 40}, mac[6] = {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45};
    std::memcpy(sys_b0_664 + 20, ip, 4);
    std::memcpy(sys_b0_664 + 25, mac, 6);
    // Bytes 19 and 24 say whether the address at 20..23 and the MAC at 25..30 are present. With
    // both still 0 the screens must write nothing, although the values are already filled in.
    scr_sys_ip(3, 1);
    scr_sys_mac(4, 1);
    EXPECT_EQ(row(3), std::string(20, '\0'));  // not present
    EXPECT_EQ(row(4), std::string(20, '\0'));
    sys_b0_664[19] = 1;
    sys_b0_664[24] = 1;
    scr_sys_ip(3, 1);
    scr_sys_mac(4, 1);
    EXPECT_EQ(cols(3, 1, 16), "010.020.030.040 ");
    EXPECT_EQ(cols(4, 1, 12), "abcdef012345");

    const std::uint8_t board[4] = {172, 16, 0, 2};
    std::memcpy(net_h195 + 5168 + 6, board, 4);
    scr_special_unit(2);
    EXPECT_EQ(cols(2, 1, 7), "UNIT999");
    EXPECT_EQ(cols(3, 5, 20), "172.016.000.002 ");
    // Clears the address that scr_special_unit drew on row 3; otherwise the check for an untouched
    // row could not pass.
    lcd_open_current();
    scr_special_unit_ip(3, 5, 4);
    EXPECT_EQ(row(3), std::string(20, '\0'));
}

TEST_F(UnitScreenTest, VersionLineAndCode) {
    scr_version_line(1);  // nothing fills the texts: they stay empty
    // Explicit length 20, because the literal contains NULs. The layout is 5 + 4 + 4 + 4
    // characters and three commas; empty texts stay NUL while the two words still print as 0000.
    EXPECT_EQ(row(1), std::string("\0\0\0\0\0,\0\0\0\0,0000,0000", 20));
    std::memcpy(unit_version_text, "1.2.3", 5);
    std::memcpy(unit_version_text_b, "R045", 4);
    unit_version_word = 0x1A2B;
    Hooks::version_value = 0xBEEF;
    scr_version_line(1);
    EXPECT_EQ(row(1), "1.2.3,R045,1A2B,BEEF");
    // The first character of the second version text is replaced by "_V", so R045 appears as
    // _V045.
    scr_version_v();
    EXPECT_EQ(cols(3, 9, 13), "_V045");
    std::memcpy(unit_code_text, "ABCDxEFG", 8);
    scr_version_code();
    // The fifth character, here 'x', is dropped and "_V" stands in its place; a '-' goes in after
    // the second.
    EXPECT_EQ(cols(4, 4, 13), "AB-CD_VEFG");
}

TEST_F(UnitScreenTest, InstallDate) {
    install_date[0] = 0x09, install_date[1] = 0x04, install_date[2] = 0x01;
    scr_install_date(2);
    // The year byte 0x09 is shown with 20 in front. Label, colon, ten date characters and three
    // spaces add up to 20 columns.
    EXPECT_EQ(row(2), "\x90\xDD\x92\x75\x93\xFA:2009/04/01   ");
}

TEST_F(UnitScreenTest, LinePort) {
    const std::string op = "OP  \x89\xF1\x90\xFC\x94\xD4\x8D\x86 ";
    const std::string port = "PORT   \x89\xF1\x90\xFC\x94\xD4\x8D\x86 ";
    const std::string desu = "\x82\xC5\x82\xB7\x81\x42";
    struct Case {
        std::uint8_t sel;  // unit_poll_sel: 0 none, 2x + 1 odd (k 2), 2x + 2 even (k 1)
        std::string row3;
    };
    // x = 14, k = 1: n = 18, e = 3. x = 15, k = 2: n = 7 + 11 = 18, e = 2.
    // x = 3, k = 1: n = 1 + 11 = 12, e = 1. x = 16, k = 2: n = 8 + 2 + 11 = 21, e = 4.
    const Case cases[] = {
        {2 * 14 + 2, "OP1 " + op.substr(4, 8) + "3"},
        {2 * 15 + 1, "OP1 " + op.substr(4, 8) + "2"},
        {2 * 3 + 2, "PORT12 " + port.substr(7, 8) + "1"},
        {2 * 16 + 1, "PORT21 " + port.substr(7, 8) + "4"},
    };
    // In these cases the last digit is k when x is odd and k + 2 when x is even: x = 14 with k = 1
    // gives 3, x = 15 with k = 2 gives 2. Selector 30 is the first of them, 2 * 14 + 2.
    for (const Case& c : cases) {
        lcd_open_current();
        unit_poll_sel = c.sel;
        scr_line_port();
        // Compares just as many columns as the expected text has; what follows on the row is left
        // open.
        EXPECT_EQ(row(3).substr(0, c.row3.size()), c.row3) << int(c.sel);
        EXPECT_EQ(row(4).substr(0, 6), desu);
    }
    lcd_open_current();
    // 0 means that nothing is selected: row 3 gets a different message and row 4 is not written.
    unit_poll_sel = 0;
    scr_line_port();
    EXPECT_EQ(row(3).substr(0, 12), "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42");
    EXPECT_EQ(row(4), std::string(20, '\0'));
}

}  // namespace
