#pragma once
// The store's file entry points: all_file writes one file of the system data,
// all_read reads one back. Every file starts with the user-header line.
//
//   kinds 0..5, 146   the caller's file: path01 / pFilename0
//                     1 phone book, 2 outside-line group names, 3 partner
//                     class names, 4 additional-information phrases,
//                     5 extension directory (CSV); 0 command rows; 146 key rows
//   other kinds       the data-file set in the work folder's UV_DAT/dat/
//
// Writes go to a temporary file in the target folder that is then renamed
// over the old one: a failed write leaves an existing file whole. A read
// checks the whole file before it changes anything.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/store_globals.h"

// path01, pFilename0 (the caller's file of kinds 0..5 and 146) and
// corp_length are process-wide (datastore/store_globals.h).

inline constexpr int all_file_ok = 0;
inline constexpr int all_file_cannot_open = 30;
// The file is not of its kind (or too large): nothing was changed.
inline constexpr int all_file_bad_data = 31;

int all_file(std::int32_t kind);
int all_read(std::int32_t kind);

// ---- the user-header line ----

inline constexpr std::size_t user_header_len = 208;

// The clock of the header: null for the local time, else a fixed time (tests).
void user_header_clock_set(const std::tm* fixed);

// The header line of the current user information and clock, 208 bytes
// ending in CR LF; a NUL in a field is written as a blank.
std::string user_header_line();

// True when data starts with a header: twelve digits and ','.
bool user_header_present(std::string_view data);

// The length of a header of the current corp_length (corp_length + 168).
std::size_t user_header_size();

// Takes the user information from a header of the current layout (data
// holds at least user_header_size() bytes): the fields are zeroed, then
// filled; a NUL in a field becomes a blank.
void user_header_take(std::string_view data);

// ---- the data-file set ----

inline constexpr int data_file_names = 65;
// The name of entry n (0..64) of the data-file set; empty outside.
std::string_view data_file_name(int n);
// The folder of the data-file set: the work folder's UV_DAT/dat.
std::filesystem::path data_file_folder();

// Writes bytes to path through a temporary file in its folder and a rename;
// the folder is created when missing. False when it could not be written
// (the old file, if any, is left whole).
bool file_replace(const std::filesystem::path& path, std::string_view bytes);
// The bytes of a file; nothing when it cannot be opened.
std::optional<std::string> file_bytes(const std::filesystem::path& path);

// Lets the window layer process its pending messages during a long loop.
void file_loop_pump();

// The file-name routine with no caller: empties the text, answers 0.
int data_file_name_check(std::string& name);
