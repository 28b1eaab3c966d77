#pragma once
// The IPv4 entry table ip_entry_tbl (also known as ip_entries): 30 records
// of 60 bytes, outside the block lists; entry n (1..30) is record n - 1 and
// holds its address as a u32 at bytes 8..11 whose low byte is the first
// octet.

#include <cstdint>

inline constexpr std::uint8_t ip_entry_count = 30;
inline constexpr std::uint8_t ip_entry_bad_entry = 7;
inline constexpr std::uint8_t ip_entry_null = 6;

// Stores the address of a text of twelve digits (four octets of three) into
// entry n; a text whose first byte is NUL clears the whole record. A text
// shorter than twelve characters reads as if NUL-padded. 7 for an entry
// outside 1..30, 6 for a null text, else 0.
std::uint8_t ip_entry_set(std::uint8_t n, const char* text);

// *out = the entry's address word; 7 for an entry outside 1..30, 6 for a null
// out, else 0.
std::uint8_t ip_entry_get(std::uint8_t n, std::uint32_t* out);
