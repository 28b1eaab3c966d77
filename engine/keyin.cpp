/*
 * Types text into an emulated terminal one key at a time and reads back what its line shows. Each
 * key travels through the shared channel row: feed stores the code there, then term_key_event acts
 * on the row. term_key_feed borrows the row's terminal words for a whole text and puts them back,
 * whereas term_key_press leaves them changed.
 */
#include "engine/keyin.h"

#include <algorithm>

#include "engine/key_entry.h"

namespace {

void set_terminal_words(std::uint16_t key_terminal, std::uint16_t cur_terminal) {
    std::uint8_t* row = chan_row();
    wr16(row + chan_key_terminal, key_terminal);
    wr16(row + chan_cur_terminal, cur_terminal);
}

void feed(std::uint16_t code) {
    wr16(chan_row() + chan_key_code, code);
    term_key_event();
}

}  // namespace

void term_key_press(std::uint16_t terminal, std::uint16_t code) {
    set_terminal_words(terminal, terminal);
    feed(code);
}

bool keyin_dial_programme(std::string_view text) {
    if (text.size() < 5) return false;
    const std::string_view number = text.substr(1, 4);
    return number == "0080" || number == "0081" || number == "0206" || number == "9211" || number == "9274";
}

// i must be below text.size(). The sign carries over, so byte 0xB1 becomes 0xFFB1, not 0x00B1.
std::uint16_t keyin_code(std::string_view text, std::size_t i, bool dial) {
    const char c = text[i];
    if (dial && i > 0 && c == '*') return key_code_dial_star;
    if (dial && i + 1 < text.size() && c == '#') return key_code_dial_hash;
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(c)));
}

T_TERM_REC* term_key_feed(std::uint16_t terminal, std::string_view text) {
    T_TERM_REC* rec = term_rec_of(terminal);
    if (rec == nullptr) return nullptr;
    const std::uint8_t* row = chan_row();
    const std::uint16_t saved_key = rd16(row + chan_key_terminal);
    const std::uint16_t saved_cur = rd16(row + chan_cur_terminal);
    set_terminal_words(terminal, terminal);

    const bool dial = keyin_dial_programme(text);
    for (std::size_t i = 0; i < text.size(); ++i) feed(keyin_code(text, i, dial));

    set_terminal_words(saved_key, saved_cur);
    return rec;
}

std::string term_key_line(std::string_view text) { return std::string(prog_line_reply(term_key_feed(1, text))); }

// rec must not be null. A write_pos of 34 gives 34 characters, or 35 when a 'c' stands at index
// 34; spaces and NULs are then trimmed from the end, so a blank line yields an empty view.
std::string_view prog_line_reply(const T_TERM_REC* rec) {
    const std::size_t pos = rec->write_pos;
    std::size_t end = prog_line_len;
    if (pos > end) end = std::min<std::size_t>(pos, prog_text_len);
    if (pos >= prog_line_len && pos < prog_text_len && rec->prog_line[pos] == 'c') end = pos + 1;
    while (end > 0 && (rec->prog_line[end - 1] == ' ' || rec->prog_line[end - 1] == '\0')) --end;
    return {rec->prog_line, end};
}

std::string prog_line_text(const T_TERM_REC* rec) { return std::string(prog_line_reply(rec)); }
