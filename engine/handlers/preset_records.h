#pragma once
// Record setters of the preset-driven tables: whole records or parts of
// records of sys_h132_c, the 300-entry number table (sys_p9320_b then
// sys_p9320) and the four 300-entry field tables (sys_h050_b then sys_h050).
// The preset loaders of the data store call them row by row.
//
// Each returns 0 when stored, 1 for an argument out of range (only when
// verify is 1; 0 otherwise, and nothing is written either way), and 2 when
// verify is 1 and a written field reads back different.

#include <cstdint>

inline constexpr std::uint8_t h132_entries = 160;
inline constexpr std::uint16_t preset_entries = 300;  // of the number and field tables
inline constexpr std::uint8_t h050_groups = 4;

// Bytes 0..7 of record entry - 1 (entry 1..160): the low bytes of a and b,
// then w1, w2, w3 high byte first.
std::uint8_t sys_h132_c_set(std::uint8_t entry, std::uint16_t a, std::uint16_t b, std::uint16_t w1,
                            std::uint16_t w2, std::uint16_t w3, std::uint8_t verify);

// Word k (1..3) at bytes 6 + 2k, 7 + 2k, low byte first; the value must be
// below 999 and not 1.
std::uint8_t sys_h132_c_set_word(std::uint8_t entry, std::uint8_t k, std::uint16_t value, std::uint8_t verify);

// Bytes 14 and 15: x and y, 0..99 each.
std::uint8_t sys_h132_c_set_pair(std::uint8_t entry, std::uint8_t x, std::uint8_t y, std::uint8_t verify);

// The three bytes of entry 1..300.
std::uint8_t sys_p9320_set(std::uint16_t entry, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                           std::uint8_t verify);

// Field 1..3 of entry 1..300 of group 1..4: the first value at byte
// field - 1, the second at byte field + 2 of the entry's record.
std::uint8_t sys_h050_set(std::uint8_t group, std::uint16_t entry, std::uint8_t field, std::uint8_t first,
                          std::uint8_t second, std::uint8_t verify);
