// Ring-tone and chime screens: the tones of a line by field kind, storing
// them, key tones and colours, the chime list and the ringing-tone list.

#include "screens/tones.h"

#include <gtest/gtest.h>

#include "screens/lists.h"
#include "tests/screens/value_screen_fixture.h"

namespace {

// Checks how ring tones, key tones, colours and chimes are shown and stored. The tests write raw
// bytes into the per-port, per-kind and chime records, call a screen or store function, and
// compare display columns or whole records. The helpers locate those records and set the two
// selectors that steer the code: the field kind in work[0] for line tones and the kind byte in
// port_cfg for key tones. The line digits also travel through work: selecting a line leaves them
// there for the label and the store.
class ToneTest : public ValueScreenTest {
protected:
    static std::uint8_t* block(std::uint16_t t = terminal) { return port_p310 + 576u * (t - 1u); }
    static void set_kind(std::uint8_t kind) { lcd_cur->work[0] = kind; }
    static void set_ext_kind(std::uint8_t kind) { port_cfg[44u * (terminal - 1u) + 2] = kind; }
    static std::uint8_t* m044(std::uint8_t kind) { return sys_m044 + 96u * (kind - 1u); }
};

struct LineCase {
    std::uint8_t kind;
    std::uint16_t item;
    std::uint8_t t1, t2, t3;
    const char* expect;  // row 2 columns 9..17, UTF-8; '.' unchanged
};

// Kind 1 shows the first tone, 4 the second and 5 the third. Kind 3 shows all three for items 1
// and 2 but the second one alone for item 9, and kind 2 writes nothing. Tone 0 appears as the "no
// ringing" text.
TEST_F(ToneTest, OutsideLineToneByFieldKind) {
    const LineCase cases[] = {
        {1, 0, 12, 0, 0, "着信音12 "},   {1, 0, 0, 5, 5, "着信なし."},  {4, 0, 1, 34, 2, "着信音34 "},
        {5, 0, 1, 2, 56, "着信音56 "},   {3, 2, 12, 34, 56, "12/34/56."}, {3, 1, 1, 2, 3, "01/02/03."},
        {3, 9, 12, 34, 56, "着信音34."}, {3, 9, 12, 0, 56, "着信なし."},  {2, 0, 12, 34, 56, "........."},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.expect);
        // The outside line number is read from columns 5 and 6. The dots behind it show which
        // columns the screen leaves alone.
        set_row(2, "....07");
        set_kind(c.kind);
        lcd_set_item_no(c.item);
        block()[6] = c.t1;
        block()[96 + 12] = c.t2;
        block()[97 + 12] = c.t3;
        scr_trunk_tone();
        EXPECT_EQ(at(2, 9, 17), sj(c.expect));
    }
}

TEST_F(ToneTest, DilLineToneByFieldKind) {
    const LineCase cases[] = {
        {1, 0, 12, 0, 0, "着信音12."},   {1, 0, 0, 0, 0, "着信なし."},
        {3, 2, 12, 34, 56, "12/34/56."}, {3, 5, 12, 34, 56, "着信音34."},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.expect);
        // DIL numbers sit one column further right, in columns 6 and 7.
        set_row(2, ".....07");
        set_kind(c.kind);
        lcd_set_item_no(c.item);
        // The DIL half repeats the outside-line layout 288 bytes on: 96 single tones plus 96 pairs
        // make 288, and both halves fill the 576-byte block.
        block()[288 + 6] = c.t1;
        block()[384 + 12] = c.t2;
        block()[385 + 12] = c.t3;
        scr_dil_tone();
        EXPECT_EQ(at(2, 9, 17), sj(c.expect));
    }
}

