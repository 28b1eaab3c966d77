/*
 * Holds the setters for the running task's row, two shared flag bytes and a scaling function. The
 * row setters write fixed offsets of whatever row chan_row() returns at the call, while the flag
 * bytes are common to the process.
 */
#include "engine/hooks.h"

#include "engine/term.h"

namespace {
constexpr std::size_t bank_byte_a_at = 55;
constexpr std::size_t bank_byte_b_at = 56;
constexpr std::size_t bank_disp_pos_at = 64;
constexpr std::size_t bank_disp_col_at = 66;
constexpr std::size_t bank_disp_line_at = 68;

// Truncates towards zero; a value beyond 32 bits gives all ones.
std::uint32_t trunc_u32(double v) {
    // The negated comparison also sends NaN to all ones, before a cast that could not represent
    // it.
    if (!(v < 4294967296.0)) return 0xFFFFFFFFu;
    return v <= 0 ? 0 : static_cast<std::uint32_t>(v);
}
}  // namespace

void bank_set_byte_a(std::uint8_t v) { chan_row()[bank_byte_a_at] = v; }
void bank_set_byte_b(std::uint8_t v) { chan_row()[bank_byte_b_at] = v; }

std::uint16_t bank_set_disp_pos(std::uint16_t v) {
    wr16(chan_row() + bank_disp_pos_at, v);
    return v;
}
void bank_set_disp_col(std::uint16_t v) { wr16(chan_row() + bank_disp_col_at, v); }
void bank_set_disp_line(std::uint16_t v) { wr16(chan_row() + bank_disp_line_at, v); }

std::uint8_t bank_flag_byte_a = 0;
std::uint8_t bank_flag_byte_b = 0;

std::uint8_t bank_set_flag_a(std::uint8_t b, std::uint8_t n) {
    if (b > 1 || n < 1 || n > 4) return 0;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (n - 1));
    const std::uint8_t shifted = static_cast<std::uint8_t>(b << (n - 1));
    bank_flag_byte_a = static_cast<std::uint8_t>((bank_flag_byte_a & ~bit) | shifted);
    return shifted;
}

void bank_set_flag_b(std::uint8_t b, std::uint8_t n) {
    if (b > 2 || n < 1 || n > 4) return;
    // Two bits per field: n 3 gives shift 4 and mask 0x30, leaving the other fields alone.
    const unsigned shift = 2u * (n - 1u);
    const std::uint8_t mask = static_cast<std::uint8_t>(3u << shift);
    bank_flag_byte_b = static_cast<std::uint8_t>((bank_flag_byte_b & ~mask) | (b << shift));
}

std::uint32_t scale_value(std::uint32_t x, std::uint16_t factor, std::uint8_t mode) {
    // x 1235 with factor 500 gives 617.5: mode 0 yields 618, mode 1 617, mode 4 620, mode 5 610.
    // In mode 0 a fraction below 0.1 is dropped, so 617.05 stays 617.
    const double y = static_cast<double>(x) * factor * 0.001;
    switch (mode & 7) {
    case 0: return trunc_u32(y + 0.9);
    case 1: return trunc_u32(y);
    case 2:
    case 3: return trunc_u32(y + 0.5);
    case 4: return trunc_u32(y + 9) / 10 * 10;
    case 5: return trunc_u32(y) / 10 * 10;
    default: return trunc_u32(y + 5) / 10 * 10;
    }
}
