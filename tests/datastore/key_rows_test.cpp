// The key-setting rows: the command tables, the rows of usr_all, the display
// and value texts per kind, and rows applied back to the keys.

#include "datastore/key_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "engine/codes_ports.h"
#include "engine/labels_keys.h"
#include "engine/ports_keys.h"
#include "engine/sysquery.h"
#include "engine/sysquery_dial.h"
#include "image/image.h"
#include "tests/datastore/key_tables.h"
#include "tests/support/image_fixture.h"

namespace {

// The defaulted comparison lets EXPECT_EQ compare whole keys. The fields are int so that -1 can
// stand for "not given" in the case tables.
struct Key {
    int kind;
    int code;
    bool operator==(const Key&) const = default;
};

// Port index and button count from 1, with 848 bytes per port and 4 per button.
std::uint8_t* i92_at(int index, int b) { return keyset_buttons + 848 * (index - 1) + 4 * (b - 1); }
// A port has 8 rows of 16 keys, 4 bytes each: 64 bytes per row and 512 per port. Row 3, key 5 of
// port 1 is at 128 + 16 = 144.
std::uint8_t* i14_at(int index, int row, int k) { return keyset_p0034 + 512 * (index - 1) + 64 * (row - 1) + 4 * (k - 1); }
// Writes the kind to byte 0 and the code to bytes 2 and 3; byte 1 keeps its value.
void set(std::uint8_t* at, Key k) {
    at[0] = static_cast<std::uint8_t>(k.kind);
    wr16(at + 2, static_cast<std::uint16_t>(k.code));
}
Key get(const std::uint8_t* at) { return {at[0], rd16(at + 2)}; }
// The i92 locks are 32-bit words, 36 to a port, hence 144 bytes. The i14 locks below are single
// bytes, 128 to a port.
std::uint32_t i92_lock(int index, int b) { return rd32(key_lock_i92 + 144 * (index - 1) + 4 * (b - 1)); }
int i14_lock(int index, int row, int k) { return key_lock_i14[128 * (index - 1) + 16 * (row - 1) + k - 1]; }

std::string row_text(std::size_t n, std::size_t col, std::size_t len) {
    return std::string(usr_all[n].data() + col, len);
}
std::string trimmed(std::string s) {
    // For a text of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Port 102 (index 2) has the number 2101, function 500 the number 2999.
void number_setup() {
    std::memset(key_lock_i92, 0, image_size::key_lock_i92);
    std::memset(key_lock_i14, 0, image_size::key_lock_i14);
    sys_p0080[1] = 3;  // numbers beginning with '2': four digits
    ASSERT_NE(key_input(1, "*00821022101#"), nullptr);
    ASSERT_NE(key_input(1, "*00815002999#"), nullptr);
}

// Not run per model size, since the table functions take the size as an argument.
class KeyRowTables : public ImageTest {};

TEST_F(KeyRowTables, RecordsFollowThePortListsOfEachSize) {
    struct Count {
        int kind;
        std::uint8_t size;
        std::size_t records;
        const char* first;
        const char* last;
    };
    // The counts are ports times keys. The three sizes have 40, 280 and 424 ports: 40 * 128 = 5120
    // i14 keys and 40 * 36 = 1440 i92 keys for the smallest, 424 * 128 = 54272 and 424 * 36 =
    // 15264 for the largest.
    const Count counts[] = {
        {20, 0, 5120, "i14=101#11-", "i14=520#816-"},   {20, 1, 35840, "i14=101#11-", "i14=656#816-"},
        {20, 2, 54272, "i14=101#11-", "i14=756#816-"},  {146, 0, 1440, "i92=101#01-", "i92=520#36-"},
        {146, 1, 10080, "i92=101#01-", "i92=656#36-"},  {146, 2, 15264, "i92=101#01-", "i92=756#36-"},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(std::to_string(c.kind) + " size " + std::to_string(c.size));
        const auto cmd = icmd_cmd_table(c.kind, c.size);
        const auto tmpl = icmd_tmpl_table(c.kind, c.size);
        // One record more than the keys: each table ends with a record that starts with 0xFF.
        ASSERT_EQ(cmd.size(), c.records + 1);
        ASSERT_EQ(tmpl.size(), c.records + 1);
        EXPECT_EQ(cmd.back()[0], 0xFF);
        EXPECT_EQ(tmpl.back()[0], 0xFF);
        const std::size_t blanks = c.kind == 20 ? 5 : 6;
        for (std::size_t i = 0; i < c.records; ++i) {
            const char* text = reinterpret_cast<const char*>(cmd[i].data());
            // An i14 command is one character longer when the key has two digits. In i14=101#11-
            // the dash is at position 10, in i14=101#116- at position 11.
            const std::size_t len = std::strlen(c.first) + (c.kind == 20 && text[10] != '-' ? 1 : 0);
            ASSERT_EQ(text[len - 1], '-') << i;
            // The byte 0x10 ends the text. A command has it right after the dash; a template has
            // room for the value in between, 5 blanks for i14 and 6 for i92.
            ASSERT_EQ(cmd[i][len], 0x10) << i;
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(tmpl[i].data()), len + blanks + 1),
                      std::string(text, len) + std::string(blanks, ' ') + "\x10")
                << i;
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(cmd[c.records - 1].data()), std::strlen(c.last)), c.last);
    }
    // An unknown kind or size gives an empty table, without even the end record.
    EXPECT_TRUE(icmd_cmd_table(21, 0).empty());
    EXPECT_TRUE(icmd_tmpl_table(20, 3).empty());
}

