#pragma once
// The restriction and rejection number lists as a plain text, and the user
// block of a setting file.
//
// List text (CP932, lines ending in CR LF): the user-header line, the column
// line "項番,電話番号", then one row per entry 0..9999: "%04d", ',', the
// digits of the number, ','.

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

// The column line of the list text, CP932.
const std::string& hatsu_column_line();

// Writes the list of SetFileType (7 restriction, else rejection) at path.
// 1 done, 0 when the file cannot be written (no message: the callers show
// it).
int write_hatsu_list(int SetFileType, const std::filesystem::path& path);

// Reads a list text at path into the list of SetFileType (7 restriction,
// else rejection). The user information is blanked and taken from the
// header line when the file has one; with preset_corp true corp_length is
// set to 40 first. Rows whose entry is not four digits are skipped; entries
// the file does not name keep their numbers. 1 read, 0 when the file cannot
// be opened (nothing changed).
int read_hatsu_list(int SetFileType, const std::filesystem::path& path, bool preset_corp = false);

// The lines of a setting file's user block, read after its "<USER>" line up
// to "</USER>" (or the end of the input), each followed by CR LF. Sets
// corp_length (40 when the text is longer than 192 characters, else 24)
// and the user information from the text's columns (a NUL reads as a blank).
std::string read_user_block(std::istream& in);

// The same over a text already joined.
void take_user_block(std::string_view text);
