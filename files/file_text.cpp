/*
 * Cuts file contents held in memory into records and lines, converts line ends, and gathers output
 * text until it is written. The splitting and trimming functions return views into the caller's
 * bytes, so those bytes must outlive the result. FileSeries only collects text in put; close hands
 * it to file_replace, and next closes the current file before it takes the new path. A writer must
 * therefore call close after its last put, or the last text is never written.
 */
#include "files/file_text.h"

#include "datastore/data_files.h"
#include "files/data_convert.h"
#include "platform/cp932.h"
#include "platform/window_messages.h"

std::string text_mode(std::string_view bytes) { return replace_all(bytes, "\r\n", "\n"); }

std::vector<std::string_view> intermediate_records(std::string_view bytes, std::string_view column) {
    std::vector<std::string_view> lines;
    // The two leading lines are skipped by length, not content, so column must match the file's
    // own column line.
    const std::size_t skip = column.size() + 210;
    if (bytes.size() <= skip) return lines;
    bytes.remove_prefix(skip);
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        lines.push_back(bytes.substr(0, lf));
        if (lf == std::string_view::npos) break;
        bytes.remove_prefix(lf + 1);
    }
    return lines;
}

std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view trim_blanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        lines.push_back(without_cr(text.substr(0, lf)));
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (;;) {
        // The search goes on behind the hit in the source, so inserted text is never replaced
        // again. An empty from would hit the same place forever.
        const std::size_t hit = text.find(from, at);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(at, hit - at));
        out.append(to);
        at = hit + from.size();
    }
    out.append(text.substr(at));
    return out;
}

// Folding CR LF to LF first keeps existing pairs from turning into CR CR LF.
std::string crlf(std::string_view text) { return replace_all(replace_all(text, "\r\n", "\n"), "\n", "\r\n"); }

std::string setting_header_now() { return setting_file_header(nullptr); }

std::string cp932(std::string_view utf8) { return utf8_to_cp932(utf8).text; }

void show_load_error() {
    static const std::string text = cp932("\nファイルデータ取得エラー発生\n");
    static const std::string caption = cp932("エラー");
    winmsg::MessageBox(0, text, caption, winmsg::MB_OK | winmsg::MB_ICONEXCLAMATION);
}

bool FileSeries::close() {
    const bool ok = file_replace(path_, text_);
    // Cleared even after a failed write, so the text cannot run into the next file.
    text_.clear();
    return ok;
}

bool FileSeries::next(std::filesystem::path path) {
    const bool ok = close();
    path_ = std::move(path);
    return ok;
}