class KeyRows : public ImageSizeTest {};

TEST_P(KeyRows, RendersOneRowPerKeyOfTheModel) {
    struct Expect {
        std::size_t i14, i92;
        const char* last_i14;
        const char* last_i92;
    };
    const Expect e[] = {{5120, 1440, "i14=520#816-", "i92=520#36-"},
                        {35840, 10080, "i14=656#816-", "i92=656#36-"},
                        {54272, 15264, "i14=756#816-", "i92=756#36-"}};
    const Expect& x = e[GetParam()];
    ASSERT_EQ(usr_lcd(20), 0);
    EXPECT_EQ(row_text(0, 0, 16), "i14=101#11-     ");
    EXPECT_EQ(row_text(0, usr_row::reply, 11), "i14=101#11-");
    EXPECT_EQ(row_text(0, usr_row::send, 32), "i14=101#11-" + std::string(21, ' '));
    // Row 15 is the sixteenth key of the first port, row 1 key 16, written 116.
    EXPECT_EQ(trimmed(row_text(15, 0, 16)), "i14=101#116-");
    EXPECT_EQ(trimmed(row_text(x.i14 - 1, 0, 16)), x.last_i14);
    EXPECT_NE(usr_all[x.i14 - 1][0], ' ');
    EXPECT_EQ(row_text(x.i14, 0, usr_row_len), std::string(usr_row_len, ' '));
    ASSERT_EQ(usr_lcd(146), 0);
    EXPECT_EQ(trimmed(row_text(x.i92 - 1, 0, 16)), x.last_i92);
    // The i14 rows rendered just before were more numerous, so this row was in use. It must be
    // blank again, because a blank row is what ends the rows when they are applied.
    EXPECT_EQ(row_text(x.i92, 0, usr_row_len), std::string(usr_row_len, ' '));
    EXPECT_EQ(row_text(x.i92 - 1, usr_row::send, 18), std::string(x.last_i92) + std::string(6, ' ') + " ");

    // Marks one used row and one beyond the last, to show that an unknown kind answers 3 and
    // touches neither.
    usr_all[0][0] = '#';
    usr_all[x.i92 + 5][7] = '#';
    EXPECT_EQ(usr_lcd(21), 3);
    EXPECT_EQ(usr_all[0][0], '#');
    EXPECT_EQ(usr_all[x.i92 + 5][7], '#');
}

VQ_ALL_MODEL_SIZES(KeyRows);

// ---- display and value texts ----

class KeyRowTexts : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        number_setup();
    }
    // The display text (up to its 'c') and the value of a command.
    static std::pair<std::string, std::string> render(const char* command) {
        // Both buffers are blanked first, as the texts are read at full length and would otherwise
        // show what the last call left.
        std::memset(key_work_line, ' ', key_work_len);
        std::memset(key_value_text, ' ', key_work_len);
        std::memcpy(key_work_line, command, std::strlen(command));
        // The second character tells the two commands apart: i92 is kind 146 and i14 is kind 20.
        key_text_render(command[1] == '9' ? 146 : 20);
        const std::string line(key_work_line, key_work_len);
        const std::size_t at = std::strlen(command);
        const std::size_t c = line.find('c', at);
        // A full display text is 18 columns and a closing 'c'. That column is tried first, because
        // the text itself may contain the byte of a 'c'. Failing that, the text ends at the first
        // 'c', as the shorter locked text does, and without one the rest of the line is returned.
        const std::size_t len = line.size() > at + 18 && line.at(at + 18) == 'c' ? 19 : c == std::string::npos ? line.size() - at : c - at + 1;
        return {line.substr(at, len),
                trimmed(std::string(key_value_text, key_work_len))};
    }
};

