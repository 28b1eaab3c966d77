/*
 * Shows and edits the tables that switch day and absence modes by time: weekly time ranges, yearly
 * and dated schedule entries, holidays and weekday times, and also shows date and time stamps.
 * Screen functions read the image and write cells of the current display; the holiday and weekday
 * stores go the other way and parse cells, so the display has to be filled in before they run.
 * Weekly ranges are addressed through time_range_entry(), and the range stores reach it by way of
 * for_selected(), which expands the "all" choices. Times are packed digit pairs with the minutes
 * in the lower byte.
 */
#include "screens/schedules.h"

#include <cstring>

#include "engine/codes.h"
#include "image/bytes.h"
#include "image/image.h"
#include "screens/absence.h"
#include "screens/display_names.h"
#include "screens/lcd.h"
#include "screens/screen_text.h"

// Shift-JIS text indexed by mode. Each name is padded to eight bytes so that a short one covers a
// longer one drawn before it.
const std::array<std::string_view, 4> day_mode_names = {
    "\x92\x8B\x20\x20\x20\x20\x20\x20" /* 昼       */, "\x96\xE9\x8A\xD4\x20\x20\x20\x20" /* 夜間     */, "\x90\x5B\x96\xE9\x20\x20\x20\x20" /* 深夜     */, "\x8B\x78\x93\xFA\x20\x20\x20\x20" /* 休日     */,
};

// Indexed by weekday from Sunday, with "(all)" last. Each name is six bytes long, the length
// store_weekday_times() compares.
const std::array<std::string_view, 8> weekday_names6 = {
    "\x93\xFA\x97\x6A\x93\xFA" /* 日曜日 */, "\x8C\x8E\x97\x6A\x93\xFA" /* 月曜日 */, "\x89\xCE\x97\x6A\x93\xFA" /* 火曜日 */, "\x90\x85\x97\x6A\x93\xFA" /* 水曜日 */, "\x96\xD8\x97\x6A\x93\xFA" /* 木曜日 */, "\x8B\xE0\x97\x6A\x93\xFA" /* 金曜日 */, "\x93\x79\x97\x6A\x93\xFA" /* 土曜日 */, "\x28\x91\x53\x82\xC4\x29" /* (全て) */,
};

