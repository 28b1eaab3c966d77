#pragma once
// Small text helpers of the editor's list pages: record fields to cell texts
// and back, and printf-style cell texts.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace pbtext {

// A NUL-padded record field of `width` bytes as text.
inline std::string from_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

// A cell's text into a zeroed record field: at most `width` bytes.
inline void to_field(char* dst, std::size_t width, std::string_view text) {
    std::memcpy(dst, text.data(), std::min(width, text.size()));
}

// The decimal value of the leading digits of a cell (0 when none).
inline int number_of(std::string_view text) {
    int value = 0;
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

template <class... A>
std::string format(const char* fmt, A... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace pbtext