// The text must not be longer than 18 bytes, or the number of blanks would wrap round to a huge
// value.
std::string pad18(const std::string& s) { return s + std::string(18 - s.size(), ' ') + "c"; }

TEST_F(KeyRowTexts, EveryKindShowsItsTextAndValue) {
    const int feature = feat_func_codes[500];
    struct Case {
        Key key;
        std::string disp;
        const char* i14;
        const char* i92;
    };
    // How the numbers come about: a phone-book key has the upper part of its entry in the low six
    // bits of the kind, so 16 and 0x92 give 16 * 256 + 146 = 4242. Kind 13 shows a port's number,
    // or from code 641 on 800 + (code - 641), so 648 gives 807. Kind 76 is 0x4C, whose upper half
    // 4 comes before the code: 405. An empty display text means that it is not compared. One
    // literal is split before its digits, as they would otherwise continue the hex escape.
    const Case cases[] = {
        {{0, 0}, "\x93\x6f\x98\x5e\x82\xc8\x82\xb5", "A,00", "A,00"},                              // 登録なし
        {{10, 2}, "\x93\xe0\x90\xfc\xdc\xdd\xc0\xaf\xc1:2101", "F,2101", "F,2101"},               // 内線ﾜﾝﾀｯﾁ:
        {{10, 5}, "\x93\xe0\x90\xfc\xdc\xdd\xc0\xaf\xc1:", "B,00", "B,00"},                       // no number
        {{0xC0 | 16, 0x92}, "\x92\x5a\x8f\x6b:4242", "1,4242", "1,4242"},                         // 短縮:
        {{0xC0, 7}, "\x92\x5a\x8f\x6b:0007", "1,0007", "1,0007"},
        {{12, 0}, "\x8b\x40\x94\x5c\x82\xc8\x82\xb5", "B,00", "000"},                              // 機能なし
        {{12, 0x01}, "\x8a\x4f\x90\xfc" "01", "B,01", "001"},                                      // 外線01
        {{13, 2}, "\xce\xde\xaf\xb8\xbd:2101", "H,2101", "H,2101"},                                // ﾎﾞｯｸｽ:
        {{13, 641 + 7}, "\xce\xde\xaf\xb8\xbd:807", "H,807", "H,807"},
        {{15, 1}, "<\xc0\xde\xb2\xd4\xd9:1>", "E,1", "E,1"},                                       // <ﾀﾞｲﾔﾙ:1>
        {{15, 12}, "<\xc0\xde\xb2\xd4\xd9:#>", "E,#", "E,#"},
        {{15, 15}, "<\x95\xdb\x97\xaf>", "E,M", "E,M"},                                            // <保留>
        {{15, 13}, "<\xd8\xc0\xde\xb2\xd4\xd9>", "", ""},                                          // <ﾘﾀﾞｲﾔﾙ>
        {{15, 14}, "<\x92\x5a\x8f\x6b/\x93\x64\x98\x62\x92\xa0> ", "", ""},                       // <短縮/電話帳>
        {{15, 16}, "<\x81\x40\x82\x89\x81\x40>", "", ""},                                          // <　ｉ　>
        {{15, 17}, "<\x91\xe3\x97\x9d\x89\x9e\x93\x9a/\x90\xd8\x91\xd6>", "", ""},              // <代理応答/切替>
        {{15, 18}, "<\xb8\xd8\xb1>", "", ""},                                                      // <ｸﾘｱ>
        {{15, 19}, "<\xbe\xdd\xc0\xb0\xb7\xb0>", "", ""},                                          // <ｾﾝﾀｰｷｰ>
        {{15, 20}, "<\x93\xe0\x90\xfc>", "", ""},                                                  // <内線>
        {{26, feature}, "\x93\xe0\x90\xfc\xdc\xdd\xc0\xaf\xc1:2999", "F,2999", "F,2999"},
        {{28, 2}, "", "G, 921", "G, 921"},
        {{45, 12}, "\x97\xaf\x8e\xe7\x98\x5e\xba\xde\xd0\x94\xa0:12", "M,12", "M,12"},            // 留守録ｺﾞﾐ箱:
        {{61, 2}, "\x93\xe0\x90\xfc\xba\xde\xd0\x94\xa0:2101", "N,2101", "N,2101"},               // 内線ｺﾞﾐ箱:
        {{76, 0x05}, "", "C,405", "405"},
        {{92, 0x12}, "", "C,512", "512"},
        {{108, 0x00}, "", "C,600", "600"},
        {{124, 0x01}, "", "C,701", "701"},
        {{140, 0x02}, "", "C,802", "802"},
        {{156, 0x03}, "", "C,903", "903"},
        {{99, 1}, "", "", ""},  // a kind without text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key.kind) + "/" + std::to_string(c.key.code));
        set(i14_at(1, 3, 5), c.key);
        set(i92_at(1, 5), c.key);
        // The same key was stored in both tables, at row 3 key 5 and at button 5, which are the
        // keys these two commands name.
        const auto [d14, v14] = render("i14=101#35-");
        const auto [d92, v92] = render("i92=101#05-");
        // For kind 15 the value is compared in full only for codes 1 to 12 and 15; for the others
        // just the leading letter is checked.
        if (c.key.kind != 15 || c.key.code <= 12 || c.key.code == 15) {
            EXPECT_EQ(v14, c.i14);
            EXPECT_EQ(v92, c.i92);
        } else {
            EXPECT_EQ(v14.substr(0, 2), "E,");
        }
        ASSERT_EQ(d14.size(), 19u);
        EXPECT_EQ(d14, d92);
        if (!c.disp.empty()) {
            EXPECT_EQ(d14, pad18(c.disp));
        }
    }
}

