#pragma once
// Key positions of the key patterns (handler slots 41, 42 and 104).
//
// A key telephone follows one of 48 key patterns t. Each of its 180 key
// positions kp (page P 0..4, key KK 01..36: P x 36 + KK) serves at most one
// use: a feature code (programme 362, keypos_p362), a value of one of two
// tables (652: keypos_p652, 653: keypos_p652_b), or a place of the ordered
// key list (655: keypos_list; sys_h041 for the variant without a programme).
// Giving a key position one use frees it from the others. Entry (t, kp) of
// the per-position tables is byte t x 180 + kp - 1.
//
// keycode_users keeps, per feature code 1..96, which patterns hold the code
// on some key. Slot 104 also keeps the relation between patterns (9186).

#include <cstdint>

#include "engine/prog_table.h"

inline constexpr std::uint8_t keypat_count = 48;
inline constexpr std::uint8_t keypos_count = 180;
inline constexpr std::uint8_t keypos_places = 24;
inline constexpr std::uint8_t keycode_max = 96;

// 1 when no key position of pattern t other than kp holds code q in
// keypos_p362, else 0.
std::uint8_t keycode_unique(std::uint8_t t, std::uint8_t kp, std::uint8_t q);

// Takes the feature code off (t, kp): the entry becomes 0, and t's bit in the
// code's user bitmap is cleared when no other key of t holds the code.
// Nothing for a pattern or position out of range.
void keypos_member_clear(std::uint8_t t, std::uint8_t kp);

// Bit of pattern t (1..48) in the user bitmap of code q (1..96): word 0 bits
// 1..15 for t 1..15, word 1 for 16..30, word 2 for 31..45, word 3 bits 1..3
// for 46..48. False / nothing outside those ranges.
bool keycode_user_bit(std::uint8_t q, std::uint8_t t);
void keycode_user_put(std::uint8_t q, std::uint8_t t, bool on);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched). Slot 41: variant 1 the key list, any other variant the
// places of sys_h041 (no hook, plain three-digit GET). Slot 104: variant 1
// programme 653, 2 programme 652, 3 programme 9186; any other answers 1.
PROG_SET_RESULT keypos_place_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT keypos_place_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT keypos_value_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT keypos_value_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h041(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h041(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h042(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h042(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h104(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h104(T_TERM_REC* rec);
