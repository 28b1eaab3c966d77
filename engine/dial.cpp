/*
 * Converts between characters of the programme line and packed nibbles for five codings. Each
 * coding is a constant row holding its nibble order, its nibble-to-character string and its
 * character-to-nibble function; pack, compare and render do the work from that row, and the fld_
 * functions just choose the row and the stop nibble. Nothing is kept between calls. The buffer
 * belongs to the caller and must hold n / 2 bytes, plus one more when n is odd.
 */
#include "engine/dial.h"

#include "engine/fields.h"

namespace {

struct Coding {
    bool low_first;         // the first character of a byte is its low nibble
    const char* chars;      // the character of each nibble 0..15
    std::uint8_t (*code)(char);
};

std::uint8_t dial_code(char c) {
    switch (c) {
    case '0': return 10;
    case '#': return 11;
    case 'c': return 12;
    case ',': return 13;
    case '-': return 14;
    case '=': return 15;
    default: return (c >= '1' && c <= '9') ? static_cast<std::uint8_t>(c - '0') : 0;
    }
}

std::uint8_t key_code(char c) { return key_digit_code(c); }

// The mask keeps the result in one nibble for any character: 'A' gives 65 - 55 = 10, and a blank
// wraps below zero and masks to 0. 'a' also packs to 10 but renders as 'A', so compare() answers 2
// for it.
std::uint8_t hex_code(char c) {
    const auto u = static_cast<unsigned char>(c);
    return static_cast<std::uint8_t>((u < 'A' ? u - 48u : u - 55u) & 0x0Fu);
}

// In a pair, '0' is nibble 0 and not 10 as in the dial coding. A blank packs to 0 as well, so it
// reads back as '0'.
std::uint8_t pair_code(char c) { return c == '0' ? 0 : dial_code(c); }

constexpr Coding dial{false, " 1234567890#c,-=", dial_code};
constexpr Coding dial_b{true, " 1234567890#c,-=", dial_code};
constexpr Coding dial_c{false, " 1234567890*#   ", key_code};
constexpr Coding hex{false, "0123456789ABCDEF", hex_code};
constexpr Coding pair{false, "0123456789 #c,-=", pair_code};

// Nibble i of a packed number: character i of the field.
std::uint8_t nibble(const Coding& k, const std::uint8_t* buf, unsigned i) {
    const std::uint8_t b = buf[i / 2];
    // Even positions take the high nibble, and low_first swaps that: in 0x12, character 0 is 1
    // when high first and 2 when low first.
    const bool high = (i % 2 == 0) != k.low_first;
    return static_cast<std::uint8_t>(high ? b >> 4 : b & 0x0F);
}

void pack(const Coding& k, const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf) {
    auto code_at = [&](unsigned i) { return k.code(prog_line_char(rec, pos + i)); };
    for (unsigned i = 0; i < n / 2u; ++i) {
        const std::uint8_t first = code_at(2 * i);
        const std::uint8_t second = code_at(2 * i + 1);
        buf[i] = static_cast<std::uint8_t>(k.low_first ? (second << 4 | first) : (first << 4 | second));
    }
    // An odd count touches half of the last byte, since the other half may hold a neighbouring
    // value. High first, "105" over bytes 00 07 gives 1A 57.
    if (n % 2 != 0) {
        std::uint8_t& b = buf[n / 2];
        const std::uint8_t last = code_at(n - 1u);
        b = static_cast<std::uint8_t>(k.low_first ? ((b & 0xF0) | last) : ((b & 0x0F) | last << 4));
    }
}

std::uint8_t compare(const Coding& k, const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos,
                     const std::uint8_t* buf) {
    // Compares characters, not codes, so a character the coding cannot hold shows up as a
    // mismatch. For odd n the unused nibble is not looked at.
    for (unsigned i = 0; i < n; ++i)
        if (prog_line_char(rec, pos + i) != k.chars[nibble(k, buf, i)]) return 2;
    return 0;
}

// Renders nibbles until the nibble `stop` or n characters.
void render(const Coding& k, T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf, int stop) {
    for (unsigned i = 0; i < n; ++i) {
        const std::uint8_t v = nibble(k, buf, i);
        // A stop of -1 matches no nibble, which makes the hex and pair writers put out all n
        // characters.
        if (v == stop) return;
        prog_line_put(rec, k.chars[v]);
    }
}

}  // namespace

void fld_get_dialnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf) {
    pack(dial, rec, n, pos, buf);
}
std::uint8_t fld_cmp_dialnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, const std::uint8_t* buf) {
    return compare(dial, rec, n, pos, buf);
}
void fld_put_dialnum(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf) { render(dial, rec, n, buf, 0); }

void fld_get_dialnum_b(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf) {
    pack(dial_b, rec, n, pos, buf);
}
std::uint8_t fld_cmp_dialnum_b(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, const std::uint8_t* buf) {
    return compare(dial_b, rec, n, pos, buf);
}
void fld_put_dialnum_b(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf) { render(dial_b, rec, n, buf, 0); }

void fld_get_dialnum_c(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf) {
    pack(dial_c, rec, n, pos, buf);
}
std::uint8_t fld_cmp_dialnum_c(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, const std::uint8_t* buf) {
    return compare(dial_c, rec, n, pos, buf);
}
void fld_put_dialnum_c(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf) { render(dial_c, rec, n, buf, 0); }

void fld_get_hexnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, std::uint8_t* buf) {
    pack(hex, rec, n, pos, buf);
}
std::uint8_t fld_cmp_hexnum(const T_TERM_REC* rec, std::uint8_t n, std::uint8_t pos, const std::uint8_t* buf) {
    return compare(hex, rec, n, pos, buf);
}
void fld_put_hexnum2(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf) { render(hex, rec, n, buf, -1); }
void fld_put_hexnum(T_TERM_REC* rec, std::uint8_t n, const std::uint8_t* buf) {
    // Has its own loop because render() would take letters from the hex string; here 15 is the end
    // mark.
    for (unsigned i = 0; i < n; ++i) {
        const std::uint8_t v = nibble(hex, buf, i);
        if (v == 15) return;
        prog_line_put(rec, static_cast<char>('0' + v));
    }
}

void fld_get_pair2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t* byte) { pack(pair, rec, 2, pos, byte); }
std::uint8_t fld_cmp_pair2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t byte) {
    // The by-value byte serves as a one-byte buffer for the length of the call.
    return compare(pair, rec, 2, pos, &byte);
}
void fld_put_pair2(T_TERM_REC* rec, std::uint8_t byte) { render(pair, rec, 2, &byte, -1); }

std::uint8_t dial_clear_verify(std::uint8_t n, std::uint8_t* buf) {
    for (unsigned i = 0; i < n / 2u; ++i) {
        buf[i] = 0;
        if (buf[i] != 0) return 2;
    }
    // The last digit of an odd count sits in the high nibble. With n = 3 and a second byte of
    // 0x57, that byte becomes 0x07 and the answer is 2.
    if (n % 2 != 0) {
        std::uint8_t& b = buf[n / 2];
        b = static_cast<std::uint8_t>(b & 0x0F);
        if (b != 0) return 2;
    }
    return 0;
}

bool dial_has_star_hash(std::uint16_t /*unused*/, std::uint8_t m, const std::uint8_t* packed) {
    for (unsigned i = 0; i < m; ++i) {
        const std::uint8_t v = nibble(dial, packed, i);
        // The end test comes first, so codes behind a 0 nibble do not count: 1B gives true, 10 B0
        // gives false.
        if (v == 0) return false;
        if (v == 11 || v == 12) return true;
    }
    return false;
}
