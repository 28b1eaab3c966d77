// Key and label screens: key numbers, labels, values and functions on row 2
// and 3, the key store from row 2, the key comparison, and key sequences.

#include "screens/keys.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/codes.h"
#include "engine/labels_keys.h"
#include "engine/ports_keys.h"
#include "platform/cp932.h"
#include "tests/screens/screen_fixture.h"

namespace {

// Tests the key screens by planting key data, hook results and row text, running one show or store
// function, and reading the result back from the row or the key. The store functions take their
// digits from fixed columns of row 2, one further right in the wide layout, and an empty field
// stores the empty key. Key sequences work in two steps: entries gather under the terminal named
// in the open record, then a key chooses the table that receives them. Expected labels are
// converted to code page 932 first, because a column is one byte there.
std::string sjis(const std::string& utf8) { return utf8_to_cp932(utf8).text; }

class KeyTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        lcd_open_current();
        for (std::uint8_t r = 1; r <= 6; ++r) set_row(r, "");
    }
    // The wide layout needs the terminal type, the sub-type, the line byte and screen 15 together.
    // The update must come last, since it works out the flag from these values and the tests then
    // read the flag.
    static void make_wide() {
        T_TERM_REC* rec = term_rec_of(terminal);
        set_term_type(rec, 0);
        rec->sub_type = 16;
        term_line[110u * (terminal - 1u) + 42] = 11;
        wr16(lcd_cur->screen_no, 15);
        key_wide_layout_update();
    }
    struct Key {
        std::uint8_t kind;
        std::uint16_t code;
    };
    // Goes through key_data_ptrs so that the tests need not know where a key lies; the kind is one
    // byte and the code two.
    static Key key(std::uint16_t k) {
        std::uint8_t* kind = nullptr;
        std::uint8_t* code = nullptr;
        key_data_ptrs(terminal, k, &kind, &code);
        return {*kind, rd16(code)};
    }
    static void set_key_data(std::uint16_t k, std::uint8_t kind, std::uint16_t code) {
        std::uint8_t* kp = nullptr;
        std::uint8_t* cp = nullptr;
        key_data_ptrs(terminal, k, &kp, &cp);
        *kp = kind;
        wr16(cp, code);
    }
    static T_TERM_REC* term() { return term_rec_of(terminal); }
    // Sets the terminal whose key sequence is edited, which may differ from the current terminal.
    static void record_for(std::uint16_t t) { wr16(lcd_cur->keyseq_terminal, t); }
};

// The number is packed two digits to a byte. The normal layout shows the last two digits of
// 0x0123, the wide one shows three, which moves "KEY:" one column to the right.
TEST_F(KeyTest, KeyNumberInBothLayouts) {
    scr_key_number(0x0123);
    EXPECT_EQ(cols(2, 1, 8), "23KEY:..");
    EXPECT_FALSE(key_wide_layout());

    make_wide();
    EXPECT_TRUE(key_wide_layout());
    EXPECT_EQ(key_wide_flag(terminal), 1);
    scr_key_number(0x0123);
    EXPECT_EQ(cols(2, 1, 8), "123KEY:.");

    // Another screen number: the flag is cleared by the update.
    wr16(lcd_cur->screen_no, 14);
    key_wide_layout_update();
    EXPECT_EQ(key_wide_flag(terminal), 0);
}

TEST_F(KeyTest, LabelsOfFeatureCodes) {
    struct Case {
        std::uint16_t code;
        std::string label;  // UTF-8, 14 columns in code page 932
    };
    const Case cases[] = {
        {0, "機能なし"},
        {5, "外線05"},
        {612, "夜間切替12"},
        {400, "お待たせ00"},
        {500, "(未使用)"},
        {701, "ﾒｯｾｰｼﾞ1"},
        {801, "FAX受信01"},
        {901, "音声会議参加01"},
    };
    for (const Case& c : cases) {
        set_row(3, "");
        scr_key_label(c.code);
        std::string want = sjis(c.label);
        // Padded to 14 bytes so that the comparison also proves that the label is blanked up to
        // column 20.
        want.resize(14, ' ');
        EXPECT_EQ(cols(3, 1, 6), "......") << c.code;
        EXPECT_EQ(cols(3, 7, 20), want) << c.code;
    }
    // Codes without a label leave the row untouched, unlike code 0, which has a text of its own.
    for (std::uint16_t none : {97, 399, 1000}) {
        set_row(3, "");
        scr_key_label(none);
        EXPECT_EQ(row(3), std::string(20, '.')) << none;
    }
}

