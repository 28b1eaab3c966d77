// The phone-book store: what the writers store and refuse, the duplicate
// report, the uses of the groups, the My-phone-book limit, and the indexes
// that every write keeps in step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/dial_text.h"
#include "datastore/pbook_numbers.h"
#include "datastore/pbook_store.h"
#include "datastore/store_records.h"
#include "datastore/tel_index.h"
#include "datastore/terminal_ranges.h"
#include "engine/store_services.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using u8 = std::uint8_t;

u8* row(int entry) { return pbook_rows + 128 * entry; }

std::string stored_number(int entry, int k) {
    char t[25] = {};
    telno_to_ascii(row(entry) + 25 * k, t);
    return t;
}
std::string stored_text(int entry, std::size_t at) { return std::string(reinterpret_cast<const char*>(row(entry) + at)); }

T_PHONEBOOK_APL record(const std::string& n1, const std::string& n2 = "", const std::string& n3 = "",
                       const std::string& name = "", const std::string& reading = "") {
    T_PHONEBOOK_APL r{};
    std::memcpy(r.tel_no1, n1.data(), std::min<std::size_t>(n1.size(), 24));
    std::memcpy(r.tel_no2, n2.data(), std::min<std::size_t>(n2.size(), 24));
    std::memcpy(r.tel_no3, n3.data(), std::min<std::size_t>(n3.size(), 24));
    std::memcpy(r.name, name.data(), std::min<std::size_t>(name.size(), 20));
    std::memcpy(r.reading, reading.data(), std::min<std::size_t>(reading.size(), 20));
    r.partner_class = 1;
    return r;
}

// Clears the result variables as a caller does before a batch.
void clear_results() {
    g_nerrTelCnt = 0;
    g_errTelNum[0][0] = g_errTelNum[0][1] = 0;
    g_UseErr = 0;
    g_errMyTelOverNum = -1;
}

// use_cnt agrees with word 120 of the rows: each book holds exactly the
// entries of the My-phone-book groups that name its terminal, and counts
// them. (An entry of a group of use 21..98 keeps the terminal it was given,
// in no book.)
void expect_books_agree() {
    std::vector<std::set<int>> named(use_cnt.size());
    for (int e = 0; e < 10000; ++e) {
        if (row(e)[118] != 99) continue;
        const unsigned t = rd16(row(e) + 120);
        if (t >= 101 && t < 101 + use_cnt.size()) named[t - 101].insert(e);
    }
    for (std::size_t t = 0; t < use_cnt.size(); ++t) {
        std::set<int> held;
        for (int slot : use_cnt[t].entry)
            if (slot != -1) {
                EXPECT_TRUE(held.insert(slot).second) << "twice in book " << t + 101;
            }
        EXPECT_EQ(held, named[t]) << "book " << t + 101;
        EXPECT_EQ(use_cnt[t].count, static_cast<int>(held.size())) << "count of book " << t + 101;
    }
}

class PbookStoreTest : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        ClearTelData();
        clear_results();
        g_nTelNumChk = 1;
    }
    void TearDown() override { store_results_reset(); }
};

TEST_P(PbookStoreTest, ReadBackWhatWasStored) {
    T_PHONEBOOK_APL r = record("0312345678", "*#P-M", "", "Name", "\xB1\xB2");
    r.group[0] = 3;
    r.kind[0] = 2;
    r.group[1] = 4;
    r.partner_class = 7;
    r.addinfo_mode = 3;
    r.addinfo_phrase1 = 12;
    r.addinfo_phrase2 = 999;
    ASSERT_EQ(SetUse(1, 5), 5);
    EXPECT_EQ(sys_tel_set_use_chk_ko(123, &r, 0), 0);
    T_PHONEBOOK_APL back;
    ASSERT_EQ(sys_tel_get_ko(123, &back), 1);
    EXPECT_STREQ(back.tel_no1, "0312345678");
    EXPECT_STREQ(back.tel_no2, "*#P-M");
    EXPECT_STREQ(back.tel_no3, "");
    EXPECT_STREQ(back.name, "Name");
    EXPECT_STREQ(back.reading, "\xB1\xB2");
    EXPECT_EQ(back.group[0], 3);
    EXPECT_EQ(back.kind[0], 2);
    EXPECT_EQ(back.group[1], 4);
    EXPECT_EQ(back.group[2], 0);  // the number is empty
    EXPECT_EQ(back.partner_class, 7);
    EXPECT_EQ(back.use, 5);
    EXPECT_EQ(back.addinfo_mode, 3);
    EXPECT_EQ(back.addinfo_phrase1, 12);
    EXPECT_EQ(back.addinfo_phrase2, 999);
    EXPECT_EQ(row(123)[118], 5);
    // The writer padded the record's numbers with blanks.
    EXPECT_EQ(std::string(r.tel_no1, 24), "0312345678              ");

    // Phrases count only with mode 3.
    r.addinfo_mode = 2;
    sys_tel_set_ko(123, &r);
    sys_tel_get_ko(123, &back);
    EXPECT_EQ(back.addinfo_phrase1, 0);
    EXPECT_EQ(row(123)[118], 0);  // an unchecked write
}

