/*
 * Answers, by kind number, what a save or load needs to know about a setting file, and reads the
 * head of such a file up to its data. The per-kind answers come from one table and several
 * switches, which give an empty or zero answer for numbers they do not cover. Two pieces of state
 * outlive a call: the installed free-space probe, and dial_max, which the space estimate has
 * dial_sct set first. The head reader stops where setting_file_data_line says the data begins.
 */
#include "files/setting_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>

#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "files/list_text.h"
#include "platform/temp_files.h"

namespace {

// Indexed directly by kind, so the empty entries for 9 and 10 must stay to keep "qvda" at 11.
constexpr std::array<std::string_view, setting_kind_count> extensions = {
    "qvd1", "qvd2", "qvd3", "qvd4", "qvd5", "qvd6", "qvd7", "qvd8", "qvd9", "", "", "qvda"};

constexpr std::string_view file_word = "\xcc\xa7\xb2\xd9";  // ﾌｧｲﾙ

FreeSpaceProbe& probe() {
    static FreeSpaceProbe p;
    return p;
}

bool in_list(std::string_view line, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), line) != list.end();
}

}  // namespace

std::string_view setting_file_ext(int kind) {
    return kind >= 0 && kind < setting_kind_count ? extensions[static_cast<std::size_t>(kind)] : std::string_view{};
}

bool setting_file_has_csv(int kind) { return (kind >= 1 && kind <= 5) || kind == 7 || kind == 8 || kind == 11; }

std::string setting_file_filter(int kind) {
    const std::string ext(setting_file_ext(kind));
    std::string f = " " + ext + std::string(file_word) + "(*." + ext + ")|*." + ext + "|";
    if (setting_file_has_csv(kind)) f += "csv" + std::string(file_word) + "(*.csv)|*.csv|";
    return f;
}

bool setting_file_is_csv(const std::filesystem::path& file) { return file.extension() == ".csv"; }

std::uintmax_t setting_file_space_needed(int kind) {
    switch (kind) {
    case 0: return 20'000'000;
    case 1:
        // dial_max is shared by both dial tables, so it must be set here before it is read; case 5
        // does the same with table 1.
        dial_sct(0);
        if (dial_max == 80) return 2'000;
        if (dial_max == 250) return 7'000;
        return 12'000;  // 990 or 10,000
    case 5:
        dial_sct(1);
        return dial_max == 10 ? 2'000 : 4'000;  // 10 or 20
    case 6: return 50'000;
    case 2:
    case 3:
    case 4: return 26'000;
    case 7:
    case 8: return 311'000;
    default: return 0;
    }
}

void setting_file_free_space_probe(FreeSpaceProbe p) { probe() = std::move(p); }

std::optional<std::uintmax_t> setting_file_free_space(const std::filesystem::path& folder) {
    if (probe()) return probe()(folder);
    return free_bytes(folder);
}

std::string_view setting_file_intermediate(int kind) {
    switch (kind) {
    case 1: return "sys-tan.txt";
    case 2: return "group.txt";
    case 3: return "partner.txt";
    case 4: return "usertkbn.txt";
    case 5: return "naisen.txt";
    case 7: return "hkiseino.txt";
    case 8: return "tkyohino.txt";
    default: return {};
    }
}

bool setting_file_data_line(int kind, std::string_view line) {
    if (kind >= 1 && kind <= 5)
        return in_list(line, {"<systan>", "<naisen>", "<m046>", "<m047>", "<m048>", "<m006>", "<m072>", "<m042>",
                              "<m066>"});
    if (kind == 7 || kind == 8) return in_list(line, {"<m018>", "<m021>", "<HKISEINO>", "<m014>"});
    // Kind 0 has no fixed list: an opening tag counts as data unless it is one of the wrappers, so
    // "<m046>" matches while "</root>" and "<?xml" do not.
    if (kind == 0)
        return line.starts_with("<") && !line.starts_with("</") &&
               !in_list(line, {"<root>", "<CHECK>", "<USER>"}) && !line.starts_with("<?");
    return false;
}

SettingFileHead setting_file_head(const std::filesystem::path& file, int kind) {
    SettingFileHead head;
    std::ifstream in(file, std::ios::binary);
    if (!in) return head;
    head.opened = true;
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so a CR LF file leaves the CR on the line, and the exact
        // comparisons below would fail with it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!head.user_block && line == "<USER>") {
            // Takes its lines from the same stream, so the loop goes on after what it consumed.
            head.user_text = read_user_block(in);
            head.user_block = true;
            if (kind == 6) break;
            continue;
        }
        if (setting_file_data_line(kind, line)) {
            // Data met before a user block ends the reading too, but leaves this false.
            head.data_follows = head.user_block;
            break;
        }
    }
    return head;
}
