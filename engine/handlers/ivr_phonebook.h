#pragma once
// Simple IVR registration (handler slot 222, programme 9183) and the ranges
// used when phone books are downloaded to terminals (slots 223 and 224,
// programmes 9540, 9542 and 9543).
//
// sys_m017, record g - 1 (2,980 bytes) for IVR entry g 1..48: from byte 18
// the paths of items 1..100, three digit bytes each (1..9, 10 for '0', 0 for
// no digit); from byte 318 the destination table, one 16-bit word per path
// (x, y, z) at 318 + 242x + 22y + 2z, so that a dialled path finds its
// destination directly.
//
// grp_members bytes 10496..10501: first number, last number and count of
// 9540. Words 648 and 649 of the member-number row of group g hold the
// values of 9542 and 9543.

#include <cstddef>
#include <cstdint>

#include "engine/prog_table.h"

inline constexpr std::uint8_t ivr_entries = 48;
inline constexpr std::uint8_t ivr_items = 100;
inline constexpr std::size_t ivr_rec_size = 2980;
inline constexpr std::size_t ivr_path_at = 18;
inline constexpr std::size_t ivr_table_at = 318;
inline constexpr std::size_t ivr_table_bytes = 11 * 11 * 11 * 2;

// The record of IVR entry g (1..48); null outside.
std::uint8_t* ivr_record(std::uint8_t entry);
// The table word of path (x, y, z), each 0..10, in an entry's record.
std::uint8_t* ivr_dest_word(std::uint8_t* record, std::uint8_t x, std::uint8_t y, std::uint8_t z);

// Clears the table word of item i's path and the item's three path bytes:
// 0, or 2 when a cleared byte or word stays non-zero; 1 for an entry or item
// out of range (nothing changed).
std::uint8_t ivr_item_clear(std::uint8_t entry, std::uint8_t item);
// True when an item of the entry other than `item` holds the path (x, y, z).
bool ivr_path_in_use(std::uint8_t entry, std::uint8_t item, std::uint8_t x, std::uint8_t y, std::uint8_t z);

// The handlers over an explicit record (slot 224: variant 0 programme 9542,
// 1 programme 9543; any other variant answers 1).
PROG_SET_RESULT pb_download_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT pb_download_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h222(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h222(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h223(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h223(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h224(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h224(T_TERM_REC* rec);
