#pragma once
// Classification of dialled digits as feature codes.
//
// The feature numbers of ext_h044 (1,000 entries) and of the 96 entries from
// byte 200 of sys_h044 hold up to four dial codes, high nibble first (byte 0:
// digits 1 and 2, byte 1: digits 3 and 4). Each entry has a fixed function
// code: feat_func_codes for ext_h044, 1001 + index for the 96 entries.

#include <array>
#include <cstdint>

inline constexpr std::uint16_t feat_entry_count = 1000;
inline constexpr std::uint8_t feat_virtual_count = 96;

extern const std::array<std::uint16_t, feat_entry_count> feat_func_codes;
extern const std::array<std::uint16_t, feat_virtual_count> feat_virtual_codes;

// The function code of the four dial codes (the low nibble of each byte; 0 =
// not dialled yet): 0 when they match no feature number, 65535 when they are
// the prefix of one and more digits are needed.
std::uint16_t classify_dial_code(const std::uint8_t digits[4]);