TEST_P(PbookStoreTest, EntriesOutsideTheBook) {
    T_PHONEBOOK_APL r = record("1");
    std::memset(&r, 0x55, sizeof r);
    EXPECT_EQ(sys_tel_get_ko(10000, &r), 0);
    EXPECT_EQ(r.tel_no1[0], 0);
    EXPECT_EQ(r.group[0], '0');
    EXPECT_EQ(r.group[2], '0');
    EXPECT_EQ(r.use, 0);
    r = record("1");
    const std::vector<u8> before(pbook_rows, pbook_rows + image_size::pbook_rows);
    EXPECT_EQ(sys_tel_set_ko(10000, &r), 0);
    EXPECT_EQ(sys_tel_set_use_chk_ko(10000, &r, 0), 0);
    EXPECT_EQ(sys_tel_set_use_chk_ko(-1, &r, 0), 0);
    EXPECT_EQ(std::vector<u8>(pbook_rows, pbook_rows + image_size::pbook_rows), before);
}

// Both writers share these: numbers after an empty one, invalid numbers and
// readings, and the cleaning.
TEST_P(PbookStoreTest, WritersKeepWhatTheyRefuse) {
    for (bool checked : {false, true}) {
        ClearTelData();
        auto write = [checked](int entry, T_PHONEBOOK_APL r) {
            if (checked) sys_tel_set_use_chk_ko(entry, &r, 0);
            else sys_tel_set_ko(entry, &r);
            return r;
        };
        // Number 1 empty: number 2 is not stored.
        write(10, record("", "0123", "", "N"));
        EXPECT_EQ(stored_number(10, 1), "");
        EXPECT_EQ(stored_text(10, 96), "N");

        // A letter in one number keeps the stored one; the others are stored.
        write(11, record("111", "222", "333", "N"));
        T_PHONEBOOK_APL r = write(11, record("444", "2A2", "555", "N"));
        EXPECT_EQ(stored_number(11, 0), "444");
        EXPECT_EQ(stored_number(11, 1), "222");
        EXPECT_EQ(stored_number(11, 2), "555");
        EXPECT_STREQ(r.tel_no2, "222");  // the record shows the stored number

        // A full-width or double-byte reading keeps the stored one.
        write(12, record("1", "", "", "N", "\xB1\xB2"));
        r = write(12, record("1", "", "", "N", "\x83\x41\x83\x43"));
        EXPECT_EQ(stored_text(12, 75), "\xB1\xB2");
        EXPECT_STREQ(r.reading, "\xB1\xB2");
        write(12, record("1", "", "", "N", "AB\xA0"));
        EXPECT_EQ(stored_text(12, 75), "\xB1\xB2");
        // A double-byte character whose bytes lie outside 0x80..0xA0, with a
        // trail byte 0x5C that the cleaning would have blanked.
        write(12, record("1", "", "", "N", "A\xE0\x5C"));
        EXPECT_EQ(stored_text(12, 75), "\xB1\xB2");
        write(12, record("1", "", "", "N", "\xFC\x40"));
        EXPECT_EQ(stored_text(12, 75), "\xB1\xB2");

        // The cleaning; 0x5C after a lead byte stays.
        write(13, record("1", "", "", "a,b\"c\\<>\x95\x5C", "x,y\\"));
        EXPECT_EQ(stored_text(13, 96), "a b c   \x95\x5C");
        EXPECT_EQ(stored_text(13, 75), "x y ");
    }
}

