// List screens: drawing from a descriptor, cursor moves, selection,
// scrolling, paging and the picked item.

#include "screens/lists.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/screens/screen_fixture.h"

namespace {

// Pads with blanks to the 20 columns of a row, and cuts a longer text. Rows are compared whole, so
// the expected texts need the same padding as the drawn ones.
std::string text20(const std::string& s) {
    std::string t = s;
    t.resize(20, ' ');
    return t;
}

// Tests run on a list descriptor owned by the fixture, which make_list() fills and hangs into
// list_cur. The list's top and cursor row live in the open record instead, so they carry over from
// one make_list() to the next unless a test sets them.
class ListTest : public ScreenTest {
protected:
    std::vector<std::string> store_;
    // These pointers refer to the strings in store_ and are valid only as long as store_ is not
    // changed.
    std::vector<const char*> ptrs_;
    T_LIST_DESC desc_{};

    void SetUp() override {
        ScreenTest::SetUp();
        lcd_open_current();
    }

    // n items "ITEM<i>" (texts 2i and 2i + 1 "ITEM<i>A/B" for two-row lists).
    void make_list(std::uint8_t n, std::uint8_t kind, std::uint8_t first = 2, std::uint8_t last = 5) {
        store_.clear();
        // A two-row item needs two texts, so three pairs take six strings, with item i at 2i and
        // 2i + 1.
        const unsigned texts = kind == list_kind_pairs ? 2u * n : n;
        for (unsigned i = 0; i < texts; ++i)
            store_.push_back(text20(kind == list_kind_pairs ? "ITEM" + std::to_string(i / 2) + (i % 2 ? "B" : "A")
                                                            : "ITEM" + std::to_string(i)));
        // Pointers are collected after the last push_back, because a growing vector moves its
        // strings and would leave earlier pointers dangling.
        ptrs_.clear();
        for (const std::string& s : store_) ptrs_.push_back(s.c_str());
        desc_ = T_LIST_DESC{};
        desc_.count = n;
        // Slots count from 1, so slot 1 is index 0 of list_top and list_row, which top() and
        // cursor_row() read.
        desc_.slot = 1;
        desc_.kind = kind;
        // The start row differs from the first list row, 2, so a test can tell which of the two a
        // call used.
        desc_.start_row = 3;
        desc_.start_col = 6;
        desc_.first = first;
        desc_.last = last;
        // Item i gets code 0x40 + i, so code 0x47 selects item 7. The second bound keeps long
        // lists inside the code array.
        for (unsigned i = 0; i < n && i < sizeof desc_.codes; ++i) desc_.codes[i] = static_cast<std::uint8_t>(0x40 + i);
        std::memcpy(desc_.title, text20("TITLE").data(), 20);
        std::memcpy(desc_.footer, text20("FOOTER").data(), 20);
        desc_.texts = ptrs_;
        list_cur = &desc_;
    }
    // Both accessors go through lcd_cur and must not be used while it is null.
    std::uint8_t& top() { return lcd_cur->list_top[0]; }
    std::uint8_t& cursor_row() { return lcd_cur->list_row[0]; }
    // Offset of a row's first cell over all terminals: 210 bytes per record, cells from byte 40,
    // 20 per row. For terminal 1, row 5 this is 0 + 40 + 80 = 120.
    static std::uint32_t row_offset(std::uint8_t r) { return 210u * (terminal - 1u) + 40u + 20u * (r - 1u); }
};

// A full draw sends its three four-byte groups in one record: the cursor mode, a cursor group and
// the region redraw, then four zeros.
const Bytes full_redraw = {0x09, 0x04, 0x09, 0x9F, 0x3E, 0x04, 0x11, 0x00, 0x3F, 0x04, 0x00, 0x61, 0, 0, 0, 0};
const Bytes cursor_attr = {0x3E, 0x04, 0x10, 0x00, 0, 0, 0, 0};

TEST_F(ListTest, SixItemsFromTop4DrawItems4501) {
    make_list(6, list_kind_rows);
    top() = 4;
    // A nonzero start value makes it visible that drawing clears the terminal's cursor cell.
    reinterpret_cast<std::uint8_t*>(term_rec_of(terminal))[46] = 9;
    // Rows 2 to 5 show four items from the top on, modulo the count: 4, 5, then 6 and 7 wrap to 0
    // and 1. The cursor goes to the start row, 3, not to the first list row.
    list_draw();
    EXPECT_EQ(row(1), text20("TITLE"));
    EXPECT_EQ(row(2), text20("ITEM4"));
    EXPECT_EQ(row(3), text20("ITEM5"));
    EXPECT_EQ(row(4), text20("ITEM0"));
    EXPECT_EQ(row(5), text20("ITEM1"));
    EXPECT_EQ(row(6), text20("FOOTER"));
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(sys_b0_623[0], 3);
    EXPECT_EQ(lcd_cur->redraw, 'x');
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(term_rec_of(terminal))[46], 0);
    EXPECT_EQ(sent_bytes(), std::vector<Bytes>{full_redraw});
}

