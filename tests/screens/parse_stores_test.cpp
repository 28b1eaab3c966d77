// Display-parsing stores: what each parses from the display and where it
// lands, and nothing stored for an entry, record or slot outside its table.

#include "screens/parse_stores.h"

#include <gtest/gtest.h>

#include <functional>

#include "screens/lists.h"
#include "tests/screens/action_fixture.h"

namespace {

using StoreTest = ActionTest;

// Copies the bytes out, so two places in the image can be compared by value and a mismatch prints
// both.
Bytes at(const std::uint8_t* p, std::size_t n) { return Bytes(p, p + n); }
// Record numbers count from 1: record 20 starts at 52 + 58 x 19 = 1154. Passing 0 would wrap the
// unsigned subtraction.
std::uint8_t* opt_rec(std::uint8_t n) { return sys_opt_a + 52u + 58u * (n - 1u); }

TEST_F(StoreTest, DialEntryNumberWraps) {
    struct Case {
        const char* shown;
        void (*step)();
        const char* want;
    };
    // Entries run from 01 to 80. The two ends wrap into each other, and 02 and 79 show the
    // ordinary step next to each end.
    const Case cases[] = {{"01", dial_entry_prev, "80"}, {"80", dial_entry_next, "01"},
                          {"02", dial_entry_prev, "01"}, {"79", dial_entry_next, "80"}};
    for (const Case& c : cases) {
        // The number is read from columns 19 and 20 and written back there, so the row is set
        // again for each case.
        set_row(1, std::string(18, '.') + c.shown);
        c.step();
        EXPECT_EQ(cols(1, 19, 20), c.want) << c.shown;
    }
}

TEST_F(StoreTest, DialEntryStoreAndShow) {
    set_row(1, std::string(18, '.') + "80");
    set_row(2, "*12" + std::string(1, ':') + "0123456789*#P-M1");
    set_row(3, "....23456789");
    store_dial_entry();
    store_dial_entry_digits(2, 5);
    // Entry 80 is the last one, at index 79 of the 16-byte entries.
    const std::uint8_t* e = dial_entries + 16 * 79;
    // Digits are packed low nibble first, with 0 coded as A so that a zero nibble can mean empty.
    // From the third byte on, 0 and 1 give 0x1A, * and # give 0xCB, P and - give 0xED, and M and 1
    // give 0x1F. The eight digits of row 3 fill the last four bytes.
    EXPECT_EQ(at(e, 14), (Bytes{0x8B, 0x21, 0x1A, 0x32, 0x54, 0x76, 0x98, 0xCB, 0xED, 0x1F, 0x32, 0x54, 0x76, 0x98}));
    // The display is opened again and just the entry number retyped, so the text checked below
    // must come from the stored entry and not from the earlier typing.
    lcd_open_current();
    set_row(1, std::string(18, ' ') + "80");
    scr_dial_entry();
    EXPECT_EQ(row(2), "*12:0123456789*#P-M1");
    EXPECT_EQ(cols(3, 5, 12), "23456789");
    clear_dial_entry();
    // Clearing covers the whole 16 bytes, two more than the stores above are checked for.
    EXPECT_EQ(at(e, 16), Bytes(16, 0));
}

TEST_F(StoreTest, M038DigitsPackHighNibbleFirst) {
    // Column 10 selects the number, here 3, and the digits start at column 1 and end at the first
    // dot.
    set_row(2, "120......3");
    store_m038_digits();
    // 1, 2 and 0 become 0x12 and 0xA0: 0 is coded as A here too, but the first digit goes into the
    // high nibble, the reverse of the dial entries.
    EXPECT_EQ(at(sys_m038 + 4 + 8 * 3, 8), (Bytes{0x12, 0xA0, 0, 0, 0, 0, 0, 0}));
    // Column 10 serves twice in this row: it selects the number and is also the tenth digit, which
    // is why 9 and 0 appear as 0x9A.
    set_row(2, "1234567890123456");  // n = '0': number 0, all 16 digits
    store_m038_digits();
    EXPECT_EQ(at(sys_m038 + 4, 8), (Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56}));
    clear_m038_digits(3);
    EXPECT_EQ(at(sys_m038 + 4 + 8 * 3, 8), Bytes(8, 0));
}

