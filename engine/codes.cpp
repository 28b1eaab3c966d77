/*
 * Converts between key codes, dial characters and dial codes, and does the digit, percentage and
 * charge arithmetic. Codes index a table directly, characters are searched for, and a key code is
 * first turned into its row in key_code_table, which then selects the row of dial_code_table. The
 * _hi functions work on the upper nibble of a packed byte. digit_scratch is shared by the split,
 * the join and the dial4 lookups, so a split must be joined before a dial4 lookup runs.
 */
#include "engine/codes.h"

#include <cstring>

#include "engine/codes_ports.h"
#include "engine/hooks.h"
#include "engine/ports_conv.h"
#include "engine/sysquery_dial.h"
#include "image/image.h"

namespace {

// The first match wins. A character not in the table gives 0, the same answer as a row whose code
// is 0, so callers cannot tell the two apart.
template <typename Table, typename Field>
std::uint8_t code_of(const Table& table, char c, Field field) {
    for (const auto& row : table)
        if (row.*field == c) return row.code;
    return 0;
}

std::uint8_t shifted(std::uint8_t code) { return static_cast<std::uint8_t>(code << 4); }

// The row of the key-code table that holds key; 16 when none.
std::uint8_t key_row(std::uint16_t key) {
    for (std::uint8_t i = 0; i < key_code_table.size(); ++i)
        if (key_code_table[i] == key) return i;
    return 16;
}

}  // namespace

// The nibble lookups reach only rows 0 to 15; the rows from 16 on serve key_char_conv, which
// compares the whole code.
const std::array<T_DIAL_CODE_ROW, 21> dial_code_table_b = {{
    {0, '0', ' '},  {1, '1', '1'},  {2, '2', '2'},  {3, '3', '3'},  {4, '4', '4'},
    {5, '5', '5'},  {6, '6', '6'},  {7, '7', '7'},  {8, '8', '8'},  {9, '9', '9'},
    {10, 'A', '0'}, {11, 'B', '*'}, {12, 'C', '#'}, {13, 'D', 'P'}, {14, 'E', '-'},
    {15, 'F', 'M'}, {16, 'G', 'G'}, {17, 'H', 'H'}, {18, 'I', 'I'}, {19, 'J', 'J'},
    {20, 'K', 'K'},
}};

const std::array<T_DIAL_CODE_ROW4, 16> dial_code_table_c = {{
    {0, '0', ' ', ' '},  {1, '1', '1', '1'},  {2, '2', '2', '2'},  {3, '3', '3', '3'},
    {4, '4', '4', '4'},  {5, '5', '5', '5'},  {6, '6', '6', '6'},  {7, '7', '7', '7'},
    {8, '8', '8', '8'},  {9, '9', '9', '9'},  {10, 'A', '0', '0'}, {11, 'B', '*', '*'},
    {12, 'C', '#', '#'}, {13, 'D', 'P', '<'}, {14, 'E', '-', 'X'}, {15, 'F', 'M', ':'},
}};

char dial_code_to_char(std::uint8_t code) { return dial_code_table[code & 0x0F].dial; }
char dial_code_hi_to_char(std::uint8_t packed) { return dial_code_table[packed >> 4].dial; }
char dial_code_to_hexchar(std::uint8_t code) { return dial_code_table[code & 0x0F].hex; }
char dial_code_hi_to_hexchar(std::uint8_t packed) { return dial_code_table[packed >> 4].hex; }

std::uint8_t dial_char_to_code(char c) { return code_of(dial_code_table, c, &T_DIAL_CODE_ROW::dial); }
std::uint8_t dial_char_to_code_hi(char c) { return shifted(dial_char_to_code(c)); }
std::uint8_t hexchar_to_code(char c) { return code_of(dial_code_table, c, &T_DIAL_CODE_ROW::hex); }
std::uint8_t hexchar_to_code_hi(char c) { return shifted(hexchar_to_code(c)); }

