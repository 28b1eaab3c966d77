#pragma once
// The factory layout of the programmable keys of the key telephones, the two
// variants a programme can request at the reset, and the check that applies
// a key assignment of the programme entry.
//
// keyset_buttons: 448 records of 848 bytes: keys 1..36 as 4-byte entries
// (kind, a byte, u16 code), then a 703-byte key map from byte 144 whose
// position i holds 128 + key index for a key placed there; end marks at
// bytes 843..846.

#include <cstdint>

// The factory layout: 36 keys (8 on model class 0) with their numbers as
// packed decimal codes, the key map, the end marks and three bytes of each
// terminal's port_m062 record; the keys of keyset_buttons_b emptied and the
// two 14-byte fields of each port_key_fields record zeroed.
void key_layout_default();
// Copies the keys and key map of the model telephone (u16 at 52 of
// sys_opt_b; 0 for none) to all key telephones.
void key_layout_copy();
// Reserves five keys from the base key chosen by sys_p0033 (1..4) for the
// fixed function group on every key telephone.
void key_layout_fixup();
// The empty key-layout hook.
void key_layout_hook();

// Applies the key assignment of the current programme entry: terminal at
// byte 40 and key at byte 38 of term_cur, the new code (packed decimal) in
// word 4 of the state record of the channel's terminal. Stores the number of
// the result record (1..5) in model_tbl_ptr and updates the flag bits of
// sys_p0030. The arguments are not used.
void key_assign_check(std::uint16_t terminal, std::uint16_t key, std::uint16_t code);
// Number of the result record of the last key_assign_check (0 before any).
extern std::uint8_t model_tbl_ptr;

// Empties key k of terminal t and sets it to `code`: 0 when the key is of
// kind 10, 11 or 13 and the code is 0 (nothing changed) or when kind and code
// stay the same, 1 when the set answered 0 or 115, else 2.
std::uint8_t key_set_direct(std::uint16_t terminal, std::uint16_t key, std::uint16_t code);
