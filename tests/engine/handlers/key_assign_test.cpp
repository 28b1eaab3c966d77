// Key assignment entry (handler slot 160): the pending assignment that the
// SET leaves in the channel row, and the GET over the key tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/handlers/key_assign.h"
#include "engine/keyin.h"
#include "engine/labels_keys.h"
#include "engine/term.h"
#include "image/block_list.h"
#include "image/dump.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& text) { return term_key_line(text); }

std::uint8_t* row() { return chan_row(); }
std::uint16_t pending() { return rd16(row() + chan_key_result); }
std::uint16_t first_port() { return rd16(row() + chan_assign_first); }
std::uint16_t last_port() { return rd16(row() + chan_assign_last); }
std::uint8_t assigned_key() { return row()[chan_assign_key]; }
std::uint16_t assigned_code() { return rd16(row() + chan_assign_code); }

// The storage indexes whose bits are set in the port bitmap.
std::vector<int> marked_ports() {
    std::vector<int> out;
    for (int s = 1; s <= 640; ++s)
        if (row()[chan_port_bitmap + (s - 1) / 8] & (1 << ((s - 1) % 8))) out.push_back(s);
    return out;
}

// The part of the channel row that the request fills (the key entry's own
// words before it change with every key).
std::vector<std::uint8_t> request_bytes() {
    return {row() + chan_assign_first, row() + chan_port_bitmap + chan_port_bitmap_len};
}

std::uint8_t& cfg(int s, int at) { return port_cfg[44 * (s - 1) + at]; }
std::uint8_t* key_entry(int s, int k) { return keyset_buttons + 848 * (s - 1) + 4 * (k - 1); }
std::uint8_t* console_entry(int s, int k) { return keyset_buttons_b + 1172 * (s - 257) + 4 * k; }

class KeyAssign : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(keyset_buttons_b, 0, image_size::keyset_buttons_b);
    }
    bool large() const { return GetParam() == 2; }
    bool small() const { return GetParam() == 0; }
};
VQ_ALL_MODEL_SIZES(KeyAssign);

TEST_P(KeyAssign, CodesAKeyMayCarry) {
    // Invalid on sizes S, M, L.
    const struct {
        std::uint16_t code;
        bool s, m, l;
    } cases[] = {
        {0, false, false, false},   {8, false, false, false},  {9, true, false, false},    {48, true, false, false},
        {49, true, true, false},    {96, true, true, false},   {97, true, true, true},     {399, true, true, true},
        {400, false, false, false}, {449, true, true, true},   {450, true, true, true},    {648, false, false, false},
        {700, true, true, true},    {741, false, false, false}, {744, false, false, false}, {745, true, false, false},
        {760, true, false, false},  {761, false, false, false}, {762, false, false, false}, {763, true, true, true},
        {769, false, false, false}, {770, true, true, true},   {775, true, false, false},  {790, true, false, false},
        {791, true, true, true},    {919, false, false, false}, {923, false, false, false}, {924, true, true, true},
        {932, false, false, false}, {953, true, true, true},   {999, false, false, false}, {1000, true, true, true},
    };
    for (const auto& c : cases) {
        const bool want = GetParam() == 0 ? c.s : GetParam() == 1 ? c.m : c.l;
        EXPECT_EQ(key_code_invalid(c.code), want) << c.code;
    }
}

TEST_P(KeyAssign, OnePortLeavesTheRequestForTheStore) {
    sys_p0030[0] = 1;
    const ImageSnapshot before;
    EXPECT_EQ(key("*0030105#07932#"), "0030=105,,07-932P");
    // Only the range flag changes in the image outside the channel row.
    EXPECT_EQ(before.changes(), (std::vector<ImageByte>{{"sys_p0030", 0, 0}}));
    EXPECT_EQ(pending(), key_result_assign);
    EXPECT_EQ(first_port(), 5);
    EXPECT_EQ(last_port(), 5);
    EXPECT_EQ(assigned_key(), 7);
    EXPECT_EQ(assigned_code(), 932);
    EXPECT_EQ(marked_ports(), std::vector<int>{5});

    // The store writes the key in the form the GET reads.
    EXPECT_EQ(key("*0030105#07#"), "0030=105,,07-000c");
    key_label_code_set(5, 7, 0x932);
    EXPECT_EQ(key("*0030105#07#"), "0030=105,,07-932c");
}

