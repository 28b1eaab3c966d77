#pragma once
// Sorted number indexes: arrays of 10,001 u16 slots whose nonzero values are
// row + 1 of a number table, ascending by the rows' numbers as unpacked
// text, with the empty slots at the front (a full index has none).
//
// pbook_sort_pos indexes number 1 of the phone-book rows; pbook_m019_idx
// indexes the 10,000 numbers of pbook_m019 (12 bytes, 24 dial codes low
// nibble first).

#include <cstdint>

inline constexpr std::uint16_t num_index_slots = 10001;
inline constexpr std::uint16_t num_index_last = num_index_slots - 1;
inline constexpr std::uint16_t num_index_before = 0x8000;  // the text belongs before the slot
inline constexpr std::uint16_t num_index_after = 0x4000;   // after it, or the slot was empty
inline constexpr std::uint16_t num_index_pos_mask = 0x3FFF;
inline constexpr std::uint16_t num_index_none = 0xFFFF;    // no such index
inline constexpr std::uint8_t telno_text_len = 24;

// Number i (1..3) of phone-book row n: byte 25 (i - 1) of the row; the row
// itself for any other i; null for a row outside 0..9999.
std::uint8_t* pbook_number_ptr(std::uint16_t n, std::uint8_t i);

// Halving search of a 24-character number text over index table t (only
// table 1 exists: pbook_sort_pos over number 1 of the rows). Answers the
// slot of an equal number (no flag bits), or the slot where the search ended
// with num_index_before / num_index_after; num_index_none for another t.
std::uint16_t tel_index_search(const char* text, std::uint8_t t);

// The same over pbook_m019_idx and pbook_m019.
std::uint16_t tel_index_search_b(const char* text);

// Moves record r (0..9999) of pbook_m019 to its place in pbook_m019_idx;
// a record without a number leaves the index. Other r: nothing.
void tel_index_update_b(std::uint16_t r);

// Unpacks count dial codes, low nibble first: 1..9 -> '1'..'9', 10 -> '0',
// 11 -> '*', 12 -> '#'; code 14 is skipped; 0, 13 and 15 end the number.
// NUL-fills text to count characters; answers the characters written.
std::uint8_t telno_unpack_b(const std::uint8_t* packed, char* text, std::uint8_t count);
