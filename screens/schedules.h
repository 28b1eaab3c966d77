#pragma once
// Time-range, schedule and day-mode screens.
//
// sys_p0096 holds per owner (record = owner number, 1..49 stored) seven day
// blocks of four 8-byte time-range entries (1..4): start minute and hour,
// end minute and hour (BCD), absence mode (low nibble), parameter, message
// number (low nibble), day mode; an entry is empty when its four time bytes
// are 0. Owner 255 means all owners, weekday 7 all weekdays, entry 0 all
// entries. Schedule entries (T_SCHED_ENTRY, 12 bytes) are kept per owner
// 0..48: 20 yearly ones in sched_m076 and 100 dated ones in sched_m077.

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::uint8_t owner_all = 255;
inline constexpr std::uint8_t weekday_all = 7;
inline constexpr std::uint8_t range_entry_all = 0;

// Default day-mode names 0..3 (eight columns each).
extern const std::array<std::string_view, 4> day_mode_names;
// Six-byte weekday names of the weekday-times screen, 0..6, and "(全て)".
extern const std::array<std::string_view, 8> weekday_names6;

// The 8-byte time-range entry; null outside owners 0..49, days 0..6,
// entries 1..4.
std::uint8_t* time_range_entry(std::uint8_t owner, std::uint8_t day, std::uint8_t entry);

void scr_time_range_set(std::uint8_t owner, std::uint8_t row);
void scr_time_range(std::uint8_t owner, std::uint8_t day, std::uint8_t row);
void scr_time_range_edit(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint8_t show);
void store_time_range(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint16_t start,
                      std::uint16_t end, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7);
void store_time_range_times(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint16_t start,
                            std::uint16_t end);

void scr_day_mode(std::uint8_t mode, std::uint8_t row, std::uint8_t col);
void scr_day_mode_range(std::uint8_t mode, std::uint8_t row, std::uint8_t from, std::uint8_t to);
void scr_range_day_mode(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint8_t row,
                        std::uint8_t from, std::uint8_t to);
void scr_day_mode_digit(std::uint8_t mode);

void scr_schedule_date(std::uint8_t day, std::uint8_t month, std::uint8_t year, std::uint8_t yearly);
void scr_schedule_time(std::uint8_t start_min, std::uint8_t start_hour, std::uint8_t end_min,
                       std::uint8_t end_hour);
// Entry (index 0..19 when yearly is 1, else 0..99) of owner 0..48.
void scr_schedule_entry(std::uint8_t entry, std::uint8_t owner, std::uint8_t yearly);

// Holiday n (1..21) typed in row 2 columns 7..8.
void scr_holiday();
void store_holiday();
void clear_holiday();
void store_weekday_times();

void scr_stamp_h138(std::uint8_t row, std::uint8_t col, std::uint16_t i);
void scr_stamp_trunk(std::uint8_t row, std::uint8_t col, std::uint8_t a, std::uint8_t b);
void scr_stamp_entry(std::uint8_t row, std::uint8_t col, std::uint16_t i);

// Copies the schedules of owner n - 1 (n 1..49) to every other owner 0..48.
void copy_schedules_to_all(std::uint8_t n);
