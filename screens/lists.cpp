/*
 * Shows circular lists of 20-character texts, with one top index and one cursor row per list slot
 * kept in lcd_cur. Both lcd_cur and list_cur must be set, and the slot in range, before list
 * operations take effect. A drawing settles the cursor, writes title, rows and footer, then sends
 * a full-redraw record. A scroll step moves top, rewrites just the physical row leaving the window
 * and sends a scroll record if the window has one. The selection helpers change only top and
 * cursor, so a drawing or cursor move has to follow.
 */
#include "screens/lists.h"

#include <cstring>

#include "engine/codes.h"
#include "engine/hooks.h"
#include "engine/term.h"
#include "image/image.h"
#include "screens/keys.h"

// Not owned here: the descriptor must stay alive for as long as it is set.
const T_LIST_DESC* list_cur = nullptr;

namespace {

// clang-format off
constexpr std::uint8_t rec_cursor_attr[] = {0x3E, 0x04, 0x10, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_full_redraw[] = {0x09, 0x04, 0x09, 0x9F, 0x3E, 0x04, 0x11, 0x00,
                                            0x3F, 0x04, 0x00, 0x61, 0, 0, 0, 0};
// send_scroll chooses among these six: the _25 records serve a window of rows 2..5, the _24 ones
// rows 2..4, and the up forms go with a forward scroll.
constexpr std::uint8_t rec_down1_25[] = {0x3F, 0x04, 0x11, 0x52, 0, 0, 0, 0};
constexpr std::uint8_t rec_up1_25[]   = {0x3F, 0x04, 0x21, 0x52, 0, 0, 0, 0};
constexpr std::uint8_t rec_down2_25[] = {0x3F, 0x04, 0x12, 0x52, 0, 0, 0, 0};
constexpr std::uint8_t rec_up2_25[]   = {0x3F, 0x04, 0x22, 0x52, 0, 0, 0, 0};
constexpr std::uint8_t rec_down1_24[] = {0x3F, 0x04, 0x11, 0x42, 0, 0, 0, 0};
constexpr std::uint8_t rec_up1_24[]   = {0x3F, 0x04, 0x21, 0x42, 0, 0, 0, 0};
// clang-format on

constexpr std::uint8_t attr_pairs = 0x10;
constexpr std::size_t desc_head_len = 112;
constexpr std::size_t desc_codes_at = 9;
constexpr std::size_t line_pick_at = 31;     // term_line byte
constexpr std::uint8_t picked_max = 9;
constexpr std::uint8_t picked_named = 5;     // picked numbers 5..9 carry a name of sys_h015
constexpr std::uint8_t picked_name_len = 14;

// Needs all 20 spaces, since put_row copies list_text_len bytes; a shorter literal would put NULs
// in the row.
constexpr char blanks[list_text_len + 1] = "                    ";

// Guards the slot - 1 index used by top() and cursor(), so every path to those two has to pass
// this test first.
bool ready() {
    return lcd_cur != nullptr && list_cur != nullptr && list_cur->slot >= 1 && list_cur->slot <= lcd_list_slots;
}

const T_LIST_DESC& desc() { return *list_cur; }
// Returns a reference into the display record: assigning to top() or cursor() changes the slot's
// stored state, which outlives the current drawing.
std::uint8_t& top() { return lcd_cur->list_top[list_cur->slot - 1]; }
std::uint8_t& cursor() { return lcd_cur->list_row[list_cur->slot - 1]; }
std::uint8_t count() { return list_cur->count; }
// Signed, so that comparisons with item counts stay in int. First 2 and last 5 give 4 rows.
int window() { return static_cast<int>(list_cur->last) - static_cast<int>(list_cur->first) + 1; }

// The code byte of item i; 0 past the descriptor's head.
std::uint8_t code_of(unsigned i) {
    // The limit is the 112-byte head rather than the codes array: i = 102 reads byte 111, i = 103
    // gives 0.
    const std::size_t at = desc_codes_at + i;
    return at < desc_head_len ? reinterpret_cast<const std::uint8_t*>(list_cur)[at] : 0;
}

// A null result is passed on to put_row, which turns it into a blank row.
const char* item_text(unsigned i) { return i < desc().texts.size() ? desc().texts[i] : nullptr; }

const char* flat_text(std::span<const char> table, unsigned i) {
    // The whole text must fit in the table: with 60 characters, i = 2 starts at 40 and is
    // accepted, i = 3 gives null.
    const std::size_t at = static_cast<std::size_t>(i) * list_text_len;
    return at + list_text_len <= table.size() ? table.data() + at : nullptr;
}

// Copies exactly 20 bytes from column 1 and does not look for a NUL, so a non-null text must have
// 20 readable characters.
void put_row(std::uint8_t row, const char* text) {
    lcd_put_bytes(row, 1, reinterpret_cast<const std::uint8_t*>(text != nullptr ? text : blanks), list_text_len);
}

void set_attr(std::uint8_t row, bool pairs) {
    // Replaces the whole byte: the row in the low four bits, bit 4 for two-row items. Row 3 of a
    // pairs list gives 0x13.
    sys_b0_623[0] = static_cast<std::uint8_t>((pairs ? attr_pairs : 0) | (row & 15));
}

// The row is stored as given, without a check against first and last; keeping the cursor inside
// the window is up to the caller.
void move_cursor(int row, bool pairs) {
    if (!ready()) return;
    cursor() = static_cast<std::uint8_t>(row);
    set_attr(cursor(), pairs);
    lcd_send(rec_cursor_attr);
}

// Steps 1 to 4 of a drawing: the cursor by the list kind.
void draw_cursor() {
    switch (desc().kind) {
    case list_kind_plain:
        cursor() = 0;
        sys_b0_623[0] = 0;
        lcd_cur->cursor_row = desc().start_row;
        lcd_cur->cursor_col = desc().start_col;
        msg_cursor_set(0, 0);
        break;
    case list_kind_rows:
    case list_kind_pairs:
        // Zero means no row chosen yet. A nonzero row from an earlier visit or a selection is
        // kept, so a redraw does not move the cursor.
        if (cursor() == 0) cursor() = desc().start_row;
        sys_b0_623[0] |= static_cast<std::uint8_t>(cursor() & 15);
        if (desc().kind == list_kind_pairs) sys_b0_623[0] |= attr_pairs;
        break;
    case list_kind_input:
        lcd_cur->cursor_row = desc().start_row;
        // The wide key layout shifts the input column by one: start_col 5 becomes 6.
        lcd_cur->cursor_col = static_cast<std::uint8_t>(desc().start_col + (key_wide_layout() ? 1 : 0));
        msg_cursor_set(lcd_cur->cursor_row, lcd_cur->cursor_col);
        break;
    default:
        break;
    }
}

// A whole drawing: cursor, title, the rows 2..5 that fill_rows writes,
// footer, redraw mark and the full-redraw record.
template <typename Rows>
void draw_frame(Rows fill_rows) {
    if (!ready()) return;
    // The cursor comes first because it fills in start_row for an unset cursor; the redraw record
    // is sent last, once rows and redraw mark are in place.
    draw_cursor();
    lcd_put_title();
    fill_rows();
    lcd_put_footer();
    lcd_cur->redraw = lcd_redraw_mark;
    lcd_set_term_cursor(0);
    lcd_send(rec_full_redraw);
}

// Rows 2..5 from text top on (two texts per item for two-row items),
// wrapping when there are more texts than window rows.
template <typename Text>
void draw(Text text_of) {
    draw_frame([text_of] {
        unsigned i = top();
        unsigned s = count();
        // From here i and s count texts instead of items. With top 2 and count 3, i starts at 4 of
        // 6 and the rows show texts 4, 5, 0, 1.
        if (desc().kind == list_kind_pairs) {
            i = 2u * top();
            s = 2u * count();
        }
        for (std::uint8_t r = 2; r <= 5; ++r, ++i) {
            // Wraps only when the list is longer than the window: top 3, count 5 and four rows
            // show 3, 4, 0, 1. A shorter list runs past its end instead, and indexes without a
            // text draw blank.
            if (static_cast<int>(s) > window() && i >= s) i -= s;
            put_row(r, text_of(i));
        }
    });
}

// The physical row whose row-order byte is order; 0 when none.
std::uint8_t phys_row(int order) {
    for (std::uint8_t p = 1; p <= lcd_rows; ++p)
        if (lcd_cur->row_order[p - 1] == order) return p;
    return 0;
}

// Writes text into physical row p and records its offset in term_b0_620 at
// byte at of the message block.
void rewrite_row(std::uint8_t p, const char* text, std::size_t at) {
    // Also absorbs the 0 that phys_row returns when no row matches: nothing is written then.
    if (p < 1 || p > lcd_rows) return;
    put_row(p, text);
    // The message carries the row's address as a distance from term_b0_620, so the display rows
    // must lie inside that block.
    const auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uint8_t*>(lcd_cur->rows[p - 1]) - term_b0_620);
    wr32(sys_b0_623 + at, offset);
}

// Records exist for windows starting at row 2 and ending at 5, or at 4 for one-row items. With
// another window the text and top still change, but no record is sent.
void send_scroll(bool forward, bool pairs) {
    if (desc().first != 2) return;
    if (pairs) {
        if (desc().last == 5) lcd_send(forward ? rec_up2_25 : rec_down2_25);
        return;
    }
    if (desc().last == 4) lcd_send(forward ? rec_up1_24 : rec_down1_24);
    if (desc().last == 5) lcd_send(forward ? rec_up1_25 : rec_down1_25);
}

// Going back from item 0 lands on the last one: count 5 takes top from 0 to 4.
void step_back() { top() = top() == 0 ? static_cast<std::uint8_t>(count() - 1) : static_cast<std::uint8_t>(top() - 1); }

// Back by one item: the new top's text into the row shown last.
template <typename Text>
void scroll_back(Text text) {
    if (!ready()) return;
    // Must precede text(), because the callers' callables read top() and expect the new value.
    step_back();
    // The row shown last drops out of the window, so its storage is reused for the item entering
    // at the front.
    rewrite_row(phys_row(desc().last), text(), 4);
    send_scroll(false, false);
}

// Forward: the new item's text into the row shown first.
template <typename Text>
void scroll_fwd_to(std::uint8_t new_top, Text text) {
    // top changes before text() runs, so callers work out the entering item from the old top and
    // capture it by value.
    top() = new_top;
    rewrite_row(phys_row(desc().first), text(), 4);
    send_scroll(true, false);
}

// The item just below the window, wrapped once. With top 3, window 4 and count 5 the rows show 3,
// 4, 0, 1, and 7 - 5 gives item 2 as the next.
unsigned fwd_item() {
    unsigned item = static_cast<unsigned>(window() + top());
    if (item >= count()) item -= count();
    return item;
}

std::uint8_t fwd_top_wrapped() {
    const auto t = static_cast<std::uint8_t>(top() + 1);
    return t == count() ? 0 : t;
}

}  // namespace