namespace {

// The last owner gets no absence line under either numbering: 49 in the time ranges, 48 in the
// schedule tables.
constexpr std::uint8_t owner_first = 1, owner_last = 49;  // owners of the time ranges
constexpr std::uint8_t sched_owners = 49;                 // owners 0..48 of the schedule tables
constexpr std::uint8_t door_owner = 48;
constexpr std::size_t yearly_per_owner = 20, dated_per_owner = 100;
// In sys_p9310 the seven 4-byte weekday times take bytes 60..87, and the 21 holiday pairs take
// bytes 93..134.
constexpr std::size_t holiday_at = 93, weekday_times_at = 60;
constexpr std::uint8_t holiday_count = 21;

const char* const time_dots = "\xA5\xA5:\xA5\xA5/\xA5\xA5:\xA5\xA5";  // ･･:･･/･･:･･
const char* const time_blank = "  :  /  :  ";

// Only the four time bytes count, so a range from 00:00 to 00:00 reads as unset whatever its other
// bytes hold.
bool entry_empty(const std::uint8_t* e) { return e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0; }

// Hours and minutes as hexadecimal pairs at col, col + 3, col + 6, col + 9.
void put_times(std::uint8_t row, std::uint8_t col, std::uint8_t sh, std::uint8_t sm, std::uint8_t eh,
               std::uint8_t em) {
    // The cells between the pairs are not written, so the caller must draw a template with the
    // separators first.
    scr_put_hex2(row, col, sh);
    scr_put_hex2(row, static_cast<std::uint8_t>(col + 3), sm);
    scr_put_hex2(row, static_cast<std::uint8_t>(col + 6), eh);
    scr_put_hex2(row, static_cast<std::uint8_t>(col + 9), em);
}

const std::uint8_t* custom_day_mode(std::uint8_t mode) {
    if (mode >= image_count::daymode_names) return nullptr;
    const std::uint8_t* t = daymode_names + image_rec::daymode_names * mode;
    // A name that starts with NUL counts as not set; the null result sends callers to the built-in
    // names.
    return t[0] != 0 ? t : nullptr;
}

// n bytes of text, NUL shown as a blank.
void put_fixed(std::uint8_t row, std::uint8_t col, const std::uint8_t* text, std::uint8_t n) {
    for (std::uint8_t i = 0; i < n; ++i) lcd_put(row, static_cast<std::uint8_t>(col + i), text[i] == 0 ? ' ' : text[i]);
}

// The absence-mode name of mode (0..12) at row column 1, and the message
// for the modes that have one.
void put_absence(std::uint8_t row, std::uint8_t mode, std::uint8_t message, bool message_modes_10_12) {
    if (mode >= absence_mode_count) return;
    lcd_puts(row, 1, absence_names[mode].data());
    // Modes 10 and 12 show a message only for schedule entries, which pass true; weekly ranges
    // pass false.
    const bool with_message = mode == 7 || mode == 8 || (message_modes_10_12 && (mode == 10 || mode == 12));
    if (!with_message) return;
    lcd_puts(row, 14, "\xD2\xAF\xBE\xB0\xBC\xDE" /* ﾒｯｾｰｼﾞ */);
    lcd_put(row, 20, static_cast<std::uint8_t>(scr_hex_digit(message)));
}

// Calls f for each entry that the three selectors admit; with all three set to "all" that is 49 *
// 7 * 4 = 1372 calls. The pointer is handed on untested, so sys_p0096 must have a record for owner
// 49.
template <typename F>
void for_selected(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, F f) {
    for (std::uint8_t o = owner_first; o <= owner_last; ++o) {
        if (owner < owner_all && o != owner) continue;
        for (std::uint8_t d = 0; d < 7; ++d) {
            if (day != weekday_all && d != day) continue;
            for (std::uint8_t k = 1; k <= 4; ++k)
                if (entry == range_entry_all || k == entry) f(time_range_entry(o, d, k));
        }
    }
}

// Holiday index from row 2 columns 7..8; -1 out of range.
int typed_holiday() {
    const int n = lcd_getnum(2, 7, 2);
    // The typed 1..21 becomes index 0..20.
    return n >= 1 && n <= holiday_count ? n - 1 : -1;
}

std::uint8_t hex_pair(std::uint8_t row, std::uint8_t col) {
    const std::uint8_t* a = lcd_cell(row, col);
    const std::uint8_t* b = lcd_cell(row, static_cast<std::uint8_t>(col + 1));
    // Both cells must exist; a missing one makes the whole pair 0 instead of half a value.
    if (a == nullptr || b == nullptr) return 0;
    return static_cast<std::uint8_t>(hexchar_to_code_hi(static_cast<char>(*a)) |
                                     hexchar_to_code(static_cast<char>(*b)));
}

std::uint8_t hex_at(std::uint8_t col) {
    const std::uint8_t* c = lcd_cell(2, col);
    return c == nullptr ? 0 : hexchar_to_code(static_cast<char>(*c));
}

void put_digit_pair(std::uint8_t row, std::uint8_t col, std::uint8_t b) {
    // The mask drops bit 0x80, which holiday months use as a flag: 0x92 is shown as 12.
    lcd_put(row, col, static_cast<std::uint8_t>('0' + ((b >> 4) & 7)));
    lcd_put(row, static_cast<std::uint8_t>(col + 1), static_cast<std::uint8_t>('0' + (b & 15)));
}

// Date and time stamp: six digits, a blank and four digits; "なし" when
// the first byte is 255.
void put_stamp(std::uint8_t row, std::uint8_t col, const std::uint8_t* s) {
    if (s[0] == 0xFF) {
        lcd_puts(row, col, "\x82\xC8\x82\xB5" /* なし */);
        return;
    }
    // The stamp takes 11 cells: three pairs, the blank at col + 6, and two more pairs.
    for (std::uint8_t i = 0; i < 3; ++i) scr_put_hex2(row, static_cast<std::uint8_t>(col + 2 * i), s[i]);
    lcd_put(row, static_cast<std::uint8_t>(col + 6), ' ');
    scr_put_hex2(row, static_cast<std::uint8_t>(col + 7), s[3]);
    scr_put_hex2(row, static_cast<std::uint8_t>(col + 9), s[4]);
}

}  // namespace

