// Absence and forwarding screens: headlines and values by mode and screen
// item, destinations and their names, storing a mode for the tenant and the
// keys that select a mode.

#include "screens/absence.h"

#include <gtest/gtest.h>

#include "engine/term.h"
#include "engine/sysquery_screens.h"
#include "tests/screens/value_screen_fixture.h"

namespace {

// Drives the absence screens for one owner and compares what they leave in the 20-column rows,
// then checks the bytes stored in a tenant's record and the keys put in the channel's queue. The
// fixture gives owner 2 numbers for destinations 1 and 3 but none for 2, and the expected rows
// rely on that. Rows are reset with set_row before a screen is drawn, and untouched columns then
// read as dots, so a dot in an expectation means nothing was written there, while a space means
// the column was blanked.
class AbsenceTest : public ValueScreenTest {
protected:
    void SetUp() override {
        ValueScreenTest::SetUp();
        // Owner 2: destination 1 "0311", 3 "0333".
        std::uint8_t* m030 = sys_m030 + 175 * 2;
        // Digits are packed two to a byte with 0xA for the digit 0, so 0xA3 0x11 reads as 0311.
        m030[2] = 0xA3;
        m030[3] = 0x11;
        m030[2 + 24] = 0xA3;
        m030[3 + 24] = 0x33;
        ScopedScreenHooks::pbook_entry = 65535;
    }
    // The length is set on the result of sj, not on the UTF-8 literal, where a half-width kana
    // alone takes three bytes. The resize would also cut a longer text to the row width.
    static std::string padded(const char* utf8) {
        std::string t = sj(utf8);
        t.resize(20, ' ');
        return t;
    }
};

TEST(AbsenceTables, HeadlinesAndNamesByteForByte) {
    const char* const headlines[] = {
        "留守ﾓｰﾄﾞ指定なし    ", "<転送電話>          ", "<追っかけ転送>      ", "<ﾂｲﾝ転送>           ",
        "<不応答後転送>      ", "<不応答後ｵｯｶｹ転送>  ", "<不応答後ﾂｲﾝ転送>   ", "<留守録>            ",
        "<応答専用>          ", "お話し中            ", "<転送/留守録>       ", "通常着信            ",
        "<留守録+転送>       ",
    };
    const char* const names[] = {
        "留守ﾓｰﾄﾞ指定なし    ", "転送電話            ", "追っかけ転送        ", "ﾂｲﾝ転送             ",
        "不応答後転送        ", "不応答後ｵｯｶｹ転送    ", "不応答後ﾂｲﾝ転送     ", "留守録              ",
        "応答専用            ", "お話し中            ", "転送/留守録         ", "通常着信            ",
        "留守録+転送         ",
    };
    // Both literal arrays are indexed up to absence_mode_count with no check of their own length,
    // so a new mode needs an entry in each of them.
    for (std::size_t m = 0; m < absence_mode_count; ++m) {
        // Padding the table's own text first makes the comparison independent of whether trailing
        // spaces are kept in the table.
        std::string h(absence_headlines[m]), n(absence_names[m]);
        h.resize(20, ' ');
        n.resize(20, ' ');
        EXPECT_EQ(h, sj(headlines[m])) << m;
        EXPECT_EQ(n, sj(names[m])) << m;
        EXPECT_EQ(sj(headlines[m]).size(), 20u) << m;
    }
}

TEST_F(AbsenceTest, HeadlineScreenByModeAndItem) {
    struct Case {
        // The lower half of p is the first destination and the upper half the second: 0x31 gives
        // 03 for item 1 and 01 for item 7. A half of 15 falls back, to 01 in 0x0F and to 02 in
        // 0xF1. q is the message number, where 9 falls back to 1.
        std::uint8_t mode, p, q;
        std::uint16_t item;
        const char* row1;   // the headline
        const char* row2;   // columns 8..15
        const char* row3;   // columns 1..8
    } const cases[] = {
        {2, 0x31, 0, 1, "<追っかけ転送>", "......03", "0333    "},
        {2, 0x31, 0, 7, "<追っかけ転送>", "......01", "0311    "},
        {3, 0xF1, 0, 1, "<ﾂｲﾝ転送>", "......02", "        "},
        {1, 0x0F, 0, 1, "<転送電話>", "01......", "0311    "},
        {7, 0, 9, 1, "<留守録>", "....1...", "........"},
        {8, 0, 4, 1, "<応答専用>", "....4...", "........"},
        {10, 0x03, 0x05, 1, "<転送/留守録>", "....5...", "........"},
        {12, 0x03, 0x05, 6, "<留守録+転送>", "03......", "0333    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row1);
        set_row(1, "");
        set_row(2, "");
        set_row(3, "........");
        lcd_set_item_no(c.item);
        scr_absence_mode(2, 1, 1, c.mode, c.p, c.q);
        EXPECT_EQ(row(1), padded(c.row1));
        EXPECT_EQ(at(2, 8, 15), c.row2);
        EXPECT_EQ(at(3, 1, 8), c.row3);
    }
    // Modes without parameters show their text in row 3 only.
    set_row(1, "");
    scr_absence_mode(2, 1, 1, 9, 0, 0);
    EXPECT_EQ(row(3), padded("お話し中"));
    EXPECT_EQ(row(1), std::string(20, '.'));
}

TEST_F(AbsenceTest, DestinationNameFromThePhoneBook) {
    std::memcpy(tel_row(8) + 96, "SATO", 4);
    ScopedScreenHooks::pbook_entry = 8;
    set_row(4, "");
    lcd_set_item_no(1);
    scr_absence_mode(2, 1, 1, 1, 0x03, 0);
    // p = 0x03 selects destination 3, so the lookup must receive its unpacked digits, with the 0xA
    // already turned into 0.
    EXPECT_EQ(ScopedScreenHooks::lookup_digits, "0333");
    EXPECT_EQ(at(3, 1, 5), "0333 ");
    EXPECT_EQ(row(4), "SATO                ");
    // All owners: no destination number.
    set_row(3, "");
    set_row(4, "");
    scr_absence_mode(255, 1, 1, 1, 0x03, 0);
    EXPECT_EQ(row(3), std::string(20, ' '));
    EXPECT_EQ(row(4), std::string(20, '.'));
}

// Here the first destination answers to items 20 and 21, not to 6 and 7 as on the headline screen,
// and mode 7 shows one too. A zero half of p falls back like 15 does: 0x05 gives 02 for the second
// destination, 0x00 gives 01 for the first.
TEST_F(AbsenceTest, ValuesScreenTestsItsOwnItems) {
    struct Case {
        std::uint8_t mode, p, q;
        std::uint16_t item;
        const char* row2;  // columns 8..15
    } const cases[] = {
        {2, 0x31, 0, 1, "......03"},  {2, 0x31, 0, 21, "......01"}, {2, 0x05, 0, 1, "......02"},
        {7, 0x03, 9, 1, "....1..."},  {7, 0x03, 9, 20, "03......"}, {12, 0x00, 2, 20, "01......"},
        {9, 0x03, 2, 1, "........"},  {0, 0x03, 2, 1, "........"}, {13, 0x03, 2, 1, "........"},
    };
    for (const Case& c : cases) {
        set_row(1, "");
        set_row(2, "");
        lcd_set_item_no(c.item);
        scr_absence_values(2, 1, 1, c.mode, c.p, c.q);
        EXPECT_EQ(at(2, 8, 15), c.row2) << int(c.mode) << " " << c.item;
        EXPECT_EQ(row(1), std::string(20, '.'));
    }
}

TEST_F(AbsenceTest, AllSelectorsAndUnknownModesShowNothing) {
    const Bytes before = whole_image();
    // Owner 255 alone still draws, as the phone book test shows with 1, 1 as the next arguments;
    // with 7, 0 it must leave the image alone.
    scr_absence_mode(255, 7, 0, 1, 1, 1);
    scr_absence_values(255, 7, 0, 1, 1, 1);
    scr_absence_mode(2, 1, 1, 13, 1, 1);
    scr_absence_mode(2, 1, 1, 255, 1, 1);
    EXPECT_TRUE(same_whole_image(before));
}

TEST_F(AbsenceTest, ForwardModesFillRowsThreeToFive) {
    clear_rows();
    scr_forward_modes(2, 5, 0x31, 0);
    EXPECT_EQ(row(3), padded("不応答後ｵｯｶｹ転送"));
    // The label takes 8 columns and the number field 12, which fills the row. The lower half of
    // 0x31 goes to row 4 and the upper half to row 5.
    EXPECT_EQ(row(4), sj("転送先①") + "0311        ");
    EXPECT_EQ(row(5), sj("転送先②") + "0333        ");

    set_row(5, "");
    // Message 9 is shown as given here, without the fallback to 1 of the mode screen. Row 4 still
    // holds the number from the call before, so its spaces prove that it is cleared.
    scr_forward_modes(2, 7, 0, 0x09);
    EXPECT_EQ(row(3), sj("留守録       ﾒｯｾｰｼﾞ9"));
    EXPECT_EQ(row(4), std::string(20, ' '));
    EXPECT_EQ(row(5), std::string(20, ' '));

    scr_forward_modes(2, 10, 0x01, 0x02);
    EXPECT_EQ(row(3), sj("転送/留守録  ﾒｯｾｰｼﾞ2"));
    EXPECT_EQ(row(4), sj("転送先①") + "0311        ");

    scr_forward_modes(255, 1, 0x01, 0);
    EXPECT_EQ(row(4), sj("転送先①") + std::string(12, ' '));

    set_row(4, "");
    // An unknown mode blanks the name row but leaves the rows below as they were.
    scr_forward_modes(2, 13, 0, 0);
    EXPECT_EQ(row(3), std::string(20, ' '));
    EXPECT_EQ(row(4), std::string(20, '.'));
}

TEST_F(AbsenceTest, StoreAbsenceModeForTheTenant) {
    std::uint8_t* rec = sys_h043_b + 298 * 4;
    tenant = 4;
    struct Case {
        std::uint8_t i, mode, a, b;
        // Two destinations are packed with b in the upper half, so a = 2, b = 5 becomes 0x52.
        // Modes 1 and 12 store a alone, mode 7 stores 0, and mode 13 leaves the parameter byte
        // untouched.
        std::uint8_t expect_mode, expect_param;
    } const cases[] = {
        {0, 3, 2, 5, 3, 0x52}, {1, 1, 7, 5, 1, 7}, {2, 7, 7, 5, 7, 0}, {3, 12, 6, 5, 12, 6},
        {30, 6, 1, 2, 6, 0x21}, {4, 13, 1, 2, 13, 0xEE},
    };
    for (const Case& c : cases) {
        // The marker tells a stored 0 from a byte that was never written.
        rec[237 + 2 * c.i] = 0xEE;
        store_absence_mode(c.i, c.mode, c.a, c.b);
        EXPECT_EQ(rec[236 + 2 * c.i], c.expect_mode) << int(c.i);
        EXPECT_EQ(rec[237 + 2 * c.i], c.expect_param) << int(c.i);
    }
    // Entries past the record, and no tenant, store nothing.
    const Bytes before = whole_image();
    // Entry 30 fills bytes 296 and 297, the last of the 298-byte record; entry 31 would land in
    // the next tenant's record.
    store_absence_mode(31, 3, 2, 5);
    store_absence_mode(255, 3, 2, 5);
    tenant = 0xFF;
    store_absence_mode(0, 3, 2, 5);
    tenant = 49;
    store_absence_mode(0, 3, 2, 5);
    EXPECT_TRUE(same_whole_image(before));
}

TEST_F(AbsenceTest, KeyFeedPushesTheModeAndItsParameters) {
    struct Case {
        std::uint8_t mode, a, b;
        // Destinations map to 0xB0FD plus their number and messages to 0xB11F plus theirs:
        // destination 3 is 0xB100, message 4 is 0xB123. Modes 1 to 11 in these cases use 0xB064
        // plus the mode, but mode 12 has the separate key 0xB0CF.
        std::vector<std::uint16_t> keys;
        bool clears;
    } const cases[] = {
        {1, 3, 0, {0xB065, 0xB100}, true},
        {5, 1, 2, {0xB069, 0xB0FE, 0xB0FF}, true},
        {8, 4, 0, {0xB06C, 0xB123}, false},
        {12, 2, 3, {0xB0CF, 0xB0FF, 0xB122}, true},
        {11, 2, 3, {0xB06F}, false},
    };
    tenant = 6;
    for (const Case& c : cases) {
        std::memset(chan_row() + chan_key_queue, 0, 32);
        sys_m030[175 * 6 + 170] = 9;
        absence_key_feed(c.mode, c.a, c.b);
        std::vector<std::uint16_t> keys;
        // A zero word ends the list, which is why the 16 words are cleared before each case.
        for (int i = 0; i < 16 && rd16(chan_row() + chan_key_queue + 2 * i) != 0; ++i)
            keys.push_back(rd16(chan_row() + chan_key_queue + 2 * i));
        EXPECT_EQ(keys, c.keys) << int(c.mode);
        EXPECT_EQ(chan_row()[52], 6);
        // The byte is reset only in the cases that push a destination key; the 9 must survive the
        // others.
        EXPECT_EQ(sys_m030[175 * 6 + 170], c.clears ? 0 : 9) << int(c.mode);
    }
}

}  // namespace
