/*
 * Converts text between UTF-8 and code page 932, and between line break styles. Both conversions
 * keep what was converted up to an error, step over the offending bytes and resume behind them, so
 * bad input costs single characters and not the whole text.
 */
#include "framework/text.h"

#include <algorithm>

#include "platform/cp932.h"

namespace fw {

namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t utf8_length(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string typed_text(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        TextConversion r = utf8_to_cp932(utf8);
        out += r.text;
        if (r.ok) break;
        // Skip the character that has no CP932 form and go on behind it.
        std::size_t at = r.error_offset;
        std::size_t len = at < utf8.size() ? utf8_length(static_cast<unsigned char>(utf8[at])) : 1;
        // At least one byte goes each round, so the loop ends; the cap covers a sequence cut short
        // at the end of the text.
        utf8.remove_prefix(std::min(utf8.size(), at + len));
    }
    return out;
}

std::string sjis(std::string_view utf8) { return typed_text(utf8); }

std::string shown_text(std::string_view cp932) {
    std::string out;
    while (!cp932.empty()) {
        TextConversion r = cp932_to_utf8(cp932);
        out += r.text;
        if (r.ok) break;
        out += '?';
        cp932.remove_prefix(std::min(cp932.size(), r.error_offset + 1));
    }
    return out;
}

std::size_t cp932_fit(std::string_view cp932, std::size_t limit) {
    std::size_t i = 0;
    while (i < cp932.size()) {
        // Walks from the start because a trail byte can have the value of a single-byte character.
        // Two double-byte characters with limit 3 give 2.
        std::size_t len = cp932_is_lead(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
        if (i + len > limit) break;
        i += len;
    }
    // A lead byte that ends the text still counts as two, which can carry i one past the end.
    return std::min(i, cp932.size());
}

std::string lf_to_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string crlf_to_lf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace fw
