#pragma once
// The CSV files of the system data: the phone book (kind 1), the outside-line
// group names (2), the partner class names (3), the additional-information
// phrases (4), the extension directory (5), and the speed-dial layout that
// nothing uses. CP932 text, fields separated by ',' without quotes, lines
// ending in CR LF (a reader takes LF alone too).
//
// The writers append to a text; the readers take the text after the user
// header. Each reader first parses the whole text; a text that is not of its
// kind (no column line of the kind, no row it can parse) is refused before
// anything is stored: *_valid answers that check.

#include <cstdint>
#include <string>
#include <string_view>

int export_tel_csv(std::string& out);
int export_icm_csv(std::string& out);
int export_name_csv(int kind, std::string& out);  // kinds 2, 3, 4

// The column line of a kind (1..5, 0 for the speed-dial layout), CP932.
const std::string& csv_column_line(int kind);
// The column line that the readers of setting and transfer files write for
// a kind: for the phone book (1) and the outside-line group names (2) it
// names the columns differently, else it is csv_column_line. The imports
// take either.
const std::string& csv_loaded_column_line(int kind);

// The imports over the first `length` bytes of lcd_all, where all_read puts
// the text after the header.
int import_tel_csv(std::uint32_t length);
int import_icm_csv(std::uint32_t length);
int import_name_csv(int kind, std::uint32_t length);

// The same over a text.
bool tel_csv_valid(std::string_view text);
bool icm_csv_valid(std::string_view text);
bool name_csv_valid(int kind, std::string_view text);
int import_tel_csv_text(std::string_view text);
int import_icm_csv_text(std::string_view text);
int import_name_csv_text(int kind, std::string_view text);

// Cuts a CP932 text to at most `max` bytes; when it was cut and the cut
// bytes hold an odd number of bytes in the lead-byte ranges, the last byte
// (a lone lead byte) is dropped too.
std::string_view csv_cut_text(std::string_view text, std::size_t max);

// The speed-dial CSV, with no caller: the prepared rows of lcd_all as lines,
// and lines back into such rows (result: rows read).
int export_sdial_csv(std::string& out);
int import_sdial_csv_text(std::string_view text);
