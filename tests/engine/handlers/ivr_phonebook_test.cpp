// Simple IVR registration (9183) and the phone-book download ranges (9540,
// 9542, 9543), keyed through the emulated terminal on every model size.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/ivr_phonebook.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

// Checks that keyed lines for 9183, 9540, 9542 and 9543 give the right reply and change the right
// image bytes, and that bad lines are refused. Tests send text through key(): a line that ends in
// a value stores it and one without a value reads it back. An accepted store ends its reply in
// 'P', a successful read in 'c', and a refused line answers "--P". Results are then looked up in
// sys_m017 and grp_members at fixed offsets, so these must follow the record layout. Lines within
// a test build on earlier ones, so their order matters.
std::string key(const std::string& text) { return term_key_line(text); }

class IvrPhonebook : public ImageSizeTest {
protected:
    static bool large() { return is_board_b() != 0; }
};
VQ_ALL_MODEL_SIZES(IvrPhonebook);

// Entries count from 1 and take 2980 bytes each, so entry 48 starts at 140060. g is not checked,
// and 0 would point before the table.
std::uint8_t* record(int g) { return sys_m017 + 2980 * (g - 1); }
// The destination table has 11 values per path digit, 0 to 10, where 0 means the digit is absent.
// That gives 22 bytes per y and 242 per x. Path 5 alone lies at 318 + 242 * 5 = 1528, and the
// table ends at 318 + 11 * 242 = 2980, the size of the record.
std::uint16_t dest_of(int g, int x, int y, int z) { return rd16(record(g) + 318 + 242 * x + 22 * y + 2 * z); }

// The first and the last entry and item; one, two and three path digits, the
// digit 0 kept as 10.
TEST_P(IvrPhonebook, RegistersAPathAndItsDestination) {
    // Three path bytes per item start at offset 18, so item 100 has 18 + 3 * 99 = 315. Its path
    // 907 is kept as 9, 10, 7, which puts the destination word at 318 + 2178 + 220 + 14 = 2730,
    // low byte first: 9001 is 0x2329.
    const RoundTrip cases[] = {
        {"*91830100110015#", "9183=01,001-1001,5P", "*918301001#", "9183=01,001-1001,5c",
         {{"sys_m017", 18, 5}, {"sys_m017", 1528, 0xE9}, {"sys_m017", 1529, 0x03}}},
        {"*918302050010112#", "9183=02,050-0101,12P", "*918302050#", "9183=02,050-0101,12c",
         {{"sys_m017", 2980 + 165, 1}, {"sys_m017", 2980 + 166, 2}, {"sys_m017", 2980 + 604, 101}}},
        {"*9183481009001907#", "9183=48,100-9001,907P", "*918348100#", "9183=48,100-9001,907c",
         {{"sys_m017", 140060 + 315, 9},
          {"sys_m017", 140060 + 316, 10},
          {"sys_m017", 140060 + 317, 7},
          {"sys_m017", 140060 + 2730, 0x29},
          {"sys_m017", 140060 + 2731, 0x23}}},
        {"*91830300140480#", "9183=03,001-4048,0P", "*918303001#", "9183=03,001-4048,0c",
         {{"sys_m017", 5960 + 18, 10}, {"sys_m017", 5960 + 318 + 2420, 0xD0}, {"sys_m017", 5960 + 318 + 2421, 0x0F}}},
    };
    for (const RoundTrip& c : cases) expect_round_trip(c);
}

TEST_P(IvrPhonebook, DestinationsByTheirLeadingDigit) {
    const struct {
        const char* dest;
        bool small, large;
    } cases[] = {
        {"0100", true, true},   {"0101", true, true},   {"0401", false, true}, {"0896", true, true},
        {"0928", false, true},  {"0929", false, false}, {"0057", false, false}, {"1000", false, false},
        {"1001", true, true},   {"1300", true, true},   {"1301", false, false}, {"2000", false, false},
        {"2001", true, true},   {"2048", true, true},   {"2049", false, false}, {"3048", true, true},
        {"3049", false, false}, {"4001", true, true},   {"4049", false, false}, {"5001", false, false},
        {"8001", false, false}, {"9000", true, true},   {"9001", true, true},   {"9002", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dest);
        const bool ok = large() ? c.large : c.small;
        // Taken anew for each case, because item 1 still holds the last accepted destination and a
        // refused line must leave that in place. Registering the same item on path 5 again is
        // allowed, as a path is refused only when another item holds it.
        const ImageSnapshot before;
        const std::string reply = key(std::string("*918301001") + c.dest + "5#");
        if (ok) {
            EXPECT_EQ(reply, std::string("9183=01,001-") + c.dest + ",5P");
            EXPECT_EQ(dest_of(1, 5, 0, 0), std::stoi(c.dest));
        } else {
            EXPECT_EQ(reply, "--P");
            EXPECT_EQ(before.changes(), Bytes{});
        }
    }
}