TEST_F(KeyRowTexts, ClassKeysLocksAndFixedPorts) {
    // A locked key: "変更不可  c" and a blank value.
    const std::string locked = "\x95\xcf\x8d\x58\x95\x73\x89\xc2  c";
    // Offset 16 * 2 + 4 is row 3, key 5 of port 1. The i92 lock on the next line is button 5, four
    // words of 4 bytes in.
    key_lock_i14[16 * 2 + 4] = 1;
    wr32(key_lock_i92 + 4 * 4, 1);
    EXPECT_EQ(render("i14=101#35-"), std::make_pair(locked, std::string()));
    EXPECT_EQ(render("i92=101#05-"), std::make_pair(locked, std::string()));
    // Two-digit keys of a row start their display one column later.
    set(i14_at(1, 8, 16), {0, 0});
    EXPECT_EQ(render("i14=101#816-"), std::make_pair(pad18("\x93\x6f\x98\x5e\x82\xc8\x82\xb5"), std::string("A,00")));

    // An i14 class key without a fixed key is shown as changed; its value
    // is the stored key.
    set(i14_at(1, 2, 1), {30, 7});
    EXPECT_EQ(render("i14=101#21-"), std::make_pair(pad18("\x95\xcf\x8d\x58\x82\xa0\x82\xe8"), std::string("I,07")));
    EXPECT_EQ(key_display_text(12, 65535), 1);
    EXPECT_EQ(key_display_text(12, 0), 0);

    // On a port of class 3 an i92 key shows as the empty feature key, a
    // phone-book key as itself.
    port_cfg[44 * 2 + 32] = 3 << 2;  // port 103 (index 3)
    // The class sits in bits 2 and 3 of byte 32 of the port's 44-byte record, so 3 << 2 must read
    // back as 3.
    ASSERT_EQ(port_kind_bits2(3), 3);
    set(i92_at(3, 6), {61, 2});
    // On an ordinary port this key would give N,2101, as in the table of the test above.
    EXPECT_EQ(render("i92=103#06-").second, "000");
    set(i92_at(3, 6), {0xC0, 42});
    EXPECT_EQ(render("i92=103#06-").second, "1,0042");

    // A port without a terminal renders nothing.
    EXPECT_EQ(render("i92=999#06-"), std::make_pair(std::string(48 - 11, ' '), std::string()));
}

// ---- applied back ----