// A day takes 32 bytes, four entries of 8. The owner is used as the record index without
// subtracting 1, while entries count from 1: day 3, entry 2 is at byte 96 + 8 = 104 of the owner's
// record.
std::uint8_t* time_range_entry(std::uint8_t owner, std::uint8_t day, std::uint8_t entry) {
    if (owner >= image_count::sys_p0096 || day > 6 || entry < 1 || entry > 4) return nullptr;
    return sys_p0096 + image_rec::sys_p0096 * owner + 32u * day + 8u * (entry - 1u);
}

void scr_time_range_set(std::uint8_t owner, std::uint8_t row) {
    const std::uint8_t* c = lcd_cell(row, 2);
    if (c == nullptr) return;
    // The low nibble of the character is the weekday, so '3' gives 3.
    const std::uint8_t day = *c & 15;
    // Testing entry 1 is enough for the loop below, since entries 2..4 of the same owner and day
    // are then valid too.
    if (owner == owner_all || day == weekday_all || time_range_entry(owner, day, 1) == nullptr) return;
    bool set = false;
    for (std::uint8_t k = 1; k <= 4; ++k) set = set || !entry_empty(time_range_entry(owner, day, k));
    lcd_puts(row, 7, set ? "\x90\xDD\x92\xE8\x82\xA0\x82\xE8" /* 設定あり */ : "\x90\xDD\x92\xE8\x82\xC8\x82\xB5" /* 設定なし */);
}

void scr_time_range(std::uint8_t owner, std::uint8_t day, std::uint8_t row) {
    const std::uint8_t* c = lcd_cell(row, 2);
    if (c == nullptr) return;
    const std::uint8_t k = *c & 15;
    // A blank, 0x20, also has a zero low nibble, so a row without an entry number is left alone.
    if (k == 0) return;
    const auto next = static_cast<std::uint8_t>(row + 1);
    if (owner == owner_all || day == weekday_all) {
        lcd_puts(row, 3, time_blank);
        lcd_fill(1, lcd_cols, next, 0);
        return;
    }
    const std::uint8_t* e = time_range_entry(owner, day, k);
    if (e == nullptr) return;
    // Old text on both rows is erased before the entry is examined, so an unset entry shows an
    // empty template and not the previous range.
    lcd_puts(row, 3, time_blank);
    lcd_fill(1, lcd_cols, next, 0);
    if (entry_empty(e)) return;
    // Bytes 0 and 2 are minutes, bytes 1 and 3 hours, hence the swapped order here.
    put_times(row, 3, e[1], e[0], e[3], e[2]);
    scr_day_mode_range(e[7], row, 15, 20);
    if (owner != owner_last) put_absence(next, e[4] & 15, e[6] & 15, false);
}

void scr_time_range_edit(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint8_t show) {
    if (lcd_cur == nullptr) return;
    const bool all = owner == owner_all || day == weekday_all || entry == range_entry_all;
    lcd_puts(2, 3, time_dots);
    // When several entries are selected, no single time is right for all of them, so the dots stay
    // unless show asks for a sample.
    if (all && show == 0) return;
    // The sample is the first concrete entry: owner 1, day 0 and entry 1 replace whichever
    // selectors say "all".
    const std::uint8_t* e = time_range_entry(owner == owner_all ? 1 : owner, day == weekday_all ? 0 : day,
                                             entry == range_entry_all ? 1 : entry);
    if (e == nullptr || entry_empty(e)) return;
    put_times(2, 3, e[1], e[0], e[3], e[2]);
}

