/*
 * Reads an extension or a group number from row 2 of the display, looks up the matching charge
 * entries and writes yen amounts, budget percentages and times back to the display. The usual path
 * runs from typed_ext or typed_group through entry_charge or group_sum to put_amount. The typed
 * digits are read from the display again on each call, so they must already stand there when a
 * function runs. Invalid input leaves both display and tables as they were. An extension's
 * percentage is stored with its budget, while a group's is worked out whenever it is shown.
 */
#include "screens/charges.h"

#include "engine/codes.h"
#include "engine/display_events.h"
#include "engine/hooks.h"
#include "engine/ports.h"
#include "engine/ports_conv.h"
#include "image/bytes.h"
#include "image/image.h"
#include "screens/lcd.h"
#include "screens/screen_hooks.h"
#include "screens/screen_text.h"

namespace {

// Lies outside both valid ranges, 0..15 and 31..38, so it cannot collide with a real group.
constexpr std::uint8_t no_group = 0xFF;

char row2(std::uint8_t col) {
    const std::uint8_t* c = lcd_cell(2, col);
    return c == nullptr ? '\0' : static_cast<char>(*c);
}

// The typed extension index 1..640; 0 none.
std::uint16_t typed_ext() {
    // The range check lets callers use the result minus 1 as a table index; 0 must be tested
    // first.
    const std::uint16_t i = screen_hooks().dial4_lookup_b(row2(5), row2(6), row2(7), row2(8));
    return i >= 1 && i <= port_rec_count ? i : 0;
}

bool valid_group(std::uint16_t g) { return g <= 15 || (g >= 31 && g <= 38); }

// The typed group; no_group when invalid.
std::uint8_t typed_group() {
    // The check runs on the 16-bit result before narrowing; 261, for example, would otherwise turn
    // into group 5.
    const std::uint16_t g = dial3_to_number('0', row2(6), row2(7));
    return valid_group(g) ? static_cast<std::uint8_t>(g) : no_group;
}

// Closes the gap between the two ranges: 31 becomes 16 and 38 becomes 23, directly after 0..15.
std::uint8_t budget_index(std::uint8_t g) { return g >= 31 ? static_cast<std::uint8_t>(g - 15) : g; }

// Ports count from 1 and an entry is 8 bytes, so port 3 starts at byte 16. Port 0 would point
// before the table.
const std::uint8_t* entry(const std::uint8_t* table, std::uint16_t port) { return table + 8u * (port - 1u); }

std::uint32_t entry_charge(const std::uint8_t* table, std::uint16_t port) {
    const std::uint8_t* e = entry(table, port);
    return charge_of(rd32(e), rd32(e + 4));
}

// Membership is byte 3 of the port's 8-byte record in port_b0_50. The scaling is applied per port
// before adding.
std::uint32_t group_sum(const std::uint8_t* table, std::uint8_t g) {
    std::uint32_t sum = 0;
    for (std::uint16_t p = 1; p <= port_rec_count; ++p)
        if (port_b0_50[8u * (p - 1u) + 3] == g) sum += entry_charge(table, p);
    return sum;
}

std::uint32_t total_sum(const std::uint8_t* table) {
    std::uint32_t sum = 0;
    for (std::uint16_t p = 1; p <= port_rec_count; ++p) sum += entry_charge(table, p);
    return sum;
}

void put_yen(std::uint8_t col) { lcd_puts(2, col, "\x89\x7E" /* 円 */); }

// Blanks from..units of row 2, then the value (at most limit) ending at
// units and the yen sign after it; "FULL" at column 14 above the limit.
void put_amount(std::uint32_t value, std::uint8_t from, std::uint8_t units, std::uint32_t limit, bool full) {
    if (lcd_cur == nullptr) return;
    // Blanking first removes leading digits of a longer amount shown before.
    lcd_fill(from, units, 2, 0);
    // With full false the limit is ignored, which is why those callers pass 0.
    if (full && value > limit) {
        lcd_puts(2, 14, "FULL");
        return;
    }
    scr_put_decimal(2, units, value);
    put_yen(static_cast<std::uint8_t>(units + 1));
}

// Row 2 digit k as a value; above 9 counts as 0.
std::uint32_t typed_digit(std::uint8_t col) {
    const std::uint8_t v = hexchar_to_code(row2(col));
    return v > 9 ? 0 : v;
}

// Takes minutes: 125 shows 002 hours and 05 minutes. Only the three lowest hour digits are
// written.
void put_hours_minutes(std::uint32_t m) {
    const std::uint32_t hours = num_to_bcd8(m / 60);
    const std::uint32_t minutes = num_to_bcd8(m % 60);
    lcd_put(5, 10, static_cast<std::uint8_t>('0' + ((hours >> 8) & 15)));
    lcd_put(5, 11, static_cast<std::uint8_t>('0' + ((hours >> 4) & 15)));
    lcd_put(5, 12, static_cast<std::uint8_t>('0' + (hours & 15)));
    lcd_puts(5, 13, "\x8E\x9E\x8A\xD4" /* 時間 */);
    lcd_put(5, 17, static_cast<std::uint8_t>('0' + ((minutes >> 4) & 15)));
    lcd_put(5, 18, static_cast<std::uint8_t>('0' + (minutes & 15)));
    lcd_puts(5, 19, "\x95\xAA" /* 分 */);
}

std::uint32_t counter(std::uint8_t n) { return screen_hooks().call_counter(n); }

}  // namespace

