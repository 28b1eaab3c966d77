#pragma once
// Clearing of the phone-book tables at a cold restart.

#include <cstdint>

// Zeroes the phone-book rows and their search and position tables, marks
// byte 117 of every row with 1, then zeroes sys_b1_21. The argument plays no
// part (the reset passes 1).
void bigtables_clear(std::uint32_t unused);
