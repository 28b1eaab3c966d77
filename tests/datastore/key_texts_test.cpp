// The key-setting texts: applying i92 and i14 texts, locks, and the display
// and value texts of the pages.

#include "datastore/key_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "engine/sysquery_dial.h"
#include "image/image.h"
#include "tests/datastore/key_tables.h"
#include "tests/support/image_fixture.h"

namespace {

// Port, key and table are 1-based in the command texts; the helpers below subtract one to find the
// table row.
constexpr int port = 1;  // port number 101
constexpr int key = 5;
constexpr int table = 3;

struct Key {
    int kind;
    int code;
    bool operator==(const Key&) const = default;
};

// Reads back one key of the i92 table: 848 bytes per port, 4 per key, the kind in byte 0 and a
// 16-bit code from byte 2. Key 5 of port 1 is at offset 16. Byte 1 is not looked at.
Key i92_key(int k = key) {
    const std::uint8_t* e = keyset_buttons + 848 * (port - 1) + 4 * (k - 1);
    return {e[0], rd16(e + 2)};
}
// The i14 rows are 512 bytes per port, split into 64-byte tables of 4-byte keys. Key 5 of table 3
// on port 1 is at 2 * 64 + 4 * 4 = 144.
Key i14_key(int k = key, int m = table) {
    const std::uint8_t* e = keyset_p0034 + 512 * (port - 1) + 64 * (m - 1) + 4 * (k - 1);
    return {e[0], rd16(e + 2)};
}
// An i92 lock is a 32-bit value per key, 144 bytes per port.
std::uint32_t i92_lock(int k = key) { return rd32(key_lock_i92 + 144 * (port - 1) + 4 * (k - 1)); }
// An i14 lock is a single byte per key, 16 to a table and 128 to a port, so its stride differs
// from that of the i92 locks.
int i14_lock(int k = key, int m = table) { return key_lock_i14[128 * (port - 1) + 16 * (m - 1) + k - 1]; }

// Both builders aim at port number 101, key 05; the i14 text also names table 3 between '-' and
// 'n'.
std::string i92(const std::string& value) { return "i92=101#05-" + value; }
std::string i14(const std::string& value) { return "i14=101#05-3n" + value; }

// Gives each test cleared locks, two known dial numbers and a few phone-book entries for the texts
// to refer to.
class KeyTexts : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // The lock tables stand in no block of group 0, so they are zeroed by hand here; a lock
        // left by one test would otherwise change the results of the next.
        std::memset(key_lock_i92, 0, image_size::key_lock_i92);
        std::memset(key_lock_i14, 0, image_size::key_lock_i14);
        sys_p0080[1] = 3;  // numbers beginning with '2': four digits
        ASSERT_NE(key_input(1, "*00821022101#"), nullptr);  // port 102: 2101
        ASSERT_NE(key_input(1, "*00815002999#"), nullptr);  // function 500: 2999
        pbook(42)[96] = 'n';                                 // entry 42: a name, use 0
        pbook(4242)[0] = 0x21;                               // entry 4242: a number
        pbook(77)[96] = 'm';                                 // entry 77: My phone book of 102
        pbook(77)[118] = 99;
        // The 16-bit value at byte 120 decides who may use an 'm' entry: on port 101, "1,0077" is
        // refused and "1,0078" is taken.
        wr16(pbook(77) + 120, 102);
        pbook(78)[96] = 'm';  // entry 78: My phone book of 101
        pbook(78)[118] = 99;
        wr16(pbook(78) + 120, 101);
    }
    static std::uint8_t* pbook(int e) { return pbook_rows + 128 * e; }
};

// One value text and the key it must leave behind, shared by the store test and the read-back
// test.
struct Accepted {
    std::string value;  // after the letter position's start
    Key key;
};