TEST_P(KeyAssign, RangeMarksItsPortsOnly) {
    EXPECT_EQ(key("*0030105#01400#"), "0030=105,,01-400P");
    EXPECT_EQ(key("*003010110302400#"), "0030=101,103,02-400P");
    EXPECT_EQ(sys_p0030[0], 1);
    EXPECT_EQ(first_port(), 1);
    EXPECT_EQ(last_port(), 3);
    // The bit of the earlier request is gone.
    EXPECT_EQ(marked_ports(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(key("*0030202#01400#"), "0030=202,,01-400P");
    EXPECT_EQ(sys_p0030[0], 0);
    EXPECT_EQ(marked_ports(), std::vector<int>{66});

    // Every linear index between the ends is marked, the indexes without a
    // port on the small configuration too.
    EXPECT_EQ(key("*003015620103001#"), "0030=156,201,03-001P");
    std::vector<int> want;
    for (int s = 56; s <= 65; ++s) want.push_back(s);
    EXPECT_EQ(marked_ports(), want);
}

TEST_P(KeyAssign, RefusedLinesLeaveTheImageAndTheRequest) {
    EXPECT_EQ(key("*003010110302400#"), "0030=101,103,02-400P");
    cfg(2, 2) = 5;  // key pattern 5
    cfg(3, 2) = 5;
    keypos_p362[180 * 5 + 9 - 1] = 4;
    const std::vector<std::uint8_t> request = request_bytes();
    const char* lines[] = {
        "*0030000#01400#",      // no port
        "*0030801#01400#",      // not of groups 1 to 7
        "*0030101#00400#",      // key 0
        "*0030101#37400#",      // key 37
        "*0030101#01449#",      // a code no key may carry
        "*0030101#31932#",      // 932 only on keys 1..30
        "*0030101#36932#",
        "*0030102#09400#",      // key position in use
        "*003010310101400#",    // first port above the last
        "*003010210309400#",    // every port skipped
        "*003010100001400#",    // last port 000
        "*003010199901400#",    // invalid last port
        "*9601505#001400#",     // not a console port
        "*9601101#001400#",
        "*9601501#000400#",     // key 0
        "*9601501#131400#",     // key 131
        "*9601501#386400#",     // 386 would wrap to 130 in 8 bits
        "*9601501#001449#",
        "*9601502501001400#",   // first port above the last
        "*9601501505001400#",
    };
    for (const char* line : lines) {
        const ImageSnapshot before;
        EXPECT_EQ(key(line), "--P") << line;
        EXPECT_EQ(before.changes(), std::vector<ImageByte>{}) << line;
        EXPECT_EQ(request_bytes(), request) << line;
        EXPECT_EQ(sys_p0030[0], 1) << line;
    }
}

TEST_P(KeyAssign, Code932StaysOffTheUpperKeys) {
    EXPECT_EQ(key("*0030101#30932#"), "0030=101,,30-932P");
    EXPECT_EQ(key("*0030101#31932#"), "--P");
    EXPECT_EQ(key("*0030101#31933#"), "0030=101,,31-933P");
}

TEST_P(KeyAssign, SmallModelRefusesSomeCodes) {
    const std::string want = small() ? "--P" : "0030=101,,01-745P";
    EXPECT_EQ(key("*0030101#01745#"), want);
    EXPECT_EQ(key("*0030101#01790#"), small() ? "--P" : "0030=101,,01-790P");
    EXPECT_EQ(key("*0030101#01050#"), large() ? "0030=101,,01-050P" : "--P");
    EXPECT_EQ(key("*0030101#01008#"), "0030=101,,01-008P");
}

TEST_P(KeyAssign, UsedKeyPositionsAreSkippedInARange) {
    // Ports 102 and 104 use key 9 of their key pattern.
    for (int s : {2, 4}) cfg(s, 2) = 3;
    keypos_p362[180 * 3 + 9 - 1] = 7;
    EXPECT_EQ(key("*003010110409400#"), "0030=101,104,09-400P");
    EXPECT_EQ(marked_ports(), (std::vector<int>{1, 3}));
    EXPECT_EQ(key("*0030102#09400#"), "--P");
    EXPECT_EQ(key("*003010210209400#"), "--P");
    EXPECT_EQ(key("*003010210210400#"), "0030=102,102,10-400P");
}

TEST_P(KeyAssign, KeyModulePorts) {
    // Port 101 is a key module of kind 1 whose keys lie on page 0 of the
    // key pattern of port 110.
    cfg(1, 32) = 1 << 2;
    wr16(&cfg(1, 30), 10);
    cfg(10, 2) = 4;
    keypos_p362[180 * 4 + 36 + 5 - 1] = 2;
    EXPECT_EQ(key("*0030101#05400#"), "--P");
    EXPECT_EQ(key("*0030101#06932#"), "--P");
    EXPECT_EQ(key("*0030101#06400#"), "0030=101,,06-400P");
    EXPECT_EQ(marked_ports(), std::vector<int>{1});

    // A module of kind 3 takes 932 and is not checked.
    cfg(1, 32) = 3 << 2;
    EXPECT_EQ(key("*0030101#05932#"), "0030=101,,05-932P");

    // In a range modules are skipped; port 102 (bits 2, kind 2) goes as 101 went.
    cfg(2, 32) = 2 << 2;
    EXPECT_EQ(key("*003010110306400#"), "0030=101,103,06-400P");
    EXPECT_EQ(marked_ports(), std::vector<int>{3});
    cfg(1, 32) = 0;
    EXPECT_EQ(key("*003010110306400#"), "0030=101,103,06-400P");
    EXPECT_EQ(marked_ports(), (std::vector<int>{1, 2, 3}));
    // On its own port 102 counts as an ordinary port.
    EXPECT_EQ(key("*0030102#06400#"), "0030=102,,06-400P");
}

TEST_P(KeyAssign, ConsoleKeys) {
    EXPECT_EQ(key("*9601503#130999#"), "9601=503,,130-999P");
    EXPECT_EQ(first_port(), 259);
    EXPECT_EQ(last_port(), 259);
    EXPECT_EQ(assigned_key(), 166);
    EXPECT_EQ(assigned_code(), 999);
    EXPECT_EQ(marked_ports(), std::vector<int>{259});
    EXPECT_EQ(sys_p0030[0], 0);

    EXPECT_EQ(key("*9601501504001932#"), "9601=501,504,001-932P");
    EXPECT_EQ(assigned_key(), 37);
    EXPECT_EQ(marked_ports(), (std::vector<int>{257, 258, 259, 260}));
    EXPECT_EQ(sys_p0030[0], 1);

    EXPECT_EQ(key("*9601503#130#"), "9601=503,,130-000c");
    key_label_code_set(259, 166, 0x921);
    EXPECT_EQ(key("*9601503#130#"), "9601=503,,130-921c");
    EXPECT_EQ(key("*9601505#001#"), "--P");
    EXPECT_EQ(key("*9601501#131#"), "--P");
}

// The console keys are data of group 0: a dump of the group carries them,
// a clear of the group clears them, and loading the dump brings them back.
TEST_P(KeyAssign, ConsoleKeysTravelWithGroupZero) {
    EXPECT_EQ(key("*9601503#130999#"), "9601=503,,130-999P");
    key_label_code_set(259, 166, 0x999);  // as the pending assignment is carried out
    key_label_code_set(257, 37, 0x400);
    const std::vector<std::uint8_t> keys(keyset_buttons_b, keyset_buttons_b + image_size::keyset_buttons_b);

    const auto group = data_block_list(0);
    const DumpRange range = data_dump_range(0);
    std::uint16_t index = 0;
    while (index < group.size() && group[index].addr != keyset_buttons_b) ++index;
    ASSERT_LT(index, range.end);  // listed, and within what a dump of the group holds
    std::vector<std::uint8_t> dump(data_dump_size(0));
    std::size_t at = 0;
    for (std::uint16_t i = range.first; i < range.end; ++i) {
        std::uint32_t size = 0;
        ASSERT_EQ(data_block_put(0, i, std::span(dump).subspan(at), size), 1u);
        at += size;
    }
    ASSERT_EQ(at, dump.size());

    data_group_clear(0);
    EXPECT_EQ(key("*9601503#130#"), "9601=503,,130-000c");
    EXPECT_EQ(key("*9601501#001#"), "9601=501,,001-000c");
    EXPECT_EQ(std::count(keyset_buttons_b, keyset_buttons_b + image_size::keyset_buttons_b, 0),
              static_cast<std::ptrdiff_t>(image_size::keyset_buttons_b));

    ASSERT_TRUE(data_dump_load(0, dump));
    EXPECT_EQ(key("*9601503#130#"), "9601=503,,130-999c");
    EXPECT_EQ(key("*9601501#001#"), "9601=501,,001-400c");
    EXPECT_EQ(std::vector<std::uint8_t>(keyset_buttons_b, keyset_buttons_b + image_size::keyset_buttons_b), keys);

    // One block alone, too.
    std::vector<std::uint8_t> block(image_size::keyset_buttons_b);
    std::uint32_t size = 0;
    ASSERT_EQ(data_block_put(0, index, block, size), 1u);
    std::memset(keyset_buttons_b, 0, image_size::keyset_buttons_b);
    ASSERT_EQ(data_block_get(0, index, block, size), 1u);
    EXPECT_EQ(key("*9601503#130#"), "9601=503,,130-999c");
}

TEST_P(KeyAssign, ReadingTheKeyKinds) {
    const struct {
        std::uint8_t kind;
        std::uint16_t code;
        const char* shown;
    } cases[] = {
        {76, 0x23, "423"}, {28, 1, "920"},   {28, 4, "923"},   {12, 0x45, "045"}, {156, 0x99, "999"},
        {92, 0x07, "507"}, {108, 0, "600"},  {124, 0x10, "710"}, {140, 0x01, "801"}, {44, 0x05, "000"},
        {60, 0x22, "000"}, {30, 0x09, "000"}, {0, 0x12, "000"},
    };
    for (const auto& c : cases) {
        key_entry(7, 12)[0] = c.kind;
        wr16(key_entry(7, 12) + 2, c.code);
        EXPECT_EQ(key("*0030107#12#"), std::string("0030=107,,12-") + c.shown + "c") << int(c.kind);
        console_entry(260, 1)[0] = c.kind;
        wr16(console_entry(260, 1) + 2, c.code);
        EXPECT_EQ(key("*9601504#001#"), std::string("9601=504,,001-") + c.shown + "c") << int(c.kind);
    }
}

TEST_P(KeyAssign, ReadNamesOnePort) {
    EXPECT_EQ(key("*0030101102#01#"), "--P");
    EXPECT_EQ(key("*0030000#01#"), "--P");
    EXPECT_EQ(key("*0030101#37#"), "--P");
    EXPECT_EQ(key("*9601501502#001#"), "--P");
    EXPECT_EQ(key("*9601101#001#"), "--P");
}

TEST_P(KeyAssign, VariantsWithoutAProgrammeAnswerOne) {
    PROG_SET_RESULT result = 0;
    EXPECT_EQ(line_set(key_assign_set, variant_rec(160, 2), "030=101,,01-400"), prog_invalid);
    EXPECT_EQ(line_get(key_assign_get, variant_rec(160, 2), "030=101,,01-", result), "");
    EXPECT_EQ(result, prog_invalid);
}

}  // namespace
