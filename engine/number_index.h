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

// The form shared by every such index: slots 0..last of u16 values, each
// naming row + 1 of a table of `rows` rows (any other value counts as an
// empty slot), and how to read a row's number as a 24-character text.
struct SortedNumberSlots {
    std::uint8_t* slots;
    std::uint16_t rows;
    void (*text_of)(std::uint16_t row, char* out);

    std::uint16_t slot(std::uint16_t i) const;
    void set_slot(std::uint16_t i, std::uint16_t v) const;
};

// Where a halving search over slots 0..last ended: the slot of an equal
// number (found), else the last slot probed and whether the text belongs
// before it (the slot's number is greater) or after it (smaller, or empty).
struct SortedNumberHit {
    std::uint16_t pos;
    bool found;
    bool before;
};
SortedNumberHit sorted_slots_search(const SortedNumberSlots& index, std::uint16_t last, const char* text);

// Takes value out of slots 0..last when it is there: the slots before it
// move up one and slot 0 becomes empty. True when it was there.
bool sorted_slots_remove(const SortedNumberSlots& index, std::uint16_t last, std::uint16_t value);

// Enters row at the place of text among slots 0..last: the slots before the
// place move down one (dropping the empty slot 0). An index without an
// empty slot 0 is full and stays as it is.
void sorted_slots_insert(const SortedNumberSlots& index, std::uint16_t last, std::uint16_t row, const char* text);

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