// Codes wider than a byte spill into the kind: 4242 is 0x1092, so 0x10 is or-ed into 0xC0 and 0x92
// remains as the code. Three digits such as "7A5" put the first into the high half of the kind,
// 0x7C, and the other two into the code, 0xA5. Port number 2101 becomes port 2.
std::vector<Accepted> accepted_i92() {
    const int feature = feat_func_codes[500];
    return {
        {"A,", {12, 0}},         {"B,1F", {12, 0x1F}},   {"C,905", {0x9C, 0x05}}, {"E,*", {15, 11}},
        {"F,2101", {10, 2}},     {"F,2999", {26, feature}}, {"G,921", {28, 2}},   {"H,2101", {13, 2}},
        {"I,07", {30, 7}},       {"J,08", {46, 8}},      {"K,09", {62, 9}},      {"L,10", {78, 10}},
        {"M,12", {45, 12}},      {"M,7", {45, 7}},       {"N,2101", {61, 2}},    {"1,0042", {0xC0, 42}},
        {"1,4242", {0xC0 | 16, 0x92}}, {"1,0078", {0xC0, 78}}, {"D38", {0xDC, 0x38}}, {"7A5", {0x7C, 0xA5}},
    };
}

// Applies each text to the same key in turn, so every row also shows that the earlier setting is
// fully replaced.
TEST_F(KeyTexts, AcceptedTextsStoreTheirKindsAndCodes) {
    for (const Accepted& a : accepted_i92()) {
        SCOPED_TRACE(a.value);
        EXPECT_EQ(exec_icmd(i92(a.value).c_str(), 0), 1);
        EXPECT_EQ(i92_key(), a.key);
        // Texts without a letter and comma, such as "D38", are tried on i92 only.
        if (a.value[1] != ',') continue;
        // The same letters on an i14 key, where 'A' empties the key.
        const std::string v = a.value.substr(0, 1) + "_" + a.value.substr(2);
        // An i14 value has '_' where the i92 value has ',', hence the rebuilt text.
        EXPECT_EQ(exec_icmd(i14(v).c_str(), 0), 1);
        EXPECT_EQ(i14_key(), (a.value[0] == 'A' ? Key{0, 0} : a.key));
    }
    EXPECT_EQ(i14_key(key, 2), (Key{0, 0}));  // other tables untouched
    // SetiComm reports success as 0, whereas exec_icmd reports it as 1.
    EXPECT_EQ(SetiComm(i92("B,33").c_str()), 0);
    EXPECT_EQ(i92_key(), (Key{12, 0x33}));
    // A phone-book text too short for its entry is taken without a change.
    EXPECT_EQ(exec_icmd(i92("1,004").c_str(), 0), 1);
    EXPECT_EQ(i92_key(), (Key{12, 0x33}));
}

// Covers bad lengths, ports, keys, tables, letters and values. Most value errors aim at key 6,
// which is locked first: a text that cleared the lock before checking its value would show up in
// the comparison.
TEST_F(KeyTexts, RefusedTextsChangeNothing) {
    // A locked key stays locked through a refused text.
    ASSERT_EQ(exec_icmd("i92=101#06-", 0), 1);
    ASSERT_EQ(exec_icmd("i14=101#06-3n", 0), 1);
    // Port rows are 44 bytes, so this is byte 32 of the third row. It makes port 103 refuse the
    // "B", "C" and lock texts in the list.
    port_cfg[44 * 2 + 32] = 3 << 2;  // port 103 (index 3): fixed keys
    const char* refused[] = {
        "i92=101#00-B,00",    "i92=101#37-B,00",   "i92=101#6-B,00",     "i92=999#05-B,00",  "i92=000#05-B,00",
        "i92=801#05-B,00",    "i92=1a1#05-B,00",   "i93=101#05-B,00",    "x92=101#05-B,00",  "i1",
        "i14=101#17-3nB_00",  "i14=101#00-3nB_00", "i14=101#05-9nB_00",  "i14=101#05-0nB_00", "i14=101#06-9n",
        "i14=101#05-3nZ_1234", "i92=101#06-1,12a4", "i92=101#06-1,0043",  "i92=101#06-1,0077", "i92=101#06-F,9876",
        "i92=101#06-G,919",   "i92=101#06-G,924",  "i92=101#06-G,9x1",   "i92=101#06-H,9876", "i92=101#06-N,2999",
        "i92=101#06-M,00",    "i92=101#06-M,49",   "i92=101#06-M,",      "i92=101#06-I,x1",  "i14=101#06-3nL_",
        "i92=103#05-B,00",    "i92=103#05-",       "i92=103#05-C,905",
    };
    // Taken after the two locks are set, so that they belong to the state that must survive.
    const std::vector<std::uint8_t> before = key_tables();
    for (const char* t : refused) {
        // The tables are compared after every text, not once at the end, so a failure names the
        // text that caused it.
        EXPECT_EQ(exec_icmd(t, 0), 0) << t;
        EXPECT_EQ(key_tables(), before) << t;
    }
    EXPECT_EQ(exec_icmd(nullptr, 0), 0);
    // Both locks are read directly as well, since the comparison alone would not show that they
    // had been set.
    EXPECT_EQ(i92_lock(6), 1u);
    EXPECT_EQ(i14_lock(6), 1);
    // The fixed-key port still takes the phone book and the empty key.
    EXPECT_EQ(exec_icmd("i92=103#05-1,0042", 0), 1);
    EXPECT_EQ(exec_icmd("i92=103#05-A,", 0), 1);
}