TEST_F(KeyTest, ValueAndFunctionNumbers) {
    // The high nibble of the first byte, 4, takes no part in the value.
    scr_key_value(0x4A, 0x23);  // 10 x 256 + 35 = 2595
    EXPECT_EQ(cols(2, 11, 14), "2595");

    ext_h044[2 * 5] = 0x12;
    ext_h044[2 * 5 + 1] = 0x34;
    scr_key_function(5);
    EXPECT_EQ(cols(2, 16, 19), "1234");

    // No number stored for the key object: the trunk's.
    set_row(2, "");
    // Function 7 has no number of its own, so trunk 7 is used, at index 100 + 7 - 1 = 106. 0xA1
    // 0xB0 reads A, 1, B, end and shows as "01*".
    sys_h044[2 * 106] = 0xA1;
    sys_h044[2 * 106 + 1] = 0xB0;
    scr_key_function(7);
    EXPECT_EQ(cols(2, 16, 19), "01* ");

    set_row(2, "");
    // 500 has no number and is too high for a trunk, and 2000 lies beyond the 1000 key objects.
    scr_key_function(500);
    scr_key_function(2000);
    EXPECT_EQ(row(2), std::string(20, '.'));

    make_wide();
    scr_key_function(5);
    EXPECT_EQ(cols(2, 16, 20), ".1234");
}

// An empty field is recognised by the mark 0xA5 in the first column that the function reads, so
// empty_col must stay in step with stores. The result is the same for the five functions: kind 12
// with code 0, and the number and label of function 0 in the terminal's record.
TEST_F(KeyTest, EmptyFieldStoresTheEmptyKeyAndShowsFunction0) {
    const std::function<void(std::uint16_t)> stores[] = {store_key_number, store_key_code, store_key_word,
                                                         store_key_two_digits, store_key_extension};
    const std::uint8_t empty_col[] = {16, 16, 11, 18, 16};
    for (std::size_t i = 0; i < std::size(stores); ++i) {
        // The key starts with other contents so that kind 12 and code 0 can come only from the
        // store.
        set_key_data(4, 10, 0x55);
        std::uint8_t* area = reinterpret_cast<std::uint8_t*>(term()) + 49;
        std::memset(area, '.', 48);
        set_row(2, "");
        lcd_put(2, empty_col[i], 0xA5);
        stores[i](4);
        EXPECT_EQ(key(4).kind, 12) << i;
        EXPECT_EQ(key(4).code, 0) << i;
        const T_LABEL_REC* label = label_record(0, term_full_width(term()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(area) + 7, 3), "000") << i;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(area) + 23, 10), std::string(label_text(*label, 0).substr(0, 10))) << i;
    }
}