char key_to_char(std::uint16_t key) {
    const std::uint8_t i = key_row(key);
    return i < 16 ? dial_code_table[i].dial : 0;
}
char key_to_hexchar(std::uint16_t key) {
    const std::uint8_t i = key_row(key);
    return i < 16 ? dial_code_table[i].hex : 0;
}
std::uint8_t key_to_code(std::uint16_t key) {
    const std::uint8_t i = key_row(key);
    return i < 16 ? dial_code_table[i].code : 0;
}
std::uint8_t key_to_code_hi(std::uint16_t key) { return shifted(key_to_code(key)); }

char dial_code_to_char_b(std::uint8_t code) { return dial_code_table_b[code & 0x0F].dial; }
char dial_code_hi_to_char_b(std::uint8_t packed) { return dial_code_table_b[packed >> 4].dial; }
char dial_code_to_char_c(std::uint8_t code) { return dial_code_table_c[code & 0x0F].alt; }
char dial_code_hi_to_char_c(std::uint8_t packed) { return dial_code_table_c[packed >> 4].alt; }
std::uint8_t dial_char_to_code_c(char c) { return code_of(dial_code_table_c, c, &T_DIAL_CODE_ROW4::alt); }
std::uint8_t dial_char_to_code_hi_c(char c) { return shifted(dial_char_to_code_c(c)); }

char key_char_conv(std::uint8_t code) {
    for (const auto& row : dial_code_table_b)
        if (row.code == code) return row.dial;
    return ' ';
}

// Numbers 11 to 20 fold onto 1 to 10, so 12 gives the same key as 2. Row 0 is never picked, and
// anything outside 1 to 20 gives key_code_m.
std::uint16_t digit_key_code(std::uint8_t n) {
    if (n < 1 || n > 20) return key_code_m;
    const std::uint8_t d = static_cast<std::uint8_t>(n > 10 ? n - 10 : n);
    return key_code_table[d];
}

// ---- digit scratch ----

std::uint32_t digit_work = 0;
std::uint8_t digit_scratch[12] = {};

// Stores the lowest digit first and returns the index of the highest, not the count: 305 is stored
// as 5, 0, 3 and returns 2, while 0 returns 0. The ten digits of the largest value fit the buffer.
std::uint8_t dec_split_digits(std::uint32_t n) {
    std::memset(digit_scratch, 0, sizeof digit_scratch);
    std::uint8_t i = 0;
    for (;;) {
        digit_scratch[i] = static_cast<std::uint8_t>(n % 10);
        n /= 10;
        if (n == 0) return i;
        ++i;
    }
}

// Takes the index dec_split_digits returned and rebuilds the number from the highest digit down.
// The index is cut to 0..7, so at most eight digits are joined. The result is also left in
// digit_work.
std::uint32_t dec_join_digits(std::uint8_t k) {
    std::uint32_t v = 0;
    for (int i = k & 7; i >= 0; --i) v = v * 10 + digit_scratch[i];
    digit_work = v;
    return v;
}

// ---- typed numbers ----

std::uint16_t dial3_to_number(char c1, char c2, char c3) {
    // A code of 10 or more counts as 0, as does an unknown character, so the number stays within 0
    // to 999.
    auto digit = [](char c) -> std::uint16_t {
        const std::uint8_t code = hexchar_to_code(c);
        return code >= 10 ? 0 : code;
    };
    return static_cast<std::uint16_t>(100 * digit(c1) + 10 * digit(c2) + digit(c3));
}

std::uint16_t dial3_to_port_index(char c1, char c2, char c3) {
    const std::uint16_t n = dial3_to_number(c1, c2, c3);
    return n < 641 ? port_no_to_index(n) : 0;
}

namespace {
// Overwrites only the first four entries of digit_scratch; the later ones keep what an earlier
// split left there.
void dial4_to_scratch(char c1, char c2, char c3, char c4) {
    digit_scratch[0] = dial_char_to_code(c1);
    digit_scratch[1] = dial_char_to_code(c2);
    digit_scratch[2] = dial_char_to_code(c3);
    digit_scratch[3] = dial_char_to_code(c4);
}
}  // namespace

