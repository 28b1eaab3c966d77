#pragma once
// Handler slot 103 (programme 0096): weekly time periods. Each of 49 tables
// holds, per day of the week, four periods with a start time, an end time
// and a one-digit kind.
//
// Line (positions for a three-digit programme number):
//   4..5 table 1..48, 99 for table 49, 0 for all tables; 7 day 0..6, 7 for
//   all days; 9 period 1..4, 0 for all periods (clear form only); '-' at 10;
//   11..14 start HHMM, 16..19 end HHMM, 21 kind 1..2.
// The clear form keys only "00" at 11..12: the selected periods become
// 00:00 to 00:00 of kind 1.

#include <cstdint>

#include "engine/prog_table.h"

inline constexpr std::uint8_t week_tables = 49;
inline constexpr std::uint8_t week_days = 7;
inline constexpr std::uint8_t week_periods = 4;

// The 8-byte entry of a period (table 1..49, day 0..6, period 1..4); null
// outside.
std::uint8_t* week_period_entry(std::uint8_t table, std::uint8_t day, std::uint8_t period);

PROG_SET_RESULT prog_set_h103(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h103(T_TERM_REC* rec);
