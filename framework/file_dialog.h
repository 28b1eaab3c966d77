#pragma once
// The open and save file dialogs and the folder picker. Titles and filters
// are CP932 bytes as the dialogs give them; the chosen paths are Linux file
// names and stay as they are.
//
// A filter is the system's form: pairs of description and patterns, each
// ended by '|', several patterns in one entry separated by ';':
//   " qvd2ﾌｧｲﾙ(*.qvd2)|*.qvd2|csvﾌｧｲﾙ(*.csv)|*.csv|"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/types.h"

namespace fw {

struct FileDialogRequest {
    bool save = false;                 // false: open an existing file
    std::string title;
    std::string filter;
    std::string default_ext;           // without the dot; added to a name typed without one
    std::filesystem::path default_name;
    std::filesystem::path folder;      // where the dialog starts, empty for the current folder
    bool overwrite_prompt = true;      // save: ask before an existing file is replaced
    bool file_must_exist = false;      // open: refuse a name that does not exist
};

// The chosen file, or nothing when the user cancelled.
std::optional<std::filesystem::path> ChooseFile(WindowId owner, const FileDialogRequest& desc);

// The chosen folder, or nothing when the user cancelled.
std::optional<std::filesystem::path> BrowseForFolder(WindowId owner, std::string_view title,
                                                     const std::filesystem::path& start);

struct FilterEntry {
    std::string description;            // CP932
    std::vector<std::string> patterns;  // "*.qvd2"
};

// The entries of a filter text; empty entries are left out.
std::vector<FilterEntry> parse_filter(std::string_view filter);

// The name with ".ext" added when it has no extension (and ext is given).
std::filesystem::path with_default_ext(const std::filesystem::path& name, std::string_view ext);

}  // namespace fw
