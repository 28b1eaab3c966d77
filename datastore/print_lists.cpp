/*
 * Turns phone-book and directory records into text lines in the shared row buffer lcd_all, one
 * record per row. Each list function first clears its rows, then reads the records one after
 * another and hands them to a line writer. Phone-book lines stand at the row of their entry
 * number, while directory lines are packed from row 0 without gaps. A new listing overwrites the
 * rows of the one before, so a caller must use them first.
 */
#include "datastore/print_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datastore/directory.h"
#include "datastore/pbook_store.h"
#include "datastore/text_rows.h"

namespace {

constexpr int pbook_last_first = 10000;
constexpr std::size_t pbook_print_rows = 10001;
constexpr std::size_t icm_print_rows = 10000;
constexpr int number_last = 1999;
constexpr int port_last = 1000;
constexpr int virtual_position = 930;  // stands for the virtual positions
constexpr int virtual_last = 96;
constexpr int special_first = 1001;
constexpr std::size_t number_width = 4;
constexpr std::size_t text_width = 20;

int u8(std::uint8_t v) { return v; }

}  // namespace

void sdial_print_line(int n, const T_PHONEBOOK_APL& rec) {
    char line[usr_row_len + 1];
    const int len = std::snprintf(
        line, sizeof line, "%04d,%.21s,%.21s,%.25s,%02d,%01d,%.25s,%02d,%01d,%.25s,%02d,%01d,%02d,%01d,%01d,%03d,%02d",
        n + 1, rec.name, rec.reading, rec.tel_no1, u8(rec.group[0]), u8(rec.kind[0]), rec.tel_no2, u8(rec.group[1]),
        u8(rec.kind[1]), rec.tel_no3, u8(rec.group[2]), u8(rec.kind[2]), u8(rec.partner_class), int{rec.mytel_no},
        u8(rec.addinfo_mode), int{rec.addinfo_phrase1}, int{rec.addinfo_phrase2});
    // The longest line has 179 characters; the NUL always fits the row.
    const std::size_t n_chars = std::min(static_cast<std::size_t>(std::max(len, 0)), usr_row_len - 1);
    // The length is cut to leave room for the NUL; a formatting error, which gives a negative
    // length, writes an empty line.
    std::memcpy(lcd_all[n].data(), line, n_chars);
    lcd_all[n][n_chars] = 0;
}

int sys_all_get(std::uint16_t first) {
    // 10,000 itself is accepted: the rows are blanked and no line is written.
    if (first > pbook_last_first) return 0;
    for (std::size_t r = 0; r < pbook_print_rows; ++r) lcd_all[r].fill(' ');
    for (int n = first; n < pbook_entries; ++n) {
        T_PHONEBOOK_APL rec{};
        sys_tel_get_ko(n, &rec);
        sdial_print_line(n, rec);
    }
    return 1;
}

void icm_print_line(std::uint32_t row, bool special, int position, const T_ICMNAME_APL& rec) {
    USR_ROW& out = lcd_all[row];
    out.fill(0);
    char pos[8];
    // The remainder keeps the position at three digits, so port 1000 is shown as "000".
    const int pos_len = std::snprintf(pos, sizeof pos, special ? "t%03d" : "%03d", position % 1000);
    std::size_t at = static_cast<std::size_t>(pos_len);
    std::memcpy(out.data(), pos, at);
    const std::size_t number_len = strnlen(rec.ext_no, number_width);
    std::memcpy(out.data() + at, rec.ext_no, number_len);
    at += number_len;
    // Number "201" takes a blank to fill four places; "2010" runs straight into the name.
    if (number_len < number_width) out[at++] = ' ';
    for (const char* text : {rec.name, rec.reading}) {
        const std::size_t len = strnlen(text, text_width);
        std::memcpy(out.data() + at, text, len);
        at += len;
        if (len < text_width) ++at;  // the NUL
    }
}

int eah_all_get(std::uint16_t first, std::uint32_t /*count*/) {
    for (std::size_t r = 0; r < icm_print_rows; ++r) lcd_all[r].fill(0);
    std::uint32_t row = 0;
    int special = 0;
    const auto put = [&](bool is_special, int position, const T_ICMNAME_APL& rec) {
        // Further records are dropped once all 10,000 rows are filled.
        if (row < icm_print_rows) icm_print_line(row++, is_special, position, rec);
    };
    T_ICMNAME_APL rec{};
    for (int n = first; n <= number_last; ++n) {
        if (n <= port_last && n != virtual_position) {
            if (eah_tel_get_ko(1, n, &rec) == 1) put(false, n, rec);
            continue;
        }
        if (n == virtual_position) {
            int v = 1;
            for (; v <= virtual_last && eah_tel_get_ko(1, v, &rec) == 1; ++v) put(false, v, rec);
            // If all 96 exist, v ends at 97 and the loop goes on at 1001, passing over ports
            // 931..1000; otherwise it goes on at 931.
            if (v > virtual_last) n = special_first - 1;
            continue;
        }
        // Special numbers count from 0 whatever n is, so n = 1001 reads special number 0 when the
        // loop passes it.
        const int s = special++;
        if (eah_tel_get_ko(0, s, &rec) == 1) put(true, s, rec);
    }
    return 1;
}
