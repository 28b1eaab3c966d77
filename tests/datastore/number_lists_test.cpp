// The restriction and rejection number lists.

#include "datastore/number_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

#include "datastore/name_lists.h"
#include "image/block_list.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Drives the restriction and rejection number lists through their set, get and copy calls, each
// list having a working and a committed table of 10000 entries. Helpers build a record, write it
// and read one table back, so a test can compare both tables after each step. Fixed cases cover
// invalid numbers, duplicates, block starts and refused entries; a final random run compares the
// restriction list with a model that scans the whole table. The fixture empties the shared tables
// and counters before each test.
T_HATSU_KISEI rec_of(const char* number) {
    T_HATSU_KISEI r{};
    std::strncpy(r.tel_no, number, sizeof r.tel_no - 1);
    return r;
}

// EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns a string.
std::string restriction(int entry, int working) {
    T_HATSU_KISEI r{};
    EXPECT_EQ(sys_hatsukisei_get(entry, &r, working), 1);
    return r.tel_no;
}

// The call must return 1 even when the number is invalid or loses to a duplicate; those outcomes
// show only in the tables and the error list.
void put(int entry, const char* number, int working = 1) {
    T_HATSU_KISEI r = rec_of(number);
    r.entry_no = static_cast<std::uint16_t>(entry);
    ASSERT_EQ(sys_hatsukisei_set(entry, &r, working), 1);
}

class NumberLists : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        clear_name_tables();
        store_results_reset();
    }
};

TEST_F(NumberLists, InvalidNumberIsListedAndKeptOnlyInTheCommittedTable) {
    put(5, "03-1234");
    EXPECT_EQ(g_nerrHatsuNum, 1);
    EXPECT_EQ(g_errHatsuNum[0], 5);
    EXPECT_EQ(restriction(5, 0), "03-1234");
    EXPECT_EQ(restriction(5, 1), "");
    // Only the first 100 invalid entries are listed; all are counted.
    for (int e = 100; e < 250; ++e) put(e, "1a");
    EXPECT_EQ(g_nerrHatsuNum, 151);
    // Entry 5 fills slot 0 and entry 100 slot 1, so slot 99 holds entry 198.
    EXPECT_EQ(g_errHatsuNum[99], 198);
}

TEST_F(NumberLists, EqualNumbersLoseByHundred) {
    put(10, "0312345678");
    put(20, "0312345678");
    EXPECT_EQ(restriction(10, 1), "");
    EXPECT_EQ(restriction(10, 0), "");
    EXPECT_EQ(restriction(20, 1), "0312345678");
    put(150, "0312345678");
    EXPECT_EQ(restriction(20, 1), "");
    EXPECT_EQ(restriction(20, 0), "");
    EXPECT_EQ(restriction(150, 1), "0312345678");
    // A write below the holder in the same hundred loses itself.
    put(120, "0312345678");
    EXPECT_EQ(restriction(120, 1), "");
    EXPECT_EQ(restriction(120, 0), "");
    EXPECT_EQ(restriction(150, 0), "0312345678");
    // A longer number is another number.
    put(151, "03123456789");
    EXPECT_EQ(restriction(150, 1), "0312345678");
    EXPECT_EQ(restriction(151, 1), "03123456789");
}

TEST_F(NumberLists, CommitKeepsTheHighestOfEqualEntries) {
    // The committed table holds equal numbers at 3, 7 and 9; copied back
    // they stand in the working table until a commit.
    put(3, "555");
    // A row is 28 bytes with its number at offset 2. Writing the bytes directly gets round the
    // duplicate check in the setter, which would leave only one of the three.
    for (int e : {7, 9}) std::memcpy(hkisei_rows + 28 * e + 2, "555", 3);
    hkiseicpy(1);
    EXPECT_EQ(restriction(7, 1), "555");
    hkiseicpy(0);
    EXPECT_EQ(restriction(3, 1), "");
    EXPECT_EQ(restriction(7, 1), "");
    EXPECT_EQ(restriction(9, 1), "555");
    EXPECT_EQ(restriction(9, 0), "555");
    EXPECT_EQ(restriction(3, 0), "");
}

TEST_F(NumberLists, PagesStartABlockAtEachHundred) {
    put(250, "777");
    put(201, "888");
    // A made-up count, so that the zero below proves that writing entry 200 with flag 0 reset it.
    g_nerrHatsuNum = 3;
    put(200, "999", 0);
    EXPECT_EQ(g_nerrHatsuNum, 0);
    EXPECT_EQ(restriction(201, 1), "");
    EXPECT_EQ(restriction(250, 0), "");
    EXPECT_EQ(restriction(200, 0), "999");
    EXPECT_EQ(restriction(200, 1), "999");
    put(210, "x", 0);  // inside the block: listed, not cleared
    EXPECT_EQ(g_nerrHatsuNum, 1);
    EXPECT_EQ(restriction(200, 1), "999");
}

