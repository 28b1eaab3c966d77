/*
 * Draws an owner's absence mode on the current display, stores a chosen mode as a two-byte entry
 * and queues the keys that select it. Five small tests sort modes 0 to 12 by the parameters they
 * carry, and drawing, storing and key feeding all branch on them, so a new mode needs a place in
 * one test and in both text tables. The byte p packs two destinations, one per nibble:
 * store_absence_mode builds that layout and the screen functions take it apart. The public drawing
 * functions return at once while lcd_cur is null.
 */
#include "screens/absence.h"

#include <cstring>
#include <string>

#include "engine/term.h"
#include "image/image.h"
#include "screens/display_names.h"
#include "screens/lcd.h"
#include "screens/names.h"
#include "screens/screen_text.h"

// Indexed by mode number, so the order must match the numbers used in the mode tests below. The
// texts are Shift-JIS, so a string's size counts bytes and not characters.
const std::array<std::string_view, absence_mode_count> absence_names = {
    "\x97\xAF\x8E\xE7\xD3\xB0\xC4\xDE\x8E\x77\x92\xE8\x82\xC8\x82\xB5" /* 留守ﾓｰﾄﾞ指定なし */, "\x93\x5D\x91\x97\x93\x64\x98\x62" /* 転送電話 */,     "\x92\xC7\x82\xC1\x82\xA9\x82\xAF\x93\x5D\x91\x97" /* 追っかけ転送 */, "\xC2\xB2\xDD\x93\x5D\x91\x97" /* ﾂｲﾝ転送 */,
    "\x95\x73\x89\x9E\x93\x9A\x8C\xE3\x93\x5D\x91\x97" /* 不応答後転送 */,     "\x95\x73\x89\x9E\x93\x9A\x8C\xE3\xB5\xAF\xB6\xB9\x93\x5D\x91\x97" /* 不応答後ｵｯｶｹ転送 */, "\x95\x73\x89\x9E\x93\x9A\x8C\xE3\xC2\xB2\xDD\x93\x5D\x91\x97" /* 不応答後ﾂｲﾝ転送 */, "\x97\xAF\x8E\xE7\x98\x5E" /* 留守録 */,
    "\x89\x9E\x93\x9A\x90\xEA\x97\x70" /* 応答専用 */,         "\x82\xA8\x98\x62\x82\xB5\x92\x86" /* お話し中 */,     "\x93\x5D\x91\x97\x2F\x97\xAF\x8E\xE7\x98\x5E" /* 転送/留守録 */,  "\x92\xCA\x8F\xED\x92\x85\x90\x4D" /* 通常着信 */,
    "\x97\xAF\x8E\xE7\x98\x5E\x2B\x93\x5D\x91\x97" /* 留守録+転送 */,
};

const std::array<std::string_view, absence_mode_count> absence_headlines = {
    "\x97\xAF\x8E\xE7\xD3\xB0\xC4\xDE\x8E\x77\x92\xE8\x82\xC8\x82\xB5" /* 留守ﾓｰﾄﾞ指定なし */, "\x3C\x93\x5D\x91\x97\x93\x64\x98\x62\x3E" /* <転送電話> */,     "\x3C\x92\xC7\x82\xC1\x82\xA9\x82\xAF\x93\x5D\x91\x97\x3E" /* <追っかけ転送> */, "\x3C\xC2\xB2\xDD\x93\x5D\x91\x97\x3E" /* <ﾂｲﾝ転送> */,
    "\x3C\x95\x73\x89\x9E\x93\x9A\x8C\xE3\x93\x5D\x91\x97\x3E" /* <不応答後転送> */,   "\x3C\x95\x73\x89\x9E\x93\x9A\x8C\xE3\xB5\xAF\xB6\xB9\x93\x5D\x91\x97\x3E" /* <不応答後ｵｯｶｹ転送> */, "\x3C\x95\x73\x89\x9E\x93\x9A\x8C\xE3\xC2\xB2\xDD\x93\x5D\x91\x97\x3E" /* <不応答後ﾂｲﾝ転送> */, "\x3C\x97\xAF\x8E\xE7\x98\x5E\x3E" /* <留守録> */,
    "\x3C\x89\x9E\x93\x9A\x90\xEA\x97\x70\x3E" /* <応答専用> */,       "\x82\xA8\x98\x62\x82\xB5\x92\x86" /* お話し中 */,       "\x3C\x93\x5D\x91\x97\x2F\x97\xAF\x8E\xE7\x98\x5E\x3E" /* <転送/留守録> */,  "\x92\xCA\x8F\xED\x92\x85\x90\x4D" /* 通常着信 */,
    "\x3C\x97\xAF\x8E\xE7\x98\x5E\x2B\x93\x5D\x91\x97\x3E" /* <留守録+転送> */,
};