// ---- rows from the descriptor ----

void lcd_copy_item(std::uint8_t row, std::uint16_t item) {
    if (list_cur != nullptr) put_row(row, item_text(item));
}

// Title and footer need the descriptor but not its slot, so ready() is not asked here.
void lcd_put_title() {
    if (list_cur != nullptr) lcd_put_bytes(1, 1, reinterpret_cast<const std::uint8_t*>(list_cur->title), list_text_len);
}

void lcd_put_footer() {
    if (list_cur != nullptr) lcd_put_bytes(6, 1, reinterpret_cast<const std::uint8_t*>(list_cur->footer), list_text_len);
}

// ---- cursor moves ----

void list_cursor_up1() { if (ready()) move_cursor(cursor() - 1, false); }
void list_cursor_up2() { if (ready()) move_cursor(cursor() - 2, true); }
void list_cursor_down1() { if (ready()) move_cursor(cursor() + 1, false); }
void list_cursor_down2() { if (ready()) move_cursor(cursor() + 2, true); }
void list_cursor_first() { if (ready()) move_cursor(desc().first, false); }
void list_cursor_first2() { if (ready()) move_cursor(desc().first, true); }
void list_cursor_last() { if (ready()) move_cursor(desc().last, false); }
// The cursor of a two-row item sits on its upper row, hence one above the last row.
void list_cursor_last2() { if (ready()) move_cursor(desc().last - 1, true); }
void list_cursor_start() { if (ready()) move_cursor(desc().start_row, false); }
void list_cursor_set(std::uint8_t row) { move_cursor(row, false); }