// The hooks decide how the typed digits are understood, and each store function gives the key its
// own kind. The digits stand in columns 16 to 19, or 18 and 19 for the two-digit form.
TEST_F(KeyTest, StoringTypedValues) {
    set_row(2, "..........9....1234.");
    ScopedScreenHooks::ext_index = 7;
    sys_model_cfg[8] = 1;
    store_key_number(2);
    EXPECT_EQ(key(2).kind, 10);
    EXPECT_EQ(key(2).code, 7);
    EXPECT_EQ(ScopedScreenHooks::ext_chars, "1234");
    EXPECT_TRUE(key_ext_bit(7));
    EXPECT_FALSE(key_ext_bit(6));

    set_row(2, "...............1234.");
    // Results 0 and 65535 both mean that the digits are no extension; the key then gets kind 26
    // and a code looked up from the four digits.
    ScopedScreenHooks::ext_index = 0;
    store_key_number(2);
    EXPECT_EQ(key(2).kind, 26);
    EXPECT_EQ(key(2).code, dial4_lookup_a('1', '2', '3', '4'));
    ScopedScreenHooks::ext_index = 65535;
    store_key_number(2);
    EXPECT_EQ(key(2).kind, 26);

    ScopedScreenHooks::ext_index = 33;
    store_key_code(2);
    EXPECT_EQ(key(2).kind, 13);
    EXPECT_EQ(key(2).code, 33);
    // With the other key form the extension result is not used: the code is the low byte of the
    // digit check plus 216.
    lcd_cur->key_form = 1;
    store_key_code(2);
    EXPECT_EQ(key(2).code, (dial3_key_check('1', '2', '3', '4') & 0xFF) + 216);

    // The word is split: the low byte 0x34 becomes the code, and the high byte 0x52 with 0xC0 set
    // gives kind 0xD2.
    ScopedScreenHooks::key_word = 0x5234;
    set_row(2, "..........9.........");
    store_key_word(2);
    EXPECT_EQ(key(2).kind, 0xC0 | 0x12);
    EXPECT_EQ(key(2).code, 0x34);

    set_row(2, ".................42.");
    store_key_two_digits(2);
    EXPECT_EQ(key(2).kind, '-');
    EXPECT_EQ(key(2).code, 42);

    ScopedScreenHooks::ext_index = 9;
    set_row(2, "...............1234.");
    store_key_extension(2);
    EXPECT_EQ(key(2).kind, '=');
    EXPECT_EQ(key(2).code, 9);

    // The wide layout reads one column further right.
    make_wide();
    set_row(2, "................4321");
    ScopedScreenHooks::ext_index = 3;
    store_key_number(2);
    EXPECT_EQ(ScopedScreenHooks::ext_chars, "4321");
}

// A feature key leaves a mark in the terminal's label map, and storing something else on that key
// must take the mark away, even when the typed field is empty. Code 612 puts its hundreds digit
// into the high nibble of the kind: 6 * 16 + 12 = 108.
TEST_F(KeyTest, StoringNumberClearsTheOldFeatureLabel) {
    key_label_code_set(terminal, 6, 0x0612);
    std::uint8_t* kind = nullptr;
    key_data_ptrs(terminal, 6, &kind, nullptr);
    ASSERT_EQ(*kind, (6 << 4) | 12);
    const std::size_t map_at = 848u * (terminal - 1u) + 143u + label_code_of(612);
    // Without this check the zero at the end would prove nothing, since the byte might have been
    // zero from the start.
    ASSERT_NE(keyset_buttons[map_at], 0);
    lcd_put(2, 16, 0xA5);
    store_key_number(6);
    EXPECT_EQ(keyset_buttons[map_at], 0);
}

TEST_F(KeyTest, KeyComparisonSendsOneOfThreeRecords) {
    set_key_data(2, 10, 5);
    // key_compare is given no key number; it takes it from the terminal's record, here key 2.
    wr16(reinterpret_cast<std::uint8_t*>(term()) + 40, 2);
    key_compare(10, 5, 0);
    // The code differs here and the kind in the next call; one difference is enough. The flag adds
    // a further part at the front of the record sent.
    key_compare(10, 6, 1);
    key_compare(11, 5, 0);
    const Bytes equal = {0x02, 0x48, 0xF2, 0x03, 0, 0, 0, 0};
    const Bytes differ_flag = {0x0B, 0x04, 0x00, 0x00, 0x0B, 0x04, 0x01, 0x00, 0x02, 0x48,
                               0xF2, 0x03, 0x03, 0x00, 0x04, 0x05, 0, 0, 0, 0};
    const Bytes differ = {0x02, 0x48, 0xF2, 0x03, 0x0B, 0x04, 0x00, 0x00, 0x03, 0x00, 0x04, 0x05, 0, 0, 0, 0};
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{equal, differ_flag, differ}));
}

TEST_F(KeyTest, CaptionBrackets) {
    std::uint8_t& line31 = term_line[110u * (terminal - 1u) + 31];
    // Set to a value other than zero so that the zero found later must come from the caption call.
    line31 = 0x35;
    set_row(3, "XYZ.WORD NEXT");
    std::uint8_t out[21] = {};
    scr_key_caption(3, out);
    // The dot at column 4 becomes "[" and the blank after WORD becomes "]", so the text keeps its
    // length and nothing is shifted.
    EXPECT_EQ(row(3), "XYZ[WORD]NEXT.......");
    EXPECT_EQ(line31, 0);
    set_row(3, "ABC.EFGHIJKLMNOPQRST");  // no free column: no ']'
    scr_key_caption(3, out);
    EXPECT_EQ(row(3), "ABC[EFGHIJKLMNOPQRST");
}