TEST_F(ListTest, DrawingByListKind) {
    // kind 0: no list cursor; the record cursor from bytes 5 and 6.
    make_list(2, list_kind_plain);
    cursor_row() = 4;
    // The plain kind must clear these leftovers, since it shows no list cursor.
    sys_b0_623[0] = 0x33;
    sys_b0_623[1] = 9;
    list_draw();
    EXPECT_EQ(cursor_row(), 0);
    EXPECT_EQ(Bytes(sys_b0_623, sys_b0_623 + 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(lcd_cur->cursor_row, 3);
    EXPECT_EQ(lcd_cur->cursor_col, 6);
    // Fewer items than rows: the rows past the list are blank.
    EXPECT_EQ(row(3), text20("ITEM1"));
    EXPECT_EQ(row(4), text20(""));
    EXPECT_EQ(row(5), text20(""));

    // kind 2: the input cursor.
    make_list(2, list_kind_input);
    list_draw();
    EXPECT_EQ(lcd_cur->cursor_row, 3);
    EXPECT_EQ(lcd_cur->cursor_col, 6);
    EXPECT_EQ(Bytes(sys_b0_623 + 1, sys_b0_623 + 3), (Bytes{3, 6}));

    // kind 3: two texts per item, attribute bit 4; the cursor row is kept.
    make_list(3, list_kind_pairs);
    top() = 1;
    cursor_row() = 4;
    sys_b0_623[0] = 0;
    list_draw();
    // The low nibble is the cursor row and 0x10 marks a two-row cursor: row 4 gives 0x14. Unlike
    // the one-row kind, drawing does not move the cursor to the start row.
    EXPECT_EQ(sys_b0_623[0], 0x14);
    EXPECT_EQ(row(2), text20("ITEM1A"));
    EXPECT_EQ(row(3), text20("ITEM1B"));
    EXPECT_EQ(row(4), text20("ITEM2A"));
    EXPECT_EQ(row(5), text20("ITEM2B"));

    list_draw_pairs();
    EXPECT_EQ(row(2), text20("ITEM1A"));
    EXPECT_EQ(row(5), text20("ITEM2B"));
    top() = 2;
    list_draw_pairs();
    EXPECT_EQ(row(4), text20("ITEM0A"));  // the item index wraps

    // The caller's flat texts.
    make_list(2, list_kind_rows);
    top() = 0;
    const std::string flat = text20("FLAT0") + text20("FLAT1");
    // Item i is taken from character 20 * i of the flat text, while the number of items still
    // comes from the descriptor, so row 4 is blank.
    list_draw_flat(flat);
    EXPECT_EQ(row(2), text20("FLAT0"));
    EXPECT_EQ(row(3), text20("FLAT1"));
    EXPECT_EQ(row(4), text20(""));
}

TEST_F(ListTest, SelectionMovesTheTopOrTheCursor) {
    make_list(10, list_kind_rows);
    // Ten items do not fit into four rows, so the match at index 7 becomes the top and the cursor
    // goes to the first list row.
    list_select_code(0x47);
    EXPECT_EQ(top(), 7);
    EXPECT_EQ(cursor_row(), 2);

    make_list(3, list_kind_rows);
    top() = 0;
    // Three items fit, so the top stays and the cursor moves to the match: index 2 from row 2 is
    // row 4.
    list_select_code(0x42);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(cursor_row(), 4);

    list_select_code(0x99);  // no match: nothing changes
    EXPECT_EQ(cursor_row(), 4);

    const std::uint8_t codes[] = {7, 8, 9};
    // The code is looked up in the caller's table instead of the descriptor: 8 is at index 1,
    // hence row 3.
    list_select_in(8, codes);
    EXPECT_EQ(cursor_row(), 3);
}

TEST_F(ListTest, CursorMovesSetTheAttributeAndSend) {
    make_list(6, list_kind_rows);
    struct Case {
        const char* what;
        std::function<void()> move;
        std::uint8_t from, to, attr;
    };
    // The moves ending in 2 work on row pairs: up and down step two rows, and the attribute
    // carries 0x10. "last2" therefore stops at row 4, the upper row of the last pair, where "last"
    // goes to row 5.
    const Case cases[] = {
        {"up1", list_cursor_up1, 4, 3, 0x03},      {"up2", list_cursor_up2, 5, 3, 0x13},
        {"down1", list_cursor_down1, 2, 3, 0x03},  {"down2", list_cursor_down2, 2, 4, 0x14},
        {"first", list_cursor_first, 4, 2, 0x02},  {"first2", list_cursor_first2, 4, 2, 0x12},
        {"last", list_cursor_last, 2, 5, 0x05},    {"last2", list_cursor_last2, 2, 4, 0x14},
        {"start", list_cursor_start, 5, 3, 0x03},  {"set", [] { list_cursor_set(4); }, 2, 4, 0x04},
    };
    for (const Case& c : cases) {
        sent_records().clear();
        cursor_row() = c.from;
        c.move();
        EXPECT_EQ(cursor_row(), c.to) << c.what;
        EXPECT_EQ(sys_b0_623[0], c.attr) << c.what;
        EXPECT_EQ(sent_bytes(), std::vector<Bytes>{cursor_attr}) << c.what;
    }
}

TEST_F(ListTest, ScrollingBackAndForward) {
    make_list(6, list_kind_rows);
    list_draw();
    sent_records().clear();

    list_scroll_back();  // from top 0 the top becomes n - 1
    EXPECT_EQ(top(), 5);
    // The item at the new top is written into the last list row, not the first.
    EXPECT_EQ(row(5), text20("ITEM5"));
    // Bytes 4 to 7 hold the offset of the row just rewritten.
    EXPECT_EQ(rd32(sys_b0_623 + 4), row_offset(5));

    top() = 0;
    list_scroll_fwd();  // the new item w + top into the first list row
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(row(2), text20("ITEM4"));
    EXPECT_EQ(rd32(sys_b0_623 + 4), row_offset(2));
    top() = 5;
    // The item is picked with the old top: 5 + 4 = 9, less 6, is item 3. The top itself wraps from
    // 5 to 0.
    list_scroll_fwd();
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(row(2), text20("ITEM3"));

    list_scroll_back_text(text20("TEXT").c_str());
    EXPECT_EQ(row(5), text20("TEXT"));
    list_scroll_fwd_first();
    EXPECT_EQ(row(2), text20("ITEM0"));
    const std::string flat = text20("F0") + text20("F1") + text20("F2") + text20("F3") + text20("F4") + text20("F5");
    top() = 1;
    list_scroll_back_flat(flat);
    EXPECT_EQ(row(5), text20("F0"));

    // In the third byte the high nibble is the direction, 1 for back and 2 for forward, and the
    // low nibble the number of rows. The fourth byte holds the last and first list row, so rows 2
    // to 5 give 0x52.
    const Bytes down = {0x3F, 0x04, 0x11, 0x52, 0, 0, 0, 0};
    const Bytes up = {0x3F, 0x04, 0x21, 0x52, 0, 0, 0, 0};
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{down, up, up, down, up, down}));

    // Region 2..4; a list that does not start in row 2 sends nothing.
    make_list(6, list_kind_rows, 2, 4);
    sent_records().clear();
    list_scroll_back();
    list_scroll_fwd();
    make_list(6, list_kind_rows, 3, 5);
    list_scroll_back();
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{{0x3F, 0x04, 0x11, 0x42, 0, 0, 0, 0}, {0x3F, 0x04, 0x21, 0x42, 0, 0, 0, 0}}));
}