TEST_P(PbookStoreTest, CheckedWriterCutsADanglingLeadByte) {
    T_PHONEBOOK_APL r = record("1", "", "", "ABCDEFGHIJKLMNOPQRS\x82");
    sys_tel_set_use_chk_ko(20, &r, 0);
    EXPECT_EQ(stored_text(20, 96), "ABCDEFGHIJKLMNOPQRS");
    r = record("1", "", "", "ABCDEFGHIJKLMNOPQR\x82\xA0");
    sys_tel_set_use_chk_ko(20, &r, 0);
    EXPECT_EQ(stored_text(20, 96), "ABCDEFGHIJKLMNOPQR\x82\xA0");
    r = record("1", "", "", "ABCDEFGHIJKLMNOPQRS\x82");
    sys_tel_set_ko(21, &r);  // the unchecked writer keeps 20 bytes
    EXPECT_EQ(stored_text(21, 96).size(), 20u);
}

TEST_P(PbookStoreTest, EmptyWrites) {
    T_PHONEBOOK_APL r = record("1", "", "", "N");
    r.partner_class = 9;
    sys_tel_set_ko(30, &r);
    T_PHONEBOOK_APL empty{};
    sys_tel_set_ko(30, &empty);
    EXPECT_EQ(row(30)[117], 0);
    EXPECT_TRUE(std::all_of(row(30), row(30) + 128, [](u8 b) { return b == 0; }));

    sys_tel_set_ko(31, &r);
    empty = T_PHONEBOOK_APL{};
    EXPECT_EQ(sys_tel_set_use_chk_ko(31, &empty, 0), 0);
    EXPECT_EQ(row(31)[117], 1);
    EXPECT_EQ(row(31)[0], 0);
    EXPECT_EQ(row(31)[96], 0);
}

TEST_P(PbookStoreTest, DuplicatesOfTheSameUse) {
    ASSERT_EQ(SetUse(0, 3), 3);
    ASSERT_EQ(SetUse(1, 3), 3);
    ASSERT_EQ(SetUse(2, 4), 4);
    T_PHONEBOOK_APL r = record("0311");
    EXPECT_EQ(sys_tel_set_use_chk_ko(150, &r, 0), 0);
    EXPECT_EQ(g_nerrTelCnt, 0);
    r = record("0311");
    sys_tel_set_use_chk_ko(250, &r, 0);  // use 4: no duplicate
    EXPECT_EQ(g_nerrTelCnt, 0);

    r = record("0999", "0311");
    EXPECT_EQ(sys_tel_set_use_chk_ko(40, &r, 0), 0);
    EXPECT_EQ(g_nerrTelCnt, 1);
    EXPECT_EQ(g_errTelNum[0][0], 40);  // lower entry first
    EXPECT_EQ(g_errTelNum[0][1], 150);
    EXPECT_EQ(stored_number(40, 1), "0311");  // stored all the same

    // Every further duplicate counts; the first pair stays.
    r = record("0311", "0999");
    sys_tel_set_use_chk_ko(160, &r, 0);
    EXPECT_EQ(g_nerrTelCnt, 4);  // 0311 at 40 and 150, 0999 at 40
    EXPECT_EQ(g_errTelNum[0][0], 40);
    EXPECT_EQ(g_errTelNum[0][1], 150);

    // A prefix is no duplicate; with the check off nothing is reported.
    clear_results();
    r = record("031");
    sys_tel_set_use_chk_ko(170, &r, 0);
    EXPECT_EQ(g_nerrTelCnt, 0);
    g_nTelNumChk = 0;
    r = record("0311");
    sys_tel_set_use_chk_ko(171, &r, 0);
    EXPECT_EQ(g_nerrTelCnt, 0);
}

