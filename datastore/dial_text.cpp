// Number texts of the packed dial codes of the phone book and number stores.

#include <cstring>

#include "engine/store_services.h"

namespace {
constexpr std::size_t telno_len = 24;
constexpr char telno_chars[16] = {0, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '*', '#', 'P', '-', 'M'};
}  // namespace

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
