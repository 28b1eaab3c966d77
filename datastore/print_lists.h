#pragma once
// The phone book and the extension directory as text lines in lcd_all, for
// the print dialogs and the extension CSV.

#include <cstdint>

#include "datastore/store_records.h"

// Writes the line of phone-book entry n (0..9999) into row n of lcd_all:
// "%04d,%s,%s,%s,%02d,%01d,%s,%02d,%01d,%s,%02d,%01d,%02d,%01d,%01d,%03d,%02d"
// (entry n + 1, name, reading, the three numbers with their groups and
// kinds, partner class, My-phone-book extension, display mode, phrases 1
// and 2) and a NUL; the rest of the row stays as it was.
void sdial_print_line(int n, const T_PHONEBOOK_APL& rec);

// Blanks rows 0..10,000 of lcd_all and writes the lines of the entries
// first..9999: 0 for a first above 10,000 (nothing changed), else 1.
int sys_all_get(std::uint16_t first);

// Writes one directory line into the row: the position ("%03d", or 't' and
// "%03d" for a special number), the number (a blank after it when it is
// shorter than 4 characters), the name and the reading (each followed by a
// NUL when shorter than 20 bytes); the rest of the row NUL.
void icm_print_line(std::uint32_t row, bool special, int position, const T_ICMNAME_APL& rec);

// Writes a line per existing directory entry into lcd_all, rows 0..9,999
// cleared to NUL first: the ports from `first` up to 1,000 (position 930
// stands for the virtual positions 1..96), then the special numbers. The
// count is not used. Always 1.
int eah_all_get(std::uint16_t first, std::uint32_t count);
