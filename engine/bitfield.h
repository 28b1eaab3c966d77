#pragma once
// Packed fields of the image: one setter and one getter per field shape.
// A setter clears its field first, so a value outside the field's range
// leaves the field 0 instead of spilling into the neighbouring bits (except
// bf_set_lo4, which ORs the value in as it comes: callers pass 0..15).
// Getters return the field right-aligned.

#include <cstdint>

#include "image/bytes.h"

namespace bf_detail {
// Field of `width` bits whose lowest bit is `shift`; values 1..max are stored.
template <unsigned shift, unsigned width>
inline void set(std::uint32_t v, std::uint8_t* p) {
    constexpr std::uint32_t max = (1u << width) - 1;
    constexpr std::uint8_t mask = static_cast<std::uint8_t>(max << shift);
    std::uint8_t b = static_cast<std::uint8_t>(*p & ~mask);
    if (v >= 1 && v <= max) b = static_cast<std::uint8_t>(b | (v << shift));
    *p = b;
}
template <unsigned shift, unsigned width>
inline std::uint8_t get(const std::uint8_t* p) {
    return static_cast<std::uint8_t>((*p >> shift) & ((1u << width) - 1));
}
}  // namespace bf_detail

// Two-bit fields: values 1..3, anything else leaves 0.
inline void bf_set_76(std::uint32_t v, std::uint8_t* p) { bf_detail::set<6, 2>(v, p); }
inline void bf_set_65(std::uint32_t v, std::uint8_t* p) { bf_detail::set<5, 2>(v, p); }
inline void bf_set_54(std::uint32_t v, std::uint8_t* p) { bf_detail::set<4, 2>(v, p); }
inline void bf_set_43(std::uint32_t v, std::uint8_t* p) { bf_detail::set<3, 2>(v, p); }
inline void bf_set_32(std::uint32_t v, std::uint8_t* p) { bf_detail::set<2, 2>(v, p); }
inline void bf_set_21(std::uint32_t v, std::uint8_t* p) { bf_detail::set<1, 2>(v, p); }
inline void bf_set_10(std::uint32_t v, std::uint8_t* p) { bf_detail::set<0, 2>(v, p); }
inline std::uint8_t bf_get_76(const std::uint8_t* p) { return bf_detail::get<6, 2>(p); }
inline std::uint8_t bf_get_65(const std::uint8_t* p) { return bf_detail::get<5, 2>(p); }
inline std::uint8_t bf_get_54(const std::uint8_t* p) { return bf_detail::get<4, 2>(p); }
inline std::uint8_t bf_get_43(const std::uint8_t* p) { return bf_detail::get<3, 2>(p); }
inline std::uint8_t bf_get_32(const std::uint8_t* p) { return bf_detail::get<2, 2>(p); }
inline std::uint8_t bf_get_21(const std::uint8_t* p) { return bf_detail::get<1, 2>(p); }
inline std::uint8_t bf_get_10(const std::uint8_t* p) { return bf_detail::get<0, 2>(p); }

// Three-bit fields: values 1..7, anything else leaves 0.
inline void bf_set_765(std::uint32_t v, std::uint8_t* p) { bf_detail::set<5, 3>(v, p); }
inline void bf_set_654(std::uint32_t v, std::uint8_t* p) { bf_detail::set<4, 3>(v, p); }
inline void bf_set_321(std::uint32_t v, std::uint8_t* p) { bf_detail::set<1, 3>(v, p); }
inline void bf_set_210(std::uint32_t v, std::uint8_t* p) { bf_detail::set<0, 3>(v, p); }
inline std::uint8_t bf_get_765(const std::uint8_t* p) { return bf_detail::get<5, 3>(p); }
inline std::uint8_t bf_get_654(const std::uint8_t* p) { return bf_detail::get<4, 3>(p); }
inline std::uint8_t bf_get_321(const std::uint8_t* p) { return bf_detail::get<1, 3>(p); }
inline std::uint8_t bf_get_210(const std::uint8_t* p) { return bf_detail::get<0, 3>(p); }

// Nibbles: the high one takes the value's low four bits; the low one is
// cleared and the value ORed in unmasked.
inline void bf_set_hi4(std::uint32_t v, std::uint8_t* p) {
    *p = static_cast<std::uint8_t>((*p & 0x0F) | ((v << 4) & 0xF0));
}
inline void bf_set_lo4(std::uint32_t v, std::uint8_t* p) { *p = static_cast<std::uint8_t>((*p & 0xF0) | v); }
inline std::uint8_t bf_get_hi4(const std::uint8_t* p) { return static_cast<std::uint8_t>(*p >> 4); }
inline std::uint8_t bf_get_lo4(const std::uint8_t* p) { return static_cast<std::uint8_t>(*p & 0x0F); }

// Whole byte, 16-bit and 32-bit words (little-endian, unaligned).
inline void bf_set_u8(std::uint8_t v, std::uint8_t* p) { *p = v; }
inline void bf_set_u16(std::uint16_t v, std::uint8_t* p) { wr16(p, v); }
inline void bf_set_u32(std::uint32_t v, std::uint8_t* p) { wr32(p, v); }
inline std::uint8_t bf_get_u8(const std::uint8_t* p) { return *p; }
inline std::uint16_t bf_get_u16(const std::uint8_t* p) { return rd16(p); }
inline std::uint32_t bf_get_u32(const std::uint8_t* p) { return rd32(p); }

// One bit of a byte: v 1..8 stores only bit v - 1; 0 (and above 8) stores 0.
inline void bf_set_onehot(std::uint32_t v, std::uint8_t* p) {
    *p = (v >= 1 && v <= 8) ? static_cast<std::uint8_t>(1u << (v - 1)) : 0;
}
// 1-based position of the highest set bit, 0 for the byte 0.
inline std::uint8_t bf_get_onehot(const std::uint8_t* p) {
    std::uint8_t n = 0;
    for (std::uint8_t b = *p; b != 0; b = static_cast<std::uint8_t>(b >> 1)) ++n;
    return n;
}
