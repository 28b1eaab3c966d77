/*
 * Resets the line-entry part of a terminal record and picks the text to show for a phone-book row.
 */
#include "engine/term_services.h"

#include <cstddef>
#include <cstring>

#include "engine/ports.h"
#include "engine/sysquery_screens.h"
#include "engine/term.h"

void term_prog_line_clear(std::uint16_t terminal) {
    T_TERM_REC* rec = term_rec_of(terminal);
    if (rec == nullptr) return;
    auto* bytes = reinterpret_cast<std::uint8_t*>(rec);
    constexpr std::size_t first = offsetof(T_TERM_REC, write_pos);
    constexpr std::size_t last = offsetof(T_TERM_REC, read_cursor_lo);
    // Covers bytes 48..96, both ends included, hence the + 1.
    std::memset(bytes + first, 0, last - first + 1);
}

std::uint8_t* tel_row_yomi_or_name(std::uint16_t row) {
    std::uint8_t* reading = pbook_reading_ptr(row);
    if (reading == nullptr) return nullptr;
    // Reverse preference of tel_row_name_or_reading; the name returned may itself be empty.
    return reading[0] != 0 ? reading : tel_row_name(row);
}
