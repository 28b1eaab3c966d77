/*
 * Stores and reads the addresses of a fixed entry table, parsing twelve-digit text through
 * digits_to_num; a refused call changes nothing.
 */
#include "engine/ports_ip.h"

#include <cstring>

#include "engine/ports_conv.h"
#include "image/image.h"

static_assert(image_count::ip_entry_tbl == ip_entry_count);

namespace {
constexpr std::size_t ip_entry_addr_at = 8;

std::uint8_t* ip_entry_rec(std::uint8_t n) { return ip_entry_tbl + image_rec::ip_entry_tbl * (n - 1u); }
}  // namespace

std::uint8_t ip_entry_set(std::uint8_t n, const char* text) {
    // The entry number is tested before the pointer, so a bad entry with a null text answers 7.
    if (n < 1 || n > ip_entry_count) return ip_entry_bad_entry;
    if (text == nullptr) return ip_entry_null;
    std::uint8_t* rec = ip_entry_rec(n);
    if (text[0] == '\0') {
        std::memset(rec, 0, image_rec::ip_entry_tbl);
        return 0;
    }
    // Never read past the text's terminator: a short text counts as padded.
    char digits[12] = {};
    std::memcpy(digits, text, strnlen(text, sizeof digits));
    // "192168001010" gives the octets 192, 168, 1 and 10; a group cut short by the padding gives
    // 0, since digits_to_num starts at its last character.
    for (unsigned i = 0; i < 4; ++i)
        rec[ip_entry_addr_at + i] = static_cast<std::uint8_t>(digits_to_num(digits + 3 * i, 3));
    return 0;
}

std::uint8_t ip_entry_get(std::uint8_t n, std::uint32_t* out) {
    if (n < 1 || n > ip_entry_count) return ip_entry_bad_entry;
    if (out == nullptr) return ip_entry_null;
    *out = rd32(ip_entry_rec(n) + ip_entry_addr_at);
    return 0;
}