// The entries lie with the target terminal, but their count lies in the current terminal's record.
// An entry has four bytes: kind, a reserved byte, then the code with its low byte first, so 0x0203
// is stored as 03 02.
TEST_F(KeyTest, SequenceOfTwoEntriesIsStoredIntoTheChosenTable) {
    constexpr std::uint16_t target = 5;
    record_for(target);
    term()->write_pos = 0;
    EXPECT_TRUE(keyseq_append(10, 0x0203));
    EXPECT_TRUE(keyseq_append(15, 4));
    EXPECT_EQ(term()->write_pos, 2);
    // A terminal has 512 bytes, which are eight tables of 16 entries; key 0xB032 chooses table 1.
    std::uint8_t* slot = keyset_p0034 + 512u * (target - 1u) + 64u * 1;
    // Filled with 0xFF so that the test sees which bytes are written: unused entries must be
    // zeroed, not left over.
    std::memset(slot, 0xFF, 64);
    set_key(0xB032);
    keyseq_store();
    Bytes want(64, 0);
    for (std::size_t i = 0; i < 16; ++i) want[4 * i + 1] = 0xFF;  // the reserved bytes keep their values
    want[0] = 10;
    want[2] = 0x03;
    want[3] = 0x02;
    want[4] = 15;
    want[6] = 4;
    EXPECT_EQ(Bytes(slot, slot + 64), want);
    EXPECT_EQ(term()->write_pos, 2);  // the count byte is kept
    // The gathered entries are cleared after storing, although the count is not.
    EXPECT_EQ(Bytes(keyseq_entry(target, 0), keyseq_entry(target, 0) + 4), (Bytes{0, 0, 0, 0}));

    // The eight tables by key.
    const std::pair<std::uint16_t, unsigned> slots[] = {{0xB031, 0}, {0xB034, 3}, {0xB0BC, 4}, {0xB0BF, 7}};
    // Keys 0xB031 to 0xB034 lead to tables 0 to 3, and 0xB0BC to 0xB0BF to tables 4 to 7.
    for (const auto& [k, s] : slots) {
        term()->write_pos = 0;
        keyseq_append(12, 0x99);
        term()->write_pos = 1;
        set_key(k);
        keyseq_store();
        EXPECT_EQ(keyset_p0034[512u * (target - 1u) + 64u * s], 12) << k;
    }
}

TEST_F(KeyTest, SequenceLimitsLeaveTheImageUnchanged) {
    record_for(4);
    term()->write_pos = 0;
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(keyseq_append(10, static_cast<std::uint16_t>(i)));
    // This key is in the function list, so a full sequence is what stops keyseq_add_current below.
    set_key(0x35);
    Bytes before = image_bytes();
    EXPECT_FALSE(keyseq_append(10, 99));  // the 17th
    keyseq_add_current(2);
    EXPECT_EQ(keyseq_add_key(2, 3), 0);
    EXPECT_TRUE(same_image(before));
    EXPECT_EQ(rd16(keyseq_entry(4, 15) + 2), 15);

    // A count byte beyond 16 (it is also the line position) stores 16 entries.
    term()->write_pos = 30;
    set_key(0xB031);
    keyseq_store();
    EXPECT_EQ(rd16(keyset_p0034 + 512u * 3 + 4u * 15 + 2), 15);

    // A recorded terminal beyond the 448 tables, another key, or no
    // terminal at all stores and appends nothing.
    const std::pair<std::uint16_t, std::uint16_t> refused[] = {{449, 0xB031}, {648, 0xB0BC}, {4, 0xB035}, {4, 0xB0BB},
                                                               {0, 0xB031}, {649, 0xB031}};
    for (const auto& [t, k] : refused) {
        record_for(t);
        set_key(k);
        // For terminal 4 one entry is counted, so the key must be the reason for the refusal. For
        // the others the count is 0, so a refused append cannot come from a full sequence.
        term()->write_pos = t == 4 ? 1 : 0;
        before = image_bytes();
        keyseq_store();
        if (t == 0 || t == 649) {
            EXPECT_FALSE(keyseq_append(1, 1)) << t;
        }
        EXPECT_TRUE(same_image(before)) << t << " " << k;
    }
}