// Every kind with the codes it reads back with, on many keys of many ports.
std::vector<Key> round_trip_keys(bool i92) {
    const int feature = feat_func_codes[500];
    // The list takes the ends of several ranges: phone-book entry 9999 is 0x27 * 256 + 0x0F, kind
    // 45 runs from 1 to 48, and code 641 of kind 13 is the number 800.
    std::vector<Key> keys = {
        {0, 0},     {10, 2},    {0xC0, 0},  {0xC0 | 16, 0x92}, {0xC0 | 0x27, 0x0F}, {12, 0},  {12, 0xA5},
        {13, 2},    {13, 641},  {13, 700},  {15, 1},           {15, 12},            {15, 14}, {26, feature},
        {28, 1},    {28, 4},    {45, 1},    {45, 48},          {61, 2},             {76, 5},  {92, 0x12},
        {108, 0},   {124, 0x99}, {140, 0x42}, {156, 3},
    };
    for (int c = 1; c <= 20; ++c) keys.push_back({15, c});
    // These four kinds have no value text in an i92 row. They would come back as locked keys and
    // not as themselves, so only the i14 list has them.
    if (!i92)
        for (const Key k : {Key{30, 7}, Key{46, 8}, Key{62, 0}, Key{78, 99}}) keys.push_back(k);
    return keys;
}

class KeyRowsApply : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        number_setup();
        port_cfg[44 * 2 + 32] = 3 << 2;  // port index 3: class 3
        // Port index 2 has buttons 5 to 7 fixed by its key pattern.
        port_cfg[44 * 1 + 2] = 3;
        // The key patterns have 180 entries each, and port index 2 uses pattern 3, so 180 * 3 + 4
        // is button 5. Each of the three tables fixes one button.
        keypos_p362[180 * 3 + 4] = 9;
        keypos_p652[180 * 3 + 5] = 17;
        keypos_p652_b[180 * 3 + 6] = 70;
    }
};

TEST_P(KeyRowsApply, RowsReadBackToTheSameKeys) {
    const auto cmd = icmd_cmd_table(146, GetParam());
    std::vector<std::uint16_t> ports;
    // The i92 table has 36 records per port, so every 36th record starts a new port, and its
    // number is at characters 4 to 6. The bound leaves out the end record.
    for (std::size_t i = 0; i + 1 < cmd.size(); i += 36)
        ports.push_back(port_no_to_index(static_cast<std::uint16_t>(std::stoi(
            std::string(reinterpret_cast<const char*>(cmd[i].data()) + 4, 3)))));
    const std::vector<Key> k92 = round_trip_keys(true);
    const std::vector<Key> k14 = round_trip_keys(false);
    std::size_t n = 0;
    for (const std::uint16_t p : ports) {
        // The counter n runs on through both key loops and all ports, so that a given button meets
        // different keys from port to port. The lock steps 7 and 5 share no factor with the list
        // lengths 45 and 49, so the locks do not stay on the same entries of a list.
        for (int b = 1; b <= 36; ++b, ++n) {
            set(i92_at(p, b), k92[n % k92.size()]);
            if (n % 7 == 3) wr32(key_lock_i92 + 144 * (p - 1) + 4 * (b - 1), 1);
        }
        for (int e = 0; e < 128; ++e, ++n) {
            set(i14_at(p, 1 + e / 16, 1 + e % 16), k14[n % k14.size()]);
            if (n % 5 == 2) key_lock_i14[128 * (p - 1) + e] = 1;
        }
    }
    std::uint8_t fixed_kind = 0;
    std::uint16_t fixed_code = 0;
    ASSERT_EQ(key_assign_lookup(2, 6, 0, &fixed_kind, &fixed_code), 1);
    set(i14_at(2, 1, 1), {30, 5});  // a class key that the pattern claims
    // Taken once, before both kinds are applied. The comparison at the end therefore also catches
    // a kind that damages the other kind's keys.
    const std::vector<std::uint8_t> before = key_tables();
    for (const int kind : {20, 146}) {
        SCOPED_TRACE(kind);
        // The rows must be rendered before the keys are scrambled, since they are then the only
        // source from which the keys can be restored.
        ASSERT_EQ(usr_lcd(kind), 0);
        // Every key the rows can set is scrambled first.
        for (const std::uint16_t p : ports) {
            // A locked key has no value: only its lock is read back.
            for (int e = 0; e < 128 && kind == 20; ++e) {
                // The lock is tested before the next line flips it; the other way round, locked
                // keys would be scrambled and could not be restored from a blank value.
                if (key_lock_i14[128 * (p - 1) + e] == 0) set(i14_at(p, 1 + e / 16, 1 + e % 16), {0x55, 0x55});
                key_lock_i14[128 * (p - 1) + e] ^= 1;
            }
            for (int b = 1; b <= 36 && kind == 146; ++b) {
                std::uint8_t fk = 0;
                std::uint16_t fc = 0;
                // A button fixed by the port's pattern is left alone, together with its lock.
                if (key_assign_lookup(p, static_cast<std::uint16_t>(b), 0, &fk, &fc) != 0) continue;
                // On a port of class 3 most kinds are rendered as 000, so the stored key cannot be
                // recovered from its row. Only the lock is flipped there.
                if (port_kind_bits2(p) != 3 && i92_lock(p, b) == 0) set(i92_at(p, b), {0x55, 0x55});
                wr32(key_lock_i92 + 144 * (p - 1) + 4 * (b - 1), i92_lock(p, b) ^ 1u);
            }
        }
        if (kind == 20) {
            // The first port fills rows 0 to 127, so row 128 is row 1, key 1 of port index 2. Its
            // value is the stored class key although the pattern claims it.
            EXPECT_EQ(trimmed(row_text(128, usr_row::value, 32)), "I,05");
            EXPECT_EQ(row_text(128, usr_row::reply + 11, 8), "DILIN09 ");
        }
        // A value other than 0, to show that a successful run resets it.
        send_err_row = 9;
        ASSERT_EQ(key_setting_apply_all(kind), 0);
        EXPECT_EQ(send_err_row, 0u);
    }
    const std::vector<std::uint8_t> after = key_tables();
    ASSERT_EQ(after.size(), before.size());
    // Counts every differing byte but reports just the first nine, so that a broken table does not
    // flood the output.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] && ++differing < 10) ADD_FAILURE() << "byte " << i;
    EXPECT_EQ(differing, 0u);
}

