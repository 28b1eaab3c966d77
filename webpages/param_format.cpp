/*
 * Converts 32-bit numbers to text and back under a small printf-like format. Printing, scanning
 * and the validity check share one parser, so they accept the same formats. No state is kept
 * between calls.
 */
#include "webpages/param_format.h"

#include <cstring>

namespace {

struct FormatSpec {
    bool zero = false;
    int width = 0;
    char conv = 0;
};

bool parse(const char* f, FormatSpec& s) {
    if (f == nullptr || *f++ != '%') return false;
    if (*f == '0') {
        s.zero = true;
        ++f;
    }
    while (*f >= '0' && *f <= '9') {
        s.width = s.width * 10 + (*f++ - '0');
        // Checking after each digit keeps the sum from overflowing and bounds the padding.
        if (s.width > 16) return false;
    }
    s.conv = *f++;
    // A format that ends early leaves NUL in conv, so the test fails before *f is read past the
    // end.
    return (s.conv == 'd' || s.conv == 'x' || s.conv == 'X') && *f == '\0';
}

}  // namespace

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool pt_format_valid(const char* format) {
    FormatSpec s;
    return parse(format, s);
}

int pt_format_print(const char* format, std::uint32_t value, char* text, int room) {
    FormatSpec s;
    if (!parse(format, s) || text == nullptr) return 0;
    const unsigned base = s.conv == 'd' ? 10 : 16;
    const char* digits = s.conv == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    char buf[40];
    int n = 0;
    // Digits come out lowest first and are reversed below; the do-while gives 0 its one digit.
    // With "%03d", 10 becomes "010".
    do {
        buf[n++] = digits[value % base];
        value /= base;
    } while (value != 0);
    const int len = n > s.width ? n : s.width;
    if (len > room) return 0;
    int at = 0;
    for (int pad = len - n; pad > 0; --pad) text[at++] = s.zero ? '0' : ' ';
    while (n > 0) text[at++] = buf[--n];
    return len;
}

bool pt_format_scan(const char* format, const char* text, std::size_t length, std::uint32_t& value) {
    FormatSpec s;
    if (!parse(format, s) || text == nullptr || length == 0) return false;
    const unsigned base = s.conv == 'd' ? 10 : 16;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const int d = hex_digit_value(text[i]);
        if (d < 0 || static_cast<unsigned>(d) >= base) return false;
        v = v * base + static_cast<unsigned>(d);
        // Testing at each step keeps v within 64 bits however long the text is.
        if (v > 0xFFFFFFFFu) return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}
