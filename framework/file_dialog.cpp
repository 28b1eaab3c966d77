/*
 * Passes file and folder choices to the backend, and handles filter strings and default extensions
 * itself.
 */
#include "framework/file_dialog.h"

#include "framework/backend.h"

namespace fw {

std::optional<std::filesystem::path> ChooseFile(WindowId owner, const FileDialogRequest& desc) {
    return backend().choose_file(owner, desc);
}

std::optional<std::filesystem::path> BrowseForFolder(WindowId owner, std::string_view title,
                                                     const std::filesystem::path& start) {
    return backend().choose_folder(owner, std::string(title), start);
}

// Splits at bars into description and pattern pairs: "Text|*.txt;*.log|All|*.*" gives two entries,
// the first with two patterns. A closing bar adds no part.
std::vector<FilterEntry> parse_filter(std::string_view filter) {
    std::vector<std::string_view> parts;
    while (!filter.empty()) {
        std::size_t bar = filter.find('|');
        parts.push_back(filter.substr(0, bar));
        if (bar == std::string_view::npos) break;
        filter.remove_prefix(bar + 1);
    }
    std::vector<FilterEntry> out;
    // A last description without a pattern part is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry e;
        e.description = std::string(parts[i]);
        std::string_view pats = parts[i + 1];
        while (!pats.empty()) {
            std::size_t semi = pats.find(';');
            std::string_view p = pats.substr(0, semi);
            if (!p.empty()) e.patterns.emplace_back(p);
            if (semi == std::string_view::npos) break;
            pats.remove_prefix(semi + 1);
        }
        // A pair with both halves empty, as from "||", is skipped; one filled half is enough to
        // keep it.
        if (!e.description.empty() || !e.patterns.empty()) out.push_back(std::move(e));
    }
    return out;
}

// Expects `ext` without its dot: "report" and "txt" give "report.txt", while "report.csv" stays as
// it is.
std::filesystem::path with_default_ext(const std::filesystem::path& name, std::string_view ext) {
    if (ext.empty() || name.empty() || name.has_extension()) return name;
    std::filesystem::path out = name;
    out += ".";
    out += std::string(ext);
    return out;
}

}  // namespace fw
