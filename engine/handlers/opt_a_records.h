#pragma once
// The 20 numbered records of 58 bytes that lie in sys_opt_a from byte 52
// (entries 1..20, record = entry - 1). Several handler slots set fields of
// them; the layout is kept here once.
//
//   record bytes   content
//   0              bits 7-6 and 5-4 two values 0..3, bit 0x04 a flag
//   1              a group code (programme 9264)
//   2, 3           u16 storage index of a port (slot 3, variant 3)
//   4              bits 2-0 a value 0..6, bits 6-4 a value 0..7
//   5..28          three numbers of up to 16 dial digits, 8 bytes each (sub-fields 1..3)
//   30, 32, 34     u16 storage index of a port (sub-fields 4..6)
//   40, 42, 44     u16 four-digit number, key-code nibbles high first (sub-fields 1..3)
//   50             bits 2-0 a value 0..4
//   51, 52, 53     bit 7 set: bits 5-0 a group 1..48 or 0 (sub-fields 4..6)
//   54             low nibble a value 0..9
//   55             option bits, set or cleared by a programme's mask
//   56             bits 4-0 a value 0..20
//
// Every accessor answers null for an entry or sub-field outside its range.

#include <cstddef>
#include <cstdint>

#include "image/image.h"

inline constexpr std::size_t opt_a_rec_base = 52;
inline constexpr std::size_t opt_a_rec_size = 58;
inline constexpr std::uint8_t opt_a_rec_count = 20;
static_assert(opt_a_rec_base + opt_a_rec_size * opt_a_rec_count <= image_size::sys_opt_a);

// Offsets within a record.
inline constexpr std::size_t opt_a_flags_at = 0;
inline constexpr std::size_t opt_a_pair_at = 4;
inline constexpr std::size_t opt_a_number_at = 5;   // sub-field 1; + 8 per sub-field
inline constexpr std::size_t opt_a_number_len = 8;  // bytes of one number (16 digits)
inline constexpr std::size_t opt_a_port_at = 30;    // sub-field 4; + 2 per sub-field
inline constexpr std::size_t opt_a_code_at = 40;    // sub-field 1; + 2 per sub-field
inline constexpr std::size_t opt_a_kind_at = 50;
inline constexpr std::size_t opt_a_group_at = 51;   // sub-field 4; + 1 per sub-field
inline constexpr std::size_t opt_a_digit_at = 54;
inline constexpr std::size_t opt_a_mask_at = 55;
inline constexpr std::size_t opt_a_count_at = 56;
inline constexpr std::uint8_t opt_a_group_mark = 0x80;  // bit 7 of a group byte
static_assert(opt_a_count_at < opt_a_rec_size);

// The record of entry 1..20.
inline std::uint8_t* opt_a_rec(std::uint8_t entry) {
    if (entry < 1 || entry > opt_a_rec_count) return nullptr;
    return sys_opt_a + opt_a_rec_base + opt_a_rec_size * (entry - 1u);
}

// One byte of the record of entry 1..20.
inline std::uint8_t* opt_a_rec_byte(std::uint8_t entry, std::size_t at) {
    std::uint8_t* r = opt_a_rec(entry);
    return r == nullptr || at >= opt_a_rec_size ? nullptr : r + at;
}

// Byte 0 (the two-bit values and the flag), byte 50 and byte 56.
inline std::uint8_t* opt_a_flags(std::uint8_t entry) { return opt_a_rec_byte(entry, opt_a_flags_at); }
inline std::uint8_t* opt_a_kind(std::uint8_t entry) { return opt_a_rec_byte(entry, opt_a_kind_at); }
inline std::uint8_t* opt_a_count(std::uint8_t entry) { return opt_a_rec_byte(entry, opt_a_count_at); }

// The 8 bytes of the dial number of sub-field 1..3.
inline std::uint8_t* opt_a_number(std::uint8_t entry, std::uint8_t sub) {
    if (sub < 1 || sub > 3) return nullptr;
    return opt_a_rec_byte(entry, opt_a_number_at + opt_a_number_len * (sub - 1u));
}

// The u16 port of sub-field 4..6.
inline std::uint8_t* opt_a_port_word(std::uint8_t entry, std::uint8_t sub) {
    if (sub < 4 || sub > 6) return nullptr;
    return opt_a_rec_byte(entry, opt_a_port_at + 2u * (sub - 4u));
}

// The group byte of sub-field 4..6.
inline std::uint8_t* opt_a_group_byte(std::uint8_t entry, std::uint8_t sub) {
    if (sub < 4 || sub > 6) return nullptr;
    return opt_a_rec_byte(entry, opt_a_group_at + (sub - 4u));
}

// The u16 four-digit number of sub-field 1..3.
inline std::uint8_t* opt_a_code_word(std::uint8_t entry, std::uint8_t sub) {
    if (sub < 1 || sub > 3) return nullptr;
    return opt_a_rec_byte(entry, opt_a_code_at + 2u * (sub - 1u));
}