std::uint16_t dial4_lookup_a(char c1, char c2, char c3, char c4) {
    dial4_to_scratch(c1, c2, c3, c4);
    return classify_dial_code(digit_scratch);
}

std::uint16_t dial4_lookup_b(char c1, char c2, char c3, char c4) {
    dial4_to_scratch(c1, c2, c3, c4);
    return hook_ret0_06(digit_scratch);
}

// The class of the first digit decides how many characters are used: class 0 takes one, class 3
// all four, and a higher class is answered 0 at once. 255 means that a second digit is needed but
// has not been typed.
std::uint8_t dial3_key_check(char c1, char c2, char c3, char c4) {
    const char keys[4] = {c1, c2, c3, c4};
    const std::uint8_t cls = dial_digit_class(dial_char_to_code(c1));
    if (cls > 3) return 0;
    const unsigned count = cls + 1u;
    if (count >= 2 && c2 == no_digit_char) return 255;
    // A local buffer leaves digit_scratch untouched here; positions after the first missing digit
    // stay 0.
    std::uint8_t digits[4] = {};
    for (unsigned i = 0; i < count; ++i) {
        if (keys[i] == no_digit_char) break;
        digits[i] = dial_char_to_code(keys[i]);
    }
    const std::uint16_t r = classify_dial_code(digits);
    if (r == 36) return 1;
    // Results 48 to 63 become 2 to 17, following on from the 1 given for 36.
    if (r >= 48 && r <= 63) return static_cast<std::uint8_t>(r - 46);
    return 0;
}

// ---- arithmetic ----

std::uint16_t ratio_percent(std::uint32_t a, std::uint32_t b) {
    if (a == 0 || b == 0) return 0;
    // The product is formed in 64 bits because a times 100 can exceed 32. The quotient is cut, not
    // rounded (1 of 3 gives 33), and held at 65535.
    const std::uint64_t r = static_cast<std::uint64_t>(a) * 100u / b;
    return r >= 65535u ? 65535 : static_cast<std::uint16_t>(r);
}

// The rate is a signed count of thousandths, so 100 adds 10 percent. The low three bits of
// sys_h002[19] choose the rounding.
std::uint32_t charge_with_tax(std::uint32_t x) {
    const auto rate_raw = static_cast<std::int32_t>(rd32(sys_h002 + 8));
    const double r = rate_raw * 0.001;
    if (x == 0 || r == 0) return x;
    const double y = x * (1 + r);
    // Stops just short of the 32-bit limit, before any rounding amount is added.
    if (y >= 4294967290.9) return 0xFFFFFFFFu;
    // Truncation towards zero; a value beyond 32 bits gives all ones.
    auto trunc = [](double v) -> std::uint32_t {
        if (!(v < 4294967296.0)) return 0xFFFFFFFFu;
        return v <= 0 ? 0 : static_cast<std::uint32_t>(v);
    };
    // With x = 105 and rate 100, y is 115.5: case 0 gives 116, case 1 gives 115, cases 2 and 3
    // give 116, case 4 gives 120, case 5 gives 110 and the default 120.
    switch (sys_h002[19] & 7) {
    case 0: return trunc(y + 0.9);
    case 1: return trunc(y);
    case 2:
    case 3: return trunc(y + 0.5);
    case 4: return trunc(y + 9) / 10 * 10;
    case 5: return trunc(y) / 10 * 10;
    default: return trunc(y + 5) / 10 * 10;
    }
}

// Permutes the kinds 25 to 32 among themselves, so no two kinds merge. It must be applied once
// only: 25 becomes 28, and a second pass would make that 26.
std::uint8_t tone_kind_remap(std::uint8_t kind) {
    switch (kind) {
    case 25: return 28;
    case 26: return 31;
    case 27: return 25;
    case 28: return 26;
    case 29: return 27;
    case 30: return 29;
    case 31: return 32;
    case 32: return 30;
    default: return kind;
    }
}
