#pragma once
// The per-key settings of the terminals as key-setting texts.
//
//   i92: "i92=" port (positions 4-6) '#' key 01..36 (8-9) '-' letter (11) ',' value (13..)
//   i14: "i14=" port (4-6) '#' key 01..16 (8-9) '-' table '1'..'8' (11) letter (13) value (15..)
//
// Only the positions count: the separators may be any character. i92 keys
// are keys 1..36 of the port's keyset_buttons record; i14 key k of table m
// is entry k of the 16-key table m of the port's keyset_p0034 record. A text
// that ends before the letter locks the key (key_lock_i92 / key_lock_i14):
// the installer may not change it. Any other accepted text unlocks it.
//
// The letters: '1' phone-book entry, 'A' empty key (an i92 key becomes the
// default key), 'B' and 'C' feature codes in hexadecimal, 'E' a dial
// character, 'F' an extension or feature number, 'G' functions 920..923, 'H'
// a box, 'I'..'L' the fixed kinds 30, 46, 62, 78, 'M' a message box, 'N' an
// extension box; any other letter on i92 is a kind digit and two code
// digits, all in hexadecimal.

#include <cstddef>
#include <cstdint>

// Applies a text as exec_icmd(text, 0); always 0.
int SetiComm(const char* text);

// Applies a key-setting text: 1 when the key was set or locked, 0 when the
// text was refused. The whole text is checked before anything changes, so a
// refused text leaves every key and every lock as it was. Mode 0 lets a
// short text (i92 below 14, i14 below 15 characters) with an unknown letter
// lock the key; mode 1 does not.
int exec_icmd(const char* text, int mode);

// The display text of a key: 16 characters padded with blanks, 'c' at 16 and
// a NUL.
inline constexpr std::size_t key_disp_size = 18;
// The value of a key: a letter, ',' and digits, NUL-terminated.
inline constexpr std::size_t key_value_size = 8;

// Renders the key that `text` names (for i92 the key may also be one digit
// followed by 'n') as a display text and a value that reads back through
// exec_icmd. A locked key shows "変更不可  " and has no value. True only for
// a key shown as "変更あり" (a class key without a fixed assignment); false
// also for an invalid port or key (display and value empty).
bool key_text_conv(const char* text, char* disp, char* value);

// The display text and value of an unlocked key of this kind and code, as
// key_text_conv renders them (a kind with both top bits set is a phone-book
// key, shown as kind 11 with its entry). True only for "変更あり" (the code
// 65535), which has no value.
bool key_kind_text(bool i92, std::uint8_t kind, std::uint16_t code, char* disp, char* value);
