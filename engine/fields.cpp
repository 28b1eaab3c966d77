/*
 * Converts between characters on a terminal's programming line and numbers. The readers share
 * read_sum, which adds up weighted characters, and then check the range, returning the largest
 * value of their type when it fails. The writers share put_digits, which builds a fixed number of
 * digits and hands them to prog_line_put from the left. The remaining helpers classify single keys
 * and measure how many digits a text or field holds.
 */
#include "engine/fields.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The common walk of the numeric readers: weight 10^(n-1) by repeated
// multiplication in Weight, each character's value times the weight added
// into Sum, so that both wrap at their width.
template <typename Sum, typename Weight, typename CharValue>
Sum read_sum(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, CharValue value_of) {
    // For n = 3 the weights are 100, 10 and 1, so "305" gives 300 + 0 + 5. A 16-bit weight holds
    // its true value up to n = 5. With n = 0 no character is read and the sum is 0.
    Weight w = 1;
    for (unsigned i = 1; i < n; ++i) w = static_cast<Weight>(w * 10u);
    Sum sum = 0;
    for (unsigned k = 0; k < n; ++k) {
        sum = static_cast<Sum>(sum + static_cast<Sum>(value_of(prog_line_char(rec, pos + k)) * w));
        w = static_cast<Weight>(w / 10u);
    }
    return sum;
}

// Characters below '0' wrap to high values: a blank gives 240, '*' 250 and '#' 243.
std::uint8_t u8_value(char c) { return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 48u); }
// Keeps the low nibble only, so a blank counts as 0 and '*' as 10.
std::uint8_t low4_value(char c) { return static_cast<std::uint8_t>(static_cast<unsigned char>(c) & 0x0Fu); }

// The writer: n digits, most significant first. The low n - 1 digits are
// taken by division from the right and the first digit is what remains, which
// equals value div base^(n-1) without computing a power that could wrap.
template <typename Value>
void put_digits(T_TERM_REC* rec, Value value, std::uint8_t n, std::uint8_t base) {
    // Base 0 would divide by zero, and n = 0 would start the loop below at a wrapped index.
    if (n == 0 || base == 0) return;
    char digits[256];
    for (unsigned i = n - 1u; i >= 1; --i) {
        digits[i] = hex_digit_char(static_cast<std::uint8_t>(value % base));
        value = static_cast<Value>(value / base);
    }
    // What remains is not reduced by the base: 1234 with n = 3 and base 10 leaves 12 here, shown
    // as 'C', giving "C34".
    digits[0] = hex_digit_char(static_cast<std::uint8_t>(value));
    for (unsigned i = 0; i < n; ++i) prog_line_put(rec, digits[i]);
}

}  // namespace

std::uint8_t key_to_digit(char c) {
    // The 0 key becomes 10 because 0 is the answer for a character that is no digit.
    if (c == '0') return 10;
    if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    return 0;
}

std::uint8_t key_digit_code(char c) {
    if (c == '*') return 11;
    if (c == '#') return 12;
    return key_to_digit(c);
}

std::uint8_t count_digits(const char* p, std::uint8_t n) {
    std::uint8_t k = 0;
    while (k < n && is_digit(p[k])) ++k;
    return k;
}

std::uint8_t fld_count_dialchars(const char* p, std::uint8_t n) {
    std::uint8_t k = 0;
    while (k < n && (is_digit(p[k]) || p[k] == '*' || p[k] == '#')) ++k;
    return k;
}

std::uint8_t field_digit_len(const T_TERM_REC* rec, std::uint8_t pos) {
    std::uint8_t scanned = 0;
    // Stays true for a field that starts with a blank, which therefore returns 0.
    bool all_digits = true;
    while (scanned < 16) {
        const char c = prog_line_char(rec, pos + scanned);
        if (c == ' ') break;
        if (!is_digit(c)) all_digits = false;
        ++scanned;
    }
    if (all_digits) return scanned;
    // A lone character such as '*' is accepted with length 1, while "12A" gives 255.
    return scanned == 1 ? 1 : 255;
}

char hex_digit_char(std::uint8_t v) { return static_cast<char>(v <= 9 ? '0' + v : v + 55); }

std::uint8_t hex_char_value(char c) {
    const auto u = static_cast<unsigned char>(c);
    // 'A' gives 10 and 'F' 15. The character is not checked: 'a' gives 42.
    return static_cast<std::uint8_t>(is_digit(c) ? u - '0' : u - 55);
}

std::uint8_t fld_get_u8(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint8_t min,
                        std::uint8_t max) {
    const auto sum = read_sum<std::uint8_t, std::uint16_t>(rec, pos, n, u8_value);
    // The range is tested on the 8-bit sum. When max is 255, a returned 255 may be a value or the
    // failure mark.
    return (sum < min || sum > max) ? 255 : sum;
}

std::uint8_t fld_get_u8_alt(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint8_t min,
                            std::uint8_t max) {
    const auto sum = read_sum<std::uint8_t, std::uint16_t>(rec, pos, n, u8_value);
    // The range comes first, so '*' and '#' are considered only when the sum falls outside it.
    if (sum >= min && sum <= max) return sum;
    const char first = prog_line_char(rec, pos);
    if (first == '*') return 10;
    if (first == '#') return 11;
    return 255;
}

std::uint16_t fld_get_u16(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint16_t min,
                          std::uint16_t max) {
    const auto sum = read_sum<std::uint16_t, std::uint16_t>(rec, pos, n, low4_value);
    return (sum < min || sum > max) ? 65535 : sum;
}

std::uint32_t fld_get_u32(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint32_t min,
                          std::uint32_t max) {
    const auto sum = read_sum<std::uint32_t, std::uint32_t>(rec, pos, n, low4_value);
    return (sum < min || sum > max) ? 0xFFFFFFFFu : sum;
}

void fld_put_num(T_TERM_REC* rec, std::uint16_t value, std::uint8_t n, std::uint8_t base) {
    put_digits(rec, value, n, base);
}

void fld_put_num32(T_TERM_REC* rec, std::uint32_t value, std::uint8_t n, std::uint8_t base) {
    put_digits(rec, value, n, base);
}

void fld_put_ipaddr(T_TERM_REC* rec, std::uint32_t addr) {
    // Goes from the highest byte down, three zero-padded digits each and no dots: 0xC0A80001 is
    // written as 192168000001.
    for (int shift = 24; shift >= 0; shift -= 8)
        fld_put_num(rec, static_cast<std::uint16_t>((addr >> shift) & 0xFFu), 3, 10);
}