// The raw mode, which no caller uses: the old row stays under the new
// fields, numbers are stored as characters (which the check reads as codes
// like any row), and a duplicate after the first is cleared.
TEST_P(PbookStoreTest, RawWrites) {
    T_PHONEBOOK_APL r = record("311", "", "", "Old", "\xB1");
    r.addinfo_mode = 1;
    sys_tel_set_use_chk_ko(50, &r, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row(50)), 24), "311                     ");
    r = record("311", "", "", "New");
    EXPECT_EQ(sys_tel_set_use_chk_ko(51, &r, 1), 0);
    EXPECT_EQ(g_nerrTelCnt, 1);
    EXPECT_EQ(g_errTelNum[0][0], 50);
    EXPECT_EQ(g_errTelNum[0][1], 51);
    r = record("311", "", "", "Third");
    sys_tel_set_use_chk_ko(52, &r, 1);
    EXPECT_EQ(g_nerrTelCnt, 2);
    EXPECT_EQ(row(52)[0], 0);  // cleared, not reported
    EXPECT_EQ(stored_text(52, 96), "Third");

    // A number that stays empty keeps the old row's bytes (with the check
    // on they would be checked, and cleared as a duplicate of entry 51).
    g_nTelNumChk = 0;
    r = record("", "", "", "Renamed");
    sys_tel_set_use_chk_ko(50, &r, 1);
    EXPECT_EQ(row(50)[0], '3');
    EXPECT_EQ(stored_text(50, 96), "Renamed");
}

TEST_P(PbookStoreTest, UsesOfTheGroups) {
    sys_p121[4] = 30;  // a use that programme 121 no longer takes, as a loaded image may hold
    T_PHONEBOOK_APL r = record("1", "", "", "N");
    EXPECT_EQ(sys_tel_set_use_chk_ko(401, &r, 0), 1);
    EXPECT_EQ(g_UseErr, 1);
    EXPECT_EQ(stored_number(401, 0), "1");  // stored all the same
    clear_results();
    r = record("", "", "", "N");
    EXPECT_EQ(sys_tel_set_use_chk_ko(402, &r, 0), 0);
    EXPECT_EQ(g_UseErr, 0);

    // Uses 0..20 drop the terminal.
    r = record("1");
    r.mytel_no = 101;
    sys_tel_set_use_chk_ko(5, &r, 0);
    EXPECT_EQ(rd16(row(5) + 120), 0);
    EXPECT_EQ(r.mytel_no, 0);
}

TEST_P(PbookStoreTest, MyPhoneBooks) {
    ASSERT_EQ(SetUse(3, 99), 99);
    ASSERT_EQ(SetUse(4, 99), 99);
    auto write = [](int entry, const std::string& number, std::uint16_t t) {
        T_PHONEBOOK_APL r = record(number);
        r.mytel_no = t;
        return sys_tel_set_use_chk_ko(entry, &r, 0);
    };
    // The same number in the books of two terminals is no duplicate; in one
    // terminal's book it is.
    write(300, "0555", 101);
    write(301, "0555", 102);
    EXPECT_EQ(g_nerrTelCnt, 0);
    write(302, "0555", 101);
    EXPECT_EQ(g_nerrTelCnt, 1);
    EXPECT_EQ(g_errTelNum[0][0], 300);
    EXPECT_EQ(g_errTelNum[0][1], 302);
    expect_books_agree();

    // Moving an entry to another terminal leaves the first book.
    write(300, "0555", 102);
    EXPECT_FALSE(std::count(use_cnt[0].entry, use_cnt[0].entry + 30, 300));
    EXPECT_TRUE(std::count(use_cnt[1].entry, use_cnt[1].entry + 30, 300));
    expect_books_agree();

    // The limit of 30 entries per terminal.
    clear_results();
    int written = 0;
    for (int e = 303; written < 28; ++e, ++written) ASSERT_EQ(write(e, "1" + std::to_string(e), 102), 0);
    EXPECT_EQ(use_cnt[1].count, 30);
    const std::vector<u8> before(row(331), row(331) + 128);
    T_PHONEBOOK_APL r = record("0777");
    sys_tel_set_ko(331, &r);
    const std::vector<u8> stored(row(331), row(331) + 128);
    EXPECT_EQ(write(331, "0888", 102), 0);
    EXPECT_EQ(std::vector<u8>(row(331), row(331) + 128), stored);  // the row unchanged
    EXPECT_EQ(g_errMyTelOverNum, 331);
    EXPECT_EQ(g_UseErr, 1);
    EXPECT_EQ(write(332, "0889", 102), 0);
    EXPECT_EQ(g_errMyTelOverNum, 331);  // the first refused entry stays
    EXPECT_EQ(use_cnt[1].count, 30);

    // Rewriting an entry of the full book succeeds.
    clear_results();
    EXPECT_EQ(write(305, "0999", 102), 0);
    EXPECT_EQ(stored_number(305, 0), "0999");
    EXPECT_EQ(g_UseErr, 0);
    expect_books_agree();

    // Use 99 with terminal 0 deletes the entry.
    EXPECT_EQ(write(305, "0999", 0), 0);
    EXPECT_EQ(row(305)[0], 0);
    EXPECT_EQ(row(305)[117], 1);
    EXPECT_EQ(use_cnt[1].count, 29);
    expect_books_agree();
}

