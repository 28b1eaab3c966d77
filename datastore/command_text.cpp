/*
 * Reads and edits a command text in place in the caller's buffer. take must succeed first, since
 * it sets the buffer, length and size that the other methods work from, and the buffer must
 * outlive that use. Edits go through replace_from, which renews the length and the four flag so
 * that both keep matching the text.
 */
#include "datastore/command_text.h"

#include <algorithm>
#include <cstring>

bool CommandText::take(char* text, std::size_t buffer_size, std::size_t max) {
    if (text == nullptr || buffer_size == 0) return false;
    const std::size_t n = strnlen(text, buffer_size);
    if (n == buffer_size || n > max) return false;
    s = text;
    len = n;
    size = buffer_size;
    four = len > 1 && (s[1] == '0' || s[1] == '9');
    return true;
}

int CommandText::digit(std::size_t pos) const {
    const char c = at(pos);
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

bool CommandText::number(std::size_t pos, std::size_t n, unsigned& out) const {
    unsigned v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int d = digit(pos + i);
        if (d < 0) return false;
        v = v * 10 + static_cast<unsigned>(d);
    }
    out = v;
    return true;
}

bool CommandText::starts(std::string_view n) const {
    return len >= 1 + n.size() && std::string_view(s + 1, n.size()) == n;
}

void CommandText::fill(std::size_t pos, std::string_view x) {
    if (at(pos) == '#') replace_from(pos, x);
}

void CommandText::replace_from(std::size_t pos, std::string_view x) {
    // The + 1 keeps a byte for the NUL: with size 8 and pos 5, two characters fit, while three
    // leave the text as it was.
    if (pos > len || pos + x.size() + 1 > size) return;
    std::memcpy(s + pos, x.data(), x.size());
    s[pos + x.size()] = '\0';
    len = pos + x.size();
    four = len > 1 && (s[1] == '0' || s[1] == '9');
}

T_TERM_REC CommandText::scratch() const {
    T_TERM_REC rec{};
    std::memset(rec.prog_line, ' ', prog_text_len);
    if (len > 1) std::memcpy(rec.prog_line, s + 1, std::min<std::size_t>(len - 1, prog_text_len));
    return rec;
}
