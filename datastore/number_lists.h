#pragma once
// The outgoing-call restriction and incoming-call rejection number lists:
// 10,000 numbers each, held twice in the image. The working table is the one
// the files, the transfer and the prints read and write; the committed table
// is the one the browser pages read, filled from the working table by a
// commit that removes duplicates.
//
//                 restriction      rejection
//   working       hkisei_rows_b    kyohi_rows
//   committed     hkisei_rows      kyohi_rows_b
//   number        24 digits        16 digits (from byte 2 of the row, NUL-padded)
//
// A number is valid when it holds the digits '0'..'9' only. An invalid
// number is not refused: its entry is listed in g_errHatsuNum /
// g_nerrHatsuNum, it is kept in the committed table and removed from the
// working one. Equal numbers are resolved silently: within one hundred of
// entries the lower entry loses its number, across hundreds the other entry
// loses it, and a commit keeps the highest of equal entries.

#include "datastore/store_records.h"

// Reads entry 0..9999 of the working table (working non-zero) or of the
// committed table into rec->tel_no, '"' and '\\' as blanks; the number field
// is cleared first. 0 for another entry or a null record, else 1. The
// record's entry field is left alone.
int sys_hatsukisei_get(int entry, T_HATSU_KISEI* rec, int working);
int sys_kyohi_get(int entry, T_HATSU_KISEI* rec, int working);

// Stores rec->tel_no (cut to the list's width) as entry 0..9999; 0 for
// another entry or a null record, else 1. With working non-zero (the file
// readers) the entry is cleared first in both tables; with 0 (the pages) an
// entry that is a multiple of 100 starts a block: the error list is emptied
// and the 100 entries from it are cleared in both tables.
int sys_hatsukisei_set(int entry, T_HATSU_KISEI* rec, int working);
int sys_kyohi_set(int entry, T_HATSU_KISEI* rec, int working);

// Mode 0 commits: of equal numbers in the working table only the highest
// entry keeps its number, then the committed table becomes a copy of it.
// Any other mode copies the committed table over the working table.
void hkiseicpy(int mode);
void hkyohicpy(int mode);

// Zeroes the four tables.
void number_lists_clear();