TEST_F(ToneTest, LinesOutsideOneToNinetySixShowAndStoreNothing) {
    for (const char* typed : {"....00", "....97", "....99"}) {
        set_row(2, typed);
        set_kind(1);
        const std::string before = row(2);
        scr_trunk_tone();
        EXPECT_EQ(row(2), before) << typed;
    }
    for (const char* digits : {"00", "97"}) {
        lcd_cur->work[1] = static_cast<std::uint8_t>(digits[0]);
        lcd_cur->work[2] = static_cast<std::uint8_t>(digits[1]);
        // Kind 3 would write three fields for a valid line, so an unchanged image shows that the
        // line number alone stopped the store.
        set_kind(3);
        const Bytes before = whole_image();
        store_line_tone(9);
        EXPECT_TRUE(same_whole_image(before)) << digits;
    }
}

TEST_F(ToneTest, StoreLineToneWritesTheFieldsOfTheKind) {
    struct Case {
        bool trunk;
        std::uint8_t kind;
        std::vector<std::size_t> written;
    } const cases[] = {
        {true, 1, {6}},       {true, 4, {96 + 12}},  {true, 5, {97 + 12}},
        {true, 3, {6, 108, 109}}, {false, 1, {288 + 6}}, {false, 3, {294, 396, 397}},
        {true, 2, {}},
    };
    for (const Case& c : cases) {
        std::memset(block(), 0, 576);
        // Clears the digits of the previous case. Outside-line digits go in work[1..2] and DIL
        // digits in work[3..4], and the pair that is filled decides which half is written.
        std::memset(lcd_cur->work, 0, 5);
        lcd_cur->work[c.trunk ? 1 : 3] = '0';
        lcd_cur->work[c.trunk ? 2 : 4] = '7';
        set_kind(c.kind);
        store_line_tone(42);
        // Comparing the whole block also catches writes to a neighbouring line or to the other
        // half.
        Bytes expect(576, 0);
        for (std::size_t i : c.written) expect[i] = 42;
        EXPECT_EQ(Bytes(block(), block() + 576), expect) << int(c.kind) << c.trunk;
    }
}

TEST_F(ToneTest, StoreLineToneOnTerminalsBeyondThePortsStoresNothing) {
    // Terminal 641 has a display but no port block: the blocks end after 640. The line and kind
    // set here are valid, so the terminal is the only reason to refuse.
    lcd_open(641);
    lcd_cur->work[0] = 3;
    lcd_cur->work[1] = '0';
    lcd_cur->work[2] = '7';
    const Bytes before = whole_image();
    store_line_tone(9);
    EXPECT_TRUE(same_whole_image(before));
}

TEST_F(ToneTest, LineLabelAndSelect) {
    set_row(2, "....0712");
    // The cursor column picks the digits: 5 takes columns 5 and 6 as an outside line, 6 takes
    // columns 6 and 7 as a DIL line. The other pair is zeroed, so one kind is selected at a time.
    lcd_cur->cursor_col = 5;
    scr_line_select();
    EXPECT_EQ(Bytes(lcd_cur->work + 1, lcd_cur->work + 5), (Bytes{'0', '7', 0, 0}));
    set_row(2, "");
    scr_line_label();
    EXPECT_EQ(at(2, 1, 7), sj("外線07."));
    set_row(2, "....0712");
    lcd_cur->cursor_col = 6;
    scr_line_select();
    EXPECT_EQ(Bytes(lcd_cur->work + 1, lcd_cur->work + 5), (Bytes{0, 0, '7', '1'}));
    scr_line_label();
    EXPECT_EQ(at(2, 1, 7), "DILIN71");
    // Column 7 starts no line number, so the earlier selection stays.
    lcd_cur->cursor_col = 7;
    scr_line_select();
    EXPECT_EQ(Bytes(lcd_cur->work + 1, lcd_cur->work + 5), (Bytes{0, 0, '7', '1'}));
}

