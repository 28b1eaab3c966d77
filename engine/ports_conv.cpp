/*
 * Converts key characters, decimal digits and dial codes by small arithmetic or table lookups; two
 * of the functions merely forward to shared helpers.
 */
#include "engine/ports_conv.h"

#include "engine/fields.h"
#include "engine/hooks.h"
#include "engine/store_services.h"
#include "image/image.h"

std::uint8_t keychar_to_code(char c) { return key_digit_code(c); }

// 1234 becomes 0x1234; of 123456789 the top digit is lost, giving 0x23456789.
std::uint32_t num_to_bcd8(std::uint32_t n) {
    std::uint32_t bcd = 0;
    for (unsigned i = 0; i < 8; ++i) {
        bcd |= (n % 10) << (4 * i);
        n /= 10;
    }
    return bcd;
}

std::uint32_t digits_to_num(const char* text, std::uint8_t n) {
    if (text == nullptr) return 0;
    std::uint32_t sum = 0;
    std::uint32_t place = 1;
    // Going from the end, "12a45" with n = 5 yields 45, and a blank in last place yields 0.
    for (int i = n - 1; i >= 0; --i) {
        const char c = text[i];
        if (c < '0' || c > '9') break;
        sum += static_cast<std::uint32_t>(c & 15) * place;
        place *= 10;
    }
    return sum;
}

std::uint8_t dial_digit_class(std::uint8_t d) {
    // The fixed answer of the hardware's mode query makes digit 15 class 1.
    if (d == 15 && hook_ret2_41() == 2) return 1;
    if (d < 1 || d > 12) return 255;
    return sys_p0080[d - 1] & 3;
}

std::uint16_t acc_no_to_index16(std::uint16_t number) { return acc_no_to_port(number); }