// Keys from the function list are stored as kind 15 with their index in the list as code, and each
// accepted key draws a pair of brackets on the row. A key that is not in the list adds nothing to
// the count.
TEST_F(KeyTest, SequenceEntriesFromKeys) {
    record_for(terminal);
    term()->write_pos = 0;
    set_row(2, std::string(20, ' '));
    set_row(4, std::string(20, ' '));
    set_key(0x35);  // '5': index 4 of the function list
    keyseq_add_current(4);
    EXPECT_EQ(cols(4, 1, 6), "   [] ");
    set_key(0xB03A);  // 'M': index 14
    keyseq_add_current(4);
    set_key(0x110);  // not in the list
    keyseq_add_current(4);
    EXPECT_EQ(term()->write_pos, 2);
    EXPECT_EQ(Bytes(keyseq_entry(terminal, 0), keyseq_entry(terminal, 0) + 4), (Bytes{15, 0, 4, 0}));
    EXPECT_EQ(Bytes(keyseq_entry(terminal, 1), keyseq_entry(terminal, 1) + 4), (Bytes{15, 0, 14, 0}));

    // A key fixed by the telephone's key pattern is appended with its kind
    // and number; other keys are not.
    port_cfg[44u * (terminal - 1u) + 2] = 3;
    // The pattern chosen for the port, 3, has 180 bytes with one for each key counted from 1, so
    // key 5 is at index 4.
    keypos_p362[180u * 3 + 4] = 9;  // key 5
    set_key_data(5, 30, 0x77);
    EXPECT_EQ(keyseq_add_key(0, 5), 1);
    EXPECT_EQ(cols(2, 4, 5), "[]");
    // The entry takes the key's kind, 30, but its number 5 as code, not the stored 0x77.
    EXPECT_EQ(Bytes(keyseq_entry(terminal, 2), keyseq_entry(terminal, 2) + 4), (Bytes{30, 0, 5, 0}));
    // Key 6 has no byte set in the pattern, so it is not a fixed key.
    EXPECT_EQ(keyseq_add_key(0, 6), 0);
    port_cfg[44u * (terminal - 1u) + 32] = 0x0C;  // class 3: nothing
    EXPECT_EQ(keyseq_add_key(0, 5), 0);
    EXPECT_EQ(term()->write_pos, 3);
}

TEST_F(KeyTest, NothingWithoutAnOpenRecord) {
    set_row(2, "...............1234.");
    // The digits were put on row 2 while the record was still open, so the store functions would
    // have something to read if they went on without it.
    lcd_cur = nullptr;
    const Bytes before = image_bytes();
    for (void (*store)(std::uint16_t) : {store_key_number, store_key_code, store_key_word, store_key_two_digits,
                                         store_key_extension})
        store(2);
    scr_key_number(0x12);
    scr_key_label(0);
    scr_key_value(1, 2);
    scr_key_function(5);
    std::uint8_t out[21] = {};
    scr_key_caption(2, out);
    EXPECT_FALSE(keyseq_append(1, 2));
    keyseq_store();
    EXPECT_TRUE(same_image(before));
}

// The base label table follows the model: outside-line labels carry their
// line as label code up to 8 (S), 48 (M) or 96 (L) lines.
class KeyLabelSizes : public ImageSizeTest {};

TEST_P(KeyLabelSizes, BaseTableByModel) {
    const std::uint16_t coded = GetParam() == 0 ? 8 : GetParam() == 1 ? 48 : 96;
    for (std::uint16_t line : {8, 9, 48, 49, 96}) {
        const T_LABEL_REC* rec = scr_key_label_record(line);
        ASSERT_NE(rec, nullptr) << line;
        EXPECT_EQ(label_rec_code(*rec), line <= coded ? line : 0) << line;
    }
    // 97 is past the last outside line on the largest model, so no size has a record for it.
    EXPECT_EQ(scr_key_label_record(97), nullptr);
}
// Supplies the model sizes as parameters; a TEST_P has no cases to run until it is instantiated.
VQ_ALL_MODEL_SIZES(KeyLabelSizes);

}  // namespace