namespace {

constexpr std::uint8_t all_owners = 255;
constexpr std::uint8_t owner_last = 48;
// Offset of entry 0 inside a tenant's record. Entries take two bytes, so entry 30, the last one,
// starts at 236 + 60 = 296.
constexpr std::size_t absence_at = 236;
constexpr std::uint8_t absence_entries = 31;

void put_padded(std::uint8_t row, std::string_view text) {
    scr_put_text(row, 1, reinterpret_cast<const std::uint8_t*>(text.data()), lcd_cols, lcd_cols);
}

// These five tests do not overlap and together cover modes 0 to 12. Code that ends in a plain else
// relies on that to know which modes are left.
bool no_params(std::uint8_t mode) { return mode == 0 || mode == 9 || mode == 11; }
bool one_dest(std::uint8_t mode) { return mode == 1 || mode == 4; }
bool two_dests(std::uint8_t mode) { return mode == 2 || mode == 3 || mode == 5 || mode == 6; }
bool message_only(std::uint8_t mode) { return mode == 7 || mode == 8; }
bool dest_and_message(std::uint8_t mode) { return mode == 10 || mode == 12; }

// Numbers 1 to 14 stand as they are; 0 and 15 fall back to 1. So p = 0x53 gives 3, and p = 0x5F
// gives 1.
std::uint8_t dest1(std::uint8_t p) {
    const std::uint8_t n = p & 15;
    return n == 0 || n > 14 ? 1 : n;
}

// Messages run from 1 to 6 and anything else falls back to 1: q = 6 gives 6, q = 7 gives 1.
std::uint8_t message_no(std::uint8_t q) {
    const std::uint8_t m = q & 15;
    return m >= 1 && m <= 6 ? m : 1;
}

// Row 3: destination n of the owner; row 4: the name of its number.
// always: also for all owners (no number then), as the value screens do.
void show_destination(std::uint8_t owner, std::uint8_t n, bool always) {
    // Row 3 is cleared before the owner test, so an owner without numbers leaves it blank. Row 4
    // is cleared after the test and keeps its contents on the early return.
    lcd_fill(1, lcd_cols, 3, 0);
    if (!always && (owner == all_owners || owner > owner_last)) return;
    // The digits returned here are the key for the name lookup below, so the number has to be
    // fetched before row 4 can be filled.
    const std::string digits = scr_owner_dial(owner, 3, 1, n);
    lcd_fill(1, lcd_cols, 4, 0);
    show_number_name(static_cast<std::uint8_t>(digits.size()), reinterpret_cast<const std::uint8_t*>(digits.data()),
                     4, 1);
}

void put_message(std::uint8_t row, std::uint8_t col_text, std::uint8_t q) {
    // Shows the low nibble of q as stored, without the fallback of message_no: q = 0 appears as 0
    // here but as 1 in show_values.
    lcd_puts(row, col_text, "\xD2\xAF\xBE\xB0\xBC\xDE" /* ﾒｯｾｰｼﾞ */);
    lcd_put(row, 20, static_cast<std::uint8_t>(scr_hex_digit(q & 15)));
}

// The value of the mode in row 2 and, where the mode has a destination, the
// destination; headline true also writes the headline.
void show_values(std::uint8_t owner, std::uint8_t mode, std::uint8_t p, std::uint8_t q, bool headline,
                 std::uint16_t two_dest_item, std::uint16_t dest_message_item, bool values_rule) {
    if (headline) put_padded(1, absence_headlines[mode]);
    // The current item number decides which parameter is drawn. With two destinations,
    // two_dest_item shows the first and any other item the second: p = 0x53 gives 3 or 5.
    const std::uint16_t item = lcd_item_no();
    std::uint8_t n = 0;
    if (one_dest(mode)) {
        n = dest1(p);
        lcd_putnum(2, 8, n, 2);
    } else if (two_dests(mode)) {
        if (item != two_dest_item) {
            n = static_cast<std::uint8_t>(p >> 4);
            // An unset second destination shows as 2, as dest1 falls back to 1, so two unset
            // nibbles appear as destinations 1 and 2.
            if (n == 0 || n == 15 || (values_rule && p < 16)) n = 2;
        } else {
            n = dest1(p);
        }
        lcd_putnum(2, 14, n, 2);
    } else {
        // The headline screen shows only the message for modes 7 and 8.
        if ((message_only(mode) && !values_rule) || item != dest_message_item) {
            // A message has no number to look up, so this path returns before show_destination and
            // leaves rows 3 and 4 alone.
            lcd_put(2, 12, static_cast<std::uint8_t>(scr_hex_digit(message_no(q))));
            return;
        }
        // With values_rule set, modes 7 and 8 also get here on dest_message_item, and p is then
        // read as their destination.
        n = dest1(p);
        lcd_putnum(2, 8, n, 2);
    }
    show_destination(owner, n, values_rule);
}

bool all_selected(std::uint8_t owner, std::uint8_t day, std::uint8_t entry) {
    return owner == all_owners && day == 7 && entry == 0;
}

}  // namespace

