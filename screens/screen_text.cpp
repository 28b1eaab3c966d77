/*
 * Turns stored texts, packed dial codes and numbers into single characters and hands them to
 * lcd_put() cell by cell. Conversion is kept apart from writing where callers need the characters
 * or the width themselves. No state is kept between calls.
 */
#include "screens/screen_text.h"

#include "engine/codes.h"
#include "engine/sysquery_screens.h"
#include "screens/lcd.h"

// A null text counts as empty: it writes only the blanks and returns 0.
std::uint8_t scr_put_text(std::uint8_t row, std::uint8_t col, const std::uint8_t* text, std::uint8_t max,
                          std::uint8_t width) {
    std::uint8_t n = 0;
    if (text != nullptr)
        while (n < max && text[n] != 0) {
            lcd_put(row, static_cast<std::uint8_t>(col + n), text[n]);
            ++n;
        }
    for (std::uint8_t i = n; i < width; ++i) lcd_put(row, static_cast<std::uint8_t>(col + i), ' ');
    return n;
}

bool scr_text_empty(const std::uint8_t* text) { return text == nullptr || text[0] == 0; }

void scr_put_text10(std::uint8_t row, std::uint8_t col, const std::uint8_t* text, std::uint8_t width) {
    if (text == nullptr) return;
    std::uint8_t n = 0;
    while (n < 10 && text[n] != 0) ++n;
    // A two-byte character that starts in the tenth byte would be cut in half.
    const bool cut = n == 10 && str_char_kind(reinterpret_cast<const char*>(text), 9) == 1;
    const std::uint8_t shown = cut ? 9 : n;
    // Passing shown as the width too keeps this call from padding; the blanks are added below.
    scr_put_text(row, col, text, shown, shown);
    // The padding loop starts at n, which is 10 here, so the column of the dropped tenth byte has
    // to be blanked separately.
    if (cut) lcd_put(row, static_cast<std::uint8_t>(col + 9), ' ');
    for (std::uint8_t i = n; i < width; ++i) lcd_put(row, static_cast<std::uint8_t>(col + i), ' ');
}

char scr_hex_digit(std::uint8_t v) { return dial_code_to_hexchar(v & 15); }

void scr_put_hex2(std::uint8_t row, std::uint8_t col, std::uint8_t b) {
    lcd_put(row, col, static_cast<std::uint8_t>(scr_hex_digit(b >> 4)));
    lcd_put(row, static_cast<std::uint8_t>(col + 1), static_cast<std::uint8_t>(scr_hex_digit(b)));
}

// For bytes 12 30 (hexadecimal) and n = 4 the codes are 1, 2, 3 and 0, so three characters come
// back.
std::string scr_dial_chars(const std::uint8_t* src, std::uint8_t n) {
    std::string out;
    if (src == nullptr) return out;
    for (std::uint8_t i = 0; i < n; ++i) {
        const std::uint8_t b = src[i / 2];
        const std::uint8_t code = i % 2 == 0 ? static_cast<std::uint8_t>(b >> 4) : static_cast<std::uint8_t>(b & 15);
        if (code == 0) break;
        out.push_back(dial_code_to_char(code));
    }
    return out;
}

std::string scr_put_dial(const std::uint8_t* src, std::uint8_t n, std::uint8_t row, std::uint8_t col) {
    const std::string chars = scr_dial_chars(src, n);
    for (std::size_t i = 0; i < chars.size(); ++i)
        lcd_put(row, static_cast<std::uint8_t>(col + i), static_cast<std::uint8_t>(chars[i]));
    return chars;
}

std::uint8_t scr_decimal_width(std::uint32_t value) {
    std::uint8_t n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

// Digits are taken from the units upwards: value 42 with units 5 and count 4 puts 2, 4, 0, 0 in
// columns 5, 4, 3, 2. A count smaller than the width drops the high digits, so 1234 with count 2
// shows 34.
void scr_put_decimal(std::uint8_t row, std::uint8_t units, std::uint32_t value, std::uint8_t count) {
    if (count == 0) count = scr_decimal_width(value);
    for (std::uint8_t i = 0; i < count; ++i) {
        // Stops after column 1; going on would give column 0 and then wrap to 255.
        if (units < 1 + i) break;
        lcd_put(row, static_cast<std::uint8_t>(units - i), static_cast<std::uint8_t>('0' + value % 10));
        value /= 10;
    }
}