TEST_F(ListTest, TwoRowScrollingRewritesTwoRows) {
    make_list(3, list_kind_pairs);
    // Going back from top 0 wraps to item 2, whose texts have indexes 4 and 5. Two row offsets are
    // stored, one for each rewritten row.
    list_scroll_back_pairs();  // top 0 -> 2: the texts of item 2 into rows 4 and 5
    EXPECT_EQ(top(), 2);
    EXPECT_EQ(row(4), text20("ITEM2A"));
    EXPECT_EQ(row(5), text20("ITEM2B"));
    EXPECT_EQ(rd32(sys_b0_623 + 4), row_offset(4));
    EXPECT_EQ(rd32(sys_b0_623 + 8), row_offset(5));
    top() = 0;
    list_scroll_fwd_pairs();  // item 0 + 4 / 2 = 2 into rows 2 and 3
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(row(2), text20("ITEM2A"));
    EXPECT_EQ(row(3), text20("ITEM2B"));
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{{0x3F, 0x04, 0x12, 0x52, 0, 0, 0, 0}, {0x3F, 0x04, 0x22, 0x52, 0, 0, 0, 0}}));
}

TEST_F(ListTest, PagingMovesTheTopByTheWindow) {
    make_list(6, list_kind_rows);
    // The window is 5 - 2 + 1 = 4 rows, so the top goes from 0 to 4 and the items wrap as in a
    // draw.
    list_page();
    EXPECT_EQ(top(), 4);
    EXPECT_EQ(row(2), text20("ITEM4"));
    EXPECT_EQ(row(3), text20("ITEM5"));
    EXPECT_EQ(row(4), text20("ITEM0"));
    EXPECT_EQ(row(5), text20("ITEM1"));
    EXPECT_EQ(lcd_cur->redraw, 'x');
    // Paging sends two separate records, where a full draw packs its groups into one.
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{{0x09, 0x04, 0x09, 0x9F, 0, 0, 0, 0}, {0x3F, 0x04, 0x00, 0x61, 0, 0, 0, 0}}));
}

