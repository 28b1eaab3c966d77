#pragma once
// Helpers of the file conversions: the records of an intermediate text
// file and line splitting. Whole files as bytes: file_bytes
// (datastore/data_files.h).

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/data_files.h"

// The bytes as a text-mode read gives them: every CR LF as LF.
std::string text_mode(std::string_view bytes);

// The record lines of an intermediate text file: the bytes after the
// user-header line and the column line `column` (its length plus 210
// bytes), split at LF. A line keeps its CR, as the writers expect.
std::vector<std::string_view> intermediate_records(std::string_view bytes, std::string_view column);

// A line without the CR that ends it.
std::string_view without_cr(std::string_view line);

// The text without blanks, tabs, CR and LF at either end.
std::string_view trim_blanks(std::string_view text);

// The lines of a text split at LF, each without a CR before its LF.
std::vector<std::string_view> split_lines(std::string_view text);

// Every `from` in text replaced by `to`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// Every LF not preceded by CR as CR LF.
std::string crlf(std::string_view text);

// The header of a setting file at the current local time.
std::string setting_header_now();

// A fixed text (UTF-8 in the source) as CP932.
std::string cp932(std::string_view utf8);

// Shows the load error of the files ("ファイルデータ取得エラー発生", "エラー").
void show_load_error();

// The files of a writer that splits its output: the text of the open file,
// written out (through a temporary file) when the next one starts.
class FileSeries {
public:
    explicit FileSeries(std::filesystem::path first) : path_(std::move(first)) {}
    void put(std::string_view s) { text_ += s; }
    // Writes the open file; false when it cannot be written.
    bool close();
    // Writes the open file and starts the one at path.
    bool next(std::filesystem::path path);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string text_;
};