void store_time_range(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint16_t start,
                      std::uint16_t end, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7) {
    // All eight bytes of every selected entry are replaced. Zero for both start and end makes the
    // entries read as unset, whatever b4..b7 are.
    for_selected(owner, day, entry, [&](std::uint8_t* e) {
        wr16(e, start);
        wr16(e + 2, end);
        e[4] = b4;
        e[5] = b5;
        e[6] = b6;
        e[7] = b7;
    });
}

void store_time_range_times(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint16_t start,
                            std::uint16_t end) {
    // Bytes 4..7 keep their values, so the modes of a range survive a change of its times.
    for_selected(owner, day, entry, [&](std::uint8_t* e) {
        wr16(e, start);
        wr16(e + 2, end);
    });
}

void scr_day_mode(std::uint8_t mode, std::uint8_t row, std::uint8_t col) {
    // Mode 0 always uses the built-in name. Other modes prefer a custom one, and a mode above 3
    // without one draws nothing.
    const std::uint8_t* custom = mode == 0 ? nullptr : custom_day_mode(mode);
    if (custom != nullptr)
        put_fixed(row, col, custom, 8);
    else if (mode < day_mode_names.size())
        lcd_puts(row, col, day_mode_names[mode].data());
}

void scr_day_mode_range(std::uint8_t mode, std::uint8_t row, std::uint8_t from, std::uint8_t to) {
    if (mode != 1 && mode != 2) return;
    const std::uint8_t* custom = custom_day_mode(mode);
    if (custom == nullptr) {
        lcd_puts(row, from, mode == 1 ? "\x96\xE9\x8A\xD4" /* 夜間 */ : "\x90\x5B\x96\xE9" /* 深夜 */);
        return;
    }
    // The custom name is cut at column to: columns 15..20 show its first six bytes, with NUL as a
    // blank.
    for (std::uint8_t col = from, i = 0; col <= to && i < image_rec::daymode_names; ++col, ++i)
        lcd_put(row, col, custom[i] == 0 ? ' ' : custom[i]);
}

void scr_range_day_mode(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint8_t row,
                        std::uint8_t from, std::uint8_t to) {
    // This picks the same sample entry as scr_time_range_edit(), but does not test whether its
    // times are set.
    const std::uint8_t* e = time_range_entry(owner == owner_all ? 1 : owner, day == weekday_all ? 0 : day,
                                             entry == range_entry_all ? 1 : entry);
    if (e != nullptr) scr_day_mode_range(e[7], row, from, to);
}

void scr_day_mode_digit(std::uint8_t mode) {
    if (mode > 3) return;
    lcd_put(2, 8, static_cast<std::uint8_t>('0' + mode));
    scr_day_mode(mode, 2, 10);
}

void scr_schedule_date(std::uint8_t day, std::uint8_t month, std::uint8_t year, std::uint8_t yearly) {
    if (yearly == 1) {
        // Both templates put the month at column 8 and the day at column 12. Only the dated one
        // has a place for the year, which is why year is ignored for yearly entries. The trailing
        // blanks clear the row to column 20.
        lcd_puts(2, 4, "\x96\x88\x94\x4E\xA5\xA5\x8C\x8E\xA5\xA5\x93\xFA\x20\x20\x20\x20\x20" /* 毎年･･月･･日      */);
    } else {
        lcd_puts(2, 4, "\xA5\xA5\x94\x4E\xA5\xA5\x8C\x8E\xA5\xA5\x93\xFA\x20\x20\x20\x20\x20" /* ･･年･･月･･日      */);
        scr_put_hex2(2, 4, year);
    }
    scr_put_hex2(2, 8, month);
    scr_put_hex2(2, 12, day);
}

void scr_schedule_time(std::uint8_t start_min, std::uint8_t start_hour, std::uint8_t end_min,
                       std::uint8_t end_hour) {
    lcd_puts(2, 4, time_dots);
    // The arguments come minutes first, as the bytes are stored, while put_times() wants hours
    // first.
    put_times(2, 4, start_hour, start_min, end_hour, end_min);
}

