#pragma once
// Key assignment entry (handler slot 160): programme 0030 gives key 1..36 of
// the ports of groups 1 to 7 a function code, programme 9601 key 1..130 of
// the console ports 257..260.
//
// The SET writes no key table. It checks the line and leaves a pending key
// assignment in the running task's row of term_chan, which the store's
// command driver carries out on keyset_buttons and keyset_buttons_b; bit 0
// of sys_p0030 tells it that the entry was a range. The GET reads those key
// tables.

#include <cstddef>
#include <cstdint>

#include "engine/prog_table.h"

// The pending assignment in the channel row (byte offsets within the row).
inline constexpr std::size_t chan_assign_first = 64;  // u16 first port (linear index)
inline constexpr std::size_t chan_assign_last = 66;   // u16 last port
inline constexpr std::size_t chan_assign_key = 92;    // u8 key: 1..36, or 37..166 for 9601
inline constexpr std::size_t chan_assign_code = 94;   // u16 function code 0..999
inline constexpr std::size_t chan_port_bitmap_len = 80;  // bits of the storage indexes 1..640
inline constexpr std::uint16_t key_result_assign = 6;    // key_result: an assignment is pending
inline constexpr std::uint8_t key_assign_range_bit = 0x01;  // sys_p0030

// The key tables: keyset_buttons holds a record per storage index with 36
// keys, keyset_buttons_b a record per console port 257..260 whose entry
// b + 36 is button b (1..130); each key entry is 4 bytes.
inline constexpr std::uint8_t keyset_keys = 36;
inline constexpr std::uint16_t console_keys = 130;
inline constexpr std::uint8_t console_key_offset = 36;
inline constexpr std::uint16_t console_first = 257;
inline constexpr std::uint16_t console_last = 260;
inline constexpr std::size_t keyset_rec = 848;
inline constexpr std::size_t console_rec = 1172;
inline constexpr std::size_t key_entry_len = 4;

inline bool console_port(std::uint16_t p) { return p >= console_first && p <= console_last; }

// True when function code `code` may not be put on a key on the current model.
bool key_code_invalid(std::uint16_t code);

// The handler over an explicit record: variant 0 programme 0030, 1 programme
// 9601; any other variant answers 1.
PROG_SET_RESULT key_assign_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT key_assign_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h160(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h160(T_TERM_REC* rec);