void scr_absence_mode(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint8_t mode, std::uint8_t p,
                      std::uint8_t q) {
    // The mode bound must be tested before either text table is indexed.
    if (lcd_cur == nullptr || all_selected(owner, day, entry) || mode >= absence_mode_count) return;
    if (no_params(mode)) {
        put_padded(3, absence_names[mode]);
        return;
    }
    show_values(owner, mode, p, q, true, 7, 6, false);
}

void scr_absence_values(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint8_t mode,
                        std::uint8_t p, std::uint8_t q) {
    if (lcd_cur == nullptr || all_selected(owner, day, entry)) return;
    if (mode < 1 || mode > 12 || mode == 9 || mode == 11) return;
    // Items 21 and 20 play the part that 7 and 6 play in scr_absence_mode.
    show_values(owner, mode, p, q, false, 21, 20, true);
}

void scr_forward_dest(std::uint8_t row, std::uint8_t which, std::uint8_t n, std::uint8_t owner) {
    if (lcd_cur == nullptr) return;
    lcd_fill(1, lcd_cols, row, 0);
    lcd_puts(row, 1, which == 1 ? "\x93\x5D\x91\x97\x90\xE6\x87\x40" /* 転送先① */ : "\x93\x5D\x91\x97\x90\xE6\x87\x41" /* 転送先② */);
    std::string digits;
    if (owner <= owner_last) digits = scr_owner_dial(owner, row, 9, n);
    // Drawing row 4 wipes row 5, so a caller that shows two destinations must draw the one on row
    // 4 first.
    if (row == 4) lcd_fill(1, lcd_cols, 5, 0);
    // The name replaces the number when the lookup finds one.
    std::uint8_t saved[12];
    // Columns 9 to 20 hold the number at this point. The name goes to the same cells, so they are
    // saved before the clear and put back when no name is found.
    std::memcpy(saved, lcd_cell(row, 9), sizeof saved);
    lcd_fill(9, lcd_cols, row, 0);
    if (!show_number_name(static_cast<std::uint8_t>(digits.size()),
                          reinterpret_cast<const std::uint8_t*>(digits.data()), row, 9))
        lcd_put_bytes(row, 9, saved, sizeof saved);
}