TEST_P(KeyRowsApply, ValuesWithoutTextLockAndEmptyRowsStop) {
    set(i92_at(1, 5), {46, 3});
    set(i92_at(1, 6), {78, 3});
    set(i92_at(1, 7), {12, 0x33});
    ASSERT_EQ(usr_lcd(146), 0);
    // i92 keys of kinds 30, 46, 62, 78 have no value: they come back locked.
    EXPECT_EQ(trimmed(row_text(4, usr_row::value, 32)), "");
    ASSERT_EQ(key_setting_apply_all(146), 0);
    EXPECT_EQ(i92_lock(1, 5), 1u);
    EXPECT_EQ(i92_lock(1, 6), 1u);
    EXPECT_EQ(i92_lock(1, 7), 0u);
    EXPECT_EQ(get(i92_at(1, 7)), (Key{12, 0x33}));

    // "A,00" empties a key, a blank value locks it; the rows stop at the
    // first empty row, and the keys after it stay as they were.
    std::memcpy(usr_all[6].data() + usr_row::value, "A,00  ", 6);
    // Rows count from 0, so row 7 is key 8 and row 9, blanked below, is key 10. Key 11 is changed
    // after rendering: had its row been applied, the old key would have overwritten 0x55.
    std::memcpy(usr_all[7].data() + usr_row::value, "      ", 6);
    usr_all[9][0] = ' ';
    set(i92_at(1, 11), {0x55, 0x55});
    ASSERT_EQ(key_setting_apply_all(146), 0);
    EXPECT_EQ(get(i92_at(1, 7)), (Key{0, 0}));
    EXPECT_EQ(i92_lock(1, 7), 0u);
    EXPECT_EQ(i92_lock(1, 8), 1u);
    EXPECT_EQ(get(i92_at(1, 11)), (Key{0x55, 0x55}));
    // An unknown kind is answered with 3, as by usr_lcd.
    EXPECT_EQ(key_setting_apply_all(21), 3);
}

VQ_ALL_MODEL_SIZES(KeyRowsApply);

class KeyRowLines : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        number_setup();
    }
    static void apply(const char* line) {
        std::memset(key_work_line, ' ', key_work_len);
        // Unlike in the render helper above, the NUL is copied too. An empty value thus puts a NUL
        // right after the dash, which is the case that locks the key.
        std::memcpy(key_work_line, line, std::strlen(line) + 1);
        key_setting_render(line[1] == '9' ? 146 : 20);
    }
};

