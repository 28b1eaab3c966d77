#pragma once
// A copy of every array of the image (block-listed and loose) except the
// terminal records and channel rows, which the key entry itself changes, and
// the bytes in which the image now differs from it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "image/image.h"
#include "tests/engine/handlers/option_image.h"

inline const std::vector<OptArray>& whole_image_arrays() {
    static const std::vector<OptArray> arrays = [] {
        std::vector<OptArray> all;
#define IMAGE_BLOCK(name, elem, count, pad) all.push_back(OptArray{#name, name, image_size::name});
#define IMAGE_ARRAY(name, elem, count, pad) IMAGE_BLOCK(name, elem, count, pad)
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) IMAGE_BLOCK(name, elem, count, 0)
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
#undef IMAGE_BLOCK
#undef IMAGE_ARRAY
#undef IMAGE_AGAIN
#undef IMAGE_LOOSE
        std::erase_if(all, [](const OptArray& a) {
            return std::string_view(a.name) == "term_rec" || std::string_view(a.name) == "term_chan";
        });
        return all;
    }();
    return arrays;
}

class ImageSnapshot {
public:
    ImageSnapshot() {
        for (const OptArray& a : whole_image_arrays()) copy_.emplace_back(a.data, a.data + a.size);
    }
    // Bytes that differ now from the copy, array by array in declaration order.
    std::vector<OptDiff> changes() const {
        std::vector<OptDiff> out;
        const auto& arrays = whole_image_arrays();
        for (std::size_t i = 0; i < arrays.size(); ++i) {
            const OptArray& a = arrays[i];
            if (std::memcmp(a.data, copy_[i].data(), a.size) == 0) continue;
            for (std::size_t k = 0; k < a.size; ++k)
                if (a.data[k] != copy_[i][k]) out.push_back({a.name, k, copy_[i][k], a.data[k]});
        }
        return out;
    }

private:
    std::vector<std::vector<std::uint8_t>> copy_;
};
