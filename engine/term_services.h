#pragma once
// Small services of the engine that the data store, the page codec and the
// display screens call on terminal records and phone-book rows.

#include <cstdint>

// Clears write_pos and bytes 49..96 of terminal t's record (the programme
// line, its overflow and the entry counters). Terminals outside 1..648:
// nothing.
void term_prog_line_clear(std::uint16_t terminal);

// The reading of phone-book row `row`, or its name when the reading is
// empty; null for a row out of range. (tel_row_name_or_reading prefers the
// name.)
std::uint8_t* tel_row_yomi_or_name(std::uint16_t row);