TEST_F(NumberLists, RejectionNumbersAreCutToSixteenDigits) {
    T_HATSU_KISEI r = rec_of("12345678901234567");
    ASSERT_EQ(sys_kyohi_set(42, &r, 1), 1);
    T_HATSU_KISEI out{};
    ASSERT_EQ(sys_kyohi_get(42, &out, 1), 1);
    EXPECT_STREQ(out.tel_no, "1234567890123456");
    EXPECT_EQ(g_nerrHatsuNum, 0);
    EXPECT_EQ(kyohi_rows[20 * 43], 0);  // the next row is untouched
    // The lists are separate.
    EXPECT_EQ(restriction(42, 1), "");
    T_HATSU_KISEI twin = rec_of("1234567890123456");
    sys_kyohi_set(43, &twin, 1);
    hkyohicpy(0);
    // Entries 42 and 43 were given the same sixteen digits, so the lower one is empty after the
    // commit.
    ASSERT_EQ(sys_kyohi_get(42, &out, 0), 1);
    EXPECT_STREQ(out.tel_no, "");
}

TEST_F(NumberLists, ReadTurnsQuotesIntoBlanksAndRefusesOutsideTheTable) {
    std::memcpy(hkisei_rows_b + 28 * 8 + 2, "1\"2\\3", 5);
    EXPECT_EQ(restriction(8, 1), "1 2 3");
    T_HATSU_KISEI r = rec_of("12");
    r.entry_no = 77;
    // A refused read empties the number but leaves the entry number of the caller's record alone.
    EXPECT_EQ(sys_hatsukisei_get(10000, &r, 1), 0);
    EXPECT_STREQ(r.tel_no, "");
    EXPECT_EQ(r.entry_no, 77);
    r = rec_of("12");
    EXPECT_EQ(sys_hatsukisei_set(10000, &r, 1), 0);
    EXPECT_EQ(sys_hatsukisei_set(-1, &r, 1), 0);
    EXPECT_EQ(sys_kyohi_set(10000, &r, 0), 0);
    EXPECT_EQ(sys_hatsukisei_set(0, nullptr, 1), 0);
}

TEST_F(NumberLists, DuplicatesAreFoundAfterTheTablesChangedUnderneath) {
    put(10, "4444");
    data_group_clear(0);  // the tables are zeroed behind the list's back
    put(20, "4444");
    EXPECT_EQ(restriction(20, 1), "4444");
    // Entry 20 can lose here only if its number was noted after the tables were zeroed.
    put(300, "4444");
    EXPECT_EQ(restriction(20, 1), "");
    EXPECT_EQ(restriction(300, 1), "4444");
}

// The lists against a plain scan of the whole table, as each write and
// commit is described, over random writes of a few numbers.
struct ScanModel {
    std::array<std::string, 10000> working, committed;
    void set(int entry, const std::string& number, int working_flag) {
        if (working_flag != 0) {
            working[entry].clear();
            committed[entry].clear();
        } else if (entry % 100 == 0) {
            for (int e = entry; e < entry + 100; ++e) working[e].clear(), committed[e].clear();
        }
        const bool valid = number.find_first_not_of("0123456789") == std::string::npos;
        // Stored before validity is considered, so an invalid number also clears its equals.
        working[entry] = number;
        for (int e = 0; e < 10000; ++e) {
            // Once the new entry itself has lost, its text is empty and no further entry can match
            // it.
            if (e == entry || working[e].empty() || working[e] != working[entry]) continue;
            // In the same hundred the lower entry loses, as 120 does to 150; across hundreds the
            // older holder loses, even when it stands higher.
            const int loser = (e / 100 == entry / 100) ? std::min(e, entry) : e;
            working[loser].clear();
            committed[loser].clear();
        }
        // Copied before the invalid number is wiped from the working table, so that number
        // survives in the committed one alone.
        committed[entry] = working[entry];
        if (!valid) working[entry].clear();
    }
    void commit() {
        // An entry is cleared as soon as a later equal one is met, so the highest stays. Invalid
        // numbers missing from the working table vanish from the committed one too.
        for (int e = 0; e < 10000; ++e)
            for (int later = e + 1; later < 10000 && !working[e].empty(); ++later)
                if (working[later] == working[e]) working[e].clear();
        committed = working;
    }
};

TEST_F(NumberLists, AgreeWithAScanOfTheWholeTable) {
    ScanModel model;
    std::mt19937 rng(37);
    // Few numbers make collisions frequent; the set mixes prefixes, invalid texts and an empty
    // one.
    const char* numbers[] = {"1", "12", "123", "9", "12a", "", "5-5"};
    for (int step = 0; step < 3000; ++step) {
        const int r = static_cast<int>(rng() % 100);
        if (r < 2) {
            hkiseicpy(0);
            model.commit();
            continue;
        }
        if (r < 4) {
            hkiseicpy(1);
            model.working = model.committed;
            continue;
        }
        // Entries fall in 0..399 or 9600..9999, so both ends of the table and several hundreds are
        // exercised.
        const int entry = static_cast<int>(rng() % 400) + (r < 50 ? 0 : 9600);
        const char* number = numbers[rng() % std::size(numbers)];
        const int working = r % 3 == 0 ? 0 : 1;
        put(entry, number, working);
        model.set(entry, number, working);
    }
    // Reading all entries also shows that those between the two ranges were never touched.
    for (int e = 0; e < 10000; ++e) {
        ASSERT_EQ(restriction(e, 1), model.working[e]) << e;
        ASSERT_EQ(restriction(e, 0), model.committed[e]) << e;
    }
}

}  // namespace
