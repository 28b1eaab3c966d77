/*
 * Walks Shift-JIS bytes one character at a time, so that the second byte of a double-byte
 * character is not taken for ASCII. The prefix cut and the export share is_lead and handle whole
 * characters, while the import tests byte ranges of its own and rewrites the text in place. No
 * state is kept between calls.
 */
#include "webpages/text_codec.h"

#include <cstdint>

namespace {

bool is_lead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

std::size_t sjis_fit_prefix(const char* text, std::size_t length, std::size_t size) {
    std::size_t i = 0;
    while (i < length) {
        // A lead byte that ends the text counts as one byte. For two double-byte characters and
        // size 3, the second step would reach 4, so 2 is returned.
        const std::size_t step = is_lead(static_cast<std::uint8_t>(text[i])) && i + 1 < length ? 2 : 1;
        if (i + step > size) break;
        i += step;
    }
    return i;
}

int text_escape_export(const char* src, std::size_t src_size, char* dst, int room, bool comma_escape) {
    int out = 0;
    std::size_t i = 0;
    while (i < src_size && src[i] != '\0') {
        const auto b = static_cast<std::uint8_t>(src[i]);
        // A trail byte may be 0x5C, the code of the backslash, and would be escaped if the pair
        // were not copied together.
        if (is_lead(b) && i + 1 < src_size && src[i + 1] != '\0') {
            if (out + 2 > room) break;
            dst[out++] = src[i++];
            dst[out++] = src[i++];
            continue;
        }
        char esc = 0;
        switch (b) {
        case '\t': esc = 't'; break;
        case '\n': esc = 'n'; break;
        case '\r': esc = 'r'; break;
        case '"': esc = '"'; break;
        case '\\': esc = '\\'; break;
        case ',': esc = comma_escape ? 'f' : 0; break;
        default: break;
        }
        if (esc != 0) {
            if (out + 2 > room) break;
            dst[out++] = '\\';
            dst[out++] = esc;
        } else {
            if (out + 1 > room) break;
            dst[out++] = src[i];
        }
        ++i;
    }
    return out;
}

bool text_escape_import(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
            if (i + 1 >= length) return false;
            const auto t = static_cast<std::uint8_t>(text[i + 1]);
            if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC))) return false;
            ++i;
        } else if (b == '\f') {
            text[i] = ',';
        } else if (!(b == '\t' || b == '\r' || b == '\n' || (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF))) {
            return false;
        }
    }
    return true;
}
