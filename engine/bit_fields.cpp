/*
 * Reads, compares and changes single bits of on/off bitmaps held in bytes or 16-bit words, and
 * puts a bit as a character into a terminal's line. As k is one byte, a bitmap spans at most 32
 * bytes; the caller must supply one long enough for its k.
 */
#include "engine/bit_fields.h"

#include "image/bytes.h"

namespace {

std::uint8_t bit_of(const std::uint8_t* bitmap, std::uint8_t k) {
    return static_cast<std::uint8_t>((bitmap[k / 8] >> (k % 8)) & 1u);
}

}  // namespace

void bit_set8(const T_TERM_REC* /*rec*/, std::uint8_t k, std::uint8_t value, std::uint8_t* bitmap) {
    const auto mask = static_cast<std::uint8_t>(1u << (k % 8));
    if (value == 0) bitmap[k / 8] = static_cast<std::uint8_t>(bitmap[k / 8] & ~mask);
    else if (value == 1) bitmap[k / 8] = static_cast<std::uint8_t>(bitmap[k / 8] | mask);
}

std::uint8_t bit_cmp8(std::uint8_t k, std::uint8_t value, const std::uint8_t* bitmap) {
    // The whole value is compared, so a value above 1 answers 2 whatever the bit holds.
    return bit_of(bitmap, k) == value ? 0 : 2;
}

void fld_put_bit8(T_TERM_REC* rec, std::uint8_t k, const std::uint8_t* bitmap) {
    prog_line_put(rec, bit_of(bitmap, k) != 0 ? '1' : '0');
}

void bit_set16(const T_TERM_REC* /*rec*/, std::uint8_t k, std::uint8_t value, std::uint8_t* bitmap) {
    // Words are two bytes apart: k = 29 picks the word at offset 2 and its bit 13.
    std::uint8_t* word = bitmap + 2 * (k / 16);
    const auto mask = static_cast<std::uint16_t>(1u << (k % 16));
    if (value == 0) wr16(word, static_cast<std::uint16_t>(rd16(word) & ~mask));
    else if (value == 1) wr16(word, static_cast<std::uint16_t>(rd16(word) | mask));
}

std::uint8_t bit_cmp16(std::uint8_t k, std::uint8_t value, const std::uint8_t* bitmap) {
    const std::uint16_t bit = (rd16(bitmap + 2 * (k / 16)) >> (k % 16)) & 1u;
    return bit == value ? 0 : 2;
}

void fld_put_bit16(T_TERM_REC* rec, std::uint8_t k, const std::uint8_t* bitmap) {
    const std::uint16_t bit = (rd16(bitmap + 2 * (k / 16)) >> (k % 16)) & 1u;
    prog_line_put(rec, bit != 0 ? '1' : '0');
}
