// Number texts of the packed dial codes of the phone book and number stores.

#include "datastore/dial_text.h"

#include <cstring>

#include "engine/store_services.h"

namespace {
constexpr std::size_t telno_len = 24;
// Index 0 marks the end of a number, which is why the digit 0 has code 10.
constexpr char telno_chars[16] = {0, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '*', '#', 'P', '-', 'M'};
}  // namespace

// Bytes 0xA1 0x02 read as "102", low nibble first. Exactly 24 bytes are written, so a number of 24
// characters gets no closing NUL.
void telno_to_ascii(const std::uint8_t* packed, char* out) {
    std::size_t i = 0;
    for (; i < telno_len; ++i) {
        const std::uint8_t b = packed[i / 2];
        const std::uint8_t code = static_cast<std::uint8_t>(i % 2 == 0 ? b & 0x0F : b >> 4);
        if (code == 0) break;
        out[i] = telno_chars[code];
    }
    std::memset(out + i, 0, telno_len - i);
}

// Answers 1 when a sorts after b, 2 when it sorts before, 0 when they match up to a NUL or over 24
// characters.
std::uint8_t telno_cmp(const char* a, const char* b) {
    // A line feed in a ends it; read as NUL here rather than written into a.
    for (std::size_t i = 0; i < telno_len; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        if (ca == '\n') ca = 0;
        const auto cb = static_cast<unsigned char>(b[i]);
        if (cb < ca) return 1;
        if (cb > ca) return 2;
        if (ca == 0) return 0;
    }
    return 0;
}

std::uint8_t dial_char_code(char c) {
    if (c == ' ') return 0;
    for (const T_DIAL_CODE_ROW& row : dial_code_table_b)
        if (row.dial == c) return row.code;
    return 0;
}

std::uint16_t dec4_to_num(const char* text) {
    if (text[0] < '0' || text[0] > '9') return 65535;
    std::uint16_t n = 0;
    // Four digits give at most 9999, so 65535 stays free as the answer for no number.
    for (std::size_t i = 0; i < 4 && text[i] >= '0' && text[i] <= '9'; ++i)
        n = static_cast<std::uint16_t>(n * 10 + (text[i] - '0'));
    return n;
}

std::uint8_t byte_to_bcd(std::uint8_t n) {
    // 45 gives 0x45; the 0 answered above 99 cannot be told from that of n = 0.
    if (n > 99) return 0;
    return static_cast<std::uint8_t>((n / 10) << 4 | (n % 10));
}

bool telno_pack(const char* text, std::uint8_t* out) {
    std::uint8_t packed[telno_len / 2] = {};
    for (std::size_t i = 0; i < telno_len && text[i] != 0; ++i) {
        // The position still advances: "1 2" packs as 0x01 0x02, which telno_to_ascii reads back
        // as "1".
        if (text[i] == ' ') continue;  // a blank packs as nibble 0
        if (!dial_char_valid(text[i])) return false;
        // The check above lets through only codes 1 to 15, which fit a nibble; 'G' to 'K' have
        // codes from 16 up.
        const std::uint8_t code = dial_char_code(text[i]);
        packed[i / 2] = static_cast<std::uint8_t>(packed[i / 2] | (i % 2 == 0 ? code : code << 4));
    }
    std::memcpy(out, packed, sizeof packed);
    return true;
}
