// The views of the field table: model, port state, counters, name lists and
// the call logs, which hold no records on this system.

#include "webpages/call_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/codes_ports.h"
#include "engine/model.h"
#include "engine/ports.h"
#include "engine/sysquery_screens.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/field_io.h"

namespace {

using CallRecordTest = ImageTest;
using CallRecordSizeTest = FactoryImageSizeTest;

// The quote, comma and quote between two values. An exported row carries no outer quotes, and the
// lists below also end with this separator.
const std::string sep = "\",\"";

// A name slot has 21 bytes: up to 20 characters and a closing zero. A longer text would run into
// the next slot, as the length is not checked.
void set_name(std::uint8_t* at, const char* s) {
    std::memset(at, 0, 21);
    std::memcpy(at, s, std::strlen(s));
}

TEST_P(CallRecordSizeTest, ModelNamesItsClass) {
    const std::string row = field_export('m', 82, {});
    const std::uint8_t cls = get_model_class();
    if (GetParam() == 0) {
        EXPECT_EQ(row, "Qv/S" + sep + "0");
    }
    if (cls != 0) {
        // The second value is the model class counted from 0, so class 1 is shown as "0".
        EXPECT_EQ(row, (is_board_b() ? "Qv/L(PRKB)" : "Qv/L(PRKA)") + sep + std::to_string(cls - 1));
    }
    EXPECT_EQ(field_export('m', 82, {}, 5), "");  // no room for the whole row
}
VQ_ALL_MODEL_SIZES(CallRecordSizeTest);

TEST_F(CallRecordTest, MessageNamesFillTheRoomWithWholeNames) {
    // Names are numbered from 1, so name n starts at 21 * (n - 1). The next line replaces name 3
    // with one that fills all 20 characters.
    for (int n = 1; n <= 300; ++n) set_name(ansmsg_name + 21 * (n - 1), ("name" + std::to_string(n)).c_str());
    set_name(ansmsg_name + 21 * 2, "twenty-characters-xx");
    const std::string all = field_export('m', 90, {}, 20000);
    // 5 + 3 + 5 + 3 + 20 + 3 + 5 + 3 = 47 characters for the first four names and their
    // separators.
    EXPECT_EQ(all.substr(0, 47), "name1" + sep + "name2" + sep + "twenty-characters-xx" + sep + "name4" + sep);
    // 100 characters: name1..name2, the 20-character name, name4 .. as whole names.
    const std::string part = field_export('m', 90, {}, 100);
    EXPECT_EQ(part, all.substr(0, part.size()));
    EXPECT_LE(part.size(), 100u);
    EXPECT_EQ(part.substr(part.size() - 3), sep);
    // After the first 47 characters name5 to name9 take 8 each, up to 87, and name10 takes 9, up
    // to 96. name11 would need 105, so the export stops there, on a separator and not inside a
    // name.
    EXPECT_GT(part.size() + std::string("name10" + sep).size(), 100u);
}

TEST_F(CallRecordTest, ServiceTableListsEntriesInUse) {
    // Each owner has a record of 2980 bytes, and owner 5 is at index 4. The 2 written at offset 14
    // selects the message "greeting".
    std::uint8_t* rec = sys_m017 + 2980 * 4;  // owner 5
    wr16(rec + 14, 2);
    set_name(ansmsg_name + 21, "greeting");
    set_name(ansmsg_name, "first");
    // Puts entry i into both tables of the record: its three digits, and its code at a place
    // computed from them in base 11. The digits 2, 10, 3 give 242 + 110 + 3 = 355, so the code
    // lies at 318 + 710.
    const auto path = [&](int i, int x, int y, int z, int code) {
        std::uint8_t* p = rec + 18 + 3 * (i - 1);
        p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = static_cast<std::uint8_t>(z);
        wr16(rec + 318 + 2 * (121 * x + 11 * y + z), static_cast<std::uint16_t>(code));
    };
    path(1, 1, 0, 0, 1001);
    path(2, 2, 10, 3, 201);
    path(3, 3, 0, 4, 1002);  // a third digit without a second: not in use
    set_name(service_name + 2100 * 4 + 21 * 1, "sales");
    // Digit 10 is shown as "a" and code 201 is padded to "0201". Code 1001 brings the name of
    // message 1, while entry 2 has no message name but has the service name "sales". Entry 3 is
    // left out.
    EXPECT_EQ(field_export('m', 91, {5}),
              "002" + sep + "greeting" + sep + "001" + sep + "100" + sep + "1001" + sep + "first" + sep + sep +
                  "002" + sep + "2a3" + sep + "0201" + sep + sep + "sales" + sep);
    EXPECT_EQ(field_export('m', 91, {0}), "");
    EXPECT_EQ(field_export('m', 91, {49}), "");
    // The view cannot be written: the import reports 0.
    EXPECT_EQ(field_import('m', 91, {5}, "1"), 0);
}

TEST_F(CallRecordTest, PortStateAndPhoneBookBlocks) {
    const std::uint16_t number = 101;
    const std::uint16_t port = port_no_to_index(number);
    // Fatal, because the index is used less one below and 0 would reach before the table.
    ASSERT_NE(port, 0);
    // Kind 3 with line attribute 4; block 7 of group 4, blocks 0 and 1 of group 0.
    port_cfg[44 * (port - 1) + 2] = 3;
    sys_opt_l[3] = 4;
    std::memset(sys_p121, 9, 100);
    sys_p121[7] = 4;
    sys_p121[0] = sys_p121[1] = 0;
    EXPECT_EQ(field_export('m', 81, {number}), "00" + sep + "4" + sep + "-1" + sep + "-1");
    // A member of the kind's table.
    wr16(sys_h083_words + 2 * (420 + 16 * 2), number);
    // Each block counts for 100 entries: group 4 has one block and group 0 has two. Before the
    // number was in the table both counts were -1.
    EXPECT_EQ(field_export('m', 81, {number}), "00" + sep + "4" + sep + "100" + sep + "200");
    EXPECT_EQ(field_export('m', 81, {99}), "");  // no port
    // Of the 100 blocks set to group 9 three were given away, which leaves 97 * 100.
    EXPECT_EQ(pbook_block_count(9), 9700);
}

TEST_F(CallRecordTest, MyPhoneBookEntriesCount) {
    sys_p121[3] = 'c';
    for (int i = 0; i < 40; ++i) wr16(tel_row(static_cast<std::uint16_t>(300 + i)) + 120, 105);
    wr16(tel_row(310) + 120, 106);
    // Block 3 starts at row 300. Forty rows were given to 105 and one of them then to 106, which
    // leaves 39, yet the count stops at 30.
    EXPECT_EQ(pbook_block_count(-1, 105), 30);
    EXPECT_EQ(pbook_block_count(-1, 106), 1);
}

TEST_F(CallRecordTest, LogsCountersAndReservedViews) {
    wr16(sys_b0_750 + 4, 12);  // records the engine would supply
    wr16(sys_b0_763 + 4, 3);
    for (std::uint32_t n : {77u, 78u, 79u}) EXPECT_EQ(field_export('m', n, {1, 0}, 2000), "") << n;
    for (std::uint32_t n : {83u, 85u, 86u, 87u}) EXPECT_EQ(field_export('m', n, {0}, 20000), "") << n;
    // The 12 comes from the first counter set above; the 3 of the second does not appear. The log
    // views stay empty although both are set.
    EXPECT_EQ(field_export('m', 84, {}), "12" + sep + "0" + sep + "0");
    EXPECT_EQ(field_export('m', 80, {}), "");
}

}  // namespace
