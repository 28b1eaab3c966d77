/*
 * Looks up a dialled number's phone-book entry and writes its name, or failing that its reading,
 * clipped to the row.
 */
#include "screens/names.h"

#include "engine/ports.h"
#include "engine/sysquery_screens.h"
#include "screens/lcd.h"
#include "screens/screen_hooks.h"

namespace {

constexpr std::uint8_t text_len = 20;

// A space followed by a NUL counts as text; blank means all 20 are spaces.
bool empty_or_blank(const std::uint8_t* text) {
    if (text == nullptr || text[0] == 0) return true;
    for (std::uint8_t i = 0; i < text_len; ++i)
        if (text[i] != ' ') return false;
    return true;
}

}  // namespace

bool show_number_name(std::uint8_t count, const std::uint8_t* digits, std::uint8_t row, std::uint8_t col) {
    const std::uint16_t entry = screen_hooks().hook_ret0_b(count, digits);
    // For a 16-bit entry this excludes just 65535.
    if (entry > 65534) return false;
    const std::uint8_t* text = tel_row_name(entry);
    if (empty_or_blank(text)) text = pbook_reading_ptr(entry);
    if (empty_or_blank(text)) return false;
    for (unsigned i = 0; i < text_len && text[i] != 0 && col + i <= lcd_cols; ++i)
        lcd_put(row, static_cast<std::uint8_t>(col + i), text[i]);
    return true;
}
