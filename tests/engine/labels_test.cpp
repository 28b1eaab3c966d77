// Label tables, the key position table, and the key functions that keep a
// terminal's key map in step with its keys.

#include "engine/labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/labels_keys.h"
#include "engine/ports_keys.h"
#include "image/image.h"
#include "platform/cp932.h"
#include "tests/support/image_fixture.h"

namespace {

// A variant's text as UTF-8, without the blanks that pad it.
std::string text_of(const T_LABEL_REC* rec, std::uint8_t variant = 0) {
    // A missing record becomes a marker text, so a comparison reports a mismatch instead of
    // reading through a null pointer.
    if (rec == nullptr) return "<none>";
    std::string_view t = label_text(*rec, variant);
    // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // result is empty rather than out of range.
    t = t.substr(0, t.find_last_not_of(' ') + 1);
    const TextConversion conv = cp932_to_utf8(t);
    return conv.ok ? conv.text : "<not cp932>";
}

// GetParam() is the model size: 0 has 8 outside lines, 1 has 48 and 2 has 96.
class LabelTablesTest : public ImageSizeTest {};

// Record text and code are looked up by function number. From 400 up a used number carries the
// code n - 300, so 451 gives 151 and 999 gives 699, while an unused one such as 449 or 500 carries
// 0.
TEST_P(LabelTablesTest, TextsAndCodesByFunctionNumber) {
    struct Case {
        std::uint16_t n;
        const char* text;
        std::uint16_t code;
    };
    for (const Case& c : {Case{0, "機能なし", 0}, Case{1, "外線01", 1}, Case{400, "お待たせ00", 100},
                          Case{448, "お待たせ48", 148}, Case{449, "(未使用)", 0}, Case{451, "省電力01", 151},
                          Case{500, "(未使用)", 0}, Case{501, "同報ｸﾞﾙｰﾌﾟ01", 201}, Case{599, "夜間切替DH", 299},
                          Case{648, "夜間切替48", 348}, Case{706, "ﾒｯｾｰｼﾞ6", 406}, Case{714, "Vﾜｰﾌﾟ応答不可", 414},
                          Case{730, "IVR他G呼出応答", 430}, Case{790, "ﾘﾓｺﾝ20", 490}, Case{800, "(未使用)", 0},
                          Case{845, "転送先①切替", 545}, Case{846, "転送先②切替", 546},
                          Case{857, "留守録通知先7", 557}, Case{872, "再生順(古→新)", 572},
                          Case{888, "なんでも8", 588}, Case{910, "音声会議参加10", 610},
                          Case{911, "ｲﾝｶﾑ1参加", 611}, Case{916, "ｲﾝｶﾑ6参加", 616}, Case{921, "呼出なし-VM", 621},
                          Case{952, "留守録+転送", 652}, Case{994, "ﾌｯｸ/ｸﾘｱ", 694}, Case{999, "ｽﾀｰﾄ", 699}}) {
        const T_LABEL_REC* rec = label_record(c.n);
        EXPECT_EQ(text_of(rec), c.text) << c.n;
        // The text check above does not stop the test, so a missing record must be kept away from
        // the dereference.
        if (rec != nullptr) {
            EXPECT_EQ(label_rec_code(*rec), c.code) << c.n;
        }
        // Below 97 the code depends on how many lines the model has;
        // OutsideLineKeysCarryCodesByModel checks those numbers.
        if (c.n >= 97) {
            EXPECT_EQ(label_code_of(c.n), c.code) << c.n;
        }
    }
    EXPECT_EQ(text_of(label_record(1), 1), "NO USE");
    EXPECT_EQ(text_of(label_record(500), 2), "NULLO");
    EXPECT_EQ(text_of(label_record(921), 3), "ERROR");
    EXPECT_EQ(text_of(label_record(999), 1), "START");
    // 97 is the first number after the line table's 0 to 96, 399 the last one before the hundreds
    // start at 400, and 1000 the first past the last table.
    EXPECT_EQ(label_record(97), nullptr);
    EXPECT_EQ(label_record(399), nullptr);
    EXPECT_EQ(label_record(1000), nullptr);
    // A number in the gap from 97 to 399 has no record and comes back as its own code, but a
    // number past the tables gives 0.
    EXPECT_EQ(label_code_of(97), 97);
    EXPECT_EQ(label_code_of(399), 399);
    EXPECT_EQ(label_code_of(1000), 0);
}

TEST_P(LabelTablesTest, OutsideLineKeysCarryCodesByModel) {
    const std::uint16_t lines = GetParam() == 0 ? 8 : GetParam() == 1 ? 48 : 96;
    EXPECT_EQ(label_lines_table(), GetParam() == 0 ? label_lines_s : GetParam() == 1 ? label_lines_m : label_lines_l);
    for (std::uint16_t n = 1; n <= 96; ++n) {
        // A line the model lacks loses its code but keeps its text: on size 0, number 9 gives code
        // 0 and still reads 外線09.
        EXPECT_EQ(label_code_of(n), n <= lines ? n : 0) << n;
        EXPECT_EQ(text_of(label_record(n)), "外線" + std::string(n < 10 ? "0" : "") + std::to_string(n));
    }
    EXPECT_EQ(label_code_of(0), 0);
}

// Passing false as the second argument asks for the half-width text. The code stays the same (921
// still gives 621), 701 has no half-width record, and 401 returns the very same record either way.
TEST_P(LabelTablesTest, HalfWidthTables) {
    EXPECT_EQ(text_of(label_record(0, false)), "ｷﾉｳﾅｼ");
    EXPECT_EQ(text_of(label_record(1, false)), "CO,01");
    EXPECT_EQ(text_of(label_record(801, false)), "ｷﾉｳ801");
    EXPECT_EQ(text_of(label_record(800, false)), "ﾐｼﾖｳ");
    EXPECT_EQ(label_rec_code(*label_record(921, false)), 621);
    EXPECT_EQ(label_record(701, false), nullptr);
    EXPECT_EQ(label_record(401, false), label_record(401, true));
}

VQ_ALL_MODEL_SIZES(LabelTablesTest);

// Every record of every table: code page 932 text padded with blanks, and in
// the hundreds "(未使用)" exactly where the code is 0, else code n - 300.
TEST(LabelTables, EveryRecordIsWellFormed) {
    // The first function number of each table, indexed by LABEL_TABLE. A base of 0 marks a line
    // table with the 97 numbers 0 to 96; the others hold a full hundred.
    const std::uint16_t bases[label_table_count] = {0, 0, 0, 400, 500, 600, 700, 800, 900, 0, 800, 900};
    for (std::uint8_t t = 0; t < label_table_count; ++t) {
        const auto table = label_tables(static_cast<LABEL_TABLE>(t));
        ASSERT_EQ(table.size(), bases[t] == 0 ? 97u : 100u) << int(t);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const T_LABEL_REC& rec = table[i];
            const auto n = static_cast<std::uint16_t>(bases[t] + i);
            for (std::uint8_t v = 0; v < 4; ++v) {
                const std::string_view text = label_text(rec, v);
                // The view may hold no zero byte, since texts are filled up with blanks and a zero
                // would end up inside the converted string.
                EXPECT_EQ(text.find('\0'), std::string_view::npos) << n;
                EXPECT_NE(text_of(&rec, v), "<not cp932>") << n << " variant " << int(v);
            }
            // Line tables use the number itself as code, and the half-width tables write an unused
            // entry as ﾐｼﾖｳ, so the rule below fits neither.
            if (bases[t] == 0 || t >= label_half_lines) continue;
            const std::uint16_t code = label_rec_code(rec);
            EXPECT_TRUE(code == 0 || code == n - 300) << n;
            // Comparing the two conditions checks both directions: an unused text with a code
            // fails, and so does a real text with code 0.
            EXPECT_EQ(text_of(&rec) == "(未使用)", code == 0) << n;
        }
    }
    // The first bytes of a text, as stored.
    const T_LABEL_REC* rec = label_record(0);
    // The blanks are part of the expected value, so the stored width is checked along with the
    // bytes.
    EXPECT_EQ(std::string(label_text(*rec, 0)), std::string("\x8B\x40\x94\x5C\x82\xC8\x82\xB5       "));
}

