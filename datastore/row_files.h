#pragma once
// The row files of the data-file set and the caller's row files: command
// rows (kind 0 and the command-list files), key-setting rows (kind 146) and
// binary dumps. A row is 192 bytes in the usr_row layout with CR and LF in
// bytes 190 and 191; a marked row set carries 'e' in byte 189 of its first
// row.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t row_mark_at = 189;

// Append the rows of lcd_all / usr_all from row 0 up to the first empty row
// (first byte blank): 1 when a row was written, else 0.
int write_lcd_rows(std::string& out, bool mark);
int write_usr_rows(std::string& out, bool mark);
// Appends rows 0 to 299 of lcd_all as they stand.
int write_raw_rows(std::string& out);
// Kind 0: the rows of every command list '0' to 'G', in mode order.
int write_command_rows(std::string& out);
// Kind 146: the i14 rows, then the i92 rows.
int write_key_rows(std::string& out);

// True when the text holds at least one whole row and every whole row is a
// key-setting row ('i' first).
bool key_rows_valid(std::string_view body);
// Kind 146 only (else 0): blanks usr_all, applies the i14 rows as kind 20,
// then blanks it again and applies the i92 rows as kind 146. 1 when applied.
int read_key_rows(std::string_view body, int kind);

// True when the first row of the text is a whole command row ('*' first).
bool command_rows_valid(std::string_view body);
// The command-list files: the rows into lcd_all (at most 73,000), then
// send_lcd(mode).
int read_command_rows(std::string_view body, std::uint32_t mode);

// Kind 0: import_clear_areas, then each row rebuilt into its setting command
// and applied. 1 when the end of the text was reached, 0 when a row that is
// no command row stopped it.
int import_command_rows(std::string_view body);
// Returns the tables that the import adds to rather than replaces to a
// neutral state. Always 1.
int import_clear_areas();
// The setting command of one row (value filled into the send template);
// empty when the row keys nothing.
std::string command_row_text(std::string_view row);

// Binary dumps of block group 0, 1 or 2: the length must be the group's.
bool dump_valid(std::uint8_t group, std::string_view body);
bool dump_load(std::uint8_t group, std::string_view body);
