#pragma once
// The printf-style formats of the integer and bit fields: "%d", "%1d",
// "%02X", "%03d", "%04X" and the like (an optional '0' flag, a width, and
// 'd', 'x' or 'X').

#include <cstddef>
#include <cstdint>

// True for a format of that form.
bool pt_format_valid(const char* format);

// Prints value (unsigned) with the format into text (room bytes, no NUL);
// the length written, 0 when the format is not valid or the text does not
// fit.
int pt_format_print(const char* format, std::uint32_t value, char* text, int room);

// Reads the whole text as a number in the format's base (the width is the
// printed minimum, not a limit); false for an empty text, another character
// or a value above 32 bits.
bool pt_format_scan(const char* format, const char* text, std::size_t length, std::uint32_t& value);

// The value of a hexadecimal digit (either case); -1 for another character.
int hex_digit_value(char c);