// ---- key position table and key functions ----

TEST(KeyPositionTable, Rows) {
    // The rows stand at the edges of runs. Keys 1 to 36 carry their own number as decimal digits
    // in hex (12 is 0x12); from 37 on the count restarts, so 116 is 0x80 and 166 is 0x130, and
    // key_no_b is 0. The map value is key + 127 up to 36, key + 135 from 37 to 116, and key - 105
    // from 117.
    struct Case {
        std::uint16_t key, hw, key_no, key_no_b;
        std::uint8_t map;
    };
    for (const Case& c : {Case{1, 20, 0x01, 0x01, 128}, Case{12, 31, 0x12, 0x12, 139}, Case{13, 36, 0x13, 0x13, 140},
                          Case{25, 16, 0x25, 0x25, 152}, Case{28, 12, 0x28, 0x28, 155}, Case{32, 19, 0x32, 0x32, 159},
                          Case{33, 0, 0x33, 0x33, 160}, Case{36, 0, 0x36, 0x36, 163}, Case{37, 0, 0x01, 0, 172},
                          Case{116, 0, 0x80, 0, 251}, Case{117, 0, 0x81, 0, 12}, Case{166, 0, 0x130, 0, 61}}) {
        const T_KEYPOS_ROW& row = keypos_table[c.key - 1u];
        EXPECT_EQ(row.hw_code, c.hw) << c.key;
        EXPECT_EQ(row.key_no, c.key_no) << c.key;
        EXPECT_EQ(row.key_no_b, c.key_no_b) << c.key;
        EXPECT_EQ(row.map_value, c.map) << c.key;
        EXPECT_EQ(row.zero, 0);
        EXPECT_EQ(keytbl_word(c.key, 0), c.key_no);
        EXPECT_EQ(keytbl_word(c.key, 1), c.key_no_b);
        // The byte reader gives just the low half of the word, so 0x130 for key 166 reads as 0x30.
        EXPECT_EQ(keytbl_byte(c.key, 0), c.key_no & 0xFF);
    }
    // Keys run from 1 to 166; the numbers on either side read as 0 instead of a neighbouring row.
    EXPECT_EQ(keytbl_word(0, 0), 0);
    EXPECT_EQ(keytbl_word(167, 1), 0);
}

