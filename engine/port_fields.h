#pragma once
// Port, outside-line, group, key-position and slot fields of a programme
// line, and the three forms of a port.
//
// A port has three forms:
//   port number    the three characters 'GNN' of the line: group digit G and
//                  a two-digit number NN; '000' names no port;
//   linear index   what the port field readers return: 1..552, 0 for '000',
//                  65535 for a field that names no port of the configuration;
//   storage index  the index of the per-port arrays (640 entries): the linear
//                  index, except that groups 8 and 9 are moved up by 24.
//
//   G   NN, large   NN, small   linear    storage   printed
//   1   01..64      01..56      NN        NN        100 + NN
//   2   01..64      01..56      64 + NN   64 + NN   200 + NN
//   3   01..64      01..56      128 + NN  128 + NN  300 + NN
//   4   01..64      -           192 + NN  192 + NN  400 + NN
//   5   01..56      01..56      256 + NN  256 + NN  500 + NN
//   6   01..56      01..56      312 + NN  312 + NN  600 + NN
//   7   01..56      -           368 + NN  368 + NN  700 + NN
//   8   01..99      01..96      424 + NN  448 + NN  800 + NN
//   9   00..28      -           524 + NN  548 + NN  900 + NN
//
// The large configuration is is_board_b; every other model is the small one.
// Storage indexes 425..448 and 577..640 belong to no port number.
//
// Readers take the position of the field's first character (the caller has
// added prog_digit_shift) and move nothing.

#include <cstdint>

#include "engine/term.h"

inline constexpr std::uint16_t port_none = 65535;

// ---- port field readers ----
// G = character - '0' and NN = tens x 10 + units (both in 8 bits, no digit
// test). Each answers 0 for '000', the linear index when G and NN name a
// port of the groups it accepts, and 65535 otherwise.
//
//   reader                  groups, large   groups, small
//   fld_get_port            1..9            1, 2, 3, 5, 6, 8
//   fld_get_port_c          1..9            1, 2, 3, 5, 6, 8
//   fld_get_port_any        1..9            1, 2, 3, 5, 6, 8
//   fld_get_port_ext        1..9            1, 2, 3, 5, 6, 8
//   fld_get_port_std        1..7            1, 2, 3, 5, 6
//   fld_get_port_5x         5, 6, 7         5, 6
//   fld_get_port_f          5..9            5, 6, 8
//   fld_get_port_8x         8, 9            8
//   fld_get_port_b / _d / _e / _g14     1..4    1..3
std::uint16_t fld_get_port(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_c(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_any(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_ext(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_std(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_5x(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_f(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_8x(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_b(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_d(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_e(const T_TERM_REC* rec, std::uint8_t pos);
std::uint16_t fld_get_port_g14(const T_TERM_REC* rec, std::uint8_t pos);
// As fld_get_port_g14, but a port that is not the first of a block of four
// ((index - 1) mod 4 != 0) gives 0.
std::uint16_t fld_get_port_g14_q1(const T_TERM_REC* rec, std::uint8_t pos);
// The numbers 501..504 only, as 257..260; anything else, '000' included, 65535.
std::uint16_t fld_get_port_5xx(const T_TERM_REC* rec, std::uint8_t pos);

// ---- index conversions ----
// Linear -> storage index: 0 for 0; for 1..640 the storage index when the
// linear index is a port of the configuration, else 65535 (553..640 always);
// values above 640 unchanged.
std::uint16_t port_index_map(std::uint16_t linear);
// port_index_to_store below 641, unchanged above.
std::uint16_t port_index_norm(std::uint16_t linear);
// 1..424 unchanged, 425..552 plus 24, anything else 0; no configuration test.
std::uint16_t port_index_to_store(std::uint16_t linear);
// Storage index -> printed number 101..928; 0 for 0 and for an index that is
// no port of the configuration.
std::uint16_t port_index_to_no(std::uint16_t storage);
// dec_split_digits of the printed number of a storage index.
std::uint8_t port_no_split_digits(std::uint16_t storage);
// dec_split_digits of the printed number of index group - grp_no_base, plus
// 200 when that index is below 57 and plus 156 otherwise.
std::uint8_t grp_no_split_digits(std::uint16_t group);
// Writes the three digits of the printed number of a storage index at
// write_pos; '000' for an index without a number.
void fld_put_port(T_TERM_REC* rec, std::uint16_t storage);
// 255 for 0 and 65535; 1 for the extension groups 1..256; 2 otherwise.
std::uint8_t port_kind_of(std::uint16_t linear);

// ---- other address fields ----
// Two digits, min..96 (large) or min..48 (small); 255 when invalid.
std::uint8_t fld_get_line2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min);
// Two digits, min..48 (large) or min..37 (small), and a group code: 11..18,
// 21..28, 31..38, 41..48 (large) or 11..17, 21..27, 31..37 (small); else 255.
std::uint8_t fld_get_group2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min);
// Key position 'PKK', three digits min..436: P x 36 + KK (1..180; 0 for
// '000'); 255 when invalid or KK is not 00..36 (37..100, 137..200, ...).
std::uint8_t fld_get_key_pos(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min);
// Slot numbers 1, 5, 9 ... (4k + 1): below 254 (large), or below 182 and
// not 57, 61, 121 or 125 (small); 0 and 65535 pass unchanged; else 65535.
std::uint16_t slot_no_check(std::uint16_t slot_no);
// (number div 4) + (number mod 4) in 8 bits: 1, 5, 9 ... -> 1, 2, 3 ...
std::uint8_t slot_no_pack(std::uint16_t slot_no);
// The highest port index the port scans visit.
std::uint16_t port_max_index();