TEST_F(StoreTest, OptionRecords) {
    // Row 1 picks record 20, column 1 of row 2 picks item 3 within it, and the code is read from
    // column 7 on.
    set_row(1, std::string(18, '.') + "20");
    set_row(2, "3.....1234");
    set_row(3, "0987654321");
    store_opt_code_entry();
    EXPECT_EQ(at(opt_rec(20) + 44, 2), (Bytes{0x12, 0x34}));
    // Ten digits fill five bytes, with the leading 0 as A; the unused three bytes are zeros.
    EXPECT_EQ(at(opt_rec(20) + 21, 8), (Bytes{0xA9, 0x87, 0x65, 0x43, 0x21, 0, 0, 0}));
    clear_opt_code_entry();
    // A cleared code reads 0xA000 and not 0, while the number beside it is cleared to plain zeros.
    // Code that tests for an empty code must compare with the right value.
    EXPECT_EQ(rd16(opt_rec(20) + 44), 0xA000);
    EXPECT_EQ(at(opt_rec(20) + 21, 8), Bytes(8, 0));

    // The key entry: the digits are looked up, unless the classifier names a
    // key code 128..176.
    T_LIST_DESC desc{};
    // The key entry takes its digits from the column named by the current list description, so
    // list_cur must be set before the store runs. Column 6 is where 5678 begins in the row below.
    desc.start_col = 6;
    list_cur = &desc;
    set_row(2, "2....5678");
    ScopedScreenHooks::ext_index = 0x1234;
    store_opt_key_entry();
    EXPECT_EQ(ScopedScreenHooks::ext_chars, "5678");
    // What is stored is the index that the lookup answered, not the typed digits.
    EXPECT_EQ(rd16(opt_rec(20) + 32), 0x1234);
    EXPECT_EQ(opt_rec(20)[52], 0);
    EXPECT_EQ(Hooks::key_code_calls, 1);
    Hooks::key_code = 130;
    store_opt_key_entry();
    // The index and the key code exclude each other: storing code 130 sets the index field to 0,
    // and the earlier store left the code byte at 0.
    EXPECT_EQ(rd16(opt_rec(20) + 32), 0);
    EXPECT_EQ(opt_rec(20)[52], 130);
    clear_opt_key_entry();
    EXPECT_EQ(opt_rec(20)[52], 0);
}

TEST_F(StoreTest, P9210AndShownNumber) {
    set_row(2, "2.....4321");
    set_row(3, "1234");
    // 13 is the last record, at 20 x 12 = 240. Column 1 of row 2 selects item 2, whose code lies
    // at offset 18 and whose number lies at offset 8.
    store_p9210(13);
    std::uint8_t* r = sys_p9210 + 20 * 12;
    EXPECT_EQ(at(r + 18, 2), (Bytes{0x43, 0x21}));
    EXPECT_EQ(at(r + 8, 8), (Bytes{0x12, 0x34, 0, 0, 0, 0, 0, 0}));
    lcd_open_current();
    scr_p9210_code(13, 2);
    // The number is written at row 4, column 1. Its digits end at the first zero nibble, which
    // works because a typed 0 is stored as A.
    scr_p9210_number(4, 1, 13, 2);
    EXPECT_EQ(cols(2, 7, 10), "4321");
    EXPECT_EQ(cols(4, 1, 4), "1234");
    EXPECT_EQ(ScopedScreenHooks::lookup_digits, "1234");  // the name of the number
    // Clearing needs nothing but the item number in column 1.
    set_row(2, "2");
    clear_p9210(13);
    EXPECT_EQ(rd16(r + 18), 0xA000);
}

TEST_F(StoreTest, H102ListHoldsAnIndexOnce) {
    ScopedScreenHooks::ext_index = 55;
    // The looked-up index already stands in the fourth place of the list.
    wr16(sys_h102 + 2 * 3, 55);
    set_row(2, ".......15.1234");
    store_h102_list();
    // Storing it at position 15 empties the old place, so the list does not hold the same index
    // twice. Positions count from 1, hence offset 2 x 14.
    EXPECT_EQ(rd16(sys_h102 + 2 * 3), 0);
    EXPECT_EQ(rd16(sys_h102 + 2 * 14), 55);
    set_row(2, "...0123456789012345");
    store_h102_c(60);
    store_h102_d(80);
    // The digits start at column 4: 0 and 1 give 0xA1, and sixteen of them fill the 8 bytes. 60
    // and 80 are the last entries of the two tables.
    EXPECT_EQ(at(sys_h102_c + 8 * 59, 8), (Bytes{0xA1, 0x23, 0x45, 0x67, 0x89, 0xA1, 0x23, 0x45}));
    EXPECT_EQ(at(sys_h102_d + 8 * 79, 8), at(sys_h102_c + 8 * 59, 8));
    clear_h102_c(60);
    EXPECT_EQ(at(sys_h102_c + 8 * 59, 8), Bytes(8, 0));
}

