#pragma once
// The system data image: the main unit's configuration as process-wide,
// fixed-size byte arrays with the exact sizes of their stored layouts.
// Every array is declared once, in arrays.inc (listed by the block lists) or
// loose_arrays.inc (not listed). Fields are read and written with the
// little-endian helpers of image/bytes.h.
//
// For each array `x`: image_size::x is its block size in bytes,
// image_rec::x its element (record) size and image_count::x its count.

#include <cstddef>
#include <cstdint>

#include "image/bytes.h"

#define IMAGE_BLOCK(name, elem, count, pad)                              \
    namespace image_size { inline constexpr std::size_t name = (elem) * (count); } \
    namespace image_rec { inline constexpr std::size_t name = (elem); }  \
    namespace image_count { inline constexpr std::size_t name = (count); } \
    extern std::uint8_t name[(elem) * (count) + (pad)];
#define IMAGE_ARRAY(name, elem, count, pad) IMAGE_BLOCK(name, elem, count, pad)
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) IMAGE_BLOCK(name, elem, count, 0)
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
#undef IMAGE_BLOCK
#undef IMAGE_ARRAY
#undef IMAGE_AGAIN
#undef IMAGE_LOOSE

// Capacity words set with the model size (not saved: they follow the model).
// grp_no_base: the number of port numbers (448); grp_count: the number of
// group numbers above them (20, 96 or 128 by model; also known as
// grp_no_count).
inline std::uint16_t grp_no_base = 448;
inline std::uint16_t grp_count = 20;
