#include "image/image.h"

// 16-byte alignment: a compiler may assume it of any global array of 16
// bytes or more that it sees only declared (the x86-64 ABI gives it to such
// arrays) and use aligned vector stores on it.
#define IMAGE_BLOCK(name, elem, count, pad) alignas(16) std::uint8_t name[(elem) * (count) + (pad)];
#define IMAGE_ARRAY(name, elem, count, pad) IMAGE_BLOCK(name, elem, count, pad)
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) IMAGE_BLOCK(name, elem, count, 0)
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