TEST_F(StoreTest, TenantStores) {
    Hooks::tenant = 2;
    std::uint8_t* h = sys_h043_b + 298 * 2;
    struct Case {
        std::uint8_t kind, want9;
    };
    // The last byte depends on the kind, given the arguments 5 and 6: kind 1 stores 5, kind 3
    // packs both as 0x65, kind 8 stores 0, and kind 13 leaves the byte alone.
    const Case cases[] = {{1, 5}, {3, 0x65}, {8, 0}, {13, 0xEE}};
    for (const Case& c : cases) {
        // A value that none of the stores writes, so an untouched byte can be told from a stored
        // zero.
        h[36 + 10 * 19 + 9] = 0xEE;
        store_tenant_entry(c.kind, 20, "ABCDEFGH", 5, 6);
        EXPECT_EQ(at(h + 36 + 190, 9), (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', c.kind}));
        EXPECT_EQ(h[36 + 190 + 9], c.want9) << int(c.kind);
    }
    clear_tenant_entry(20);
    // An emptied entry has kind 11, not 0.
    EXPECT_EQ(at(h + 36 + 190, 10), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 11, 0}));

    set_row(2, "14.12345678901234567");
    set_row(3, "...8901234");
    store_tenant_number();
    // Columns 4 to 20 of row 2 give 17 digits and columns 4 to 10 of row 3 give 7, together 24
    // digits in 12 bytes.
    EXPECT_EQ(at(sys_m030 + 175 * 2 + 2 + 12 * 13, 12),
              (Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34}));
    set_row(2, "01.12x");
    set_row(3, "...5.6");
    store_tenant_number();
    // A character that is no digit leaves its nibble zero and does not end the parse. The 5 in row
    // 3 is the 18th digit, so it falls into the low nibble of the ninth byte; the 6, two places
    // later, into the low nibble of the tenth.
    EXPECT_EQ(at(sys_m030 + 175 * 2 + 2, 12), (Bytes{0x12, 0, 0, 0, 0, 0, 0, 0, 0x05, 0x06, 0, 0}));
}

TEST_F(StoreTest, SmallTables) {
    ScopedScreenHooks::ext_index = 0x2345;
    store_m021_code(99, "1234");
    store_m021_digits(99, "0123x5");
    EXPECT_EQ(rd16(sys_m021 + 18 * 98), 0x2345);
    // These digits are kept as characters and not packed, and they end at the x with a zero byte;
    // the 5 after it is dropped.
    EXPECT_EQ(at(sys_m021 + 18 * 98 + 2, 5), (Bytes{'0', '1', '2', '3', 0}));
    // This table and pbook_m015 count from 0, so 499 and 9999 are their last entries, while
    // sys_m021 counts from 1.
    store_code4(499, "AB");
    EXPECT_EQ(at(sys_b1_21 + 4 * 499, 2), (Bytes{'A', 'B'}));
    pbook_m015[8 * 9999] = 1;
    clear_pbook_codes(9999);
    EXPECT_EQ(pbook_m015[8 * 9999], 0);

    // The two stores read different rows: the first takes 5678 from row 2, the second takes 1234
    // from row 4 and puts it at 4 + 4 x 3 = 16, using the looked-up index 3.
    set_row(2, "...1234.......5678");
    set_row(4, "..............1234");
    ScopedScreenHooks::ext_index = 3;
    store_h064_first();
    store_h064_entry();
    EXPECT_EQ(at(sys_h064 + 4, 2), (Bytes{0x56, 0x78}));
    EXPECT_EQ(at(sys_h064 + 16, 2), (Bytes{0x12, 0x34}));

    set_row(2, "03..50..00...72.13..");
    store_h053();
    // The five two-digit fields are stored as BCD from right to left, and the byte of the
    // rightmost one, 13, also has its top bit set.
    EXPECT_EQ(at(sys_h053, 5), (Bytes{0x80 | 0x13, 0x72, 0x00, 0x50, 0x03}));
}