std::uint32_t charge_of(std::uint32_t base, std::uint32_t second) {
    return base + scale_value(second, rd16(sys_h002 + 8), static_cast<std::uint8_t>(sys_h002[19] & 7));
}

// The mask keeps 24 bits, so "FULL" appears for 10000000 to 16777215.
void scr_charge7(std::uint32_t value) { put_amount(value & 0xFFFFFF, 9, 15, 9999999, true); }
void scr_charge6(std::uint32_t base, std::uint32_t second) { put_amount(charge_of(base, second), 10, 15, 999999, true); }
void scr_charge8(std::uint32_t value) { put_amount(value & 0xFFFFFF, 8, 15, 0, false); }
// Keeps the last six digits: 1234567 shows 234567. scr_amount8 caps its value instead.
void scr_amount6(std::uint32_t value) { put_amount(value % 1000000, 10, 15, 0, false); }
void scr_amount8(std::uint32_t value) { put_amount(value > 99999999 ? 99999999 : value, 10, 17, 0, false); }
// Columns 9..18 hold ten digits, enough for the largest 32-bit value, 4294967295.
void scr_amount10(std::uint32_t value) { put_amount(value, 9, 18, 0, false); }

void scr_percent(std::uint32_t value) {
    if (lcd_cur == nullptr) return;
    lcd_fill(12, 15, 4, 0);
    if (value > 9999)
        lcd_puts(4, 14, "**");
    else
        scr_put_decimal(4, 15, value);
    lcd_puts(4, 16, "\x81\x93" /* ％ */);
}

void scr_level(std::uint8_t value) {
    if (lcd_cur == nullptr || value < 5 || value > 13) return;
    // The value is centred on 9: 5 shows -4, 9 shows a blank and 0, 13 shows +4.
    lcd_put(3, 8, value < 9 ? '-' : value > 9 ? '+' : ' ');
    lcd_put(3, 9, static_cast<std::uint8_t>('0' + (value < 9 ? 9 - value : value - 9)));
}

void scr_group_charge() {
    if (lcd_cur == nullptr) return;
    const std::uint8_t g = typed_group();
    if (g != no_group) scr_charge7(group_sum(ext_charges, g));
}

void scr_ext_charge() {
    if (lcd_cur == nullptr) return;
    const std::uint16_t p = typed_ext();
    // Passes the two raw words because scr_charge6 does the scaling itself.
    if (p != 0) scr_charge6(rd32(entry(ext_charges, p)), rd32(entry(ext_charges, p) + 4));
}

void scr_total_charge() {
    if (lcd_cur != nullptr) scr_charge8(total_sum(ext_charges));
}