void scr_forward_modes(std::uint8_t owner, std::uint8_t mode, std::uint8_t p, std::uint8_t q) {
    if (lcd_cur == nullptr) return;
    lcd_fill(1, lcd_cols, 3, 0);
    if (mode >= absence_mode_count) return;
    put_padded(3, absence_names[mode]);
    if (message_only(mode) || dest_and_message(mode)) put_message(3, 14, q);
    if (no_params(mode) || message_only(mode)) {
        lcd_fill(1, lcd_cols, 4, 0);
        lcd_fill(1, lcd_cols, 5, 0);
    } else if (two_dests(mode)) {
        // The nibbles are passed on without a fallback: p = 0x50 asks for destination 0 on row 4
        // and destination 5 on row 5.
        scr_forward_dest(4, 1, p & 15, owner);
        scr_forward_dest(5, 2, static_cast<std::uint8_t>(p >> 4), owner);
    } else {
        scr_forward_dest(4, 1, p & 15, owner);
        lcd_fill(1, lcd_cols, 5, 0);
    }
}

void store_absence_mode(std::uint8_t i, std::uint8_t mode, std::uint8_t a, std::uint8_t b) {
    const std::uint8_t t = scr_cur_tenant();
    if (t == 0xFF || i >= absence_entries) return;
    std::uint8_t* pair = sys_h043_b + image_rec::sys_h043_b * t + absence_at + 2u * i;
    pair[0] = mode;
    // A mode of 13 or more is stored, but its parameter byte keeps the old value.
    if (mode >= absence_mode_count) return;
    // Mode 2 with a = 3 and b = 5 stores 0x53, the layout of p. a must not exceed 15, or it would
    // spill into the second destination. For modes 10 and 12 only the destination is kept, not the
    // message in b.
    if (one_dest(mode) || dest_and_message(mode))
        pair[1] = a;
    else if (two_dests(mode))
        pair[1] = static_cast<std::uint8_t>(a | (b << 4));
    else
        pair[1] = 0;
}

void absence_key_feed(std::uint8_t mode, std::uint8_t a, std::uint8_t b) {
    if (mode >= absence_mode_count) return;
    const std::uint8_t t = scr_cur_tenant();
    chan_row()[52] = t;
    // Mode 12 has a code outside the run that starts at 0xB064. The mode key is queued first and
    // its parameter keys follow in order.
    key_queue_push(mode == 12 ? 0xB0CF : static_cast<std::uint16_t>(0xB064 + mode));
    // Destination 1 becomes 0xB0FE and destination 14 becomes 0xB10B; message 1 becomes 0xB120.
    auto dest_key = [](std::uint8_t n) { return static_cast<std::uint16_t>(0xB0FD + n); };
    auto message_key = [](std::uint8_t n) { return static_cast<std::uint16_t>(0xB11F + n); };
    auto clear_flag = [t] {
        // Tenant 0xFF means none and would index far past the tenant table.
        if (t != 0xFF) sys_m030[175u * t + 170] = 0;
    };
    if (one_dest(mode)) {
        clear_flag();
        key_queue_push(dest_key(a));
    } else if (two_dests(mode)) {
        clear_flag();
        key_queue_push(dest_key(a));
        key_queue_push(dest_key(b));
    } else if (message_only(mode)) {
        // The message is the first parameter here but the second one, b, in the modes that also
        // have a destination.
        key_queue_push(message_key(a));
    } else if (dest_and_message(mode)) {
        clear_flag();
        key_queue_push(dest_key(a));
        key_queue_push(message_key(b));
    }
}