// A text that ends after the '-' or the 'n' sets the lock and leaves kind and code alone; the next
// full text clears it. While locked, the key shows a fixed message and has no value.
TEST_F(KeyTexts, TextWithoutValueLocksTheKey) {
    char disp[key_disp_size];
    char value[key_value_size];
    ASSERT_EQ(exec_icmd(i92("B,1F").c_str(), 0), 1);
    ASSERT_EQ(exec_icmd("i92=101#05-", 0), 1);
    EXPECT_EQ(i92_lock(), 1u);
    EXPECT_EQ(i92_key(), (Key{12, 0x1F}));  // the setting stays
    EXPECT_FALSE(key_text_conv("i92=101#05n", disp, value));
    // Eight message bytes and eight blanks make the sixteen display places; the 'c' follows them.
    EXPECT_EQ(std::string(disp), std::string("\x95\xcf\x8d\x58\x95\x73\x89\xc2") + std::string(8, ' ') + "c");
    EXPECT_STREQ(value, "");
    // Rendering is looser than applying: it takes '_' as separator and a one-digit key, while
    // exec_icmd refuses "i92=101#6-B,00".
    EXPECT_FALSE(key_text_conv("i92_101_5n", disp, value));  // one digit before 'n'
    EXPECT_EQ(std::string(disp, 8), "\x95\xcf\x8d\x58\x95\x73\x89\xc2");
    ASSERT_EQ(exec_icmd(i92("B,20").c_str(), 0), 1);  // any other text unlocks
    EXPECT_EQ(i92_lock(), 0u);

    ASSERT_EQ(exec_icmd("i14=101#05-3n", 0), 1);
    EXPECT_EQ(i14_lock(), 1);
    EXPECT_FALSE(key_text_conv("i14_101_05_3n", disp, value));
    EXPECT_EQ(std::string(disp, 8), "\x95\xcf\x8d\x58\x95\x73\x89\xc2");
    // An unknown letter in a short text locks with mode 0 only.
    ASSERT_EQ(exec_icmd("i92=101#07-Z", 0), 1);
    EXPECT_EQ(i92_lock(7), 1u);
    // With mode 1 the same text counts as a setting: it clears the lock and stores kind 12 with
    // code 0.
    ASSERT_EQ(exec_icmd("i92=101#07-Z", 1), 1);
    EXPECT_EQ(i92_lock(7), 0u);
    EXPECT_EQ(i92_key(7), (Key{12, 0}));
    // On i14 the mode matters in another way: mode 0 takes the short text, mode 1 refuses it.
    EXPECT_EQ(exec_icmd("i14=101#07-3nZ", 0), 1);
    EXPECT_EQ(exec_icmd("i14=101#07-3nZ", 1), 0);
}

