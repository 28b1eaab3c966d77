#pragma once
// The sorted number table of handler slot 37 (no programme record reaches
// it): up to 1,408 numbers of one to six digits, each with three values
// 0..3, kept in ascending order in sys_h037.
//
// Record of 8 bytes: bytes 0-2 the number, two digits per byte, high nibble
// first, digits 0..9 as themselves, every nibble behind the last digit 15;
// byte 3 bits 1-0 value a and bits 3-2 value b; byte 7 bits 1-0 value c.
// Byte 0 = 0xFF marks a free record (a freed record is 0xFF throughout).
// Used records come first, ordered nibble by nibble as (nibble + 1) mod 16,
// so that a number sorts before the longer numbers it begins.
//
// SET line: the number from position 4, '-', then a, b, c one digit each,
// separated by ','. Values 0,0,0 remove the number; the line 00-0,0,0
// frees every record. GET steps through the table with the read cursor.

#include <cstdint>

#include "engine/prog_table.h"

inline constexpr std::uint16_t h037_record_count = 1408;

PROG_SET_RESULT prog_set_h037(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h037(T_TERM_REC* rec);