TEST_P(IvrPhonebook, PathsAreUniqueAndFollowTheirItem) {
    ASSERT_EQ(key("*91830100110015#").back(), 'P');
    // A second item may not take the same path.
    expect_refused("*91830100220015#");
    ASSERT_EQ(key("*91830100220016#").back(), 'P');
    // Re-registering item 1 on path 7 frees the word of path 5.
    EXPECT_EQ(key("*91830100110307#"), "9183=01,001-1030,7P");
    // The old word has to go to 0 when an item moves, or path 5 would still lead to a destination
    // that no item owns.
    EXPECT_EQ(dest_of(1, 5, 0, 0), 0);
    EXPECT_EQ(dest_of(1, 7, 0, 0), 1030);
    EXPECT_TRUE(ivr_path_in_use(1, 2, 7, 0, 0));
    // The second argument is the item that asks, and its own hold on the path does not count. Item
    // 2 therefore finds path 7 taken, while item 1 may register it again.
    EXPECT_FALSE(ivr_path_in_use(1, 1, 7, 0, 0));
    EXPECT_FALSE(ivr_path_in_use(2, 2, 7, 0, 0));
    // The same path in another entry is another table.
    EXPECT_EQ(key("*91830200110307#").back(), 'P');
}

TEST_P(IvrPhonebook, ClearsOneItemOrTheWholeEntry) {
    for (const char* k : {"*91830100110015#", "*91830100220016#", "*918301003300123#", "*91830200110015#"})
        ASSERT_EQ(key(k).back(), 'P') << k;
    // Item 1: its path bytes and its table word.
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*9183010010000#"), "9183=01,001-0000,P");
        // Only three bytes change because the path has one digit: the other two path bytes at 19
        // and 20 were 0 already.
        EXPECT_EQ(before.changes(), (Bytes{{"sys_m017", 18, 0}, {"sys_m017", 1528, 0}, {"sys_m017", 1529, 0}}));
        EXPECT_EQ(key("*918301001#"), "9183=01,001-0000,c");
        EXPECT_EQ(key("*918301002#"), "9183=01,002-2001,6c");
    }
    // Item 0: every item and the whole table of entry 1, entry 2 untouched.
    EXPECT_EQ(key("*9183010000000#"), "9183=01,000-0000,P");
    // Starts at 18, where the path bytes begin, and runs through the destination table to the end
    // of the record. The 18 bytes before that are not examined.
    for (std::size_t k = 18; k < 2980; ++k) ASSERT_EQ(record(1)[k], 0) << k;
    EXPECT_EQ(key("*918301003#"), "9183=01,003-0000,c");
    EXPECT_EQ(key("*918302001#"), "9183=02,001-1001,5c");
}

TEST_P(IvrPhonebook, RefusedRegistrations) {
    for (const char* k : {
             "*91830000110015#",  // entry 00
             "*91834900110015#",  // entry 49
             "*91830110110015#",  // item 101
             "*9183010001001#",   // item 0 with a path
             "*91830000010015#",  // item 0 with a path and a destination
             "*9183010011001#",   // no path for a destination
             "*918301001000005#", // a path without a destination
         })
        expect_refused(k);
}

TEST_P(IvrPhonebook, ItemCoresAnswerForEntriesAndItemsOutOfRange) {
    EXPECT_EQ(ivr_item_clear(0, 1), prog_invalid);
    EXPECT_EQ(ivr_item_clear(49, 1), prog_invalid);
    EXPECT_EQ(ivr_item_clear(1, 0), prog_invalid);
    EXPECT_EQ(ivr_item_clear(1, 101), prog_invalid);
    // Clearing an item that was never registered still succeeds; only an entry outside 1..48 or an
    // item outside 1..100 is invalid.
    EXPECT_EQ(ivr_item_clear(48, 100), prog_ok);
    // A path byte beyond the table (loaded data) clears without a table word.
    record(1)[18] = 200;
    EXPECT_EQ(key("*918301001#"), "--P");
    // A digit of 200 would give the offset 318 + 242 * 200 = 48718, far outside this entry's 2980
    // bytes, so the clear must not write a table word for it. It still resets the path byte, which
    // makes an item repairable that the display refuses.
    EXPECT_EQ(ivr_item_clear(1, 1), prog_ok);
    EXPECT_EQ(record(1)[18], 0);
}