class KeyLabelTest : public ImageSizeTest {
protected:
    // Address of one label's byte in a terminal's key map. A record has 848 bytes and its map
    // starts at 144 with label 1, so label 621 is byte 764. Terminals and labels both count from
    // 1.
    static std::uint8_t* keymap(std::uint16_t t, std::uint16_t label) {
        return keyset_buttons + 848 * (t - 1u) + 143 + label;
    }
    struct Key {
        std::uint8_t kind;
        std::uint16_t code;
    };
    // Reads a key back through key_data_ptrs, which keeps the tests independent of where a key is
    // stored. The pointers are used unchecked, so pass a terminal and key that exist.
    static Key key(std::uint16_t t, std::uint16_t k) {
        std::uint8_t* kind = nullptr;
        std::uint8_t* code = nullptr;
        key_data_ptrs(t, k, &kind, &code);
        return {*kind, rd16(code)};
    }
    // The key maps of all key telephones (each record after its 36 keys).
    static std::vector<std::uint8_t> keymaps() {
        // The first 144 bytes of each record hold the keys and are left out, so comparing two
        // snapshots shows changes to the maps alone.
        std::vector<std::uint8_t> maps;
        for (std::size_t r = 0; r < keyset_terminals; ++r)
            maps.insert(maps.end(), keyset_buttons + 848 * r + 144, keyset_buttons + 848 * (r + 1));
        return maps;
    }
};

TEST_P(KeyLabelTest, SetAndClearKeepTheKeyMap) {
    // The value holds three decimal digits in hex. 0x921 is stored as 102, giving kind 16 * 1 + 12
    // = 28 and code 2, yet its map byte is at label 921 - 300 = 621 and holds key 5's map value,
    // 132.
    EXPECT_EQ(key_label_code_set(3, 5, 0x921), 0x921);
    EXPECT_EQ(key(3, 5).kind, 28);
    EXPECT_EQ(key(3, 5).code, 2);
    EXPECT_EQ(*keymap(3, 621), 132);
    key_label_code_clear(3, 5);  // reads back as 102 -> 921
    EXPECT_EQ(*keymap(3, 621), 0);
    EXPECT_EQ(key(3, 5).kind, 12);
    EXPECT_EQ(key(3, 5).code, 0);

    struct Case {
        std::uint16_t terminal, key, v;
        std::uint8_t kind;
        std::uint16_t code, label;
        std::uint8_t map;
    };
    // The first digit makes the kind and the other two the code: 0x401 gives 4 * 16 + 12 = 76 and
    // 0x01, at label 401 - 300 = 101. The map value belongs to the key, not the terminal: key 40
    // gives 175 and key 120 gives 15.
    for (const Case& c : {Case{1, 1, 0x401, 76, 0x01, 101, 128}, Case{257, 40, 0x999, 156, 0x99, 699, 175},
                          Case{258, 120, 0x501, 92, 0x01, 201, 15}, Case{10, 36, 0x250, 44, 0x50, 250, 163},
                          Case{448, 2, 0x008, 12, 0x08, 8, 129}}) {
        EXPECT_EQ(key_label_code_set(c.terminal, c.key, c.v), c.v);
        EXPECT_EQ(key(c.terminal, c.key).kind, c.kind) << std::hex << c.v;
        EXPECT_EQ(key(c.terminal, c.key).code, c.code) << std::hex << c.v;
        EXPECT_EQ(*keymap(c.terminal, c.label), c.map) << std::hex << c.v;
        if (c.kind != 44) {  // 44 is no function kind: the clear leaves the map
            key_label_code_clear(c.terminal, c.key);
            EXPECT_EQ(*keymap(c.terminal, c.label), 0) << std::hex << c.v;
        }
    }

    // An outside-line key carries a label code only where the model has the line.
    key_label_code_set(4, 6, 0x040);
    EXPECT_EQ(key(4, 6).kind, 12);
    EXPECT_EQ(key(4, 6).code, 0x40);
    EXPECT_EQ(*keymap(4, 40), GetParam() == 0 ? 0 : 133);
}