TEST_F(ToneTest, KeyToneAndColour) {
    set_ext_kind(2);
    // scr_key_tone counts keys from 0, unlike the store functions, which count from 1. Key 31
    // therefore reads its colour at 90 + (31 - 30) = 91, and 33 is already past the last key.
    m044(2)[90 + 1] = 3;  // key 31: colour 3, tone 0
    m044(2)[5] = 12;      // key 5: tone 12, colour 1, marked
    m044(2)[30 + 5] = 1;
    m044(2)[60 + 5] = 1;
    m044(2)[60 + 6] = 1;  // key 6: no tone and no colour, marked
    struct Case {
        std::uint8_t key;
        // Key 31 has a colour but no tone, so a dash stands for the tone and the text starts one
        // column later. Without tone and colour nothing but the mark is drawn, in column 20.
        const char* expect;  // columns 10..20
    } const cases[] = {
        {31, ".着信音－緑"}, {5, "着信音12赤*"}, {6, "..........*"}, {7, "..........."}, {33, "..........."},
    };
    for (const Case& c : cases) {
        set_row(3, "");
        scr_key_tone(3, c.key);
        EXPECT_EQ(at(3, 10, 20), sj(c.expect)) << int(c.key);
    }
}

TEST_F(ToneTest, KeyKindsOutsideTheRecordsShowAndStoreNothing) {
    for (std::uint8_t kind : {0, 21, 48}) {
        set_ext_kind(kind);
        set_row(3, "");
        const Bytes before = whole_image();
        scr_key_tone(3, 5);
        // The key numbers are valid for both stores, so it is the kind that has to stop them.
        store_key_tone(1, 9);
        store_key_colour(31, 9);
        EXPECT_EQ(row(3), std::string(20, '.')) << int(kind);
        EXPECT_TRUE(same_whole_image(before)) << int(kind);
    }
}

TEST_F(ToneTest, StoreKeyToneAndColourByKeyNumber) {
    set_ext_kind(1);
    const Bytes before = whole_image();
    store_key_tone(0, 9);
    store_key_tone(34, 9);
    store_key_colour(34, 9);
    EXPECT_TRUE(same_whole_image(before));
    store_key_tone(1, 11);
    store_key_tone(30, 12);
    store_key_tone(31, 13);
    store_key_tone(33, 14);
    store_key_colour(1, 21);
    store_key_colour(33, 22);
    Bytes expect(96, 0);
    // Tones of keys 1..30 are at 0..29 and their colours from 30 on. The last three keys are kept
    // apart, with colours at 90..92 and tones at 93..95, so key 33 uses 92 and 95.
    expect[0] = 11;
    expect[29] = 12;
    expect[93] = 13;
    expect[95] = 14;
    expect[30] = 21;
    expect[92] = 22;
    EXPECT_EQ(Bytes(m044(1), m044(1) + 96), expect);
}

TEST_F(ToneTest, Chimes) {
    // Entries are 17 bytes and entry i appears on row i + 2. Row 5 shows entry 3, still all zero,
    // which counts as not set just like the 2 here.
    sys_m016[0] = 2;  // entry 0: not set
    std::uint8_t* e1 = sys_m016 + 17;
    e1[0] = 1;
    // Hour and minute hold one decimal digit per half byte: 0x08 and 0x30 read as 08:30.
    e1[1] = 0x08;
    e1[2] = 0x30;
    e1[6] = 0x04;
    e1[9] = 0x40;
    std::uint8_t* e2 = sys_m016 + 34;
    e2[0] = 1;
    e2[1] = 0x17;
    e2[2] = 0x05;
    e2[6] = 0x10;  // outside bits 0..3
    clear_rows();
    scr_chimes();
    EXPECT_EQ(at(2, 1, 20), std::string("\x80\x40\x80\x41", 4) + sj("ﾁｬｲﾑ01 設定なし "));
    EXPECT_EQ(at(3, 12, 20), "08:30 S T");
    EXPECT_EQ(at(4, 12, 20), "17:05    ");
    EXPECT_EQ(at(5, 12, 19), sj("設定なし"));
}

