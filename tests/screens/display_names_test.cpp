// Numbers and names on the display: the number forms, the name columns and
// their two-byte rule, phrases, phone-book texts, tenants, channels and the
// out-of-range numbers that must show nothing.

#include "screens/display_names.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/sysquery_screens.h"
#include "tests/screens/value_screen_fixture.h"

namespace {

// Puts raw bytes into the global tables, calls one display function and compares columns of the
// row with the expected text. set_row with an empty text leaves a row of dots, so a dot in an
// expectation means the function did not write that column, while a blank means that it did. That
// is how the tests tell "shown as empty" from "shows nothing". The last test turns this round: it
// fills the tables with visible bytes, passes numbers out of range and compares the whole image
// with a snapshot.
class NameTest : public ValueScreenTest {
protected:
    // Copies the bytes without an ending zero, so a shorter text put over a longer one keeps the
    // old tail. Clear the record first when it is used again.
    static void put(std::uint8_t* dst, const std::string& bytes) { std::memcpy(dst, bytes.data(), bytes.size()); }
    // Ports count from 1 and take four bytes each, so port 20 starts at byte 76. The other two
    // bytes of the port stay as they are.
    static void set_ext_no(std::uint16_t p, std::uint8_t b0, std::uint8_t b1) {
        port_ext_no[4u * (p - 1u)] = b0;
        port_ext_no[4u * (p - 1u) + 1] = b1;
    }
};

// Digits are packed high nibble first: nibble 0 ends the number, A shows as 0 and B as *. So 0x1A
// 0x30 reads 1, A, 3, end and gives "103", while 0x0A 0x12 ends at once and shows nothing. The
// plain form pads with blanks up to four columns; the right form ends at the last column and
// leaves the columns before the number untouched.
TEST_F(NameTest, ExtensionNumberForms) {
    struct Case {
        std::uint8_t b0, b1;
        const char* plain;  // scr_ext_number at columns 5..8
        const char* right;  // scr_ext_number_right
    } const cases[] = {
        {0x12, 0x34, "1234", "1234"}, {0x12, 0x00, "12  ", "..12"}, {0x1A, 0x30, "103 ", ".103"},
        {0x1B, 0x00, "1*  ", "...1"}, {0x0A, 0x12, "....", "...."}, {0x00, 0x00, "....", "...."},
    };
    for (const Case& c : cases) {
        set_ext_no(20, c.b0, c.b1);
        set_row(2, "");
        scr_ext_number(20, 2, 5);
        EXPECT_EQ(at(2, 5, 8), c.plain) << c.plain;
        // The right-aligned form does not write its leading columns, so without a fresh row the
        // digits of the plain form would still stand there.
        set_row(2, "");
        scr_ext_number_right(20, 2, 5);
        EXPECT_EQ(at(2, 5, 8), c.right) << c.right;
    }
}

// One number range covers three tables: ports from 1, trunks 641 to 736 and key objects 737 to
// 1736. Trunk 1 lies at index 100 of sys_h044 and trunk 96 at 195; key object p lies at index p -
// 737 of ext_h044. The cases take both ends of the trunk and key ranges, and 0 and 1737 just
// outside.
TEST_F(NameTest, ObjectNumbersOfPortsTrunksAndKeyObjects) {
    set_ext_no(1, 0x2A, 0xA1);
    sys_h044[2 * 100] = 0x3A;  // trunk 1 = object 641
    sys_h044[2 * 100 + 1] = 0xA2;
    sys_h044[2 * 195] = 0x39;  // trunk 96 = object 736
    ext_h044[0] = 0x4A;        // key object 0 = object 737
    ext_h044[1] = 0xA3;
    ext_h044[2 * 999] = 0x49;  // key object 999 = object 1736
    const std::pair<std::uint16_t, const char*> cases[] = {
        {1, "2001"}, {641, "3002"}, {736, "39  "}, {737, "4003"}, {1736, "49  "}, {0, "...."}, {1737, "...."},
    };
    for (const auto& [p, expect] : cases) {
        set_row(3, "");
        scr_object_number(p, 3, 1);
        EXPECT_EQ(at(3, 1, 4), expect) << p;
    }
    // The voice-mail port shows the unit's own number.
    ext_h044[2 * 990] = 0x77;
    ext_h044[2 * 990 + 1] = 0x10;
    // Port 433 gets a number of its own as well, so that "771 " proves the unit's number wins.
    // Port 1 then shows that other ports fall back to their own number.
    set_ext_no(433, 0x12, 0x34);
    set_row(3, "");
    scr_ext_number_vm(433, 3, 1);
    EXPECT_EQ(at(3, 1, 4), "771 ");
    scr_ext_number_vm(1, 3, 1);
    EXPECT_EQ(at(3, 1, 4), "2001");
}

// A port has two texts of 20 bytes, and the second is shown when it is not empty. The short form
// takes ten bytes. If the tenth is the first half of a two-byte character it becomes a blank:
// after nine letters the kanji is dropped, after eight it fills bytes 9 and 10 and stays. A
// shorter name is not padded.
TEST_F(NameTest, PortNamesAndTheTenthByteRule) {
    struct Case {
        std::string first, second;
        std::string name10;  // columns 3..14
    } const cases[] = {
        {"ABCDEFGHI" + sj("漢"), "", "ABCDEFGHI .."},
        {"ABCDEFGH" + sj("漢") + "Z", "", sj("ABCDEFGH漢..")},
        {"ABCDEFGHIJKL", "", "ABCDEFGHIJ.."},
        {"ABC", "", "ABC........."},
        {"FIRST", "SECOND", "SECOND......"},
    };
    for (const Case& c : cases) {
        // Both texts are zeroed, or "ABC" would still be followed by the rest of the longer name
        // from the case before.
        std::memset(port_m070 + 40 * 4, 0, 40);
        put(port_m070 + 40 * 4, c.first);
        put(port_m070 + 40 * 4 + 20, c.second);
        set_row(2, "");
        scr_port_name10(5, 2, 3);
        EXPECT_EQ(at(2, 3, 14), c.name10) << c.first;
    }
    // The last case has left FIRST and SECOND in port 5, and the two full-width functions must
    // choose the second text too.
    set_row(2, "");
    scr_port_name(5, 2);
    EXPECT_EQ(row(2), "SECOND..............");
    set_row(2, "");
    scr_object_name(5, 2, 1);
    EXPECT_EQ(row(2), "SECOND..............");
}

// Key labels take 40 bytes from object 737 on, so object 739 starts at byte 80, with its second
// text 20 bytes later. Unlike port names, these labels are padded with blanks: to ten columns when
// started at column 5, to the full row at column 1.
TEST_F(NameTest, LabelsOfObjects) {
    put(trunk_labels, "TRUNKONE");                 // object 641: first text only
    put(key_labels + 40 * 2, "KEYFIRST");          // object 739
    put(key_labels + 40 * 2 + 20, "KEYSECONDLONG");
    set_row(4, "");
    scr_object_name(641, 4, 5);
    EXPECT_EQ(at(4, 5, 15), "TRUNKONE  .");
    set_row(4, "");
    scr_object_name(739, 4, 1);
    EXPECT_EQ(row(4), "KEYSECONDLONG       ");
    set_row(4, "");
    scr_label1(739, 4);
    EXPECT_EQ(row(4), "KEYFIRST            ");
    // Clearing must zero both texts, bytes 80 to 119. After that the second label leaves the row
    // untouched instead of blanking it.
    clear_object_name(739);
    EXPECT_EQ(Bytes(key_labels + 80, key_labels + 120), Bytes(40, 0));
    set_row(4, "");
    scr_label2(739, 4);
    EXPECT_EQ(row(4), std::string(20, '.'));
    // The voice-mail unit's short name.
    ext_h044[2 * 990] = 0x77;
    set_row(4, "");
    scr_port_name_vm(433, 4, 3);
    EXPECT_EQ(at(4, 3, 6), "VMU.");
}

// Phrase n starts at byte 21 * (n - 1). The line form spends four columns on the number and colon,
// which leaves 16 for the text, so the last four letters of phrase 7 are cut. It prints a number
// even for phrase 0, whereas scr_phrase ignores 0.
TEST_F(NameTest, PhrasesAndTheirNumbers) {
    put(addinfo_text + 21 * 6, "PHRASE SEVEN IS LONG");  // phrase 7
    set_row(2, "");
    scr_phrase_line(2, 7);
    EXPECT_EQ(row(2), "007:PHRASE SEVEN IS ");
    set_row(2, "");
    scr_phrase_line(2, 8);
    EXPECT_EQ(row(2), "008:                ");
    set_row(2, "");
    scr_phrase_line(2, 0);
    EXPECT_EQ(row(2), "000:                ");
    put(addinfo_text + 21 * 1, "AB");
    set_row(3, "");
    scr_phrase(3, 2);
    EXPECT_EQ(row(3), "AB                  ");

    // The number runs from 0 to 499 and wraps at both ends: one step back from 0 gives 499, one
    // step on gives 0 again. The caller's variable and the display change together.
    std::uint16_t n = 0;
    set_row(1, "");
    phrase_no_prev(1, 2, &n);
    EXPECT_EQ(n, 499);
    EXPECT_EQ(at(1, 1, 6), ".499:.");
    phrase_no_next(1, 2, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(at(1, 1, 6), ".000:.");
    n = 41;
    phrase_no_next(1, 2, &n);
    EXPECT_EQ(n, 42);
    scr_phrase_no_max(1, 10);
    scr_phrase_no_min(1, 15);
    EXPECT_EQ(at(1, 10, 18), "499:.000:");
}

// These functions have fixed columns, so the compared range is mostly one column wider than the
// field to catch a stray write. An unknown channel still prints CH with a blank number, while an
// unknown call kind prints nothing.
TEST_F(NameTest, ChannelsCallKindsWeekdaysAndTenants) {
    const std::pair<std::uint8_t, const char*> channels[] = {
        {3, "3CH     "}, {1, "1CH     "}, {7, "1CH+2CH "}, {9, "5CH+6CH "}, {10, "1CH～6CH"}, {0, " CH     "}, {11, " CH     "},
    };
    for (const auto& [ch, expect] : channels) {
        set_row(2, "");
        scr_channel(ch);
        EXPECT_EQ(at(2, 6, 15), "." + sj(expect) + ".") << int(ch);
    }
    const std::pair<std::uint8_t, const char*> labels[] = {{49, "ﾄﾞｱﾎﾝ."}, {0, "全ﾃﾅﾝﾄ"}, {7, "ﾃﾅﾝﾄ07"}};
    for (const auto& [t, expect] : labels) {
        set_row(2, "");
        scr_tenant_label(t);
        EXPECT_EQ(at(2, 1, 6), sj(expect)) << int(t);
    }
    // The tag takes 255 for all tenants where the label above takes 0; 49 means the door phone in
    // both.
    const std::pair<std::uint8_t, const char*> tags[] = {{49, "DH "}, {255, "ﾃ全"}, {5, "ﾃ05"}};
    for (const auto& [t, expect] : tags) {
        set_row(1, "");
        scr_tenant_tag(t);
        EXPECT_EQ(at(1, 18, 20), sj(expect)) << int(t);
    }
    const std::pair<std::uint8_t, const char*> kinds[] = {{5, "...05"}, {31, "ﾋﾂｳﾁ."}, {32, "ｺｳｼｭｳ"}, {33, "ｹﾝｶﾞｲ"}, {34, "....."}};
    for (const auto& [v, expect] : kinds) {
        set_row(1, "");
        scr_call_kind(v);
        EXPECT_EQ(at(1, 16, 20), sj(expect)) << int(v);
    }
    set_row(1, "");
    scr_weekday(7);
    EXPECT_EQ(at(1, 14, 17), sj("全て"));
    // No fresh row is needed here, since both weekday texts fill the same four columns.
    scr_weekday(1);
    EXPECT_EQ(at(1, 14, 17), sj("(月)"));
}

// A tenant in range with an empty name blanks its field; a tenant out of range leaves it
// untouched.
TEST_F(NameTest, TenantNamesAndNumbers) {
    put(tenant_name + 17 * 2, "TENANT3");
    set_row(2, "");
    scr_tenant_name(2, 2, 10, 3);
    EXPECT_EQ(at(2, 1, 12), ".TENANT3   .");
    set_row(2, "");
    scr_tenant_name(2, 2, 5, 4);
    EXPECT_EQ(at(2, 1, 7), ".     .");

    std::uint8_t* m030 = sys_m030 + 175 * 6;  // owner 6
    m030[2 + 12] = 0x03;                     // number 2: "0312"
    // Number n of an owner starts at byte 2 + 12 * (n - 1). 0xA3 0x12 reads A, 3, 1, 2, which
    // shows as "0312" because A stands for 0.
    m030[2 + 12] = 0xA3;
    m030[2 + 13] = 0x12;
    set_row(3, "");
    EXPECT_EQ(scr_owner_dial(6, 3, 9, 2), "0312");
    EXPECT_EQ(at(3, 8, 13), ".0312.");
    // The next functions take no owner; they use the tenant that the fixture reports as current.
    tenant = 6;
    set_row(3, "");
    scr_tenant_dial12(3, 1, 2);
    EXPECT_EQ(at(3, 1, 5), "0312.");
    std::uint8_t* h043 = sys_h043_b + 298 * 6;
    h043[36 + 10] = 0x45;  // number 2
    set_row(3, "");
    scr_tenant_dial8(3, 1, 2);
    EXPECT_EQ(at(3, 1, 3), "45.");
    set_row(3, "");
    set_row(4, "");
    // Here the number comes before the row. The text starts at column 5 and is blanked up to
    // column 20.
    scr_tenant_dial_wrap(2, 3, 0, false);
    EXPECT_EQ(at(3, 4, 20), ".0312            ");
    tenant = 0xFF;
    set_row(3, "");
    scr_tenant_dial12(3, 1, 2);
    scr_tenant_dial_wrap(2, 3, 0, false);
    EXPECT_EQ(row(3), std::string(20, '.'));
}

TEST_F(NameTest, MarksOfTheRecords) {
    sys_m041[6 * 3] = 0x08;
    sys_h043_b[298 * 4 + 35] = 0x10;
    set_row(2, "");
    scr_on_off(2, 3);
    EXPECT_EQ(at(2, 12, 14), "ON.");
    // Written over "ON" without a fresh row, which works because OFF is the longer text; in the
    // other order its last F would remain.
    scr_on_off(2, 2);
    EXPECT_EQ(at(2, 12, 14), "OFF");
    scr_present(2, 4);
    EXPECT_EQ(at(2, 12, 15), sj("あり"));
    scr_present(2, 5);
    EXPECT_EQ(at(2, 12, 15), sj("なし"));
}

// Phone-book numbers are packed low nibble first, the reverse of extension numbers: 0x21 0x03
// reads 1, 2, 3, end. Sixteen codes fill columns 3 to 18 from column 3.
TEST_F(NameTest, PhoneBookTextsAndNumbers) {
    std::uint8_t* r = tel_row(12);
    r[0] = 0x21;  // codes 1, 2, 3 (low nibble first)
    r[1] = 0x03;
    put(r + 96, "NAME12");
    set_row(2, "");
    scr_pbook_number(2, 3, 12);
    EXPECT_EQ(at(2, 1, 20), "..123             ..");
    set_row(2, "");
    scr_pbook_number_full(2, 5, 12);  // sixteen codes, blanks for code 0, up to column 20
    EXPECT_EQ(at(2, 1, 20), "....123             ");
    set_row(2, "");
    scr_pbook_text2(0, 2, 3, 8, 12);
    EXPECT_EQ(at(2, 1, 11), "..NAME12  .");
    set_row(2, "");
    scr_pbook_number(2, 3, 13);  // empty number: blanks to column 20
    EXPECT_EQ(at(2, 1, 20), ".." + std::string(18, ' '));

    // The port's phone-book number shows only when the port check passes.
    wr16(sys_m017 + 149980 + 2 * 4, 13);  // port 5: entry 12
    set_row(2, "");
    set_row(3, "");
    // The whole image is compared, not just the rows, because a refused port must not change any
    // stored state either.
    const Bytes before = whole_image();
    scr_pbook_by_port(5);
    EXPECT_TRUE(same_whole_image(before));
    port_ok = true;
    scr_pbook_by_port(5);
    EXPECT_EQ(at(2, 9, 12), "0012");
    EXPECT_EQ(row(3), "NAME12              ");
    // Value 1 means entry 0. Nothing is shown, although the stored number still points to the
    // filled entry 12, so there is no fallback once a runtime number is set.
    pbook_no_by_port[4] = 1;  // the runtime number comes first: entry 0 is empty
    set_row(2, "");
    scr_pbook_by_port(5);
    EXPECT_EQ(row(2), std::string(20, '.'));
    pbook_no_by_port[4] = 0;
}

// The record carries one number in front of its digits and one behind them, and a call with 7 in
// place of 6 shows nothing. The result is 1 when a phone-book name was shown and 0 for digits or
// nothing. Entry 65535 means that the lookup found no one.
TEST_F(NameTest, DialRecordsShowTheirNameOrTheirDigits) {
    std::uint8_t* rec = dial_records + 28 * 40;
    wr16(rec, 5);
    put(rec + 2, "0312345678");
    wr16(rec + 18, 6);
    ScopedScreenHooks::pbook_entry = 65535;
    set_row(2, "");
    EXPECT_EQ(scr_dial_record(5, 6, 2, 0), 0);
    EXPECT_EQ(at(2, 1, 11), "0312345678.");
    EXPECT_EQ(ScopedScreenHooks::lookup_digits, "0312345678");
    put(tel_row(3) + 96, "HANAKO");
    ScopedScreenHooks::pbook_entry = 3;
    set_row(2, "");
    EXPECT_EQ(scr_dial_record(5, 6, 2, 0), 1);
    EXPECT_EQ(at(2, 1, 7), "HANAKO.");
    set_row(2, "");
    // The lookup still offers entry 3, but a last argument of 1 asks for the digits.
    EXPECT_EQ(scr_dial_record(5, 6, 2, 1), 0);
    EXPECT_EQ(at(2, 1, 11), "0312345678.");
    set_row(2, "");
    EXPECT_EQ(scr_dial_record(5, 7, 2, 1), 0);
    EXPECT_EQ(row(2), std::string(20, '.'));
}

TEST_F(NameTest, BroadcastGroupOnlyWhenTheItemIsAccepted) {
    set_row(3, "");
    scr_broadcast_group(4);
    EXPECT_EQ(row(3), std::string(20, '.'));
    item_ok = true;
    scr_broadcast_group(4);
    EXPECT_EQ(at(3, 7, 18), sj("同報ｸﾞﾙｰﾌﾟ04"));
}

TEST_F(NameTest, SystemNumbers) {
    sys_opt_a[41] = 0x12;
    sys_opt_a[42] = 0x30;
    set_row(2, "");
    EXPECT_EQ(scr_system_number3(2, 1), 3);
    EXPECT_EQ(at(2, 1, 4), "123.");
    // The six-digit number stays hidden, with result 0, until sys_h053[5] is set. It then writes
    // two columns over the "123" already there, so "453" is the new 45 followed by the old 3.
    sys_h002[13] = 0x45;
    EXPECT_EQ(scr_system_number6(2, 1), 0);
    sys_h053[5] = 1;
    EXPECT_EQ(scr_system_number6(2, 1), 2);
    EXPECT_EQ(at(2, 1, 4), "453.");
}

// Numbers outside their tables show nothing and change nothing.
TEST_F(NameTest, NumbersOutsideTheirTablesShowNothing) {
    // Fill the edges of every table so that a stray read would show.
    std::memset(port_ext_no, 0x12, image_size::port_ext_no);
    std::memset(port_m070, 'A', image_size::port_m070);
    std::memset(names10_a, 'B', image_size::names10_a);
    std::memset(names10_b, 'B', image_size::names10_b);
    std::memset(names8_a, 'C', image_size::names8_a);
    std::memset(names8_b, 'C', image_size::names8_b);
    std::memset(sys_h015, 'D', image_size::sys_h015);
    std::memset(sys_m020, 'E', image_size::sys_m020);
    std::memset(tenant_name, 'F', image_size::tenant_name);
    std::memset(sys_b1_21, 0x12, image_size::sys_b1_21);
    std::memset(sys_m021, '1', image_size::sys_m021);
    std::memset(sys_h102_c, 0x12, image_size::sys_h102_c);
    std::memset(sys_m030, 0x12, image_size::sys_m030);
    std::memset(sys_m041, 0x08, image_size::sys_m041);
    std::memset(addinfo_text, 'G', image_size::addinfo_text);
    clear_rows();
    // Many of these numbers lie one step outside a range: 641 follows the last port, 1737 the last
    // object, 49 the last tenant. Owner numbers stop at 14, since 2 + 14 * 12 = 170 still fits the
    // 175-byte record and a fifteenth would run into the next owner.
    const std::function<void()> cases[] = {
        [] { scr_ext_number(0, 2, 1); },        [] { scr_ext_number(641, 2, 1); },
        [] { scr_ext_number_right(0, 2, 1); },  [] { scr_ext_number_right(641, 2, 1); },
        [] { scr_ext_number_vm(0, 2, 1); },     [] { scr_object_number(0, 2, 1); },
        [] { scr_object_number(1737, 2, 1); },  [] { scr_code4(2, 1, 500); },
        [] { scr_port_name10(0, 2, 1); },       [] { scr_port_name(641, 2); },
        [] { scr_object_name(0, 2, 1); },       [] { scr_object_name(1737, 2, 3); },
        [] { scr_label1(1737, 2); },            [] { scr_label2_10(0, 2, 3); },
        [] { clear_object_name(0); },           [] { clear_object_name(1737); },
        [] { scr_tenant_name(2, 1, 10, 0); },   [] { scr_tenant_name(2, 1, 10, 49); },
        [] { scr_name10_a(0, 2, 1); },          [] { scr_name10_a(14, 2, 1); },
        [] { scr_name10_b(21, 2, 1); },         [] { scr_name14(4, 2, 1); },
        [] { scr_name14(10, 2, 1); },           [] { scr_name12(0, 2, 1); },
        [] { scr_name12(49, 2, 1); },           [] { scr_name8_a(16, 2, 1); },
        [] { scr_name8_b(16, 2, 1); },          [] { scr_text21(2, 1, 5, 0); },
        [] { scr_text21(2, 1, 5, 301); },       [] { scr_phrase(2, 0); },
        [] { scr_phrase(2, 1000); },            [] { scr_digits16(2, 1, 0); },
        [] { scr_digits16(2, 1, 100); },        [] { scr_dial8_pbook(2, 1, 0); },
        [] { scr_dial8_pbook(2, 1, 10001); },   [] { scr_dial8_pbook0(10000, 2, 1); },
        [] { scr_dial8_entry(0); },             [] { scr_dial8_entry(61); },
        [] { scr_pbook_number(2, 1, 10000); },  [] { scr_pbook_number_full(2, 1, 10000); },
        [] { scr_pbook_text(2, 1, 5, 10000); }, [] { scr_pbook_yomi(2, 1, 5, 10000); },
        [] { scr_pbook_entry(1, 2, 1, 10000); }, [] { scr_pbook_pairs(2, 1, 10000); },
        [] { scr_pbook_by_port(0); },           [] { scr_owner_dial(49, 2, 1, 1); },
        [] { scr_owner_dial(254, 2, 1, 1); },   [] { scr_owner_dial(3, 2, 1, 0); },
        [] { scr_owner_dial(3, 2, 1, 15); },    [] { scr_on_off(2, 0); },
        [] { scr_on_off(2, 49); },              [] { scr_present(2, 49); },
        [] { scr_weekday(8); },                 [] { scr_call_kind(0); },
    };
    // With the port check passing, port 0 has to be refused because of its number.
    port_ok = true;
    tenant = 60;
    const Bytes before = whole_image();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The snapshot is not renewed between cases, so after one stray write the later cases fail
        // as well; the first index reported is the one to look at.
        cases[i]();
        EXPECT_TRUE(same_whole_image(before)) << "case " << i;
    }
    // A tenant the engine reports beyond 48 counts as none.
    scr_tenant_dial12(2, 1, 1);
    scr_tenant_dial8(2, 1, 1);
    scr_tenant_dial_wrap(1, 2, 2, true);
    EXPECT_TRUE(same_whole_image(before));
}

}  // namespace