TEST_F(StoreTest, KeysetM058) {
    set_row(1, std::string(19, '.') + "8");
    set_row(2, "1A...2B.3C");
    store_m058_a();
    // Entry 8 starts at 3 x 7 = 21, with the fields from right to left. The first two bytes have
    // the top bit set: 3C becomes 0xBC and 2B becomes 0xAB.
    EXPECT_EQ(at(keyset_m058 + 24 * (terminal - 1) + 21, 3), (Bytes{0xBC, 0xAB, 0x1A}));
    set_row(1, std::string(19, '.') + "5");
    store_m058_b("12:34", 9);
    // Entry 5 of this store is the same three bytes as entry 8 of store_m058_a. Minutes come
    // before hours, again with the top bit set: 0xB4 and 0x92.
    EXPECT_EQ(at(keyset_m058 + 24 * (terminal - 1) + 21, 3), (Bytes{0xB4, 0x92, 9}));
    clear_m058_b();
    EXPECT_EQ(at(keyset_m058 + 24 * (terminal - 1) + 21, 3), Bytes(3, 0));
}

TEST_F(StoreTest, ClockBlock) {
    store_clock("12:34");
    EXPECT_EQ(at(sys_b0_276, 8), (Bytes{0, 0x34, 0x12, 1, 1, 19, 2, 0xC0}));
    // Reset, so the second result cannot contain bits kept from the first. With sys_m002[3] at 5
    // the byte becomes 0x40 and no longer 0xC0.
    sys_b0_276[7] = 0;
    sys_m002[3] = 5;
    store_clock("09:15");
    EXPECT_EQ(at(sys_b0_276, 8), (Bytes{0, 0x15, 0x09, 1, 1, 19, 2, 0x40}));
}

TEST_F(StoreTest, TerminalTime) {
    line_rec(terminal)[31] = 0x13;
    set_row(2, "12:34");
    store_term_time();
    std::uint8_t* r = term_bytes(terminal);
    // The four digits of the time are stored one to a byte from offset 50.
    EXPECT_EQ(at(r + 48, 6), (Bytes{5, 1, 1, 2, 3, 4}));
    set_line_mode(2);
    // The mode is the high nibble; the low nibble, 3, has to survive the change.
    EXPECT_EQ(line_rec(terminal)[31], 0x23);
    scr_term_time();
    EXPECT_EQ(cols(3, 1, 5), "12/34");
    set_line_mode(0);
    store_term_time();
    // In mode 0 the store resets the two leading bytes even though a valid time is still shown in
    // row 2.
    EXPECT_EQ(r[48], 0);
    EXPECT_EQ(r[49], 0);
}

// Every store whose entry, record, slot or position is outside its table
// leaves the image as it was.
TEST_F(StoreTest, OutOfRangeStoresNothing) {
    struct Case {
        const char* name;
        std::string row1, row2;
        std::function<void()> run;
    };
    const std::string r1 = std::string(18, '.');
    // The cases sit just outside each range, next to values the tests above accept: 0 and 81
    // around 80 entries, 21 after 20 records, 14 after 13, 61 after 60. The remaining fields are
    // valid, so the named one causes the refusal.
    const std::vector<Case> cases = {
        {"dial entry 0", r1 + "00", "123", store_dial_entry},
        {"dial entry 81", r1 + "81", "123", store_dial_entry},
        {"dial digits 81", r1 + "81", "123", [] { store_dial_entry_digits(2, 5); }},
        {"dial clear 0", r1 + "00", "", clear_dial_entry},
        {"opt code n 0", r1 + "00", "1.....1234", store_opt_code_entry},
        {"opt code n 21", r1 + "21", "1.....1234", store_opt_code_entry},
        {"opt code i 0", r1 + "01", "0.....1234", store_opt_code_entry},
        {"opt code i 4", r1 + "01", "4.....1234", clear_opt_code_entry},
        {"opt key i 0", r1 + "01", "0....1234", store_opt_key_entry},
        {"opt key i 4", r1 + "01", "4....1234", clear_opt_key_entry},
        {"p9210 i 3", "", "3.....1234", [] { store_p9210(1); }},
        {"p9210 i 0", "", "0.....1234", [] { clear_p9210(1); }},
        {"p9210 a 0", "", "1.....1234", [] { store_p9210(0); }},
        {"p9210 a 14", "", "1.....1234", [] { store_p9210(14); }},
        {"h102 position 0", "", ".......00.1234", store_h102_list},
        {"h102 position 16", "", ".......16.1234", store_h102_list},
        {"h102_c 61", "", "...1234", [] { store_h102_c(61); }},
        {"h102_d 0", "", "...1234", [] { store_h102_d(0); }},
        {"m038 no digit", "", "12.......x", store_m038_digits},
        {"m038 clear 10", "", "", [] { clear_m038_digits(10); }},
        {"m058 entry 0", r1 + ". ", "11...22.33", store_m058_a},
        {"m058 entry 9", r1 + ".9", "11...22.33", store_m058_a},
        {"m058_b entry 6", r1 + ".6", "", [] { store_m058_b("12:34", 1); }},
        {"tenant none entry", "", "", [] { store_tenant_entry(1, 1, "ABCDEFGH", 1, 1); }},
        {"pbook 10000", "", "", [] { clear_pbook_codes(10000); }},
        {"code4 500", "", "", [] { store_code4(500, "AB"); }},
        {"m021 0", "", "", [] { store_m021_digits(0, "12"); }},
        {"m021 100", "", "", [] { store_m021_code(100, "1234"); }},
    };
    for (const Case& c : cases) {
        lcd_open_current();
        set_row(1, c.row1);
        set_row(2, c.row2);
        // Taken after the rows are typed, so the typing itself does not count as a change.
        const Bytes before = image_bytes();
        c.run();
        EXPECT_TRUE(same_image(before)) << c.name;
    }
}

