#pragma once
// The phone-book browse indexes of the image: per list (1..20) the entries
// in reading order, and per partner class (1..30) in reading order within
// the class. Each order is a doubly linked ring threaded through the node
// records of pbook_sort_idx (node = entry + 1), with one head per reading
// class (the first node of that class), a node count, and the first node of
// the whole order in pbook_sort_cnt.

#include <cstdint>

inline constexpr std::uint16_t tel_index_entries = 10000;
inline constexpr std::uint8_t tel_index_lists = 20;
inline constexpr std::uint8_t tel_index_partners = 30;
inline constexpr std::uint8_t tel_index_classes = 19;

// Re-links entry 0..9999 in list l (1..20) by its stored reading (byte 75 of
// its row) and partner class (low 5 bits of byte 117); an entry whose
// reading is empty leaves both orders, one without a partner class (0, or
// above 30) the partner orders. Entry 10000 clears every index; other
// values do nothing.
void tel_index_update(std::uint16_t entry, std::uint8_t l);

// Zeroes the phone-book index arrays (pbook_sort_idx, _hdr, _grp, _cnt,
// _keyset and _pos).
void tel_index_clear();