void scr_schedule_entry(std::uint8_t entry, std::uint8_t owner, std::uint8_t yearly) {
    if (lcd_cur == nullptr || owner >= sched_owners) return;
    const std::size_t per_owner = yearly == 1 ? yearly_per_owner : dated_per_owner;
    if (entry >= per_owner) return;
    // The two tables share a record size and differ in entries per owner, 20 or 100: dated entry 7
    // of owner 2 is record 207.
    const std::uint8_t* e =
        (yearly == 1 ? sched_m076 : sched_m077) + image_rec::sched_m076 * (per_owner * owner + entry);
    lcd_fill(1, lcd_cols, 3, 0);
    lcd_fill(1, lcd_cols, 4, 0);
    scr_schedule_date(e[0], e[1], e[2], yearly);
    // A value other than 7 in byte 3 makes the entry refer to a weekday, and its times and modes
    // are not shown. Above 7 there is no name to index, so only the heading appears.
    if (e[3] != 7) {
        lcd_puts(3, 4, "\x97\x6A\x93\xFA\x8E\x77\x92\xE8" /* 曜日指定 */);
        if (e[3] < 7) lcd_puts(3, 12, weekday_names[e[3]].data());
        return;
    }
    lcd_puts(3, 3, time_dots);
    put_times(3, 3, e[5], e[4], e[7], e[6]);
    scr_day_mode_range(e[11], 3, 15, 20);
    if (owner != door_owner) put_absence(4, e[8], e[10], true);
}

void scr_holiday() {
    if (lcd_cur == nullptr) return;
    const int i = typed_holiday();
    if (i < 0) return;
    const std::uint8_t day = sys_p9310[holiday_at + 2 * i];
    const std::uint8_t month = sys_p9310[holiday_at + 2 * i + 1];
    // The day byte comes first in each pair, and a zero there means that no holiday is set,
    // whatever the month byte holds.
    if (day == 0) {
        lcd_fill(10, 11, 2, 0);
        lcd_fill(14, 15, 2, 0);
        lcd_fill(11, 14, 3, 0);
        return;
    }
    put_digit_pair(2, 10, month);
    put_digit_pair(2, 14, day);
    lcd_puts(3, 11, (month & 0x80) != 0 ? "\x95\xBD\x93\xFA" /* 平日 */ : "\x8F\x6A\x93\xFA" /* 祝日 */);
}

void store_holiday() {
    if (lcd_cur == nullptr) return;
    const int i = typed_holiday();
    if (i < 0) return;
    // The kind is recognised by the four bytes that scr_holiday() draws at this place, so the
    // wording must stay the same in both. Any other text counts as a holiday.
    const bool weekday = std::memcmp(lcd_cell(3, 11), "\x95\xBD\x93\xFA" /* 平日 */, 4) == 0;
    sys_p9310[holiday_at + 2 * i] = hex_pair(2, 14);
    // Bit 0x80 of the month byte marks a weekday: month 12 is then stored as 0x92.
    sys_p9310[holiday_at + 2 * i + 1] = static_cast<std::uint8_t>(hex_pair(2, 10) | (weekday ? 0x80 : 0));
}

void clear_holiday() {
    if (lcd_cur == nullptr) return;
    const int i = typed_holiday();
    if (i < 0) return;
    // A zero day is what scr_holiday() takes as unset.
    sys_p9310[holiday_at + 2 * i] = 0;
    sys_p9310[holiday_at + 2 * i + 1] = 0;
}

