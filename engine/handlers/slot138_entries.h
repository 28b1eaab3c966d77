#pragma once
// The variants of handler slot 138 that work on numbered entries, groups and
// lists rather than on a range of ports: small numbered tables, per-trunk
// pairs, group member tables, phone-book block values, two flag bits and a
// time of day.
//
// Line forms (positions for a three-digit programme number):
//   one entry    entry at 4..5, '-' at 7, value at 8
//   entry range  first entry at 4..5, ',' at 6, last entry at 7..8, '-' at 9,
//                value at 10
// Variants 3, 4, 5, 6, 7, 8 and 10 store without reading back; the others
// read back and answer 2 on a difference.

#include <cstdint>

#include "engine/prog_table.h"

// The member number table of group g (1..48): 650 words, slots 0..647 by
// member, words 648 and 649 kept by other programmes; null outside 1..48.
std::uint8_t* grp_member_no_row(std::uint8_t group);
inline constexpr std::uint16_t grp_member_slots = 648;

// 9525: a pair (a, k) per entry 1..48, standing in one entry only.
PROG_SET_RESULT prog_set_h138_v03(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v03(T_TERM_REC* rec);
// 9526: twelve trunk slots per entry 1..48, a trunk in one slot only.
PROG_SET_RESULT prog_set_h138_v04(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v04(T_TERM_REC* rec);
// 9527: twelve words from a fixed list of numbers, each in one word only.
PROG_SET_RESULT prog_set_h138_v05(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v05(T_TERM_REC* rec);
// 9528: byte 14 of the entries of sys_h138_c.
PROG_SET_RESULT prog_set_h138_v06(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v06(T_TERM_REC* rec);
// 9538 and 9539: bits 0 and 1 of sys_h138_b byte 155.
PROG_SET_RESULT prog_set_h138_v07(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v07(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v08(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v08(T_TERM_REC* rec);
// 9534: a port of groups 8 and 9 per entry 1..4.
PROG_SET_RESULT prog_set_h138_v10(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v10(T_TERM_REC* rec);
// 9417: a flag and a time of day.
PROG_SET_RESULT prog_set_h138_v12(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v12(T_TERM_REC* rec);
// 120: the low five bits of sys_opt_l per entry 1..48.
PROG_SET_RESULT prog_set_h138_v13(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v13(T_TERM_REC* rec);
// 836 and 837: a byte per entry 1..48 in sys_h083_words.
PROG_SET_RESULT prog_set_h138_v16(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v16(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v24(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v24(T_TERM_REC* rec);
// 368: two values per trunk 1..96.
PROG_SET_RESULT prog_set_h138_v18(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v18(T_TERM_REC* rec);
// 9536: two values per entry 0..31.
PROG_SET_RESULT prog_set_h138_v20(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v20(T_TERM_REC* rec);
// 9541: the member numbers of the groups 1..48.
PROG_SET_RESULT prog_set_h138_v23(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v23(T_TERM_REC* rec);
// 121: the use of each block of 100 phone-book entries.
PROG_SET_RESULT prog_set_h138_v32(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v32(T_TERM_REC* rec);
// 9280: a key port and up to four ports per entry 1..80.
PROG_SET_RESULT prog_set_h138_v36(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v36(T_TERM_REC* rec);
// 9131: a port per entry 1..8.
PROG_SET_RESULT prog_set_h138_v42(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v42(T_TERM_REC* rec);
// 286: 16 numbers per group port of groups 8 and 9, each in one slot only.
PROG_SET_RESULT prog_set_h138_v43(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v43(T_TERM_REC* rec);
// 9187: 32 ports per group 1..48, each in one slot only.
PROG_SET_RESULT prog_set_h138_v46(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v46(T_TERM_REC* rec);