// Needs no fixture, since it reads just the tables and the colour lookup.
TEST(ToneTables, RingingTonesChimesAndColoursByteForByte) {
    std::vector<std::pair<unsigned, std::string>> items;
    for (unsigned n = 11; n <= 47; ++n)
        if (n % 10 >= 1 && n % 10 <= 7) items.push_back({n, "着信音" + std::to_string(n)});
    items.push_back({51, "着信音51-ﾒﾛﾃﾞｨ1"});
    items.push_back({52, "着信音52-ﾒﾛﾃﾞｨ2"});
    items.push_back({53, "着信音53-ﾒﾛﾃﾞｨ3"});
    items.push_back({54, "着信音54-外部"});
    // Each code is the number of the tone that follows, so 17 is followed by 21 and 47 by 51; the
    // last item holds 1.
    const std::uint8_t codes[] = {12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 31, 32, 33,
                                  34, 35, 36, 37, 41, 42, 43, 44, 45, 46, 47, 51, 52, 53, 54, 1};
    ASSERT_EQ(items.size(), ring_tone_items.size());
    ASSERT_EQ(std::size(codes), ring_tone_items.size());
    // Builds the expected 22 bytes: two digits, each as 0x80 and 0x40 + digit, then 16 bytes of
    // text padded with spaces, a zero and the code. Number 54 starts 80 45 80 44.
    auto record = [](unsigned n, const std::string& text, std::uint8_t code) {
        std::string t = sj(text);
        t.resize(16, ' ');
        Bytes r(22, 0);
        r[0] = r[2] = 0x80;
        r[1] = static_cast<std::uint8_t>(0x40 + n / 10);
        r[3] = static_cast<std::uint8_t>(0x40 + n % 10);
        std::memcpy(r.data() + 4, t.data(), 16);
        r[21] = code;
        return r;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&ring_tone_items[i]);
        EXPECT_EQ(Bytes(p, p + 22), record(items[i].first, items[i].second, codes[i])) << i;
    }
    for (unsigned k = 1; k <= 60; ++k) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&chime_items[k - 1]);
        const std::string num = (k < 10 ? "0" : "") + std::to_string(k);
        EXPECT_EQ(Bytes(p, p + 22), record(k, "ﾁｬｲﾑ" + num, static_cast<std::uint8_t>(k < 60 ? k + 1 : 0))) << k;
    }
    const char* const colours[] = {"－", "赤", "黄", "緑", "水", "青", "紫", "白", "ﾚ1", "ﾚ2"};
    for (std::uint8_t v = 0; v < 10; ++v) EXPECT_EQ(lamp_colour_name(v), sj(colours[v])) << int(v);
    // Values past the ten names fall back to the dash of colour 0.
    EXPECT_EQ(lamp_colour_name(10), sj("－"));
    EXPECT_EQ(lamp_colour_name(255), sj("－"));
}

TEST_F(ToneTest, RingingToneListStartsAtThePortsToneIndex) {
    T_LIST_DESC d{};
    d.count = 32;
    d.slot = 2;
    d.first = 2;
    d.last = 4;
    list_cur = &d;
    auto text = [](std::size_t i) {
        const auto* p = reinterpret_cast<const char*>(&ring_tone_items[i]);
        return std::string(p, 20);
    };
    // The list starts at the last item and wraps, so rows 2..4 show items 31, 0 and 1. The cursor
    // goes to the first row.
    tone_index = 31;
    list_draw_ring_tones();
    EXPECT_EQ(lcd_cur->list_top[1], 31);
    EXPECT_EQ(lcd_cur->list_row[1], 2);
    EXPECT_EQ(row(2), text(31));
    EXPECT_EQ(row(3), text(0));
    EXPECT_EQ(row(4), text(1));
    // 0xFF is no valid index into the 32 items, so the list starts at item 0.
    tone_index = 0xFF;
    list_draw_ring_tones();
    EXPECT_EQ(lcd_cur->list_top[1], 0);
    EXPECT_EQ(row(2), text(0));
    EXPECT_EQ(row(4), text(2));
}

}  // namespace
