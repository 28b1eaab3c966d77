#pragma once
// Dial-digit codes, terminal key codes and the small number conversions of
// the engine.
//
// A dial-digit code is a nibble: 0 no digit, 1..9 the digits, 10 '0', and
// 11..15 for the characters of the dial column below. One table holds, per
// code, the hexadecimal character that shows the code's value and the dial
// character that the phone book and the terminal displays show; every
// conversion of the first family goes through it.

#include <array>
#include <cstdint>

struct T_DIAL_CODE_ROW {
    std::uint8_t code;
    char hex;
    char dial;
};

inline constexpr std::array<T_DIAL_CODE_ROW, 16> dial_code_table = {{
    {0, '0', ' '},  {1, '1', '1'},  {2, '2', '2'},  {3, '3', '3'},
    {4, '4', '4'},  {5, '5', '5'},  {6, '6', '6'},  {7, '7', '7'},
    {8, '8', '8'},  {9, '9', '9'},  {10, 'A', '0'}, {11, 'B', '*'},
    {12, 'C', '#'}, {13, 'D', 'P'}, {14, 'E', '-'}, {15, 'F', 'M'},
}};

// Terminal key code of each dial code (index = code): the digit and symbol
// keys, and three special keys for 13..15.
inline constexpr std::uint16_t key_code_p = 0xB03C;
inline constexpr std::uint16_t key_code_dash = 0xB058;
inline constexpr std::uint16_t key_code_m = 0xB03A;
inline constexpr std::array<std::uint16_t, 16> key_code_table = {
    0,    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x30, 0x2A, 0x23, key_code_p, key_code_dash, key_code_m,
};

// ---- first family: the dial-code table ----
// The low nibble of a code, or the high nibble of a packed byte.
char dial_code_to_char(std::uint8_t code);
char dial_code_hi_to_char(std::uint8_t packed);
char dial_code_to_hexchar(std::uint8_t code);
char dial_code_hi_to_hexchar(std::uint8_t packed);
// The code of the first row with that character, 0 when there is none; the
// _hi forms shift it into the high nibble.
std::uint8_t dial_char_to_code(char c);
std::uint8_t dial_char_to_code_hi(char c);
std::uint8_t hexchar_to_code(char c);
std::uint8_t hexchar_to_code_hi(char c);
// By terminal key code: the row whose key code matches; 0 when none.
char key_to_char(std::uint16_t key);
char key_to_hexchar(std::uint16_t key);
std::uint8_t key_to_code(std::uint16_t key);
std::uint8_t key_to_code_hi(std::uint16_t key);

// ---- second family ----
// 21 rows: codes 0..15 as above, then 16..20 showing 'G'..'K'.
struct T_DIAL_CODE_ROW4 {
    std::uint8_t code;
    char hex;
    char dial;
    char alt;  // ' ', the digits, '0', '*', '#', '<', 'X', ':'
};
extern const std::array<T_DIAL_CODE_ROW, 21> dial_code_table_b;
extern const std::array<T_DIAL_CODE_ROW4, 16> dial_code_table_c;

// Dial character of the low / high nibble from the 21-row table.
char dial_code_to_char_b(std::uint8_t code);
char dial_code_hi_to_char_b(std::uint8_t packed);
// The fourth column of the 4-byte table, by low / high nibble; and back (0
// when the character is not in that column).
char dial_code_to_char_c(std::uint8_t code);
char dial_code_hi_to_char_c(std::uint8_t packed);
std::uint8_t dial_char_to_code_c(char c);
std::uint8_t dial_char_to_code_hi_c(char c);

// The dial character of code 0..20 from the 21-row table; ' ' for any other.
char key_char_conv(std::uint8_t code);

// 1..20: the key codes of '1'..'9', '0', twice over; 0xB03A otherwise.
std::uint16_t digit_key_code(std::uint8_t n);

// ---- digit scratch ----
// A work value and 12 decimal digits, least significant first, shared by the
// number writers of the display.
extern std::uint32_t digit_work;
extern std::uint8_t digit_scratch[12];

// Clears the scratch, stores the decimal digits of n and returns the index
// of the most significant digit (0 for n < 10).
std::uint8_t dec_split_digits(std::uint32_t n);
// Value of scratch digits 0..(k & 7), also left in digit_work.
std::uint32_t dec_join_digits(std::uint8_t k);

// ---- typed numbers ----
// 100 x first + 10 x second + third of three hexadecimal characters; a code
// of 10 or more counts as 0.
std::uint16_t dial3_to_number(char c1, char c2, char c3);
// port_no_to_index of that number when below 641, else 0.
std::uint16_t dial3_to_port_index(char c1, char c2, char c3);
// The four dial characters into scratch digits 0..3 as codes, then the
// feature class of them (classify_dial_code) / the extension lookup, a hook
// that answers 0.
std::uint16_t dial4_lookup_a(char c1, char c2, char c3, char c4);
std::uint16_t dial4_lookup_b(char c1, char c2, char c3, char c4);
// Up to four key characters (0xA5 where no digit was typed): as many as the
// class of the first digit asks for (class 0..3: one to four digits); 255
// when the second is needed and missing; else the feature class of the
// digits: 36 -> 1, 48..63 -> 2..17, anything else 0.
inline constexpr char no_digit_char = static_cast<char>(0xA5);
std::uint8_t dial3_key_check(char c1, char c2, char c3, char c4);

// ---- arithmetic of the display screens ----
// a x 100 / b truncated; 0 when a or b is 0; 65535 from 65535 up.
std::uint16_t ratio_percent(std::uint32_t a, std::uint32_t b);
// The charge with the tax rate of sys_h002 (signed u32 at byte 8, tenths of
// a percent) and the adjustment mode of its byte 19 (low three bits).
std::uint32_t charge_with_tax(std::uint32_t charge);
// 25 -> 28, 26 -> 31, 27 -> 25, 28 -> 26, 29 -> 27, 30 -> 29, 31 -> 32,
// 32 -> 30; other values unchanged.
std::uint8_t tone_kind_remap(std::uint8_t kind);
