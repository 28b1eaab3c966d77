#pragma once
// The programmable keys of the key telephones.
//
// keyset_buttons: 448 records of 848 bytes, keys 1..36 of each key telephone
// as 4-byte entries (kind byte, one byte, u16 function code) at the start of
// the record. keyset_buttons_b: keys 37..166 of terminals 257..260, key k at
// entry k - 36 of the terminal's 1,172-byte record. Kind 12 with code 0 is a
// default key with no function.

#include <cstdint>

inline constexpr std::uint16_t keyset_terminals = 448;
inline constexpr std::uint8_t key_kind_default = 12;

// Addresses of key k's kind byte and u16 code of terminal t: keys 1..36 for
// terminals 1..448; keys 37..166 in the record of terminal 257..260 (of
// terminal 257 for any other terminal). Both outs null for any other key.
void key_data_ptrs(std::uint16_t terminal, std::uint16_t key, std::uint8_t** kind, std::uint8_t** code);

// Lamp code of a key: key 0 -> 0, 1..36 -> k + 15, 37..166 -> k + 23, except
// key 129 -> 150; 0 for any other key.
std::uint8_t key_lamp_code(std::uint16_t key);

// Refreshes the lamp of key k of terminal t: with flag set the message is the
// fixed record 2, 4, 101, 0. Hands message, lamp code and terminal to the
// terminal-message step (nibble_adjust), which sends nothing on the PC, and
// returns its answer.
std::uint8_t key_lamp_send(const std::uint8_t* msg, std::uint16_t terminal, std::uint16_t key, std::uint8_t flag);

// When key k of terminal t holds a feature kind (12, 28, 76, 92, 108, 124,
// 140, 156), every other key of t with the same kind and code becomes a
// default key (kind 12, code 0) and gets its lamp refreshed; keys 37..166 are
// included for terminals 257..260. Key k itself is never changed.
void key_dedupe(const std::uint8_t* msg, std::uint16_t terminal, std::uint16_t key);
// The same without lamp messages.
void key_dedupe_quiet(std::uint16_t terminal, std::uint16_t key);

// The first key 1..36 of terminal t with kind 156 and code 50; 0 when none.
std::uint8_t key_find_code50(std::uint16_t terminal);