TEST_F(ListTest, PickedItemGoesToTheLineAndBack) {
    make_list(9, list_kind_rows);
    // Each terminal has 110 bytes in term_line, and the pick is byte 31. Its low nibble holds the
    // item number counted from 1; the high nibble, 7 here, must survive a new pick.
    std::uint8_t& pick = term_line[110u * (terminal - 1u) + 31];
    pick = 0x70;
    top() = 8;
    cursor_row() = 4;
    list_pick_to_line();
    EXPECT_EQ(pick, 0x72);  // 8 + 4 - 2 = 10, less 9, plus 1

    set_row(2, "");
    list_show_picked();
    // Pick 2 is item 1, shown without its first two characters and padded with blanks to 20
    // columns.
    EXPECT_EQ(row(2), std::string("EM1") + std::string(17, ' '));

    std::memcpy(sys_h015 + 14, "NAME-OF-SIX!!!", 14);
    pick = 6;
    lcd_set_item_no(11);
    // With item number 11 and pick 6 the text comes from the 14 bytes at offset 14 of sys_h015,
    // not from the list.
    list_show_picked();
    EXPECT_EQ(row(2), "NAME-OF-SIX!!!" + std::string(6, ' '));
    EXPECT_EQ(lcd_item_no(), 11);

    // 0 and items past the list show nothing.
    for (std::uint8_t bad : {0, 10}) {
        set_row(2, "");
        pick = bad;
        list_show_picked();
        EXPECT_EQ(row(2), std::string(20, '.')) << int(bad);
    }
    make_list(3, list_kind_rows);
    pick = 5;
    list_show_picked();
    EXPECT_EQ(row(2), std::string(20, '.'));
}

