#include "engine/keyin.h"

#include <algorithm>

#include "engine/key_entry.h"

namespace {

// The programme number of a command text is one of those whose numbers
// carry '*' and '#' as dial characters.
bool dial_programme(std::string_view text) {
    if (text.size() < 5) return false;
    const std::string_view number = text.substr(1, 4);
    return number == "0080" || number == "0081" || number == "0206" || number == "9211" || number == "9274";
}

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

std::string term_key_line(std::string_view text) {
    constexpr std::uint16_t terminal = 1;
    const std::uint8_t* row = chan_row();
    const std::uint16_t saved_key = rd16(row + chan_key_terminal);
    const std::uint16_t saved_cur = rd16(row + chan_cur_terminal);
    set_terminal_words(terminal, terminal);

    const bool dial = dial_programme(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto code = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(text[i])));
        if (dial && i > 0 && text[i] == '*') code = key_code_dial_star;
        if (dial && i + 1 < text.size() && text[i] == '#') code = key_code_dial_hash;
        feed(code);
    }

    set_terminal_words(saved_key, saved_cur);
    return prog_line_text(term_rec_of(terminal));
}

std::string prog_line_text(const T_TERM_REC* rec) {
    const std::size_t pos = rec->write_pos;
    std::size_t end = prog_line_len;
    if (pos > end) end = std::min<std::size_t>(pos, prog_text_len);
    if (pos >= prog_line_len && pos < prog_text_len && rec->prog_line[pos] == 'c') end = pos + 1;
    while (end > 0 && (rec->prog_line[end - 1] == ' ' || rec->prog_line[end - 1] == '\0')) --end;
    return std::string(rec->prog_line, end);
}
