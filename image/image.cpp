#include "image/image.h"

#define IMAGE_BLOCK(name, elem, count, pad) alignas(8) std::uint8_t name[(elem) * (count) + (pad)];
#define IMAGE_ARRAY(name, elem, count, pad) IMAGE_BLOCK(name, elem, count, pad)
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) IMAGE_BLOCK(name, elem, count, 0)
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
