#pragma once
// Charge and usage screens: call charges in yen per extension, per group and
// for the system, the share of a budget used, call times, a signed level;
// the budgets typed on the screen and the requests that clear charges.
//
// The typed extension is the four characters of row 2 columns 5..8 (the
// engine's extension lookup; only indexes 1..640 count); the typed group is
// '0' and row 2 columns 6..7, valid 0..15 and 31..38 (31..38 use the budget
// and total entry g - 15).

#include <cstdint>

// The charge of an entry of ext_charges / ext_charges_b: base + the second
// amount scaled by the charge factor of sys_h002 (u32 arithmetic).
std::uint32_t charge_of(std::uint32_t base, std::uint32_t second);

// ---- amount writers (row 2) ----
void scr_charge7(std::uint32_t value);
void scr_charge6(std::uint32_t base, std::uint32_t second);
void scr_charge8(std::uint32_t value);
void scr_amount6(std::uint32_t value);
void scr_amount8(std::uint32_t value);
void scr_amount10(std::uint32_t value);
// Row 4: up to four digits ending in column 15 ("**" from five), "％".
void scr_percent(std::uint32_t value);
// Row 3 columns 8..9: value - 9 as sign and digit for values 5..13.
void scr_level(std::uint8_t value);

// ---- charges and usage of the typed extension, group, system ----
void scr_group_charge();
void scr_ext_charge();
void scr_total_charge();
void scr_group_usage();
void scr_ext_usage();
void scr_total_usage();

// ---- budgets and clearing ----
void store_ext_budget();
void store_group_budget();
void charge_clear_group();
void charge_clear_ext();
// Posts the charge request r (1..3) for the typed extension, the typed
// group, or the system; any other r posts nothing.
void charge_request_ext(std::uint8_t r);
void charge_request_group(std::uint8_t r);
void charge_request_all(std::uint8_t r);

// ---- call times from the engine's counters ----
void scr_call_time();
void scr_call_time_b();
