#pragma once
// The feature-code interpreter of the browser pages: before a posted field's
// command text is keyed, key assignments over a port range (0030, 9601) are
// carried out here, and texts in which the page left a value blank are
// adjusted so that the keying stores what the page meant.

#include <cstddef>
#include <cstdint>

// Flags of programme 619 that one posted text leaves for the next: row =
// the first field (1..99) - 1, column = the first digit of the second field.
inline constexpr std::size_t p0619_rows = 99;
inline constexpr std::size_t p0619_columns = 14;
extern std::int32_t sys_p0619_flags[p0619_rows][p0619_columns];

// Works on a copy of the text and writes the copy back to the start of the
// buffer (`size` bytes); always 0. A buffer without a NUL, a text longer than
// 63 characters, or an adjustment that would not fit leaves the buffer as it
// was. The caller keys the text into terminal 1 right after.
int exec_feature_cmd(char* text, std::size_t size);