// A terminal that cannot hold a My phone book is reported, not lost
// silently; the row stays.
TEST_P(PbookStoreTest, TerminalWithoutAMyPhoneBookIsReported) {
    ASSERT_EQ(SetUse(3, 99), 99);
    for (std::uint16_t t : {100, 113, 157, 757, 999}) {
        clear_results();
        T_PHONEBOOK_APL r = record("0" + std::to_string(t));
        r.mytel_no = t;
        const bool valid = wl_no_check(t);
        const std::vector<u8> before(row(310), row(310) + 128);
        EXPECT_EQ(sys_tel_set_use_chk_ko(310, &r, 0), 0) << t;
        EXPECT_EQ(g_UseErr, valid ? 0 : 1) << t;
        EXPECT_EQ(stored_number(310, 0) == "0" + std::to_string(t), valid) << t;
        if (!valid) {
            EXPECT_EQ(std::vector<u8>(row(310), row(310) + 128), before) << t;
        }
        EXPECT_EQ(g_errMyTelOverNum, -1) << t;
    }
    expect_books_agree();
}

TEST_P(PbookStoreTest, ClearEmptiesTheBooksToo) {
    ASSERT_EQ(SetUse(3, 99), 99);
    T_PHONEBOOK_APL r = record("0555", "", "", "N", "\xB1");
    r.mytel_no = 101;
    r.addinfo_mode = 1;
    sys_tel_set_use_chk_ko(300, &r, 0);
    EXPECT_EQ(use_cnt[0].count, 1);
    ClearTelData();
    EXPECT_EQ(use_cnt[0].count, 0);
    EXPECT_EQ(use_cnt[0].entry[0], -1);
    EXPECT_EQ(row(300)[0], 0);
    EXPECT_EQ(pbook_words[6 * 300], 0);
    EXPECT_EQ(rd16(pbook_sort_cnt), 0);  // the browse order is empty
    expect_books_agree();
}

// Every checked write re-links its entry: the browse orders equal those that
// unchecked writes of the same rows give.
TEST_P(PbookStoreTest, CheckedWritesKeepTheBrowseOrders) {
    std::mt19937 rng(GetParam());
    const std::string kana = "\xB1\xB6\xBB\xC0\xC5\xCA\xCF\xD4\xD7\xDC";
    std::vector<std::pair<int, T_PHONEBOOK_APL>> writes;
    for (int i = 0; i < 400; ++i) {
        std::string reading(1, kana[rng() % kana.size()]);
        reading += static_cast<char>('A' + rng() % 26);
        if (rng() % 8 == 0) reading.clear();
        T_PHONEBOOK_APL r = record(std::to_string(rng() % 1000 + 1), "", "", "N", reading);
        r.partner_class = static_cast<std::uint8_t>(rng() % 31);
        writes.emplace_back(static_cast<int>(rng() % 1000), r);
    }
    for (auto [entry, r] : writes) sys_tel_set_use_chk_ko(entry, &r, 0);
    const std::vector<u8> idx(pbook_sort_idx, pbook_sort_idx + 8 * 10001);
    const std::vector<u8> hdr(pbook_sort_hdr, pbook_sort_hdr + 40);
    const std::vector<u8> grp(pbook_sort_grp, pbook_sort_grp + 1200);
    const std::vector<u8> cnt(pbook_sort_cnt, pbook_sort_cnt + 62);
    const std::vector<u8> rows(pbook_rows, pbook_rows + image_size::pbook_rows);

    ClearTelData();
    for (auto [entry, r] : writes) {
        // The unchecked writer with the record as the checked one stored it.
        T_PHONEBOOK_APL same = r;
        if (same.tel_no1[0] == 0 && same.name[0] == 0 && same.reading[0] == 0) same = T_PHONEBOOK_APL{};
        sys_tel_set_ko(entry, &same);
    }
    // Same rows (bar the use byte and a deletion's partner class), same orders.
    for (int e = 0; e < 1000; ++e) {
        EXPECT_EQ(std::memcmp(row(e) + 75, rows.data() + 128 * e + 75, 42), 0) << e;
    }
    EXPECT_EQ(std::vector<u8>(pbook_sort_hdr, pbook_sort_hdr + 40), hdr);
    EXPECT_EQ(std::vector<u8>(pbook_sort_cnt, pbook_sort_cnt + 62), cnt);
    EXPECT_EQ(std::vector<u8>(pbook_sort_grp, pbook_sort_grp + 1200), grp);
    EXPECT_EQ(std::vector<u8>(pbook_sort_idx, pbook_sort_idx + 8 * 10001), idx);
}

