/*
 * Builds lists of transfer file names for a model size, a firmware number or a selection, and
 * compares counts, prefixes, endings and single positions with names written out by hand. The
 * functions under test are called directly, with no socket or parameter image set up. The full
 * write list is checked against the shorter list it starts with, and against the test for names
 * the PC serves. The write lists with content that are checked at their end repeat their last
 * name, so their counts are one higher than the number of different files.
 */
#include "transfer/transfer_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "transfer/file_names.h"

namespace {

using Names = std::vector<std::string>;

// n must not exceed the size of the list, since nothing stops the iterator from moving before its
// start. The cast is there because iterator arithmetic is signed.
Names tail(const Names& names, std::size_t n) { return Names(names.end() - static_cast<long>(n), names.end()); }

// The indices must be below 25; they are not checked. An empty set gives 25 zeros, the selection
// with nothing chosen.
std::array<int, 25> only(std::initializer_list<int> set) {
    std::array<int, 25> flags{};
    for (int i : set) flags[static_cast<std::size_t>(i)] = 1;
    return flags;
}

TEST(TransferLists, TheDataWriteOfEachModelSize) {
    struct Case {
        int size;
        float fw;
        std::size_t vorn, total;
        Names after_vorn;
    };
    const Case cases[] = {
        {0, 5.0F, 56, 64, {"vorn-web3.txt", "nandemo101.txt", "nandemo113.txt", "nandemo501.txt", "nandemo513.txt"}},
        {0, 6.0F, 56, 67, {"vorn-web1.txt", "vorn-web2.txt", "w025-101.txt", "vorn-web3.txt"}},
        {1, 6.0F, 112, 153, {"vorn-web1.txt", "vorn-web2.txt", "w025-101.txt", "w025-201.txt"}},
        {2, 4.0F, 155, 199, {"vorn-web3.txt", "nandemo101.txt"}},
        {2, 6.0F, 155, 210, {"vorn-web1.txt", "vorn-web2.txt", "w025-101.txt", "w025-201.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " fw " << c.fw);
        const Names names = all_write_names(c.size, c.fw);
        EXPECT_EQ(vorn_write_names(c.size).size(), c.vorn);
        // A fatal check, because the lines below index from the end and advance iterators by the
        // expected counts. For size 0 at 5.0 the prefix is names 0 to 55 and the five compared
        // after it are 56 to 60 of 64.
        ASSERT_EQ(names.size(), c.total);
        EXPECT_EQ(Names(names.begin(), names.begin() + static_cast<long>(c.vorn)), vorn_write_names(c.size));
        EXPECT_EQ(Names(names.begin() + static_cast<long>(c.vorn),
                        names.begin() + static_cast<long>(c.vorn + c.after_vorn.size())),
                  c.after_vorn);
        EXPECT_EQ(names[names.size() - 1], names[names.size() - 2]) << "the last name twice";
        // The PC serves every name it lists.
        for (const std::string& n : names) EXPECT_TRUE(is_served_file_name(n)) << n;
    }
    EXPECT_EQ(tail(all_write_names(0, 5.0F), 2), (Names{"one-touch501.txt", "one-touch501.txt"}));
    EXPECT_EQ(tail(all_write_names(2, 5.0F), 2), (Names{"one-touch701.txt", "one-touch701.txt"}));
    const Names s = vorn_write_names(0);
    EXPECT_EQ(Names(s.begin(), s.begin() + 5),
              (Names{"vorn-000.txt", "vorn-0070-1.txt", "vorn-0070-2.txt", "vorn-0070-3.txt", "vorn-100.txt"}));
    EXPECT_EQ(vorn_write_names(1)[1], "vorn-0030-1.txt");
    EXPECT_EQ(vorn_write_names(2).back(), "vorn-9600.txt");
}

TEST(TransferLists, ThePhoneBookWriteFollowsTheSelection) {
    struct Case {
        int size;
        std::array<int, 25> flags;
        Names names;
    };
    // A flag below 20 stands for two files, 500 times its index and 250 more: flag 3 gives 1500
    // and 1750, flag 19 gives 9500 and 9750. Flag 24 depends on the size: one file for size 0,
    // four for size 1 (no 401) and five for size 2, before the repeated last name.
    const Case cases[] = {
        {0, only({3}), {"vorn-121.txt", "sys-tan1500.txt", "sys-tan1750.txt", "sys-tan1750.txt"}},
        {0, only({20}), {"naisen101.txt", "naisen201.txt", "naisen301.txt", "naisen401.txt", "naisen401.txt"}},
        {2, only({24}), {"wcbtname101.txt", "wcbtname201.txt", "wcbtname301.txt", "wcbtname401.txt",
                         "wcbtname501.txt", "wcbtname501.txt"}},
        {1, only({24}), {"wcbtname101.txt", "wcbtname201.txt", "wcbtname301.txt", "wcbtname501.txt",
                         "wcbtname501.txt"}},
        {0, only({24}), {"wcbtname101.txt", "wcbtname101.txt"}},
        {1, only({0, 19, 21, 22, 23}), {"vorn-121.txt", "sys-tan0000.txt", "sys-tan0250.txt", "sys-tan9500.txt",
                                         "sys-tan9750.txt", "grpname.txt", "clsname.txt", "usertkbn.txt",
                                         "usertkbn.txt"}},
        {2, only({}), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(phone_book_write_names(c.size, c.flags), c.names);
}

TEST(TransferLists, TheNumberListsAndTheReads) {
    const Names h = number_list_write_names("hkiseino");
    // Ten files, 0000 to 9000 in steps of 1000, and the last one again make eleven. Index 3 is
    // therefore the 3000 file.
    ASSERT_EQ(h.size(), 11u);
    EXPECT_EQ(h.front(), "hkiseino0000.txt");
    EXPECT_EQ(tail(h, 2), (Names{"hkiseino9000.txt", "hkiseino9000.txt"}));
    EXPECT_EQ(number_list_write_names("tkyohino")[3], "tkyohino3000.txt");

    EXPECT_EQ(all_read_names(4.0F).size(), 12u);
    const Names five = all_read_names(5.0F);
    EXPECT_EQ(tail(five, 3), (Names{"vorn-web.txt", "one-touch.txt", "nandemo.txt"}));
    EXPECT_EQ(five[2], "vorn-200.txt");
    // 5.9 lies just below the 6.0 of the next check, so the two calls stand on either side of a
    // change of firmware.
    EXPECT_EQ(phone_book_read_names(5.9F).size(), 6u);
    EXPECT_EQ(tail(phone_book_read_names(6.0F), 2), (Names{"wcbtname.txt", "wcbtname2.txt"}));
}

}  // namespace