// ---- drawing and selection ----

void list_draw() { draw([](unsigned i) { return item_text(i); }); }

void list_draw_flat(std::span<const char> table) { draw([table](unsigned i) { return flat_text(table, i); }); }

// Doubles the item index whatever the list kind is, unlike list_draw, which does so for
// list_kind_pairs.
void list_draw_pairs() {
    draw_frame([] {
        unsigned item = top();
        for (std::uint8_t r = 2; r <= 4; r = static_cast<std::uint8_t>(r + 2), ++item) {
            // Half the window is the number of items shown. With top 2 and count 3 the pairs are
            // item 2 (texts 4, 5) and item 0 (texts 0, 1).
            if (count() > window() / 2 && item >= count()) item -= count();
            put_row(r, item_text(2 * item));
            put_row(static_cast<std::uint8_t>(r + 1), item_text(2 * item + 1));
        }
    });
}

void list_reset() {
    if (!ready()) return;
    top() = 0;
    // For the row and pair kinds, a zero cursor makes the next drawing start at start_row.
    cursor() = 0;
}

namespace {
template <typename Code>
void select_by(std::uint8_t code, unsigned n, Code code_at) {
    if (!ready()) return;
    for (unsigned i = 0; i < n; ++i) {
        if (code_at(i) != code) continue;
        if (window() >= static_cast<int>(count())) {
            // A list that fits moves just the cursor: item 2 with first 2 goes to row 4. top is
            // not reset, so the row stands for item i when top is 0.
            cursor() = static_cast<std::uint8_t>(desc().first + i);
        } else {
            // A longer list is turned so that the item found becomes the first one shown.
            top() = static_cast<std::uint8_t>(i);
            cursor() = desc().first;
        }
        return;
    }
}
}  // namespace

