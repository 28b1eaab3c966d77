#pragma once
// List screens: a title in row 1, a window of list rows, a footer of soft-key
// labels in row 6 and a cursor row that the user moves. A list descriptor
// names the items, the window and the list slot (1..20) whose top index and
// cursor row live in the display record. The list is circular.
//
// Every operation works on the open display record (lcd_cur) and the list
// descriptor list_cur; without either it does nothing.

#include <cstdint>
#include <span>

#include "screens/lcd.h"

inline constexpr std::uint8_t list_text_len = 20;

// A list descriptor: bytes 0..111 as the screen tables lay them out, then
// the item texts (20 characters each; two consecutive texts per item for
// two-row lists). A missing or null text draws blanks.
struct T_LIST_DESC {
    std::uint8_t b0[2];
    std::uint8_t count;       // 2: item count n
    std::uint8_t slot;        // 3: list slot k, 1..20
    std::uint8_t kind;        // 4: 0 no cursor, 1 one-row items, 2 input cursor, 3 two-row items
    std::uint8_t start_row;   // 5: starting cursor row; the input cursor's row
    std::uint8_t start_col;   // 6: the input cursor's column
    std::uint8_t first;       // 7: first list row
    std::uint8_t last;        // 8: last list row
    std::uint8_t codes[21];   // 9: one code byte per item
    std::uint8_t item_no[2];  // 30: u16 screen item number
    std::uint8_t b32[38];
    char title[list_text_len];   // 70
    char footer[list_text_len];  // 90
    std::uint8_t b110[2];
    std::span<const char* const> texts;  // item texts, at byte 112 in the screen tables
};
static_assert(offsetof(T_LIST_DESC, codes) == 9);
static_assert(offsetof(T_LIST_DESC, item_no) == 30);
static_assert(offsetof(T_LIST_DESC, title) == 70);
static_assert(offsetof(T_LIST_DESC, footer) == 90);
static_assert(offsetof(T_LIST_DESC, b110) + 2 == 112);

inline constexpr std::uint8_t list_kind_plain = 0;
inline constexpr std::uint8_t list_kind_rows = 1;
inline constexpr std::uint8_t list_kind_input = 2;
inline constexpr std::uint8_t list_kind_pairs = 3;

// The list being shown; set by the screen that draws it.
extern const T_LIST_DESC* list_cur;

// ---- rows from the descriptor ----
// Row = the 20 characters of text i / the title / the footer.
void lcd_copy_item(std::uint8_t row, std::uint16_t item);
void lcd_put_title();
void lcd_put_footer();

// ---- cursor moves: store the cursor row of the slot, set the cursor
// attribute of the message block and send the cursor-attribute record ----
void list_cursor_up1();
void list_cursor_up2();
void list_cursor_down1();
void list_cursor_down2();
void list_cursor_first();
void list_cursor_first2();
void list_cursor_last();
void list_cursor_last2();
void list_cursor_start();
void list_cursor_set(std::uint8_t row);

// ---- drawing and selection ----
// The whole screen: cursor by the list kind, title, rows 2..5, footer,
// redraw mark, full-redraw record. The _flat form takes the texts from the
// caller's array of 20-character texts; the _pairs form draws two-row items.
void list_draw();
void list_draw_flat(std::span<const char> table);
void list_draw_pairs();
void list_reset();
void list_select_code(std::uint8_t code);
void list_select_in(std::uint8_t code, std::span<const std::uint8_t> table);
void list_value_from_key(std::uint8_t base);
void list_put_item_digit(std::uint8_t row, std::uint8_t col, std::uint8_t offset);
void list_show_selected();
void list_blank_other_pairs();
void list_copy_cursor_next();
void list_save_cursors();
void list_restore_cursors();
void list_code_flag();
void list_code_to_work();
void screen_clear_number();
void screen_clear_item();
void screen_item_from_desc();
void screen_item_from_table(std::span<const std::uint16_t> table);
// The picked item 1..9 into the low nibble of byte 31 of the terminal's
// term_line record, and back onto row 2.
void list_pick_to_line();
void list_show_picked();

// ---- scrolling by one item or one page ----
void list_scroll_back();
void list_scroll_back_flat(std::span<const char> table);
void list_scroll_back_first();
void list_scroll_back_text(const char* text);
void list_scroll_back_pairs();
void list_scroll_fwd();
void list_scroll_fwd_flat(std::span<const char> table);
void list_scroll_fwd_first();
void list_scroll_fwd_text(const char* text);
void list_scroll_fwd_pairs();
void list_page();
