#pragma once
// Small writers shared by the value screens: stored texts with their NUL and
// padding rules, hexadecimal digit pairs, packed dial codes and decimal
// digits right-aligned on a column. All of them write through the checked
// cells of the display record, so a text that runs past column 20 is cut.

#include <cstdint>
#include <string>

// Up to max bytes of text from col, ending at its NUL; then blanks up to
// width columns from col. Returns the count of text bytes written.
std::uint8_t scr_put_text(std::uint8_t row, std::uint8_t col, const std::uint8_t* text, std::uint8_t max,
                          std::uint8_t width);
// True when the text is null or starts with NUL.
bool scr_text_empty(const std::uint8_t* text);
// The text, its tenth column a blank when its tenth byte starts a two-byte
// character: up to 10 bytes, padded to width (0: not padded).
void scr_put_text10(std::uint8_t row, std::uint8_t col, const std::uint8_t* text, std::uint8_t width);
// b as two hexadecimal digits at col and col + 1.
void scr_put_hex2(std::uint8_t row, std::uint8_t col, std::uint8_t b);
// A hexadecimal digit of the low nibble of v.
char scr_hex_digit(std::uint8_t v);
// The dial characters of up to n codes of src, high nibble first, ending
// before the first code 0 (the blank code).
std::string scr_dial_chars(const std::uint8_t* src, std::uint8_t n);
// Writes the characters from col; returns them.
std::string scr_put_dial(const std::uint8_t* src, std::uint8_t n, std::uint8_t row, std::uint8_t col);
// The lowest count decimal digits of value right-aligned so that the units
// digit is at column units; count 0 writes as many as value has.
void scr_put_decimal(std::uint8_t row, std::uint8_t units, std::uint32_t value, std::uint8_t count = 0);
// The decimal digits of value (at least one).
std::uint8_t scr_decimal_width(std::uint32_t value);
