#pragma once
// A copy of the whole image, all arrays of arrays.inc and loose_arrays.inc
// except the terminal state that keying a line changes (term_rec, term_chan,
// term_line), and the bytes in which two copies differ.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/image.h"
#include "tests/engine/handlers/option_image.h"

inline const std::vector<OptArray>& image_arrays() {
    static const std::vector<OptArray> arrays = [] {
        std::vector<OptArray> out;
        const auto add = [&out](const char* name, std::uint8_t* data, std::size_t size) {
            const std::string n = name;
            if (n != "term_rec" && n != "term_chan" && n != "term_line") out.push_back({name, data, size});
        };
#define IMAGE_BLOCK(name, elem, count, pad) add(#name, name, image_size::name);
#define IMAGE_ARRAY(name, elem, count, pad) IMAGE_BLOCK(name, elem, count, pad)
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) IMAGE_BLOCK(name, elem, count, 0)
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
#undef IMAGE_BLOCK
#undef IMAGE_ARRAY
#undef IMAGE_AGAIN
#undef IMAGE_LOOSE
        return out;
    }();
    return arrays;
}

class ImageSnapshot {
public:
    ImageSnapshot() {
        for (const OptArray& a : image_arrays()) copy_.emplace_back(a.data, a.data + a.size);
    }
    // Bytes that differ now from the copy.
    std::vector<OptDiff> changes() const {
        std::vector<OptDiff> out;
        const auto& arrays = image_arrays();
        for (std::size_t i = 0; i < arrays.size(); ++i) {
            if (std::memcmp(arrays[i].data, copy_[i].data(), arrays[i].size) == 0) continue;
            for (std::size_t k = 0; k < arrays[i].size; ++k)
                if (arrays[i].data[k] != copy_[i][k])
                    out.push_back({arrays[i].name, k, copy_[i][k], arrays[i].data[k]});
        }
        return out;
    }

private:
    std::vector<std::vector<std::uint8_t>> copy_;
};