// First compares known display texts, then takes every accepted text through store, render and
// store again on both key types.
TEST_F(KeyTexts, DisplaysEndAtSixteenAndValuesReadBack) {
    char disp[key_disp_size];
    char value[key_value_size];
    struct Shown {
        std::string value;
        std::string disp;  // the start of the display text
    };
    const Shown shown[] = {
        {"F,2101", "\x93\xe0\x90\xfc\xdc\xdd\xc0\xaf\xc1:2101"},
        {"1,0042", "\x92\x5a\x8f\x6b:0042"},
        {"M,12", "\x97\xaf\x8e\xe7\x98\x5e\xba\xde\xd0\x94\xa0:12"},
        {"E,#", "<\xc0\xde\xb2\xd4\xd9:#>"},
        {"I,07", "DILIN07"},
        {"J,07", "\xca\xdf\xb0\xb8"},
    };
    for (const Shown& s : shown) {
        ASSERT_EQ(exec_icmd(i92(s.value).c_str(), 0), 1);
        // The text passed here carries no value; display and value come from the key just stored.
        key_text_conv("i92=101#05-", disp, value);
        // Only the start is compared, because the rest of the sixteen places is filled up.
        EXPECT_EQ(std::string(disp).substr(0, s.disp.size()), s.disp) << s.value;
    }

    for (const Accepted& a : accepted_i92()) {
        for (const bool on_i92 : {true, false}) {
            SCOPED_TRACE(a.value + (on_i92 ? " i92" : " i14"));
            const bool has_letter = a.value[1] == ',';
            // The i14 builder is not used for the three-digit texts, as in the store test.
            if (!on_i92 && !has_letter) continue;
            const std::string text = on_i92 ? i92(a.value) : i14(a.value);
            ASSERT_EQ(exec_icmd(text.c_str(), 0), 1);
            const Key stored = on_i92 ? i92_key() : i14_key();
            const bool changed = key_text_conv(on_i92 ? "i92=101#05-" : "i14=101#05-3n", disp, value);
            // Sixteen display places and the closing 'c', whatever the length of the text shown.
            ASSERT_EQ(std::strlen(disp), 17u);
            EXPECT_EQ(disp[16], 'c');
            // Kinds 30, 46, 62, 78 on an i14 key are class keys: without a
            // fixed assignment they show "changed" and have no value.
            const bool class_key = (stored.kind & 0x0F) == 14;
            if (!on_i92 && class_key) {
                EXPECT_TRUE(changed);
                EXPECT_EQ(std::string(disp, 8), "\x95\xcf\x8d\x58\x82\xa0\x82\xe8");
                continue;
            }
            // False here means the key does not show as "changed"; a key that cannot be rendered
            // returns false too, so display and value are checked separately.
            EXPECT_FALSE(changed);
            if (on_i92 && class_key) {
                EXPECT_STREQ(value, "");  // no value on i92
                continue;
            }
            if (stored.kind == 0xDC) continue;  // a phone-book entry that is free
            ASSERT_STRNE(value, "");
            // Applied again, the value gives the same key.
            ASSERT_EQ(exec_icmd((on_i92 ? i92("B,55") : i14("B_55")).c_str(), 0), 1);
            // The key was overwritten with "B,55" just before. Without that, a value text that is
            // accepted but changes nothing, as a short phone-book text is, would pass unnoticed.
            ASSERT_EQ(exec_icmd((on_i92 ? i92(value) : i14(value)).c_str(), 0), 1) << value;
            EXPECT_EQ(on_i92 ? i92_key() : i14_key(), stored) << value;
        }
    }
}

// A port, key or table out of range must empty both buffers rather than leave them as they were.
TEST_F(KeyTexts, InvalidPortOrKeyRendersNothing) {
    // Starts as "x" so that the empty string found later must have been written by the call.
    char disp[key_disp_size] = "x";
    char value[key_value_size] = "x";
    EXPECT_FALSE(key_text_conv("i92=999#05-", disp, value));
    EXPECT_STREQ(disp, "");
    EXPECT_STREQ(value, "");
    EXPECT_FALSE(key_text_conv("i14=101#17-3n", disp, value));
    EXPECT_FALSE(key_text_conv("i14=101#05-9n", disp, value));
    EXPECT_FALSE(key_text_conv("i92=101#37-", disp, value));
    EXPECT_STREQ(disp, "");
}

}  // namespace
