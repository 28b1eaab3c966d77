#pragma once
// Keys of the key telephones and the labels of their functions.
//
// A key holds a function number n (0..999) as packed decimal: the hundreds
// digit in the high nibble of the kind byte, whose low nibble is 12 (kinds
// 12, 28, 76, 92, 108, 124, 140, 156 for the hundreds 0, 1, 4..9), and the
// tens and units in the low byte of the u16 code. Functions 920..923 (label
// codes 620..623) are stored as kind 28 with code 1..4, which reads as
// 101..104; reading a key therefore turns 101..104 into 920..923.
//
// The key map of a terminal is its keyset_buttons record from byte 144:
// byte 143 + L for label code L (1..703) holds the key-map value of the key
// that carries the function.

#include <array>
#include <cstdint>

// The key position table: row k - 1 for key k (1..166).
struct T_KEYPOS_ROW {
    std::uint16_t hw_code;   // hardware key code of keys 1..32, else 0
    std::uint16_t key_no;    // key number, packed decimal (keys 37..166: 1..130)
    std::uint16_t key_no_b;  // keys 1..36: the key number; 0 above
    std::uint8_t map_value;  // key-map value: 128..163, 172..251, 12..61
    std::uint8_t zero;
};
static_assert(sizeof(T_KEYPOS_ROW) == 8);

inline constexpr std::uint16_t keypos_key_count = 166;
extern const std::array<T_KEYPOS_ROW, keypos_key_count> keypos_table;

// Low byte / u16 of key row k's key_no_b (flag set) or key_no (flag clear);
// 0 for a key outside 1..166.
std::uint8_t keytbl_byte(std::uint16_t key, std::uint8_t column_flag);
std::uint16_t keytbl_word(std::uint16_t key, std::uint8_t column_flag);

// Unassigns key k of terminal t: a key of a function kind has its label
// code's key-map byte cleared first; every key becomes kind 12, code 0.
// Also known as key_clear_assign.
void key_label_code_clear(std::uint16_t terminal, std::uint16_t key);

// Assigns function v (four packed decimal digits) to key k of terminal t:
// the key-map byte of its label code gets key k's key-map value; 920..923
// become kind 28 with code 1..4, any other number kind (hundreds << 4) | 12
// and the low byte of v as code. v above 999 stores kind 12, code 0 and
// touches no key-map byte. Returns v, or 0 when it was above 999.
std::uint16_t key_label_code_set(std::uint16_t terminal, std::uint16_t key, std::uint16_t v);

// Which table claims key position P of the port's key pattern: 1
// keypos_p362, 2 keypos_p652, 3 keypos_p652_b, 4 one of the 24 places of
// keypos_list; 0 for none or an invalid position. Without the page flag P
// is k and the pattern that of port t; with it P = k + 36 x (page + 1) for
// the port's key page (port_kind_bits, above 3 as 0) and must lie in
// 37..180, and the pattern is that of port_rec_word(t) (0: none).
std::uint8_t key_pos_usage(std::uint16_t port, std::uint16_t key, std::uint8_t page_flag);

// As key_pos_usage; on a claim answers 1 with the fixed kind 30, 62 ('>'),
// 78 ('N') or 46 ('.') and as code the table's byte (for keypos_list the
// place 1..24); 0 and the outs untouched otherwise.
std::uint8_t key_assign_lookup(std::uint16_t port, std::uint16_t key, std::uint8_t page_flag, std::uint8_t* kind,
                               std::uint16_t* code);
