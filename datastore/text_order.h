#pragma once
// Collation of the directory texts (readings and names) of the search indexes.

#include <cstdint>

// Class of a text byte, 0..18: the half-width kana rows (0 a, 1 ka, 2 sa,
// 3 ta with small tsu, 4 na, 5 ha, 6 ma, 7 ya with small ya/yu/yo, 8 ra,
// 9 wa), the keypad letter groups ABC .. WXYZ in either case (10..17), and
// 18 for every other byte.
std::uint8_t reading_class(std::uint8_t byte);

// True when text a sorts before text b. Texts end at a NUL or after 20
// bytes. Byte by byte the lower class comes first; within a class letters
// compare without regard to case and other bytes by value; a text that ends
// first comes first; texts equal so far are ordered by plain byte values
// (so upper case before lower). Equal texts do not sort before each other.
bool reading_less(const std::uint8_t* a, const std::uint8_t* b);

// The same order as three values: -1 when a sorts first, 0 when the texts
// are equal, 1 when b sorts first.
int reading_compare(const std::uint8_t* a, const std::uint8_t* b);

// The order by class alone: letters of one keypad group (and kana of one
// row) rank together; texts equal by class are ordered as by reading_less.
bool reading_less_keypad(const std::uint8_t* a, const std::uint8_t* b);
