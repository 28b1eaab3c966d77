// The converters of the parameter field table, case by case, and the
// import of posted fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace std::string_literals;

#include "datastore/speed_dial.h"
#include "datastore/factory_defaults.h"
#include "image/image.h"
#include "platform/settings.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/field_io.h"
#include "webpages/param_fields.h"

namespace {

// Base fixture for the converter tests, run per image size. The tests post text through
// field_import, pt_import_guarded or query_apply, then compare the raw bytes of the global tables
// with expected ones. The results are kept apart: positive for accepted text, negative for some
// refusals, and 0 both for skipped input and for a phone number that was cleared. A positive
// result does not prove that anything was stored, so the bytes are checked as well.
class ConverterTest : public ImageSizeTest {
protected:
    // GoogleTest builds a new fixture object for each test, so settings written here by one test
    // belong to that test's own folder object.
    ScopedConfigFolder config_;
};

// Takes an explicit length so that zero bytes take part in the comparison. Expected values with
// embedded zeros must likewise be built with a length or the s suffix, since a plain literal would
// end at its first zero.
std::string bytes(const std::uint8_t* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// Picks the field table by the form's first letter, so the form must not be empty. Returns the
// offset at which query_apply stopped; for a form consumed whole this is its length, as with the
// 20 characters of "w004_01=192168001010".
std::size_t apply(std::string_view form) {
    std::uint32_t result = 0x5A;
    const std::size_t next = query_apply(*pt_table_of(form[0]), form, result);
    EXPECT_EQ(result, 0x5Au);  // the caller's result is left alone
    return next;
}

// An address is twelve digits, three per octet: 192 168 001 010 becomes C0 A8 01 0A. Item n of
// w004 lies at net_cfg + 52 + 4 * (n - 1). The octet 300, a ten-digit text and a trailing letter
// each leave the stored bytes as they were.
TEST_P(ConverterTest, PostedIpv4AddressIsStoredAndExported) {
    EXPECT_EQ(apply("w004_01=192168001010"), 20u);
    EXPECT_EQ(bytes(net_cfg + 52, 4), "\xC0\xA8\x01\x0A");
    EXPECT_EQ(field_export('w', 4, {1}), "192168001010");
    apply("w004_01=192168001300");
    apply("w004_02=1921680013");
    apply("w004_03=19216800101x");
    EXPECT_EQ(bytes(net_cfg + 52, 4), "\xC0\xA8\x01\x0A");
    EXPECT_EQ(rd32(net_cfg + 56), 0u);
    EXPECT_EQ(rd32(net_cfg + 60), 0u);
    EXPECT_GT(field_import('w', 8, {}, "010000000255"), 0);
    EXPECT_EQ(bytes(net_cfg + 96, 4), std::string("\x0A\x00\x00\xFF", 4));
}

TEST_P(ConverterTest, PostedFormsStopAtTheFirstFieldOfAnotherLetter) {
    // Indices may have leading zeros and be separated by "_" or "n", so w010_002n3 is item 3 of
    // account 2. In the value %2B becomes "+" and a plain "+" becomes a space, giving "ab+c d".
    // Parsing ends at c001, so the w field behind it is not reached.
    const std::string form = "w011=1&w001_2=3&w010_002n3=ab%2Bc+d&c001=x&w000=1";
    EXPECT_EQ(apply(form), form.find("c001"));
    EXPECT_EQ(sys_w012[0], 1);
    EXPECT_EQ(net_cfg[35], 3);
    EXPECT_EQ(bytes(web_users + 60 + 4, 7), "ab+c d\0"s.substr(0, 7));
    EXPECT_EQ(net_cfg[200], 0);
    // A broken escape, too many indices and a value over 256 bytes are skipped.
    apply("w011=%2&w001_1_1_1_1_1_1_1_1_1_1_1_1_1_1_1_1_1_1_1_1=1&w013=" + std::string(257, 'a'));
    EXPECT_EQ(sys_w012[0], 1);
    EXPECT_EQ(net_cfg[846] == 'a' && net_cfg[847] == 'a', false);
    // 256 characters is the longest value that is still taken. The field then keeps the first 32,
    // filling it completely with no terminating zero.
    apply("w013=" + std::string(256, 'b'));
    EXPECT_EQ(bytes(net_cfg + 846, 32), std::string(32, 'b'));
}

// Item 1 of w014 is the 16-byte name at net_cfg + 750. The names "admin" and "rj" are put into the
// two other accounts first. "user" followed by one, two or four digits is refused, while "user"
// alone, "users" and five digits are accepted.
TEST_P(ConverterTest, BuiltInLoginNamesRefuseReservedNames) {
    std::memcpy(net_cfg + 766, "admin", 6);
    std::memcpy(sys_w019, "rj", 3);
    struct Case {
        const char* name;
        bool taken;
    } cases[] = {
        {"user12", false}, {"user1", false},   {"user1234", false}, {"user12345", true}, {"pcapp", false},
        {"rjadmin", false}, {"fieldsupport", false}, {"admin", false}, {"rj", false},   {"users", true},
        {"user", true},    {"system", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a name accepted earlier cannot pass for the result of
        // this one.
        std::memset(net_cfg + 750, 0, 16);
        PtIndexList idx = indices_of({1});
        // Starts at 7 to show that the converter overwrites the whole word, with 0 for an accepted
        // name and 1 for a refused one. The digest import of the third account reads this word
        // later.
        idx[pt_word_flags] = 7;
        const int r = pt_field_import(w_item_defs, 14, idx, 1, c.name, static_cast<int>(std::strlen(c.name)));
        EXPECT_EQ(r > 0, c.taken);
        EXPECT_EQ(idx[pt_word_flags], c.taken ? 0u : 1u);
        EXPECT_EQ(reinterpret_cast<const char*>(net_cfg + 750), std::string(c.taken ? c.name : ""));
    }
    // The third account's name may not be another account's either.
    EXPECT_LT(field_import('w', 18, {1}, "admin"), 0);
    EXPECT_GT(field_import('w', 18, {1}, "rj2"), 0);
}

// Each entry has a 16-bit word in pbook_lock. While it is nonzero, here 3, the guarded import
// returns 0 and writes nothing. With only one index given it also returns 0 and the row stays
// empty.
TEST_P(ConverterTest, PhoneBookImportNeedsTwoIndicesAndAFreeEntry) {
    PtIndexList idx = indices_of({12});
    EXPECT_EQ(pt_import_guarded(m_item_defs, 71, idx, 1, "5", 1), 0);
    EXPECT_EQ(bytes(pbook_rows + 12 * 128, 128), std::string(128, '\0'));
    wr16(pbook_lock + 2 * 12, 3);
    idx = indices_of({12, 3});
    EXPECT_EQ(pt_import_guarded(m_item_defs, 71, idx, 2, "123", 3), 0);
    EXPECT_EQ(pbook_rows[12 * 128], 0);
    wr16(pbook_lock + 2 * 12, 0);
    EXPECT_EQ(pt_import_guarded(m_item_defs, 71, idx, 2, "123", 3), 3);
    // Digits are packed low nibble first, so "123" is stored as 21 03, followed by zero.
    EXPECT_EQ(bytes(pbook_rows + 12 * 128, 3), "\x21\x03\x00"s);
    // The guarded import must leave the entry free again, or the next import into it would be
    // turned away.
    EXPECT_EQ(rd16(pbook_lock + 2 * 12), 0);
}

// Both imports must return 0 without touching the extension numbers or the word of entry 5 at
// ext_h044 + 10. term_importing must also be 0 afterwards, so a refused import leaves no import
// marked as running.
TEST_P(ConverterTest, ExtensionTablesAreNotImportedWhileTheTerminalIsBusy) {
    PtIndexList idx = indices_of({101, 1});
    const std::string before = bytes(port_ext_no, 8);
    EXPECT_EQ(pt_import_guarded(m_item_defs, 69, idx, 2, "555", 3), 0);
    idx = indices_of({5, 1});
    EXPECT_EQ(pt_import_guarded(m_item_defs, 72, idx, 2, "555", 3), 0);
    EXPECT_EQ(bytes(port_ext_no, 8), before);
    EXPECT_EQ(rd16(ext_h044 + 10), 0);
    EXPECT_EQ(rd16(term_importing), 0);
}

// A zero nibble ends a number, so the digit 0 is stored as A; "*" is B and "#" is C. m072 packs
// the high nibble first, turning "1*#0" into 1B CA, and holds at most four digits. Refused texts
// leave the earlier "9" in place.
TEST_P(ConverterTest, DialDigitsInBothNibbleOrders) {
    EXPECT_GT(field_import('m', 72, {7, 1}, "1*#0"), 0);
    EXPECT_EQ(bytes(ext_h044 + 14, 2), "\x1B\xCA");
    EXPECT_EQ(field_export('m', 72, {7, 1}), "1*#0");
    EXPECT_GT(field_import('m', 72, {7, 1}, "9"), 0);
    EXPECT_EQ(bytes(ext_h044 + 14, 2), std::string("\x90\x00", 2));
    EXPECT_EQ(field_export('m', 72, {7, 1}), "9");
    EXPECT_LT(field_import('m', 72, {7, 1}, "1A"), 0);
    EXPECT_LT(field_import('m', 72, {7, 1}, "12345"), 0);
    EXPECT_EQ(field_export('m', 72, {7, 1}), "9");

    // m071 packs the low nibble first and also takes P, "-" and M as D, E and F. "0P-M5" gives the
    // nibbles A D E F 5, hence the bytes DA FE 05.
    EXPECT_GT(field_import('m', 71, {4, 6}, "0P-M5"), 0);
    EXPECT_EQ(bytes(pbook_rows + 4 * 128 + 25, 4), std::string("\xDA\xFE\x05\x00", 4));
    EXPECT_EQ(field_export('m', 71, {4, 6}), "0P-M5");
    EXPECT_LT(field_import('m', 71, {4, 6}, "12x"), 0);
    EXPECT_LT(field_import('m', 71, {4, 6}, std::string(25, '1')), 0);  // more than 24 digits
    EXPECT_GT(field_import('m', 71, {4, 6}, std::string(24, '1')), 0);
    EXPECT_EQ(field_export('m', 71, {4, 6}), std::string(24, '1'));
    // An output limit of 5 yields five digits: the number is cut to fit and no room is kept back
    // for a terminator.
    EXPECT_EQ(field_export('m', 71, {4, 6}, 5), "11111");

    EXPECT_GT(field_import('w', 10, {2, 2}, "12345678"), 0);
    EXPECT_EQ(bytes(web_users + 60 + 52, 4), "\x12\x34\x56\x78");
    // Port 102 has its two-byte number at port_ext_no + 4, which is 2 * (102 - 100). High nibble
    // first, "3021" becomes 3A 21.
    EXPECT_GT(field_import('w', 15, {102, 1}, "3021"), 0);
    EXPECT_EQ(bytes(port_ext_no + 4, 2), "\x3A\x21");
}

// Works on a single phone book entry through the sequence a posted row uses: the number (item 3)
// only sets a flag in the index list, and the later group or use item (12 or 13) turns it into the
// mark at byte 75 and the index update. The tests therefore pass one list through successive
// imports.
class PhoneBookMarkTest : public ConverterTest {
protected:
    static constexpr std::uint16_t entry = 5;
    std::uint8_t* row() { return pbook_rows + 128 * entry; }
    // Replaces only the two indices. The other words of idx survive from call to call, which is
    // how the change flag gets from item 3 to item 12.
    int import(std::uint32_t item, std::string_view text, PtIndexList& idx) {
        idx[0] = entry;
        idx[1] = item;
        return pt_field_import(m_item_defs, 71, idx, 2, text.data(), static_cast<int>(text.size()));
    }
    // Scans the 81 two-byte words of tan_sort_idx. They hold the entry number plus one, so entry 5
    // is looked for as 6.
    bool indexed() {
        const std::uint8_t* end = tan_sort_idx + 2 * 81;
        for (const std::uint8_t* p = tan_sort_idx; p < end; p += 2)
            if (rd16(p) == entry + 1) return true;
        return false;
    }
};

TEST_P(PhoneBookMarkTest, NumberChangeMarksTheEntryAndIndexesIt) {
    tan_rows[64 * entry] = 0x21;  // the speed-dial row of the entry holds "12"
    PtIndexList idx{};
    EXPECT_GT(import(3, "0312", idx), 0);
    // So far the change is only noted in the list; the row has no mark and the index is untouched
    // until item 12 arrives.
    EXPECT_EQ(idx[pt_word_flags] & 1, 1u);
    EXPECT_EQ(row()[75], 0);
    EXPECT_FALSE(indexed());
    EXPECT_GT(import(12, "01", idx), 0);  // the group is unchanged; the number changed
    EXPECT_EQ(row()[75], '*');
    // The flag is used up here. If it stayed set, the repeated import below would mark the entry
    // again.
    EXPECT_EQ(idx[pt_word_flags], 0u);
    EXPECT_TRUE(indexed());
    // Nothing changed: no mark, no index update.
    row()[75] = 0;
    EXPECT_GT(import(12, "01", idx), 0);
    EXPECT_EQ(row()[75], 0);
}

TEST_P(PhoneBookMarkTest, GroupAndUseChangesMarkTheEntry) {
    PtIndexList idx{};
    EXPECT_GT(import(3, "1", idx), 0);
    // Drops the flag left by the number import, so the mark seen below can come only from the
    // change of use.
    idx[pt_word_flags] = 0;
    idx[pt_word_no_sdial] = 1;
    tan_rows[64 * entry] = 0x21;
    EXPECT_GT(import(13, "101", idx), 0);
    EXPECT_EQ(rd16(row() + 120), 101);
    EXPECT_EQ(row()[75], '*');
    EXPECT_FALSE(indexed());  // word 19 keeps the index as it is
    row()[75] = 'A';
    EXPECT_GT(import(12, "07", idx), 0);
    EXPECT_EQ(row()[117], 7);
    EXPECT_EQ(row()[75], 'A');  // a reading stays
    row()[118] = 21;  // a group of another use keeps its group
    // The result is still positive although the group is not stored, so a caller cannot tell from
    // it that the value was dropped.
    EXPECT_GT(import(12, "09", idx), 0);
    EXPECT_EQ(row()[117], 7);
    EXPECT_EQ(field_export('m', 71, {entry, 12}), "07");
}

TEST_P(PhoneBookMarkTest, ClearedNumberEmptiesTheUnusedEntry) {
    PtIndexList idx{};
    EXPECT_GT(import(3, "77", idx), 0);
    idx[pt_word_flags] = 0;
    row()[118] = 4;
    row()[122] = 3;
    // Clearing a number returns 0 but still sets the change flag, so 0 does not mean that nothing
    // happened.
    EXPECT_EQ(import(3, "", idx), 0);
    EXPECT_EQ(idx[pt_word_flags], 1u);
    EXPECT_GT(import(12, "05", idx), 0);
    // Item 12 then empties the row. Byte 118 keeps its 4, byte 117 becomes 1 rather than the
    // posted 5, and byte 122 is cleared with the rest.
    std::string expect(128, '\0');
    expect[117] = 1;
    expect[118] = 4;
    EXPECT_EQ(bytes(row(), 128), expect);
}

// Each entry has six bytes in pbook_words: the mode, then two 16-bit phrase numbers. In mode 2 a
// phrase is accepted but not stored. In mode 3, "012" and "345" are read as decimal and stored as
// 0C 00 and 59 01.
TEST_P(PhoneBookMarkTest, SideRecordTakesPhrasesOnlyInModeThree) {
    PtIndexList idx{};
    EXPECT_GT(import(14, "2", idx), 0);
    EXPECT_GT(import(15, "012", idx), 0);
    EXPECT_EQ(rd16(pbook_words + 6 * entry + 2), 0);
    EXPECT_GT(import(14, "3", idx), 0);
    EXPECT_GT(import(15, "012", idx), 0);
    EXPECT_GT(import(16, "345", idx), 0);
    EXPECT_EQ(bytes(pbook_words + 6 * entry, 6), std::string("\x03\x00\x0C\x00\x59\x01", 6));
    EXPECT_EQ(field_export('m', 71, {entry, 16}), "345");
    row()[118] = 'c';
    // With 'c' in byte 118 of the row, posting mode 3 sets the mode byte to 0 instead.
    EXPECT_GT(import(14, "3", idx), 0);
    EXPECT_EQ(pbook_words[6 * entry], 0);
}

TEST_P(ConverterTest, OptionEntriesOfM015) {
    std::uint8_t* e = sys_m016 + 17 * 2;  // entry 3
    // Filled with 11 hex so that the bytes reset by clearing the entry can be told from bytes
    // never touched.
    std::memset(e, 0x11, 17);
    e[0] = 0;
    EXPECT_EQ(field_export('m', 15, {3, 1}), "");  // not in use
    // The digits are read as hexadecimal, so "0123" becomes 0x0123, and storing them puts the
    // entry in use through byte 0. "00" resets the entry, leaving 127 in byte 3 and 15 in byte 6.
    EXPECT_GT(field_import('m', 15, {3, 1}, "0123"), 0);
    EXPECT_EQ(e[0], 1);
    EXPECT_EQ(rd16(e + 1), 0x0123);
    EXPECT_EQ(field_export('m', 15, {3, 1}), "0123");
    EXPECT_GT(field_import('m', 15, {3, 1}, "00"), 0);
    std::string cleared(17, '\0');
    cleared[3] = 127;
    cleared[6] = 15;
    EXPECT_EQ(bytes(e, 17), cleared);

    // Byte 4 decides which items are stored. Under 99, items 4 and 6 are kept and item 5 is
    // dropped; under 12 only item 5 is kept. Dropped values still give a positive result. Item 4
    // is split into its first digit and the last two, so "215" becomes 2 and 15.
    e[4] = 99;  // item 4 only for kind 99, items 5 and 6 by kind
    EXPECT_EQ(field_export('m', 15, {3, 4}), "");
    EXPECT_GT(field_import('m', 15, {3, 4}, "215"), 0);
    EXPECT_EQ(e[13], 2);
    EXPECT_EQ(e[14], 15);
    EXPECT_EQ(field_export('m', 15, {3, 4}), "215");
    EXPECT_GT(field_import('m', 15, {3, 5}, "8"), 0);
    EXPECT_EQ(e[5], 0);
    EXPECT_GT(field_import('m', 15, {3, 6}, "8"), 0);
    EXPECT_EQ(e[16], 8);
    e[4] = 12;
    EXPECT_GT(field_import('m', 15, {3, 4}, "300"), 0);
    EXPECT_EQ(e[13], 2);
    EXPECT_GT(field_import('m', 15, {3, 5}, "8"), 0);
    EXPECT_EQ(e[5], 8);
    EXPECT_GT(field_import('m', 15, {3, 6}, "0"), 0);
    EXPECT_EQ(e[16], 8);
    e[16] = 0;
    EXPECT_EQ(field_export('m', 15, {3, 6}), "");
}

// An owner's block is 2980 bytes: three digits per row from offset 18, and from 318 a table of 11
// * 11 * 11 = 1331 two-byte codes, since 318 + 2 * 1331 = 2980. Item 4 files the code under the
// digits already stored in its row, so the digits must be posted first.
TEST_P(ConverterTest, CodeTableOfM017) {
    constexpr std::size_t owner = 2980 * 1;  // owner 2
    std::uint8_t* codes = sys_m017 + owner + 318;
    // The digits form a base-11 index: 1, 2, 3 gives 121 + 22 + 3 = 146, and 10, 10, 10 gives
    // 1330, the last cell.
    auto code_at = [&](int d1, int d2, int d3) { return rd16(codes + 2 * (d1 * 121 + d2 * 11 + d3)); };
    wr16(codes + 2 * 1330, 77);  // cleared by a row-1 import
    EXPECT_GT(field_import('m', 17, {2, 1, 1}, "1"), 0);
    EXPECT_GT(field_import('m', 17, {2, 1, 2}, "2"), 0);
    EXPECT_GT(field_import('m', 17, {2, 1, 3}, "3"), 0);
    EXPECT_GT(field_import('m', 17, {2, 1, 4}, "0042"), 0);
    EXPECT_EQ(code_at(1, 2, 3), 42);
    EXPECT_EQ(code_at(10, 10, 10), 0);
    EXPECT_EQ(field_export('m', 17, {2, 1, 4}), "0042");
    // A first digit 0, and a third digit without a second, are refused.
    EXPECT_GT(field_import('m', 17, {2, 2, 3}, "5"), 0);
    EXPECT_LT(field_import('m', 17, {2, 2, 4}, "0011"), 0);
    EXPECT_GT(field_import('m', 17, {2, 2, 1}, "4"), 0);
    EXPECT_LT(field_import('m', 17, {2, 2, 4}, "0011"), 0);
    EXPECT_GT(field_import('m', 17, {2, 2, 2}, "10"), 0);
    EXPECT_GT(field_import('m', 17, {2, 2, 4}, "0011"), 0);
    EXPECT_EQ(code_at(4, 10, 5), 11);
    EXPECT_EQ(code_at(1, 2, 3), 42);  // only row 1 clears the table
    // Code 0 clears the row's digits and its code.
    EXPECT_GT(field_import('m', 17, {2, 2, 4}, "0000"), 0);
    EXPECT_EQ(code_at(4, 10, 5), 0);
    EXPECT_EQ(bytes(sys_m017 + owner + 18 + 3, 3), std::string(3, '\0'));
    // Digits above 10 give nothing.
    sys_m017[owner + 18 + 6] = 11;
    EXPECT_EQ(field_export('m', 17, {2, 3, 4}), "");
}

// The stored word is not the posted number: "501" is kept as 257 and converted back on export.
// Refused numbers leave the 257 in place.
TEST_P(ConverterTest, PortNumbersOfM020) {
    EXPECT_EQ(field_export('m', 20, {1, 2}), "");
    EXPECT_GT(field_import('m', 20, {1, 2}, "501"), 0);
    EXPECT_EQ(rd16(sys_m021), 257);
    EXPECT_EQ(field_export('m', 20, {1, 2}), "501");
    EXPECT_LT(field_import('m', 20, {1, 2}, "199"), 0);
    EXPECT_LT(field_import('m', 20, {1, 2}, "0"), 0);
    EXPECT_EQ(rd16(sys_m021), 257);
}

// Exports read sys_m002 while imports write sys_b0_276, so an imported value does not change the
// block being read. Byte 7 records which field was imported: m001 sets 80 hex and m002 adds 40
// hex, giving C0. Three hexadecimal digits are too many and change nothing.
TEST_P(ConverterTest, OptionBytesAreImportedIntoTheirOwnBlock) {
    sys_m002[6] = 0x12;
    sys_m002[1] = 0x34;
    EXPECT_EQ(field_export('m', 1, {4}), "12");
    EXPECT_EQ(field_export('m', 2, {2}), "34");
    EXPECT_GT(field_import('m', 1, {4}, "7F"), 0);
    EXPECT_EQ(sys_m002[6], 0x12);
    EXPECT_EQ(sys_b0_276[6], 0x7F);
    EXPECT_EQ(sys_b0_276[7], 0x80);
    EXPECT_GT(field_import('m', 2, {2}, "a5"), 0);
    EXPECT_EQ(sys_b0_276[1], 0xA5);
    EXPECT_EQ(sys_b0_276[7], 0xC0);
    EXPECT_GT(field_import('m', 1, {1}, "03"), 0);
    EXPECT_EQ(sys_b0_276[5], 3);
    EXPECT_EQ(sys_b0_276[7], 0xC0);
    EXPECT_EQ(field_import('m', 1, {1}, "100"), 0);
    EXPECT_EQ(sys_b0_276[5], 3);
}

// A port equal to the one in sys_p9457 is refused, as is 9000. Port 0 is accepted. 65536 does not
// fit 16 bits and gives 0 instead of a negative result.
TEST_P(ConverterTest, ServicePortClashes) {
    wr16(sys_p9457, 50100);
    EXPECT_LT(field_import('w', 5, {}, "9000"), 0);
    EXPECT_LT(field_import('w', 5, {}, "50100"), 0);
    EXPECT_GT(field_import('w', 5, {}, "50200"), 0);
    EXPECT_EQ(rd16(net_cfg + 44), 50200);
    EXPECT_GT(field_import('w', 5, {}, "0"), 0);
    EXPECT_EQ(field_import('w', 5, {}, "65536"), 0);
}

// An account is 60 bytes, with the password in the first four and a 16-byte name behind it. Naming
// an empty account also fills in the password from the settings, so the settings are written
// first. A refused duplicate must leave both parts empty.
TEST_P(ConverterTest, AccountNamesAreUniqueAndNewAccountsGetTheDefaultPassword) {
    config_.write("[unit]\ndefault_password = 4321\n");
    std::uint8_t* a1 = web_users;
    std::uint8_t* a2 = web_users + 60;
    EXPECT_GT(field_import('w', 10, {1, 3}, "alice"), 0);
    EXPECT_EQ(bytes(a1, 4), "4321");
    EXPECT_EQ(bytes(a1 + 4, 6), "alice\0"s);
    EXPECT_LT(field_import('w', 10, {2, 3}, "alice"), 0);
    EXPECT_EQ(bytes(a2, 20), std::string(20, '\0'));
    // A password other than the default shows whether a later import of the name sets it again.
    std::memcpy(a1, "9999", 4);
    EXPECT_EQ(field_import('w', 10, {1, 3}, "alice"), 5);  // unchanged: nothing stored
    EXPECT_EQ(bytes(a1, 4), "9999");
    EXPECT_GT(field_import('w', 10, {1, 3}, "bob"), 0);  // renamed: the password stays
    EXPECT_EQ(bytes(a1, 10), "9999bob\0\0\0"s);
    EXPECT_EQ(field_import('w', 10, {2, 3}, ""), 0);
    EXPECT_EQ(field_import('w', 10, {2, 3}, std::string(17, 'x')), 0);
    EXPECT_EQ(bytes(a2, 20), std::string(20, '\0'));
}

// The text is 32 hexadecimal digits for the 16 digest bytes, then eight plain characters. Bytes
// are reversed within each group of four, so 00 01 02 03 reads "03020100". An output limit of 40
// is not enough for these 40 characters and yields nothing.
TEST_P(ConverterTest, AccountDigestTextAndItsCache) {
    config_.write("[unit]\ndefault_password = 0000\n");
    std::uint8_t* a = web_users + 60 * 6;  // account 7
    std::uint8_t* cache = web_user_cache + 16 * 6;
    for (int i = 0; i < 16; ++i) a[20 + i] = static_cast<std::uint8_t>(i);
    std::memcpy(a + 36, "abcdefgh", 8);
    EXPECT_EQ(field_export('w', 10, {7, 4}), "03020100070605040b0a09080f0e0d0cabcdefgh");
    EXPECT_EQ(field_export('w', 10, {7, 4}, 40), "");
    // Imported back for an account with its own password.
    std::memcpy(a, "1234", 4);
    std::memcpy(a + 4, "carol", 5);
    std::memset(cache, 0x33, 16);
    std::memset(a + 20, 0, 32);
    EXPECT_GT(field_import('w', 10, {7, 4}, "03020100070605040b0a09080f0e0d0cabcdefgh"), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a[20 + i], i);
    EXPECT_EQ(bytes(a + 36, 8), "abcdefgh");
    // Importing a digest also clears the account's cache, so no text belonging to the former
    // digest remains.
    EXPECT_EQ(bytes(cache, 16), std::string(16, '\0'));
    EXPECT_EQ(field_import('w', 10, {7, 4}, "0302010007060504"), 0);  // too short
    EXPECT_EQ(a[21], 1);
    // The cache takes a text only while the account has a digest.
    a[20] = 0x99;
    // The digest imported above begins with a zero byte, and that byte alone decides whether the
    // account counts as having one. Hence 99 hex is set first; with 0 back in place the import is
    // refused although the other bytes are nonzero.
    EXPECT_GT(field_import('w', 10, {7, 5}, "cachetext"), 0);
    EXPECT_EQ(bytes(cache, 10), "cachetext\0"s);
    EXPECT_EQ(field_export('w', 10, {7, 5}), "cachetext");
    a[20] = 0;
    EXPECT_EQ(field_import('w', 10, {7, 5}, "other"), 0);
    EXPECT_EQ(bytes(cache, 9), "cachetext");
    // With the factory password the account is emptied.
    std::memcpy(a, "0000", 4);
    // Fills the last eight bytes of the record, to prove that the emptying reaches its end. Only
    // the password stays.
    std::memset(a + 52, 0x12, 8);
    // Returns the full length of 40 even though the digest is discarded and the account emptied.
    EXPECT_EQ(field_import('w', 10, {7, 4}, "03020100070605040b0a09080f0e0d0cabcdefgh"), 40);
    EXPECT_EQ(bytes(a, 60), "0000"s + std::string(56, '\0'));
    EXPECT_EQ(bytes(cache, 16), std::string(16, '\0'));
}

// Only the first character is changed, and only in the output: bit 7 is cleared and bit 5 set, so
// C1 gives "a", 05 gives "%" and 80 gives a space. An empty digest exports as nothing for w014,
// but as a space and 31 zeros for w015. Shorter imports are ignored.
TEST_P(ConverterTest, DigestsExportWithAPrintableFirstCharacter) {
    EXPECT_EQ(field_export('w', 14, {2}), "");
    std::memcpy(net_cfg + 782, "\xC1" "bcdefabcdefabcdefabcdefabcdefab", 32);
    EXPECT_EQ(field_export('w', 14, {2}), "abcdefabcdefabcdefabcdefabcdefab");
    // The literal is split because a hexadecimal escape would otherwise swallow the digits that
    // follow it.
    std::memcpy(net_cfg + 814, "\x05" "0000000000000000000000000000000", 32);
    EXPECT_EQ(field_export('w', 17, {2}), "%0000000000000000000000000000000");
    EXPECT_EQ(field_import('w', 17, {2}, "short"), 0);
    EXPECT_EQ(net_cfg[814], 5);
    EXPECT_GT(field_import('w', 17, {2}, std::string(32, 'f')), 0);
    EXPECT_EQ(bytes(net_cfg + 814, 32), std::string(32, 'f'));

    EXPECT_EQ(field_export('w', 15, {103, 2}), " "s + std::string(31, '\0'));
    std::memcpy(net_cfg + 878 + 64, "\x80" "123456789012345678901234567890x", 32);
    EXPECT_EQ(field_export('w', 15, {103, 2}), " 123456789012345678901234567890x");
    EXPECT_EQ(field_import('w', 15, {103, 2}, "abc"), 0);
    EXPECT_EQ(net_cfg[878 + 64], 0x80);
    EXPECT_GT(field_import('w', 15, {103, 2}, std::string(32, '9')), 0);
    EXPECT_EQ(bytes(net_cfg + 878 + 64, 32), std::string(32, '9'));
}

TEST_P(ConverterTest, ThirdAccountDigestShowsOnlyTheFactoryMask) {
    const std::string factory = setting(settings_key::kUnit, settings_key::kRjDigest);
    ASSERT_EQ(factory.size(), 32u);
    std::memcpy(sys_w019 + 16, factory.data(), 32);
    // The mask is six two-character pairs, twelve characters in all, so a limit of 11 gives
    // nothing rather than part of it. One changed bit in the stored digest makes the export empty.
    EXPECT_EQ(field_export('w', 18, {2}), "\\f\\f\\f\\f\\f\\f");
    EXPECT_EQ(field_export('w', 18, {2}, 11), "");
    sys_w019[16] ^= 1;
    EXPECT_EQ(field_export('w', 18, {2}), "");
    // Import: exactly 32 lower-case hexadecimal digits, unless the name was
    // refused.
    const std::string digest(32, 'e');
    PtIndexList idx = indices_of({2});
    idx[pt_word_flags] = 1;
    EXPECT_EQ(pt_field_import(w_item_defs, 18, idx, 1, digest.data(), 32), 0);
    EXPECT_EQ(field_import('w', 18, {2}, std::string(32, 'E')), 0);
    // A form that posts the displayed mask back must not replace the digest.
    EXPECT_EQ(field_import('w', 18, {2}, "\\f\\f\\f\\f\\f\\f"), 0);
    EXPECT_NE(bytes(sys_w019 + 16, 32), digest);
    EXPECT_EQ(field_import('w', 18, {2}, digest), 32);
    EXPECT_EQ(bytes(sys_w019 + 16, 32), digest);
}

// 95 5C is one two-byte character whose second byte equals a backslash; it must pass through
// unescaped. With the settings word set, a comma is also written as \f, and import turns a form
// feed back into a comma.
TEST_P(ConverterTest, EscapedTexts) {
    std::uint8_t* t = sys_w020 + 20;  // text 2
    std::memcpy(t, "a\x95\x5C" "b\"c\\\t,\r\n", 12);
    EXPECT_EQ(field_export('w', 19, {2}), "a\x95\x5C" "b\\\"c\\\\\\t,\\r\\n");
    PtIndexList idx = indices_of({2});
    idx[pt_word_settings_text] = 1;
    char out[64];
    const int n = pt_field_export(w_item_defs, 19, idx, 1, out, sizeof out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), "a\x95\x5C" "b\\\"c\\\\\\t\\f\\r\\n");
    // An escape or a character that does not fit ends the text.
    EXPECT_EQ(field_export('w', 19, {2}, 5), "a\x95\x5C" "b");
    EXPECT_EQ(field_export('w', 19, {2}, 6), "a\x95\x5C" "b\\\"");
    EXPECT_EQ(field_export('w', 19, {2}, 2), "a");

    EXPECT_GT(field_import('w', 19, {3}, "x\x95\x5C\f\xB1\t"), 0);
    EXPECT_EQ(bytes(sys_w020 + 40, 7), "x\x95\x5C,\xB1\t\0"s);
    // These cover a control character, byte pairs that are not valid characters, a first byte
    // without its second, and single bytes outside the allowed ranges. The stored text must
    // survive each of them.
    for (const char* bad : {"a\x01", "\xF0\x40", "\x81\x20", "\x81", "\x7F", "\xA0"}) {
        EXPECT_LT(field_import('w', 19, {3}, bad), 0) << bad;
    }
    EXPECT_EQ(bytes(sys_w020 + 40, 7), "x\x95\x5C,\xB1\t\0"s);
    // Cut at a character boundary at the field's end.
    EXPECT_GT(field_import('w', 19, {4}, std::string(19, 'a') + "\x95\x5C"), 0);
    EXPECT_EQ(bytes(sys_w020 + 60, 20), std::string(19, 'a') + '\0');
}

// The text is 33 bytes for a field of 32. Only half of the last character would fit, so 31 bytes
// are stored, the final byte is zero, and the result is the stored length.
TEST_P(ConverterTest, PlainTextsCutAtACharacterBoundary) {
    const std::string text = std::string(31, 'p') + "\x88\x9F";
    EXPECT_EQ(field_import('w', 13, {}, text), 31);
    EXPECT_EQ(bytes(net_cfg + 846, 32), std::string(31, 'p') + '\0');
    EXPECT_EQ(field_export('w', 13, {}), std::string(31, 'p'));
    EXPECT_EQ(field_import('w', 13, {}, "1234"), 4);
    EXPECT_EQ(bytes(net_cfg + 846, 6), "1234\0\0"s);
}

// The fields are filled beforehand, so an empty export shows that the field is closed and not
// merely blank.
TEST_P(ConverterTest, ClosedFieldsExportAndImportNothing) {
    std::memcpy(trunk_grp_name, "GROUP", 6);
    std::memcpy(pbook_rows + 96, "NAME", 5);
    EXPECT_EQ(field_export('m', 6, {1}), "");
    EXPECT_EQ(field_import('m', 6, {1}, "X"), 0);
    EXPECT_EQ(field_export('m', 71, {0, 1}), "");
    EXPECT_EQ(field_import('m', 71, {0, 1}, "X"), 0);
    EXPECT_EQ(bytes(trunk_grp_name, 6), "GROUP\0"s);
    EXPECT_EQ(bytes(pbook_rows + 96, 5), "NAME\0"s);
}

// TEST_P cases run only for suites that are instantiated, and a derived fixture counts as a suite
// of its own, so each needs its line here.
VQ_ALL_MODEL_SIZES(ConverterTest);
VQ_ALL_MODEL_SIZES(PhoneBookMarkTest);

}  // namespace
