/*
 * Writes and reads the system's data files by a kind number. all_file builds the user header,
 * appends the rows of the kind and replaces the file through a temporary one. all_read loads the
 * whole file, splits off the header if there is one, checks the body and only then changes the
 * user information, lcd_all and the store. Both find the file through kind_path: a few kinds use
 * path01 and pFilename0, the others a name from a fixed table. The header functions share one
 * field layout, so they must change together.
 */
#include "datastore/data_files.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "datastore/csv_files.h"
#include "datastore/row_files.h"
#include "datastore/text_rows.h"
#include "datastore/user_header.h"
#include "platform/paths.h"
#include "platform/window_messages.h"

namespace {

// When set, the header stamp uses this time instead of the local clock.
std::optional<std::tm> header_clock;

constexpr std::size_t text_buffer_len = sizeof lcd_all;

// The 65 names of the data-file set, built from their patterns.
const std::array<std::string, data_file_names>& names() {
    // The order matters, as written_name and read_name work with indexes: 0 to 9 are the UV_CMD
    // names, 10 to 24 the listed ones, 25 to 54 the UV_30 names without 36 to 39, 55 to 63 the
    // names 91 to 99, and 64 is UV_90_00.DAT.
    static const std::array<std::string, data_file_names> table = [] {
        std::array<std::string, data_file_names> t;
        char buf[16];
        std::size_t n = 0;
        for (int i = 0; i <= 9; ++i) {
            std::snprintf(buf, sizeof buf, "UV_CMD%02d.DAT", i);
            t[n++] = buf;
        }
        for (const char* name : {"UV_DATA0.DAT", "UV_SYS00.CSV", "UV_TEL00.CSV", "UV_ALL00.DAT", "UV_GOOD0.DAT",
                                 "UV_FX_01.DAT", "UV_VL_01.DAT", "UV_PD_01.DAT", "UV_ALL01.DAT", "UV_GOOD1.DAT",
                                 "UV_FX_02.DAT", "UV_VL_02.DAT", "UV_PD_02.DAT", "UV_ALL02.DAT", "UV_GOOD2.DAT"})
            t[n++] = name;
        for (int i = 30; i <= 63; ++i) {
            if (i > 35 && i < 40) continue;
            std::snprintf(buf, sizeof buf, "UV_30_%02d.DAT", i);
            t[n++] = buf;
        }
        for (int i = 91; i <= 99; ++i) {
            std::snprintf(buf, sizeof buf, "UV_%02d_00.DAT", i);
            t[n++] = buf;
        }
        t[n++] = "UV_90_00.DAT";
        return t;
    }();
    return table;
}

bool caller_kind(std::int32_t kind) { return (kind >= 0 && kind <= 5) || kind == 146; }

std::filesystem::path kind_path(std::int32_t kind, int name) {
    if (caller_kind(kind)) return path01 / pFilename0;
    return data_file_folder() / std::string(data_file_name(name));
}

void put_field(std::string& out, const char* field, std::size_t width) {
    // A NUL becomes a blank, so the field always fills its width and the later ones keep their
    // places.
    for (std::size_t i = 0; i < width; ++i) out += field[i] == '\0' ? ' ' : field[i];
}

void take_field(char* dst, std::string_view src) {
    for (std::size_t i = 0; i < src.size(); ++i) dst[i] = src[i] == '\0' ? ' ' : src[i];
}

// The data-file set name written by a kind of all_file; -1 for none.
int written_name(std::int32_t kind) {
    // Kinds 10 to 12 are written to other files than they are read from: kind 10 writes index 20,
    // UV_FX_02.DAT, while read_name gives 15, UV_FX_01.DAT. Kind 64 writes UV_91_00.DAT and kind
    // 97 UV_30_30.DAT.
    if (kind >= 10 && kind <= 12) return 20 + (kind - 10);
    if (kind >= 64 && kind <= 69) return 55 + (kind - 64);
    if (kind >= 97 && kind <= 124) return 25 + (kind - 97);
    return -1;
}

// The data-file set name read by a kind of all_read; -1 for none.
int read_name(std::int32_t kind) {
    if (kind >= 10 && kind <= 12) return 15 + (kind - 10);
    if (kind >= 48 && kind <= 57) return kind - 48;
    return -1;
}

}  // namespace

void user_header_clock_set(const std::tm* fixed) {
    header_clock = fixed != nullptr ? std::optional<std::tm>(*fixed) : std::nullopt;
}

std::string user_header_line() {
    std::tm t{};
    if (header_clock) {
        t = *header_clock;
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &t);
    }
    char stamp[32];
    // The remainders hold each part to its width, so the stamp is exactly the 12 digits that
    // user_header_present looks for.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", (t.tm_year + 1900) % 10000, (t.tm_mon + 1) % 100,
                  t.tm_mday % 100, t.tm_hour % 100, t.tm_min % 100);
    std::string out(stamp, 12);
    out += ',';
    put_field(out, corp_data, corp_width);
    out += ',';
    put_field(out, name_data, name_width);
    out += ',';
    put_field(out, tel_data, 16);
    put_field(out, tel_shigai, 6);
    out += "  ,";
    put_field(out, date_data, date_width);
    out += ',';
    put_field(out, memo_data, memo_width);
    out += ",    \r\n";
    return out;
}

bool user_header_present(std::string_view data) {
    if (data.size() < 13 || data[12] != ',') return false;
    for (std::size_t i = 0; i < 12; ++i)
        if (data[i] < '0' || data[i] > '9') return false;
    return true;
}