TEST_P(KeyLabelTest, RefusedNumbersAndPlainKeys) {
    const auto before = keymaps();
    // Four digits are refused with 0, and key 7 stays at kind 12 with code 0, the state of a
    // cleared key.
    EXPECT_EQ(key_label_code_set(3, 7, 0x1234), 0);
    EXPECT_EQ(key(3, 7).kind, 12);
    EXPECT_EQ(key(3, 7).code, 0);
    EXPECT_EQ(key_label_code_set(3, 7, 0x000), 0);
    // The return value tells that the number was accepted, not that a key was written.
    EXPECT_EQ(key_label_code_set(3, 0, 0x401), 0x401);  // no key: nothing stored anywhere
    EXPECT_EQ(key_label_code_set(449, 1, 0x401), 0x401);
    EXPECT_TRUE(keymaps() == before);

    // A key of another kind is only reset.
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(3, 8, &kind, &code);
    *kind = 10;
    // 99 is planted in the map as a marker; it is not key 8's own map value, 135, and must survive
    // the clear.
    wr16(code, 0x21);
    *keymap(3, 121) = 99;
    key_label_code_clear(3, 8);
    EXPECT_EQ(key(3, 8).kind, 12);
    EXPECT_EQ(key(3, 8).code, 0);
    EXPECT_EQ(*keymap(3, 121), 99);
}

// Four tables can claim a key position, and usage 1 to 4 tells which one did. Three of them have
// 180 bytes per pattern, with position p at index p - 1. keypos_list works the other way round:
// each of its 48 places per pattern names a position.
TEST_P(KeyLabelTest, KeyPositionClaims) {
    constexpr std::uint16_t port = 7;
    constexpr std::uint8_t pattern = 3;
    port_cfg[44 * (port - 1) + 2] = pattern;
    keypos_p362[180 * pattern + 4] = 9;      // key position 5
    keypos_p652[180 * pattern + 5] = 17;     // 6
    keypos_p652_b[180 * pattern + 6] = 70;   // 7
    keypos_list[48 * pattern + 2] = 8;       // place 3 holds position 8
    keypos_p652[180 * pattern + 179] = 4;    // 180

    struct Case {
        std::uint16_t key;
        std::uint8_t usage, kind;
        std::uint16_t code;
    };
    // For usage 1 to 3 the code is the byte stored for the position. For usage 4 it is the place
    // in the list, so position 8 gives 3.
    for (const Case& c : {Case{5, 1, 30, 9}, Case{6, 2, '>', 17}, Case{7, 3, 'N', 70}, Case{8, 4, '.', 3},
                          Case{9, 0, 0, 0}, Case{0, 0, 0, 0}, Case{180, 2, '>', 4}, Case{181, 0, 0, 0}}) {
        EXPECT_EQ(key_pos_usage(port, c.key, 0), c.usage) << c.key;
        std::uint8_t kind = 0;
        std::uint16_t code = 0;
        // An unclaimed position returns 0 and must leave kind and code at the zeros set above.
        EXPECT_EQ(key_assign_lookup(port, c.key, 0, &kind, &code), c.usage != 0 ? 1 : 0) << c.key;
        EXPECT_EQ(kind, c.kind) << c.key;
        EXPECT_EQ(code, c.code) << c.key;
    }

    // Page mode: port 20 on page 3 uses the pattern of the port in its word at 30.
    constexpr std::uint16_t pager = 20;
    // In page mode the position is 36 * (page + 1) + key: page 3 turns key 36 into 180, the last
    // one, and key 37 into 181, which does not exist.
    port_cfg[44 * (pager - 1) + 32] = 3;
    wr16(port_cfg + 44 * (pager - 1) + 30, port);
    EXPECT_EQ(key_pos_usage(pager, 36, 1), 2);  // position 180
    EXPECT_EQ(key_pos_usage(pager, 37, 1), 0);  // 181
    port_cfg[44 * (pager - 1) + 32] = 0;        // page 0: key 5 is position 41
    keypos_p362[180 * pattern + 40] = 1;
    EXPECT_EQ(key_pos_usage(pager, 5, 1), 1);
    // With 0 in the word there is no port to take a pattern from, so the claim just found is gone.
    wr16(port_cfg + 44 * (pager - 1) + 30, 0);
    EXPECT_EQ(key_pos_usage(pager, 5, 1), 0);
    port_cfg[44 * (port - 1) + 2] = 60;  // no such pattern
    EXPECT_EQ(key_pos_usage(port, 5, 0), 0);
}

VQ_ALL_MODEL_SIZES(KeyLabelTest);

}  // namespace
