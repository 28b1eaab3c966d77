#pragma once
// The phone book: 10,000 entries in pbook_rows (T_PBOOK_ROW, 128 bytes) with
// their additional-information words in pbook_words, read and written as
// T_PHONEBOOK_APL records.
//
// T_PBOOK_ROW: 0, 25, 50 numbers 1-3 (24 dial codes packed low nibble
// first in 12 bytes, then 13 bytes 0); 75 reading (21); 96 name (21); 117
// partner class; 118 the group's use at the last checked write (0 after an
// unchecked one); 119 0; 120 u16 My-phone-book terminal (0 none); 122 the
// outside-line groups and 125 the kinds of numbers 1-3 (0 for an empty
// number). An entry is free when number 1, name and reading are empty.
//
// pbook_words (6 bytes per entry): byte 0 the display mode, u16 at 2 and 4
// the two fixed phrases (0 unless the mode is 3).
//
// Every writer keeps the browse indexes (tel_index_update) and the places of
// the numbers (pbook_numbers) in step with the rows.

#include <cstdint>

#include "datastore/store_records.h"

inline constexpr std::uint16_t pbook_entries = 10000;

// Fills the record from the entry and answers 1; 0 for an entry above 9999
// (the record zeroed, its group bytes '0').
int sys_tel_get_ko(int entry, T_PHONEBOOK_APL* rec);

// Stores the record without checks: 1, or 0 for an entry above 9999
// (nothing changed). The name and reading are cleaned; a reading that is not
// single-byte, and a number holding a character that is not a dial
// character, keep their stored values, and the record shows them; numbers
// after an empty one are not stored.
int sys_tel_set_ko(int entry, T_PHONEBOOK_APL* rec);

// Stores the record with the checks of the editor and the CSV import: the
// name cut to whole characters, the duplicate check (while g_nTelNumChk is
// 1) against the entries of the same use (and of the same terminal in a My
// phone book), the uses of the group and the My-phone-book limit of 30.
// Answers 1 when the group's use is 21..98 and number 1 is given (stored
// all the same, g_UseErr set), else 0. A My-phone-book entry whose terminal
// is no My-phone-book terminal of the model, or whose terminal's book is
// full, is refused: the row stays, g_UseErr is set (and g_errMyTelOverNum
// for a full book). raw non-zero keeps the old row under the new fields,
// stores the numbers as their 24 characters and clears every duplicate
// after the first; no caller uses it.
int sys_tel_set_use_chk_ko(int entry, T_PHONEBOOK_APL* rec, int raw);

// Empties the whole phone book: the rows, their words, the My phone books,
// the browse indexes and the places of the numbers.
void ClearTelData();
