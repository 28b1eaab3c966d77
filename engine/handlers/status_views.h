#pragma once
// Handler slots 100 and 107: programmes that only show values which other
// parts of the system put into the image (versions and texts of the main
// unit and of the units in its slots, per-entry values, a unit's IPv4
// address, a 32-bit value, one digit). Their SET half is prog_nop_ok; the GET
// half chooses what to show by the record's variant:
//   slot 100: 1 version words (0201), 2 a terminal's digit, 3 texts (0200),
//             4 a fixed text and two characters, 5 per-entry values (0217),
//             6 a unit's IPv4 address (0222);
//   slot 107: 1 a 32-bit value (0203), 4 three bytes, 5 one digit (0218).
// Any other variant shows nothing and answers 0.

#include <cstdint>

#include "engine/prog_table.h"

// Appends the characters of text at write_pos until n are written or a byte
// 0 or 255 is met, then blanks up to n characters in all.
void fld_put_text(T_TERM_REC* rec, const char* text, std::uint8_t n);

// 1 for the printed slot numbers of the model: 11..18, 21..28, 31..38 and
// 41..48 on the large configuration, 11..17, 21..27 and 31..37 otherwise.
bool is_model_slot_no(std::uint8_t n);

// The GET cores, for a record of the caller's own.
PROG_SET_RESULT status_get_h100(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT status_get_h107(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_get_h100(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h107(T_TERM_REC* rec);
