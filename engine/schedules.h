#pragma once
// Order lists and the duplicate test of the schedule tables, the key-pattern
// number lists and the two log counts that the page codec reads.
//
// Owner o (1..49) has 20 entries in sched_m076 and 100 in sched_m077 (12
// bytes each: date bytes 0..2, byte 2 most significant (sched_m076 uses
// bytes 0..1); byte 3 the kind; bytes 4..5 the time, byte 5 most
// significant). Its order records: sys_b0_728 (20 entry numbers, then the
// count at byte 20) and sys_b0_727 (100 entry numbers, count at byte 100).

#include <cstdint>

inline constexpr std::uint8_t sched_owner_count = 49;

// Sorts owner o's order list of sched_m077 ascending by date, then time;
// entries with equal keys keep their order. Other o: nothing.
// Also known as sort_group_members.
void sched_sort_m077(std::uint8_t o);
// The same for sched_m076 (two date bytes).
// Also known as sort_group_members_b.
void sched_sort_m076(std::uint8_t o);

// True when another entry of owner o than entry e (1-based) has the same
// date bytes 0..2 and either its kind is below 7, or its kind is 7 while the
// given kind is not, or its time bytes equal the given ones. table 1 checks
// the 20 entries of sched_m076, any other value the 100 of sched_m077.
// Also known as group_list_helper.
bool sched_dup_check(std::uint8_t o, std::uint8_t ignored, const std::uint8_t* date, std::uint8_t kind,
                     const std::uint8_t* time, std::uint16_t e, std::uint8_t table);

// 1 when row p (1..48) of the key-pattern number lists (16 u16 from word 420
// of sys_h083_words) starts with 999 (every number) or holds n; else 0.
std::uint8_t in_u16_table(std::uint8_t p, std::uint16_t n);

// The record counts of the two logs (u16 at byte 4 of sys_b0_750 and
// sys_b0_763).
std::uint16_t get_sys_param_a();
std::uint16_t get_sys_param_b(std::uint16_t ignored = 0);