void list_select_code(std::uint8_t code) {
    if (ready()) select_by(code, count(), [](unsigned i) { return code_of(i); });
}

void list_select_in(std::uint8_t code, std::span<const std::uint8_t> table) {
    if (!ready()) return;
    // Taking the smaller length keeps table[i] in range when the table is shorter than the list.
    const unsigned n = count() < table.size() ? count() : static_cast<unsigned>(table.size());
    select_by(code, n, [table](unsigned i) { return table[i]; });
}

void list_value_from_key(std::uint8_t base) {
    if (!ready()) return;
    std::uint8_t code = key_to_code(scr_cur_key());
    // Code 10 counts as zero, so with base 1 it stores 1 while code 3 stores 4. The result is kept
    // in the slot's cursor byte.
    if (code == 10) code = 0;
    cursor() = static_cast<std::uint8_t>(code + base);
}

void list_put_item_digit(std::uint8_t row, std::uint8_t col, std::uint8_t offset) {
    if (!ready()) return;
    auto item = static_cast<std::uint8_t>(top() + cursor() - offset);
    // Item numbers count from 1, so only a number above count wraps: top 3, cursor 4 and offset 1
    // give 6, which becomes 1 with count 5.
    if (item > count()) item = static_cast<std::uint8_t>(item - count());
    lcd_put(row, col, static_cast<std::uint8_t>(dial_code_to_char(item)));
}

