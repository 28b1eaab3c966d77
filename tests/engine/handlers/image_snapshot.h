#pragma once
// A copy of the whole image (every array of image/arrays.inc and
// image/loose_arrays.inc except the terminal's own state, which keying a line
// changes), and the bytes in which the image differs from it now.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "image/image.h"

struct ImageArray {
    const char* name;
    std::uint8_t* data;
    std::size_t size;
};

inline const std::vector<ImageArray>& image_arrays() {
    static const std::vector<ImageArray> arrays = [] {
        std::vector<ImageArray> all;
#define IMAGE_BLOCK(name, elem, count, pad) all.push_back({#name, name, image_size::name});
#define IMAGE_ARRAY(name, elem, count, pad) all.push_back({#name, name, image_size::name});
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) all.push_back({#name, name, image_size::name});
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
#undef IMAGE_BLOCK
#undef IMAGE_ARRAY
#undef IMAGE_AGAIN
#undef IMAGE_LOOSE
        std::vector<ImageArray> kept;
        for (const ImageArray& a : all) {
            const std::string_view n = a.name;
            if (n != "term_rec" && n != "term_chan" && n != "term_line") kept.push_back(a);
        }
        return kept;
    }();
    return arrays;
}

struct ImageDiff {
    std::string array;
    std::size_t at;
    std::uint8_t before;
    std::uint8_t after;
    bool operator==(const ImageDiff&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ImageDiff& d) {
    return os << d.array << "[" << d.at << "] " << int(d.before) << "->" << int(d.after);
}

class ImageSnapshot {
public:
    ImageSnapshot() {
        for (const ImageArray& a : image_arrays()) copy_.emplace_back(a.data, a.data + a.size);
    }
    // Bytes that differ now from the copy (at most `limit` of them).
    std::vector<ImageDiff> changes(std::size_t limit = 2000) const {
        std::vector<ImageDiff> out;
        const auto& arrays = image_arrays();
        for (std::size_t i = 0; i < arrays.size() && out.size() < limit; ++i) {
            const ImageArray& a = arrays[i];
            if (std::memcmp(a.data, copy_[i].data(), a.size) == 0) continue;
            for (std::size_t k = 0; k < a.size && out.size() < limit; ++k)
                if (a.data[k] != copy_[i][k]) out.push_back({a.name, k, copy_[i][k], a.data[k]});
        }
        return out;
    }
    bool unchanged() const { return changes(1).empty(); }

private:
    std::vector<std::vector<std::uint8_t>> copy_;
};