// 168 is all but the company field: 13 for the stamp and its comma, 1 for the comma after the
// company, 25 for the name, 25 for the telephone fields with two blanks and a comma, 25 for the
// date, 72 for the memo and 7 for the ending.
std::size_t user_header_size() { return std::size_t{corp_length} + 168; }

void user_header_take(std::string_view data) {
    // Runs before the size check, so data too short for a header leaves the fields as this call
    // set them.
    user_information_fill(0);
    const std::size_t corp = std::min<std::size_t>(corp_length, corp_width);
    if (data.size() < user_header_size()) return;
    std::size_t at = 13;
    take_field(corp_data, data.substr(at, corp));
    std::memset(corp_data + corp, ' ', corp_width - corp);
    // Moves on by the full corp_length even when fewer bytes were copied, since the next field
    // starts after the whole company field.
    at += std::size_t{corp_length} + 1;
    take_field(name_data, data.substr(at, 24));
    at += 25;
    take_field(tel_data, data.substr(at, 16));
    at += 16;
    take_field(tel_shigai, data.substr(at, 6));
    at += 9;
    take_field(date_data, data.substr(at, 24));
    at += 25;
    take_field(memo_data, data.substr(at, 72));
}

std::string_view data_file_name(int n) {
    return n >= 0 && n < data_file_names ? std::string_view(names()[static_cast<std::size_t>(n)]) : std::string_view{};
}

std::filesystem::path data_file_folder() { return work_folder() / "UV_DAT" / "dat"; }

bool file_replace(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // The new bytes go to a file beside the target, and the rename puts them in place in one step;
    // a write that fails leaves the old file as it was.
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the stream is tested only after it: a full disk may not
        // show before that.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<std::string> file_bytes(const std::filesystem::path& path) {
    // A file that cannot be opened gives nullopt, an empty one an empty string; all_read reports
    // the first as all_file_cannot_open.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void file_loop_pump() { winmsg::PumpMessages(64); }

int data_file_name_check(std::string& name) {
    static constexpr const char* known[] = {"data-set.txt", "sys-tan.txt", "tel-tan.txt", "one-touch.txt",
                                            "connectoin.xml"};
    for (const char* k : known)
        if (name == k) break;
    name.clear();
    return 0;
}

int all_file(std::int32_t kind) {
    const int name = written_name(kind);
    // A kind with no file to write counts as done, and nothing is touched.
    if (!caller_kind(kind) && name < 0) return all_file_ok;
    const winmsg::WaitCursorScope busy;
    std::string out = user_header_line();
    switch (kind) {
    case 0: write_command_rows(out); break;
    case 1: export_tel_csv(out); break;
    case 2:
    case 3:
    case 4: export_name_csv(kind, out); break;
    case 5: export_icm_csv(out); break;
    case 146: write_key_rows(out); break;
    case 10:
    case 11:
    case 12: write_raw_rows(out); break;
    default: write_lcd_rows(out, true); break;
    }
    return file_replace(kind_path(kind, name), out) ? all_file_ok : all_file_cannot_open;
}

int all_read(std::int32_t kind) {
    const int name = read_name(kind);
    if (!caller_kind(kind) && name < 0) return all_file_ok;
    const winmsg::WaitCursorScope busy;
    const auto data = file_bytes(kind_path(kind, name));
    if (!data) return all_file_cannot_open;
    const std::string_view whole = *data;
    const bool header = user_header_present(whole);
    std::string_view body = whole;
    if (header) body.remove_prefix(std::min(whole.size(), user_header_size()));
    // The CSV kinds are read through lcd_all.
    if (kind >= 1 && kind <= 5 && body.size() > text_buffer_len) return all_file_bad_data;

    bool fits = false;
    switch (kind) {
    case 0: fits = command_rows_valid(body); break;
    case 1: fits = header && tel_csv_valid(body); break;
    case 2:
    case 3:
    case 4: fits = header && name_csv_valid(kind, body); break;
    case 5: fits = header && icm_csv_valid(body); break;
    case 146: fits = key_rows_valid(body); break;
    case 10:
    case 11:
    case 12: fits = dump_valid(static_cast<std::uint8_t>(kind - 10), body); break;
    default: fits = command_rows_valid(body); break;
    }
    // Up to here nothing has been changed, so a refused file leaves the user information, lcd_all
    // and the store alone. The CSV kinds need a header to get past this point; the others do
    // without.
    if (!fits) return all_file_bad_data;

    if (header) user_header_take(whole);
    // Blanks the rows before the body is loaded, so no text of an earlier read is left behind it.
    for (std::size_t r = 0; r < 10000; ++r) lcd_all[r].fill(' ');
    const auto length = static_cast<std::uint32_t>(body.size());
    switch (kind) {
    case 0: import_command_rows(body); break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        std::memcpy(lcd_all[0].data(), body.data(), body.size());
        if (kind == 1) import_tel_csv(length);
        else if (kind == 5) import_icm_csv(length);
        else import_name_csv(kind, length);
        break;
    case 146: read_key_rows(body, 146); break;
    case 10:
    case 11:
    case 12: dump_load(static_cast<std::uint8_t>(kind - 10), body); break;
    // Kinds 48 to 57 are the codes of '0' to '9', so the digit passed on matches the file: kind 50
    // reads UV_CMD02.DAT and passes '2'.
    default: read_command_rows(body, static_cast<std::uint32_t>('0' + (kind - 48))); break;
    }
    return all_file_ok;
}