void scr_group_usage() {
    if (lcd_cur == nullptr) return;
    const std::uint8_t g = typed_group();
    if (g == no_group) return;
    const std::uint32_t sum = group_sum(ext_charges_b, g);
    scr_charge7(sum);
    scr_percent(ratio_percent(sum, rd32(sys_h129 + 4u * budget_index(g))));
}

void scr_ext_usage() {
    if (lcd_cur == nullptr) return;
    const std::uint16_t p = typed_ext();
    if (p == 0) return;
    scr_charge6(rd32(entry(ext_charges_b, p)), rd32(entry(ext_charges_b, p) + 4));
    // Shows the percentage stored in the port record; it is not recomputed from the charges here.
    scr_percent(rd16(port_b0_103 + 12u * (p - 1u) + 4));
}

void scr_total_usage() {
    if (lcd_cur != nullptr) scr_charge8(total_sum(ext_charges_b));
}

void store_ext_budget() {
    if (lcd_cur == nullptr) return;
    const std::uint16_t p = typed_ext();
    if (p == 0) return;
    // The last typed digit counts hundreds of yen: 1234 in columns 10..13 gives 123400.
    const std::uint32_t budget =
        typed_digit(10) * 100000 + typed_digit(11) * 10000 + typed_digit(12) * 1000 + typed_digit(13) * 100;
    wr32(port_m062 + 20u * (p - 1u), budget);
    // Refreshes the percentage that scr_ext_usage shows, so it matches the new budget.
    wr16(port_b0_103 + 12u * (p - 1u) + 4, ratio_percent(entry_charge(ext_charges_b, p), budget));
}

void store_group_budget() {
    if (lcd_cur == nullptr) return;
    const std::uint16_t g = lcd_getnum(2, 6, 2);
    if (!valid_group(g)) return;
    const std::uint32_t budget = typed_digit(9) * 1000000 + typed_digit(10) * 100000 + typed_digit(11) * 10000 +
                                 typed_digit(12) * 1000 + typed_digit(13) * 100;
    // budget_index must be the same mapping scr_group_usage reads with; group 31 goes to entry 16.
    wr32(sys_h129 + 4u * budget_index(static_cast<std::uint8_t>(g)), budget);
}

void charge_clear_group() {
    if (lcd_cur == nullptr) return;
    const std::uint8_t g = typed_group();
    if (g != no_group) term_release_group(g);
}

void charge_clear_ext() {
    if (lcd_cur == nullptr) return;
    const std::uint16_t p = typed_ext();
    if (p != 0) term_release_port(p);
}

void charge_request_ext(std::uint8_t r) {
    if (lcd_cur == nullptr || r < 1 || r > 3) return;
    const std::uint16_t p = typed_ext();
    if (p != 0) evq_put(2, r, p, 0);
}

void charge_request_group(std::uint8_t r) {
    if (lcd_cur == nullptr || r < 1 || r > 3) return;
    const std::uint8_t g = typed_group();
    // The group goes in the last argument and the current terminal in the third, where
    // charge_request_ext puts the typed port.
    if (g != no_group) evq_put(3, r, lcd_terminal(), g);
}

void charge_request_all(std::uint8_t r) {
    if (lcd_cur == nullptr || r < 1 || r > 3) return;
    evq_put(4, r, lcd_terminal(), 0);
}

void scr_call_time() {
    if (lcd_cur == nullptr) return;
    scr_put_decimal(2, 18, counter(2), 3);
    // Counter 3 gets the digit width of counter 4, so its field follows the size of that other
    // value.
    scr_put_decimal(4, 18, counter(3), scr_decimal_width(counter(4)));
    put_hours_minutes(counter(5));
}

void scr_call_time_b() {
    if (lcd_cur == nullptr) return;
    lcd_puts(3, 16, "000");
    // Counter 11 is divided by 60 to get the minutes put_hours_minutes takes: 7300 gives 121,
    // shown as 002 and 01. Counter 14 is passed on undivided.
    const std::uint32_t m = counter(12) != counter(13) ? counter(11) / 60 : counter(14);
    put_hours_minutes(m);
}
