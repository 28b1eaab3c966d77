#pragma once
// Tables of option-byte addresses. Many option programmes name their byte by
// an entry of one of these tables (record byte 11, extra1); the handlers of
// several slots share them, so each table lives here once.
//
// Each accessor returns the address of entry n of its table in the image, or
// null when n lies beyond the table.

#include <cstddef>
#include <cstdint>

// Byte B of an image array, checked against the array's size when built.
template <std::size_t B, std::size_t N>
constexpr std::uint8_t* opt_at(std::uint8_t (&array)[N]) {
    static_assert(B < N, "option byte beyond its array");
    return array + B;
}

// sys_opt_b bytes 0, 2..11, 15..30, 34, 35, 56, 57, 58, 32 (33 entries).
inline constexpr std::uint8_t opt_tbl_b_count = 33;
std::uint8_t* opt_tbl_b(std::uint8_t n);

// sys_opt_f bytes 0, 1, 4, 5, 10, 12, 45, 13 (8 entries).
inline constexpr std::uint8_t opt_tbl_f_count = 8;
std::uint8_t* opt_tbl_f(std::uint8_t n);

// sys_opt_h bytes 0..5, 10, 12, 16..24, 9, then sys_opt_a bytes 1221, 1222
// (20 entries).
inline constexpr std::uint8_t opt_tbl_h_count = 20;
std::uint8_t* opt_tbl_h(std::uint8_t n);

// sys_opt_d bytes 0, 1, 2, 14, 17, 658, 659, 660, 661, 670 (10 entries).
inline constexpr std::uint8_t opt_tbl_d_count = 10;
std::uint8_t* opt_tbl_d(std::uint8_t n);

// sys_opt_d bytes 0, 1, 2, 14, 17, then sys_opt_h bytes 0..4 (10 entries):
// the first five as opt_tbl_d, the rest not.
inline constexpr std::uint8_t opt_tbl_dh_count = 10;
std::uint8_t* opt_tbl_dh(std::uint8_t n);

// sys_opt_x bytes 0..16 (17 entries).
inline constexpr std::uint8_t opt_tbl_x_count = 17;
std::uint8_t* opt_tbl_x(std::uint8_t n);

// sys_h017 bytes 36, 34, 35, 48, 49, 47 (6 entries).
inline constexpr std::uint8_t opt_tbl_h017_count = 6;
std::uint8_t* opt_tbl_h017(std::uint8_t n);