void list_show_selected() {
    if (!ready()) return;
    std::uint8_t keep = 0;
    for (unsigned p = desc().first; p <= desc().last && p <= lcd_rows; ++p)
        if (p >= 1 && lcd_cur->row_order[p - 1] == cursor()) {
            keep = static_cast<std::uint8_t>(p);
            break;
        }
    // If no row in the window carries the cursor, nothing is blanked, so the list never vanishes
    // completely.
    if (keep == 0) return;
    for (unsigned p = desc().first; p <= desc().last && p <= lcd_rows; ++p)
        if (p != keep) put_row(static_cast<std::uint8_t>(p), nullptr);
}

// Steps over pairs by their upper row: with rows 2..5 and the cursor on 4, rows 2 and 3 are
// blanked.
void list_blank_other_pairs() {
    if (!ready()) return;
    for (unsigned r = desc().first; r <= desc().last && r <= lcd_rows; r += 2) {
        if (r == cursor()) continue;
        put_row(static_cast<std::uint8_t>(r), nullptr);
        put_row(static_cast<std::uint8_t>(r + 1), nullptr);
    }
}

void list_copy_cursor_next() {
    // Slots count from 1, so index slot is the entry of the following slot; the last slot has none
    // and is left out.
    if (ready() && list_cur->slot < lcd_list_slots) lcd_cur->list_row[list_cur->slot] = cursor();
}

// The copy sits in work, whose first byte list_code_to_work also writes. Calling that between save
// and restore would change the cursor of slot 1.
void list_save_cursors() {
    if (lcd_cur == nullptr) return;
    std::memset(lcd_cur->work, 0, sizeof lcd_cur->work);
    std::memcpy(lcd_cur->work, lcd_cur->list_row, lcd_list_slots);
}

void list_restore_cursors() {
    if (lcd_cur == nullptr) return;
    std::memcpy(lcd_cur->list_row, lcd_cur->work, lcd_list_slots);
    // Clearing work makes the copy good for one restore; a second one would set every cursor to 0.
    std::memset(lcd_cur->work, 0, sizeof lcd_cur->work);
}

void list_code_flag() {
    if (list_cur != nullptr && lcd_cur != nullptr) sys_b1_7[0] = code_of(0) != 0 ? 1 : 0;
}

void list_code_to_work() {
    if (list_cur != nullptr && lcd_cur != nullptr) lcd_cur->work[0] = code_of(0);
}

void screen_clear_number() {
    if (lcd_cur != nullptr) wr16(lcd_cur->screen_no, 0);
}

void screen_clear_item() { lcd_set_item_no(0); }

void screen_item_from_desc() {
    if (list_cur != nullptr) lcd_set_item_no(rd16(list_cur->item_no));
}

void screen_item_from_table(std::span<const std::uint16_t> table) {
    // Only the first entry is used; an empty table leaves the current item number alone.
    if (!table.empty()) lcd_set_item_no(table[0]);
}

void list_pick_to_line() {
    std::uint8_t* line = lcd_term_line();
    if (!ready() || line == nullptr) return;
    auto n = static_cast<std::uint8_t>(top() + cursor() - 2);
    // Wraps at nine, not at count: top 7 and cursor 5 give 10, then 1, and item 2 is stored. The
    // high nibble of the byte survives.
    if (n >= picked_max) n = static_cast<std::uint8_t>(n - picked_max);
    n = static_cast<std::uint8_t>(n + 1);
    line[line_pick_at] = static_cast<std::uint8_t>((line[line_pick_at] & 0xF0) | (n & 0x0F));
}

