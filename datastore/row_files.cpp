/*
 * Moves fixed 192-byte rows between file texts and the global tables lcd_all and usr_all. The list
 * writers have a table filled by all_lcd or usr_lcd and then append its rows; the readers copy
 * rows into the table and hand it on to key_setting_apply_all or send_lcd. The tables are shared,
 * so a call that fills one replaces what it held.
 */
#include "datastore/row_files.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "datastore/data_files.h"
#include "datastore/key_rows.h"
#include "datastore/text_rows.h"
#include "image/dump.h"
#include "platform/window_messages.h"

namespace {

int write_rows(std::string& out, const USR_ROW* rows, std::size_t count, bool mark) {
    const winmsg::WaitCursorScope busy;
    int written = 0;
    // A blank first byte ends the set. Each row is copied first, so the line end and the mark go
    // into the file only and the table keeps its bytes.
    for (std::size_t r = 0; r < count && rows[r][0] != ' '; ++r) {
        USR_ROW row = rows[r];
        row[usr_row_len - 2] = '\r';
        row[usr_row_len - 1] = '\n';
        if (mark && r == 0) row[row_mark_at] = 'e';
        out.append(row.data(), row.size());
        written = 1;
        file_loop_pump();
    }
    return written;
}

// The division drops a trailing piece shorter than 192 bytes: 400 bytes count as 2 rows.
std::size_t whole_rows(std::string_view body) { return body.size() / usr_row_len; }

std::string_view row_at(std::string_view body, std::size_t r) { return body.substr(r * usr_row_len, usr_row_len); }

void row_into(USR_ROW& dst, std::string_view row) { std::memcpy(dst.data(), row.data(), usr_row_len); }

}  // namespace

int write_lcd_rows(std::string& out, bool mark) { return write_rows(out, lcd_all, lcd_all_rows, mark); }
int write_usr_rows(std::string& out, bool mark) { return write_rows(out, usr_all, usr_all_rows, mark); }

int write_raw_rows(std::string& out) {
    for (std::size_t r = 0; r < 300; ++r) out.append(lcd_all[r].data(), usr_row_len);
    return 1;
}

int write_command_rows(std::string& out) {
    // The loop steps through character codes 0x30 to 0x47, so the codes between '9' and 'A' are
    // passed on as modes too.
    for (std::uint32_t mode = '0'; mode <= 'G'; ++mode) {
        all_lcd(mode);
        write_lcd_rows(out, false);
    }
    return 1;
}

int write_key_rows(std::string& out) {
    usr_lcd(key_rows_i14);
    write_usr_rows(out, false);
    usr_lcd(key_rows_i92);
    write_usr_rows(out, false);
    return 1;
}

bool key_rows_valid(std::string_view body) {
    const std::size_t n = whole_rows(body);
    // Twice the table size is allowed because the i14 and i92 rows are loaded in separate passes.
    if (n == 0 || n > usr_all_rows * 2) return false;
    for (std::size_t r = 0; r < n; ++r)
        if (body[r * usr_row_len] != 'i') return false;
    return true;
}

int read_key_rows(std::string_view body, int kind) {
    const winmsg::WaitCursorScope busy;
    if (kind != key_rows_i92 || !key_rows_valid(body)) return 0;
    const std::size_t n = whole_rows(body);
    for (const auto& [prefix, apply_kind] : {std::pair{"i14=", key_rows_i14}, std::pair{"i92=", key_rows_i92}}) {
        // Blanking before each pass keeps i14 rows from being applied again with the i92 rows.
        for (USR_ROW& row : usr_all) row.fill(' ');
        std::size_t at = 0;
        for (std::size_t r = 0; r < n && at < usr_all_rows; ++r) {
            const std::string_view row = row_at(body, r);
            if (!row.starts_with(prefix)) continue;
            row_into(usr_all[at++], row);
            file_loop_pump();
        }
        key_setting_apply_all(apply_kind);
    }
    return 1;
}

bool command_rows_valid(std::string_view body) { return whole_rows(body) > 0 && body[0] == '*'; }

int read_command_rows(std::string_view body, std::uint32_t mode) {
    const winmsg::WaitCursorScope busy;
    const std::size_t n = std::min(whole_rows(body), lcd_all_rows);
    for (std::size_t r = 0; r < n; ++r) {
        row_into(lcd_all[r], row_at(body, r));
        file_loop_pump();
    }
    // The blank row ends the set and hides rows left from an earlier, longer load; a full table
    // has no room for it.
    if (n < lcd_all_rows) lcd_all[n].fill(' ');
    return send_lcd(mode);
}

bool dump_valid(std::uint8_t group, std::string_view body) {
    return group <= 2 && body.size() == data_dump_size(group);
}

bool dump_load(std::uint8_t group, std::string_view body) {
    if (!dump_valid(group, body)) return false;
    return data_dump_load(group, std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}