TEST_F(StoreTest, TenantRangesStoreNothing) {
    struct Case {
        const char* name;
        std::uint8_t tenant;
        const char* row2;
        std::function<void()> run;
    };
    // Tenant 3 is an ordinary one, so in those cases the slot or number is what gets refused; in
    // the others the tenant is wrong and the slot is valid.
    const std::vector<Case> cases = {
        {"entry slot 0", 3, "", [] { store_tenant_entry(1, 0, "ABCDEFGH", 1, 1); }},
        {"entry slot 21", 3, "", [] { store_tenant_entry(1, 21, "ABCDEFGH", 1, 1); }},
        {"clear slot 21", 3, "", [] { clear_tenant_entry(21); }},
        {"clear tenant 0", 0, "", [] { clear_tenant_entry(1); }},
        {"number 0", 3, "00.123", store_tenant_number},
        {"number 15", 3, "15.123", store_tenant_number},
        {"number no tenant", 255, "01.123", store_tenant_number},
        {"number tenant 49", 49, "01.123", store_tenant_number},
    };
    for (const Case& c : cases) {
        Hooks::tenant = c.tenant;
        set_row(2, c.row2);
        const Bytes before = image_bytes();
        c.run();
        EXPECT_TRUE(same_image(before)) << c.name;
    }
}

TEST_F(StoreTest, H064NeverAtTheNoneIndex) {
    set_row(2, "...1234");
    set_row(4, "..............1234");
    ScopedScreenHooks::ext_index = 65535;
    Bytes before = image_bytes();
    store_h064_entry();
    EXPECT_TRUE(same_image(before));
    ScopedScreenHooks::ext_index = 776;  // the last record
    store_h064_entry();
    EXPECT_EQ(at(sys_h064 + 4 + 4 * 776, 2), (Bytes{0x12, 0x34}));
    ScopedScreenHooks::ext_index = 777;  // past the array
    // Taken again, because the store at index 776 has just changed the image.
    before = image_bytes();
    store_h064_entry();
    EXPECT_TRUE(same_image(before));
    ScopedScreenHooks::ext_index = 0;  // none: stored as found, into the first record's fields
    store_h064_entry();
    EXPECT_EQ(at(sys_h064 + 4, 2), (Bytes{0x12, 0x34}));
}

TEST_F(StoreTest, KeysetM058TerminalsUpTo448) {
    set_terminal(449);
    lcd_open_current();
    set_row(1, std::string(19, '.') + "1");
    set_row(2, "11...22.33");
    const Bytes before = image_bytes();
    store_m058_a();
    store_m058_b("12:34", 1);
    EXPECT_TRUE(same_image(before));
    set_terminal(448);
    // The rows are typed anew after the terminal changes, since the stores read the current
    // display.
    lcd_open_current();
    set_row(1, std::string(19, '.') + "1");
    set_row(2, "11...22.33");
    store_m058_a();
    // Terminal 448 has the last 24-byte record, and entry 1 is at its start.
    EXPECT_EQ(at(keyset_m058 + 24 * 447, 3), (Bytes{0xB3, 0xA2, 0x11}));
}

}  // namespace
