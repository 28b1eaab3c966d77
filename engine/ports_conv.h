#pragma once
// Small conversions of key characters, numbers and dial codes.

#include <cstdint>

// '#' -> 12, '*' -> 11, '0' -> 10, '1'..'9' -> 1..9, anything else -> 0.
std::uint8_t keychar_to_code(char c);

// The eight lowest decimal digits of n as packed BCD, least significant digit
// in the lowest nibble.
// Also known as dec_to_bcd32.
std::uint32_t num_to_bcd8(std::uint32_t n);

// Value of the ASCII digits text[0..n-1], read from the last one backwards and
// stopping at the first character that is not a digit; 0 for n = 0.
std::uint32_t digits_to_num(const char* text, std::uint8_t n);

// Class of a dial code: the low two bits of sys_p0080 byte d - 1 for d 1..12
// (the digits '1'..'9', '0', '*', '#'); d = 15 is always class 1; 255 for any
// other code.
std::uint8_t dial_digit_class(std::uint8_t d);

// Printed accommodation number -> port (acc_no_to_port of the store): 101..160
// -> 1..60, 201..256 -> 85..140, 301..356 -> 141..196, 401..456 -> 197..252;
// 0 for any other number.
std::uint16_t acc_no_to_index16(std::uint16_t number);