TEST_F(KeyRowLines, LettersStoreTheirKinds) {
    const int feature = feat_func_codes[500];
    struct Case {
        const char* value;
        Key i92;  // the i14 key is the same unless given
        // A negative kind means that the i14 key is expected to equal the i92 one. Values of three
        // digits without a letter are an i92 form, so for these the i14 key is expected to keep
        // its 0x55.
        Key i14 = {-1, -1};
    };
    // These are the inverse of the rendered values: H,895 gives 95 + 641 = 736, G, 923 gives 923 -
    // 919 = 4, and 9999 is 0x27 * 256 + 0x0F, so the kind is 0xC0 | 0x27 = 0xE7. The digits after
    // B or C are taken as hex, so 1F is stored as 0x1F.
    const Case cases[] = {
        {"A,00", {0, 0}},         {"B,1F", {12, 0x1F}},     {"C,905", {0x9C, 5}},       {"E,*", {15, 11}},
        {"F,2101", {10, 2}},      {"F,2999", {26, feature}}, {"G, 923", {28, 4}},      {"H,2101", {13, 2}},
        {"H,800", {13, 641}},     {"H,895", {13, 736}},     {"I,07", {30, 7}},          {"J,08", {46, 8}},
        {"K,09", {62, 9}},        {"L,10", {78, 10}},       {"M,12", {45, 12}},         {"N,2101", {61, 2}},
        {"1,0042", {0xC0, 42}},   {"0,9999", {0xE7, 0x0F}}, {"005", {12, 5}, {0x55, 0x55}}, {"4A1", {76, 0xA1}, {0x55, 0x55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set(i92_at(1, 5), {0x55, 0x55});
        set(i14_at(1, 3, 5), {0x55, 0x55});
        apply((std::string("i92=101#05-") + c.value).c_str());
        apply((std::string("i14=101#35-") + c.value).c_str());
        EXPECT_EQ(get(i92_at(1, 5)), c.i92);
        EXPECT_EQ(get(i14_at(1, 3, 5)), c.i14.kind < 0 ? c.i92 : c.i14);
    }
    // Values that name nothing store nothing and leave the key unlocked.
    for (const char* v : {"F,9876", "H,9876", "N,2999", "M,00", "M,49", "G, 919", "1,12a4", "I,x1"}) {
        // The values fail just outside what is accepted: M goes from 1 to 48, 919 would be code 0
        // of kind 28, and 2999 belongs to a function and not to a port, which N needs.
        SCOPED_TRACE(v);
        // Locked beforehand, so that the check below shows the lock being cleared even though no
        // key is stored.
        wr32(key_lock_i92 + 4 * 4, 1);
        set(i92_at(1, 5), {0x55, 0x55});
        apply((std::string("i92=101#05-") + v).c_str());
        EXPECT_EQ(get(i92_at(1, 5)), (Key{0x55, 0x55}));
        EXPECT_EQ(i92_lock(1, 5), 0u);
    }
    // Any other letter, and a NUL, lock the key.
    for (const char* v : {"Z,12", "", "4G1"}) {
        // Cleared for each value, so that the lock found afterwards comes from this line.
        key_lock_i14[16 * 2 + 4] = 0;
        apply((std::string("i14=101#35-") + v).c_str());
        EXPECT_EQ(i14_lock(1, 3, 5), 1) << v;
    }
    // On a port of class 3 only the phone book and the empty key apply.
    port_cfg[44 * 2 + 32] = 3 << 2;
    set(i92_at(3, 5), {0x55, 0x55});
    // Elsewhere B,11 would store kind 12 with code 0x11; here the key keeps its 0x55.
    apply("i92=103#05-B,11");
    EXPECT_EQ(get(i92_at(3, 5)), (Key{0x55, 0x55}));
    apply("i92=103#05-1,0042");
    EXPECT_EQ(get(i92_at(3, 5)), (Key{0xC0, 42}));
    apply("i92=103#05-A,00");
    EXPECT_EQ(get(i92_at(3, 5)), (Key{0, 0}));
    // A port without a terminal changes nothing.
    const std::vector<std::uint8_t> before = key_tables();
    // 999 is no port, 95 would be row 9 of 8, and 317 would be key 17 of a row of 16. The full
    // tables are compared, since an unchecked row or key would fall into a neighbour's entry.
    apply("i92=999#05-A,00");
    apply("i14=101#95-A,00");
    apply("i14=101#317-A,00");
    EXPECT_EQ(key_tables(), before);
}

}  // namespace