void list_show_picked() {
    const std::uint8_t* line = lcd_term_line();
    if (!ready() || line == nullptr) return;
    const std::uint8_t picked = line[line_pick_at] & 0x0F;
    if (picked < 1 || picked > picked_max || picked > count()) return;
    put_row(2, nullptr);
    // The first two characters of the text are left out, so its remaining 18 start at column 1.
    if (const char* text = item_text(picked - 1u))
        lcd_put_bytes(2, 1, reinterpret_cast<const std::uint8_t*>(text + 2), list_text_len - 2);
    if (picked >= picked_named)
        lcd_put_bytes(2, 1, sys_h015 + picked_name_len * (picked - picked_named), picked_name_len);
    const std::uint16_t item = lcd_item_no();
    // The hook runs while the screen's item number is 0 and gets the real number as its argument;
    // the number is put back afterwards.
    lcd_set_item_no(0);
    hook_false_03(item);
    lcd_set_item_no(item);
}

// ---- scrolling ----

void list_scroll_back() {
    scroll_back([] { return item_text(top()); });
}

void list_scroll_back_flat(std::span<const char> table) {
    scroll_back([table] { return flat_text(table, top()); });
}

// Text 0 is written whatever the new top is, which matches the item shown when top goes from 1 to
// 0.
void list_scroll_back_first() {
    scroll_back([] { return item_text(0); });
}

void list_scroll_back_text(const char* text) {
    scroll_back([text] { return text; });
}

void list_scroll_back_pairs() {
    if (!ready()) return;
    step_back();
    // Looks up the upper row of the last pair; its lower half is taken to be the next physical
    // row. The two offsets go to bytes 4 and 8 of the message block.
    const std::uint8_t p = phys_row(desc().last - 1);
    if (p != 0) {
        rewrite_row(p, item_text(2u * top()), 4);
        rewrite_row(static_cast<std::uint8_t>(p + 1), item_text(2u * top() + 1), 8);
    }
    send_scroll(false, true);
}

void list_scroll_fwd() {
    if (!ready()) return;
    const unsigned item = fwd_item();
    scroll_fwd_to(fwd_top_wrapped(), [item] { return item_text(item); });
}

void list_scroll_fwd_flat(std::span<const char> table) {
    if (!ready()) return;
    const unsigned item = fwd_item();
    scroll_fwd_to(fwd_top_wrapped(), [table, item] { return flat_text(table, item); });
}

void list_scroll_fwd_first() {
    // top is not wrapped here. Text 0 is the entering item when top + window equals count, such as
    // top 1, window 4, count 5.
    if (ready()) scroll_fwd_to(static_cast<std::uint8_t>(top() + 1), [] { return item_text(0); });
}

void list_scroll_fwd_text(const char* text) {
    if (ready()) scroll_fwd_to(static_cast<std::uint8_t>(top() + 1), [text] { return text; });
}

void list_scroll_fwd_pairs() {
    if (!ready()) return;
    // Taken from the old top, before it is advanced below.
    unsigned item = top() + static_cast<unsigned>(window() / 2);
    if (item >= count()) item -= count();
    top() = static_cast<std::uint8_t>(top() + 1);
    const std::uint8_t p = phys_row(desc().first);
    if (p != 0) {
        rewrite_row(p, item_text(2 * item), 4);
        rewrite_row(static_cast<std::uint8_t>(p + 1), item_text(2 * item + 1), 8);
    }
    send_scroll(true, true);
}

void list_page() {
    if (!ready()) return;
    unsigned t = top() + static_cast<unsigned>(window());
    // Paging past the end carries on from the start: top 8, window 4 and count 10 give 12, so the
    // new top is 2.
    if (t >= count()) t -= count();
    top() = static_cast<std::uint8_t>(t);
    unsigned item = t;
    for (int r = 2; r <= window() + 1; ++r, ++item) {
        if (item >= count()) item = 0;
        put_row(static_cast<std::uint8_t>(r), item_text(item));
    }
    lcd_cursor_mode_off();
    // All window rows were rewritten, so the region is redrawn instead of scrolled.
    lcd_send_region_redraw();
}
