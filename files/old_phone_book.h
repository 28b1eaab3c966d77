#pragma once
// The phone books of the maker's older products: their files are read whole
// and only then put into the system speed dial, so that a refused file
// leaves the phone book as it was.
//
// Forms: .ezd8 (user block, then "<systanf>" records of at least 9 fields),
// .ezd3 and .dat3 (user block, then "<systan>" records of at least 6
// fields), .obdat and .uwdat (CSV after a header line holding "グループ番号",
// at least 4 fields, the first entry numbered 0). .kod2 files are setting
// files of the phone book and are read as those.

#include <filesystem>
#include <string_view>
#include <vector>

#include "datastore/store_records.h"

enum class OldBookFormat { Unknown, Kod2, Ezd8, Ezd3, Dat3, Obdat, Uwdat };

// The form of a file by its extension, compared without regard to case.
OldBookFormat old_book_format(const std::filesystem::path& file);

// One entry as read: its speed-dial number and its record; the record's
// `use` holds the older product's use (0 to 7; its 8 is 0).
struct OldBookEntry {
    int number = 0;
    T_PHONEBOOK_APL rec{};
};

// The results of the readers.
inline constexpr int old_book_ok = 0;
inline constexpr int old_book_no_file = 30;   // the file cannot be opened
inline constexpr int old_book_bad_data = 31;  // the file was refused

// Parses the text of a file of the form into entries; old_book_bad_data when
// the text is refused. Records with a use outside 1..8 are dropped.
int parse_old_book(OldBookFormat format, std::string_view text, std::vector<OldBookEntry>& entries);

// Empties the phone book and stores the entries. Kind 9 keeps the numbers
// (the uses are those of the destination); kind 10 gives the uses groups
// from group 0 on, in the order of the uses, and numbers the entries anew
// within them. The .obdat/.uwdat forms keep their numbers under both kinds.
void store_old_book(const std::vector<OldBookEntry>& entries, int kind, bool keep_numbers);

// The readers: parse, then store. old_book_ok, old_book_no_file or
// old_book_bad_data (nothing changed).
int ReadFile_ezd8(const std::filesystem::path& path, int kind);
int ReadFile_ezd3(const std::filesystem::path& path, int kind);
int ReadFile_dat3(const std::filesystem::path& path, int kind);
int ReadFile_obdat(const std::filesystem::path& path);
int ReadFile_uwdat(const std::filesystem::path& path);
