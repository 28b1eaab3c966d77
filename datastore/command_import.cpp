// The import of a command-row file (kind 0): the tables that settings add to
// are returned to a neutral state, then every row is rebuilt into the
// setting command it was read with and applied through SetComm, which
// completes the values and carries out the key assignments as an installer's
// line would.

#include <algorithm>
#include <cstring>

#include "datastore/command_driver.h"
#include "datastore/data_files.h"
#include "datastore/key_layout.h"
#include "datastore/row_files.h"
#include "datastore/text_rows.h"
#include "engine/model.h"
#include "image/image.h"
#include "platform/window_messages.h"

namespace {

void zero(std::uint8_t* at, std::size_t n) { std::memset(at, 0, n); }

// Zeroes `len` bytes from `from` in each of `count` records of `size` bytes.
void zero_records(std::uint8_t* base, std::size_t size, std::size_t count, std::size_t from, std::size_t len) {
    for (std::size_t r = 0; r < count; ++r) zero(base + r * size + from, len);
}

void port_words() {
    for (std::size_t p = 0; p < 640; ++p) {
        std::uint8_t* rec = port_cfg + 44 * p;
        wr16(rec + 30, 0);
        rec[32] = 144;
    }
}

}  // namespace

int import_clear_areas() {
    port_words();
    key_layout_default();
    zero(ext_h044, 55 * 2);
    zero(sys_h044, 104 * 2);
    zero(sys_h044 + 200, 48 * 2);
    zero_records(port_ext_no, 4, 640, 0, 2);
    zero(sys_h102_c, image_size::sys_h102_c);
    zero(sys_h102_b, image_size::sys_h102_b);
    zero(sys_h102_d, image_size::sys_h102_d);
    zero(sys_h053_b, image_size::sys_h053_b);
    zero(sys_p141_b, image_size::sys_p141_b);
    zero(sys_p141_c, image_size::sys_p141_c);
    zero_records(sys_p165, 6, 16, 0, 4);
    zero_records(sys_p165_b, 6, 16, 0, 4);
    zero_records(sys_p141, 11, 99, 0, 8);
    for (std::size_t i = 0; i < 4; ++i) sys_h102_f[i] &= 0xE0;
    zero_records(sys_h102_f + 4, 6, 16, 0, 2);
    zero(sys_h023 + 3196, 96 * 12);
    zero_records(sys_m030, 175, 49, 2, 72);
    zero(sys_opt_f + 48, 8 * 2);
    zero(sys_p163, 2);
    for (std::size_t r = 0; r < 32; ++r) {
        keyset_p0014[8 * r] = 0;
        keyset_p0014[8 * r + 1] = static_cast<std::uint8_t>(r + 32);
    }
    const std::size_t groups = get_model_class() == 0 ? 20 : is_board_b() ? 128 : 96;
    zero_records(sys_h072, 20, groups, 0, 11);
    zero_records(sys_h072, 20, groups, 12, 4);
    zero(sys_h132_c + 2, image_size::sys_h132_c - 2);
    zero(sys_h049, image_size::sys_h049);
    port_words();
    zero_records(sys_p9210, 20, 5, 0, 16);
    return 1;
}

std::string command_row_text(std::string_view row) {
    if (row.size() < usr_row::send + usr_row::send_len || row[0] != '*') return {};
    std::string value;
    for (std::size_t i = usr_row::value; i < usr_row::value + usr_row::value_len && row[i] != ' '; ++i)
        if (row[i] != ',') value += row[i];
    std::string_view tmpl = row.substr(usr_row::send, usr_row::send_len);
    const std::size_t close = tmpl.rfind('#');
    if (close == std::string_view::npos) return {};
    tmpl = tmpl.substr(0, close + 1);
    // The value goes in at the first blank before the closing '#'.
    const std::size_t blank = tmpl.find(' ');
    if (blank == std::string_view::npos) return std::string(tmpl);
    return std::string(tmpl.substr(0, blank)) + value + "#";
}

int import_command_rows(std::string_view body) {
    const winmsg::WaitCursorScope busy;
    if (!command_rows_valid(body)) return 0;
    import_clear_areas();
    for (std::size_t at = 0; at + usr_row_len <= body.size(); at += usr_row_len) {
        const std::string_view row = body.substr(at, usr_row_len);
        if (row[0] != '*') return 0;
        file_loop_pump();
        std::string text = command_row_text(row);
        if (text.empty() || text.size() > command_text_max) continue;
        char buf[command_text_max + 8]{};
        std::memcpy(buf, text.data(), text.size());
        SetComm(buf, sizeof buf);
    }
    return 1;
}