// ---- 9540 ----

TEST_P(IvrPhonebook, DownloadRangeOfTheWirelessPhoneBook) {
    expect_round_trip({"*9540100199100#", "9540=100,199,100P", "*9540#", "9540=100,199,100c",
                       {{"grp_members", 10496, 100},
                        {"grp_members", 10498, 199},
                        {"grp_members", 10500, 100}}});
    // The third value may be at most last - first + 1, and never above 520. 100 to 199 thus allows
    // 100 but not 101, and 000 to 999 stops at 520 although it spans 1000 numbers. A first value
    // above the last is refused even with a third value of 0.
    const struct {
        const char* values;
        bool ok;
    } cases[] = {{"100199101", false}, {"200100000", false}, {"000999520", true}, {"000999521", false},
                 {"999999001", true},  {"999999002", false}, {"000000001", true},  {"000000002", false}};
    for (const auto& c : cases) {
        if (c.ok) EXPECT_EQ(key(std::string("*9540") + c.values + "#").back(), 'P') << c.values;
        else expect_refused(std::string("*9540") + c.values + "#");
    }
}

// ---- 9542, 9543 ----

std::uint16_t group_word(int g, int w) { return rd16(grp_members + 10502 + 1300 * (g - 1) + 2 * w); }

TEST_P(IvrPhonebook, DownloadStartOfTheExtensionPhoneBook) {
    // A number of group 0 is stored as 1000 plus its value, here 1012 = 0x03F4, while a port is
    // stored as its index, 101 as 1. The offset keeps the two kinds apart in one word.
    expect_round_trip({"*954201#012#", "9542=01,-012P", "*954201##", "9542=01,-012c",
                       {{"grp_members", 10502 + 1296, 0xF4}, {"grp_members", 10502 + 1297, 0x03}}});
    expect_round_trip({"*954248#101#", "9542=48,-101P", "*954248##", "9542=48,-101c",
                       {{"grp_members", 10502 + 47 * 1300 + 1296, 1}}});
    const std::string last_port = large() ? "928" : "896";
    EXPECT_EQ(key("*954205#" + last_port + "#"), "9542=05,-" + last_port + "P");
    EXPECT_EQ(group_word(5, 648), large() ? 576 : 544);
    EXPECT_EQ(key("*954205##"), "9542=05,-" + last_port + "c");
    // The number 96 of the ordinary configuration's group 0; 097 is none.
    EXPECT_EQ(key("*954206#096#"), "9542=06,-096P");
    EXPECT_EQ(group_word(6, 648), 1096);
    // Besides bad numbers, this covers entries 00 and 49 and a range whose first entry, 02, lies
    // above its last, 01.
    for (const char* k : {"*954201#000#", "*954201#097#", "*954201#929#", "*954200#012#", "*954249#012#",
                          "*95420201012#"})
        expect_refused(k);
    if (!large()) expect_refused("*954201#401#");
}

TEST_P(IvrPhonebook, RangesOfGroupsAndTheCommonPhoneBook) {
    EXPECT_EQ(key("*95420148050#"), "9542=01,48-050P");
    // A range stores the value in each entry from first to last, both included; 050 becomes 1050
    // as it does for a single entry.
    for (int g = 1; g <= 48; ++g) ASSERT_EQ(group_word(g, 648), 1050) << g;
    expect_round_trip({"*954347#1234#", "9543=47,-1234P", "*954347##", "9543=47,-1234c",
                       {{"grp_members", 10502 + 46 * 1300 + 1298, 0xD2}, {"grp_members", 10502 + 46 * 1300 + 1299, 0x04}}});
    EXPECT_EQ(key("*954301039999#"), "9543=01,03-9999P");
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(group_word(g, 649), 9999);
    EXPECT_EQ(group_word(4, 649), 0);
    // 9543 writes word 649, right behind the word 648 of 9542, and must leave that one as it was.
    EXPECT_EQ(group_word(1, 648), 1050);
    EXPECT_EQ(key("*954302##"), "9543=02,-9999c");
    EXPECT_EQ(key("*954301030000#"), "9543=01,03-0000P");
    // A GET takes the one-entry form only.
    T_TERM_REC* rec = term_rec_of(1);
    // The line is set up by hand with write_pos 11, just behind the dash, where a display would
    // add its value.
    prog_line_set_text(rec, "9543=01,03-");
    rec->write_pos = 11;
    EXPECT_EQ(prog_get(rec), prog_invalid);
}

}  // namespace
