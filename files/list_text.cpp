// The restriction and rejection lists as a plain text, and the user block of
// a setting file.

#include "files/list_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datastore/data_files.h"
#include "datastore/number_lists.h"
#include "datastore/user_header.h"
#include "files/file_text.h"

namespace {

constexpr int list_entries = 10000;

// The digits a list keeps: 24 for restriction, 16 for rejection.
std::size_t list_width(int SetFileType) { return SetFileType == 7 ? 24 : 16; }

bool digit(char c) { return c >= '0' && c <= '9'; }

// Stores one row of a list text; rows whose first field is not four digits
// are skipped.
void read_row(int SetFileType, std::string_view line) {
    std::string text(line);
    // The added ',' lets a row without a comma pass: "0012" gives c1 = 4 and is stored as entry 12
    // with an empty number.
    text += ',';
    const std::size_t c1 = text.find(',');
    // The comma position is tested first, so the four digit tests stay inside the text.
    if (c1 != 4 || !digit(text[0]) || !digit(text[1]) || !digit(text[2]) || !digit(text[3])) return;
    const int entry = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    T_HATSU_KISEI rec{};
    const std::size_t width = list_width(SetFileType);
    const std::size_t c2 = std::min(text.find(',', c1 + 1), text.size());
    std::size_t n = 0;
    // Characters other than digits are passed over, so "03-1234" is kept as 031234; digits beyond
    // width are dropped.
    for (std::size_t i = c1 + 1; i < c2 && n < width; ++i)
        if (digit(text[i])) rec.tel_no[n++] = text[i];
    rec.entry_no = static_cast<std::uint16_t>(entry);
    if (SetFileType == 7) sys_hatsukisei_set(entry, &rec, 1);
    else sys_kyohi_set(entry, &rec, 1);
}

}  // namespace

const std::string& hatsu_column_line() {
    static const std::string line = cp932("項番,電話番号");
    return line;
}

int write_hatsu_list(int SetFileType, const std::filesystem::path& path) {
    std::string out = user_header_line();
    out += hatsu_column_line();
    out += "\r\n";
    const std::size_t width = list_width(SetFileType);
    // The longest row is 4 digits, ',', 24 digits, ',' and CR LF: 32 characters plus the NUL.
    char line[48];
    for (int entry = 0; entry < list_entries; ++entry) {
        T_HATSU_KISEI rec{};
        if (SetFileType == 7) sys_hatsukisei_get(entry, &rec, 1);
        else sys_kyohi_get(entry, &rec, 1);
        // strnlen stops at the list's width, so a number that fills it needs no NUL within it.
        const int n = std::snprintf(line, sizeof line, "%04d,%.*s,\r\n", entry,
                                    static_cast<int>(strnlen(rec.tel_no, width)), rec.tel_no);
        out.append(line, static_cast<std::size_t>(n));
    }
    return file_replace(path, out) ? 1 : 0;
}

int read_hatsu_list(int SetFileType, const std::filesystem::path& path, bool preset_corp) {
    const auto bytes = file_bytes(path);
    if (!bytes) return 0;
    if (preset_corp) corp_length = 40;
    user_information_fill(' ');
    std::string_view rest = *bytes;
    // The header is taken by its length: a line break inside the memo
    // neither shifts nor cuts it.
    const std::size_t header = user_header_size();
    // The size test keeps substr and remove_prefix within the text; a shorter file is read as rows
    // from its start.
    if (user_header_present(rest) && rest.size() >= header) {
        user_header_take(rest.substr(0, header));
        rest.remove_prefix(header);
    }
    // The column line needs no skipping here: its first field is also four bytes long in CP932,
    // but they are not digits, so read_row passes over it.
    for (const std::string_view line : split_lines(rest)) read_row(SetFileType, line);
    return 1;
}

std::string read_user_block(std::istream& in) {
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view l = without_cr(line);
        if (trim_blanks(l) == "</USER>") break;
        text += l;
        text += "\r\n";
    }
    take_user_block(text);
    return text;
}

void take_user_block(std::string_view text) {
    // The length includes the CR LF that read_user_block puts after each line.
    corp_length = text.size() > 192 ? 40 : 24;
    std::string line(text);
    // Only a short text is padded; a longer one is handed over whole, with its tail.
    if (line.size() < user_header_size()) line.resize(user_header_size(), ' ');
    user_header_take(line);
}
