#pragma once
// Address stepping of data print: each print-next event advances the address
// fields of the printed line to the next valid address of its programme and
// reads the value there again.
//
// The last stepped address field counts like an odometer wheel: when it
// wraps to its first value, the field before it steps. Which values a field
// takes depends on the field and the configuration, so each programme names,
// per address field, one of 77 step functions.

#include <cstdint>

#include "engine/term.h"

// Steps the line's address and reads it (prog_get): 0 when the line shows the
// next address and its value; non-zero when there is no next address (the
// last one was reached, the programme does not step) or the read failed.
// The line must hold the '-' that closes its address fields. read_start,
// when given, receives the position at which the value was read.
std::uint8_t term_key_next(T_TERM_REC* rec, std::uint8_t* read_start = nullptr);

// ---- line fields at fixed positions (no write_pos involved) ----

// width decimal digits of value (value modulo 10 to the power width), the
// last digit at position + width - 1.
void line_put_dec(T_TERM_REC* rec, std::uint16_t value, std::uint8_t width, std::uint8_t position);
// As line_put_dec, but 10 is written as '*' and 11 as '#'.
void line_put_dial(T_TERM_REC* rec, std::uint16_t value, std::uint8_t width, std::uint8_t position);
// Up to width decimal digits from position, stopping at the first non-digit.
std::uint16_t line_get_dec(const T_TERM_REC* rec, std::uint8_t width, std::uint8_t position);
// Up to width characters from position: a digit d makes value x 10 + d, '*'
// makes 10 and '#' 11; any other character stops.
std::uint16_t line_get_dial(const T_TERM_REC* rec, std::uint8_t width, std::uint8_t position);
// Number of characters line_get_dec / line_get_dial take from position.
std::uint8_t line_dec_len(const T_TERM_REC* rec, std::uint8_t width, std::uint8_t position);
std::uint8_t line_dial_len(const T_TERM_REC* rec, std::uint8_t width, std::uint8_t position);

// Writes low when value equals high, else value + 1 (line_put_dec at
// position); true when it wrapped (value == high).
bool step_range(T_TERM_REC* rec, std::uint16_t value, std::uint8_t position, std::uint16_t low, std::uint16_t high,
                std::uint8_t width);

// ---- the step functions and the programmes that use them ----

// A step function writes the value that follows value into the line at
// position, with its field's width, and answers true when it wrapped to the
// field's first value.
using NEXT_STEP_FN = bool (*)(T_TERM_REC* rec, std::uint16_t value, std::uint8_t position);
inline constexpr std::uint8_t next_step_count = 79;  // indexes 0..78; 0 and 78 are empty
extern const NEXT_STEP_FN next_step_table[next_step_count];

// One row per stepping programme: its code as prog_code gives it (0096 is
// 10096), then the step function of address fields 1..6 (0: not stepped).
struct T_NEXT_STEP_ROW {
    std::uint16_t code;
    std::uint8_t step[6];
};
static_assert(sizeof(T_NEXT_STEP_ROW) == 8);
inline constexpr std::uint16_t next_step_row_count = 318;
inline constexpr std::uint16_t next_step_end = 0xFFFF;
// Ascending by code, closed by a row whose code is next_step_end.
extern const T_NEXT_STEP_ROW next_step_progs[next_step_row_count + 1];

// The row of a programme code; null when the programme has none.
const T_NEXT_STEP_ROW* next_step_row(std::uint16_t code);