void store_weekday_times() {
    if (lcd_cur == nullptr) return;
    std::uint8_t d = 0;
    // The weekday is found by comparing the name shown at row 2 column 1; if none matches, d stays
    // 0, Sunday.
    for (std::uint8_t k = 0; k < weekday_names6.size(); ++k)
        if (std::memcmp(lcd_cell(2, 1), weekday_names6[k].data(), 6) == 0) {
            d = k;
            break;
        }
    const std::uint8_t c = *lcd_cell(3, 8);
    // The flag depends only on the character in column 8, yet it goes into both b[3] and b[1].
    const std::uint8_t flag = c == '2' ? 0x80 : c == '3' ? 0xC0 : 0x40;
    const auto h = [](std::uint8_t col) { return hex_at(col); };
    std::uint8_t b[4];
    // The masks keep the tens digit clear of the flag bits. The pairs 08, 30, 17 and 15, read from
    // left to right, give b[3] = 0x48, b[2] = 0x30, b[1] = 0x57 and b[0] = 0x15.
    b[3] = static_cast<std::uint8_t>(flag | ((h(8) << 4) & 0x30) | h(9));
    b[2] = static_cast<std::uint8_t>(((h(11) << 4) & 0x70) | h(12));
    b[1] = static_cast<std::uint8_t>(flag | ((h(14) << 4) & 0x30) | h(15));
    b[0] = static_cast<std::uint8_t>(((h(17) << 4) & 0x70) | h(18));
    // The "all" choice writes the same four bytes to all seven days.
    const std::uint8_t first = d == weekday_all ? 0 : d;
    const std::uint8_t last = d == weekday_all ? 6 : d;
    for (std::uint8_t k = first; k <= last; ++k) std::memcpy(sys_p9310 + weekday_times_at + 4u * k, b, 4);
}

void scr_stamp_h138(std::uint8_t row, std::uint8_t col, std::uint16_t i) {
    if (i < image_count::sys_h138_f) put_stamp(row, col, sys_h138_f + image_rec::sys_h138_f * i);
}

void scr_stamp_trunk(std::uint8_t row, std::uint8_t col, std::uint8_t a, std::uint8_t b) {
    if (a < 1 || a > image_count::trunk_p0214 || b < 1 || b > 50) return;
    // Each record holds 50 stamps of 5 bytes, with a and b both counted from 1.
    const std::uint8_t* s = trunk_p0214 + image_rec::trunk_p0214 * (a - 1u) + 5u * (b - 1u);
    // An unset stamp leaves the cells as they were; the other stamp screens show the "none" text
    // instead.
    if (s[0] != 0xFF) put_stamp(row, col, s);
}

void scr_stamp_entry(std::uint8_t row, std::uint8_t col, std::uint16_t i) {
    // The stamp starts after the first three bytes of the record.
    if (i < image_count::stamp_entries) put_stamp(row, col, stamp_entries + image_rec::stamp_entries * i + 3);
}

void copy_schedules_to_all(std::uint8_t n) {
    if (n < 1 || n > sched_owners) return;
    // n counts owners from 1, the tables from 0.
    const std::uint8_t src = static_cast<std::uint8_t>(n - 1);
    const std::size_t rec = image_rec::sched_m076;
    for (std::uint8_t o = 0; o < sched_owners; ++o) {
        // The source must be skipped, because memcpy on a block and itself is undefined.
        if (o == src) continue;
        std::uint8_t* yearly = sched_m076 + rec * yearly_per_owner * o;
        std::uint8_t* dated = sched_m077 + rec * dated_per_owner * o;
        std::memcpy(yearly, sched_m076 + rec * yearly_per_owner * src, rec * yearly_per_owner);
        std::memcpy(dated, sched_m077 + rec * dated_per_owner * src, rec * dated_per_owner);
        std::memcpy(sys_b0_728 + image_rec::sys_b0_728 * o, sys_b0_728 + image_rec::sys_b0_728 * src,
                    image_rec::sys_b0_728);
        std::memcpy(sys_b0_727 + image_rec::sys_b0_727 * o, sys_b0_727 + image_rec::sys_b0_727 * src,
                    image_rec::sys_b0_727);
        if (o != door_owner) continue;
        // The door-phone owner takes no absence settings.
        for (std::size_t k = 0; k < yearly_per_owner; ++k) std::memset(yearly + rec * k + 8, 0, 3);
        // Bytes 8..10 include the absence mode and message that scr_schedule_entry() shows; the
        // copied date, times and day mode stay in place.
        for (std::size_t k = 0; k < dated_per_owner; ++k) std::memset(dated + rec * k + 8, 0, 3);
    }
}