// The literal duplicate check of a write: every other entry of the same use
// (and terminal, in a My phone book) holding one of the numbers.
struct Expected {
    int count = 0;
    int first_lo = 0, first_hi = 0;
};
Expected literal_check(int entry, const T_PHONEBOOK_APL& r, const std::vector<int>& uses) {
    Expected x;
    const int use = uses[entry / 100];
    const char* numbers[3] = {r.tel_no1, r.tel_no2, r.tel_no3};
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && numbers[k - 1][0] == 0) break;
        if (numbers[k][0] == 0) continue;
        for (int e = 0; e < 10000; ++e) {
            if (e == entry || uses[e / 100] != use) continue;
            if (use == 99 && rd16(row(e) + 120) != r.mytel_no) continue;
            for (int j = 0; j < 3; ++j) {
                if (stored_number(e, j).empty() || stored_number(e, j) != numbers[k]) continue;
                if (x.count++ == 0) {
                    x.first_lo = std::min(entry, e);
                    x.first_hi = std::max(entry, e);
                }
            }
        }
    }
    return x;
}

TEST_P(PbookStoreTest, IndexedCheckMatchesTheLiteralScan) {
    std::mt19937 rng(100 + GetParam());
    std::vector<int> uses(100);
    const int palette[] = {0, 0, 0, 7, 25, 99, 99};
    for (int g = 0; g < 100; ++g) {
        uses[g] = palette[rng() % 7];
        sys_p121[g] = static_cast<u8>(uses[g]);  // 25 only as a loaded image may hold it
    }
    const std::uint16_t terminals[] = {101, 102, 103, 501};
    auto number = [&rng]() { return rng() % 4 == 0 ? std::string() : "0" + std::to_string(rng() % 200); };
    // A full book.
    g_nTelNumChk = 0;
    for (int e = 0; e < 10000; ++e) {
        T_PHONEBOOK_APL r = record("0" + std::to_string(rng() % 200), number(), number(), "N");
        r.mytel_no = terminals[rng() % 4];
        sys_tel_set_use_chk_ko(e, &r, 0);
    }
    g_nTelNumChk = 1;
    for (int step = 0; step < 600; ++step) {
        if (rng() % 200 == 0) {
            ClearTelData();
            continue;
        }
        const int entry = static_cast<int>(rng() % 10000);
        T_PHONEBOOK_APL r = rng() % 10 == 0 ? T_PHONEBOOK_APL{} : record(number(), number(), number(), "N");
        r.mytel_no = rng() % 10 == 0 ? 0 : terminals[rng() % 4];
        const Expected x = literal_check(entry, r, uses);
        clear_results();
        const int result = sys_tel_set_use_chk_ko(entry, &r, 0);
        ASSERT_EQ(g_nerrTelCnt, x.count) << "step " << step;
        if (x.count > 0) {
            ASSERT_EQ(g_errTelNum[0][0], x.first_lo) << "step " << step;
            ASSERT_EQ(g_errTelNum[0][1], x.first_hi) << "step " << step;
        }
        const int use = uses[entry / 100];
        ASSERT_EQ(result, use >= 21 && use <= 98 && r.tel_no1[0] != 0 ? 1 : 0) << "step " << step;
    }
    expect_books_agree();
}

VQ_ALL_MODEL_SIZES(PbookStoreTest);

}  // namespace
