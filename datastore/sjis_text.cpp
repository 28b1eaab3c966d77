/*
 * Cleans and measures Shift-JIS text in place, one byte at a time, with the lead-byte ranges
 * chosen by the caller.
 */
#include "datastore/sjis_text.h"

void sjis_blank_replaced(char* text, std::size_t n, SjisLeadRange lead) {
    for (std::size_t i = 0; i < n && text[i] != 0; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (lead.holds(b)) {
            ++i;  // the second byte of the character
        } else if (sjis_is_replaced(b)) {
            text[i] = ' ';
        }
    }
}

std::size_t sjis_fit_len(const char* text, std::size_t n, SjisLeadRange lead) {
    std::size_t run = 0;
    while (run < n && lead.holds(static_cast<std::uint8_t>(text[n - 1 - run]))) ++run;
    // With the cp932 ranges, a field ending in 41 83 has a run of 1 and loses the 83; one ending
    // in 41 83 83 has a run of 2 and stays whole.
    return run % 2 == 1 ? n - 1 : n;
}

std::size_t sjis_cut_dangling(char* text, std::size_t width, SjisLeadRange lead) {
    const std::size_t kept = sjis_fit_len(text, width, lead);
    if (kept < width) text[kept] = 0;
    return kept;
}

bool sjis_single_byte_only(const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n && text[i] != 0; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if ((b >= 0x80 && b <= 0xA0) || sjis_lead_cp932.holds(b)) return false;
    }
    return true;
}
