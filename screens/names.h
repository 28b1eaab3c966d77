#pragma once
// Numbers and names on the display.

#include <cstdint>

// The phone-book entry of the first count digit characters (the engine's
// number lookup); its text is the entry's name, or its reading when the name
// is empty or 20 blanks. The text goes from col until its NUL, 20 characters
// or column 20. False (nothing written) when the lookup finds no entry
// (above 65534) or both texts are empty or blank.
bool show_number_name(std::uint8_t count, const std::uint8_t* digits, std::uint8_t row, std::uint8_t col);