TEST_F(ListTest, SlotStateAndScreenNumbers) {
    make_list(6, list_kind_rows);
    top() = 3;
    cursor_row() = 4;
    // Copies the cursor row of the list's slot into the following slot, here from index 0 to index
    // 1.
    list_copy_cursor_next();
    EXPECT_EQ(lcd_cur->list_row[1], 4);
    list_save_cursors();
    EXPECT_EQ(Bytes(lcd_cur->work, lcd_cur->work + 3), (Bytes{4, 4, 0}));
    // Wiping the rows proves that the restore reads them back from the work bytes, which it clears
    // afterwards.
    std::memset(lcd_cur->list_row, 0, 20);
    list_restore_cursors();
    EXPECT_EQ(lcd_cur->list_row[1], 4);
    EXPECT_EQ(lcd_cur->work[0], 0);

    set_key(0x30);  // '0' counts as 0
    // The cursor row is the key's digit plus the argument: 0 + 2 = 2, and below 3 + 1 = 4.
    list_value_from_key(2);
    EXPECT_EQ(cursor_row(), 2);
    set_key(0x33);
    list_value_from_key(1);
    EXPECT_EQ(cursor_row(), 4);

    list_put_item_digit(1, 20, 1);  // 3 + 4 - 1 = 6
    EXPECT_EQ(cols(1, 20, 20), "6");
    top() = 5;
    list_put_item_digit(1, 20, 1);  // 8, less 6
    EXPECT_EQ(cols(1, 20, 20), "2");

    // The first code counts here, not that of the item under the cursor: top 5 and row 4 would
    // point at item 1.
    desc_.codes[0] = 5;
    list_code_flag();
    EXPECT_EQ(sys_b1_7[0], 1);
    list_code_to_work();
    EXPECT_EQ(lcd_cur->work[0], 5);
    desc_.codes[0] = 0;
    list_code_flag();
    EXPECT_EQ(sys_b1_7[0], 0);

    wr16(desc_.item_no, 21);
    screen_item_from_desc();
    EXPECT_EQ(lcd_item_no(), 21);
    const std::uint16_t table[] = {7, 8};
    screen_item_from_table(table);
    EXPECT_EQ(lcd_item_no(), 7);
    screen_clear_item();
    EXPECT_EQ(lcd_item_no(), 0);
    wr16(lcd_cur->screen_no, 15);
    screen_clear_number();
    EXPECT_EQ(lcd_screen_no(), 0);

    list_reset();
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(cursor_row(), 0);
}

TEST_F(ListTest, ShowingOnlyTheSelectedRows) {
    make_list(6, list_kind_rows);
    list_draw();
    cursor_row() = 3;
    // Blanks the list rows other than the cursor row; for pairs, the row below the cursor stays as
    // well.
    list_show_selected();
    EXPECT_EQ(row(2), text20(""));
    EXPECT_EQ(row(3), text20("ITEM1"));
    EXPECT_EQ(row(5), text20(""));

    make_list(3, list_kind_pairs);
    list_draw();
    cursor_row() = 4;
    list_blank_other_pairs();
    EXPECT_EQ(row(2), text20(""));
    EXPECT_EQ(row(3), text20(""));
    EXPECT_EQ(row(4), text20("ITEM1A"));
    EXPECT_EQ(row(5), text20("ITEM1B"));
}

TEST_F(ListTest, NothingWithoutAListOrARecordOrAValidSlot) {
    make_list(6, list_kind_rows);
    const std::function<void()> ops[] = {
        list_draw, list_draw_pairs, list_reset, list_page, list_scroll_back, list_scroll_fwd,
        list_scroll_back_pairs, list_scroll_fwd_pairs, list_cursor_down1, list_pick_to_line, list_show_picked,
        [] { list_select_code(0x41); }, [] { list_value_from_key(1); }, list_show_selected,
    };
    auto check_none = [&](const char* what) {
        // A fresh snapshot for each condition, so that test's own changes between the checks do
        // not count.
        const Bytes before = image_bytes();
        for (const auto& op : ops) op();
        EXPECT_TRUE(same_image(before)) << what;
    };
    list_cur = nullptr;
    check_none("no list");
    list_cur = &desc_;
    desc_.slot = 0;
    check_none("slot 0");
    // A record has 20 slots, so 0 and 21 lie just outside the range on either side.
    desc_.slot = 21;
    check_none("slot 21");
    // A valid slot is put back so that the missing record is the sole reason for the calls to do
    // nothing.
    desc_.slot = 1;
    lcd_cur = nullptr;
    check_none("no record");
}

}  // namespace
