#pragma once
// A copy of the whole image (every array of arrays.inc and loose_arrays.inc)
// and the bytes in which the image now differs from it. The line of the
// keying terminal and the channel rows change with every key, so term_chan
// and terminal 1's record are left out of the comparison.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "image/image.h"

struct ImageArrayRef {
    const char* name;
    std::uint8_t* data;
    std::size_t size;
};

inline const std::vector<ImageArrayRef>& image_array_refs() {
#define IMAGE_BLOCK(name, elem, count, pad) ImageArrayRef{#name, name, image_size::name},
#define IMAGE_ARRAY(name, elem, count, pad) IMAGE_BLOCK(name, elem, count, pad)
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) IMAGE_BLOCK(name, elem, count, 0)
    static const std::vector<ImageArrayRef> arrays = {
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
    };
#undef IMAGE_BLOCK
#undef IMAGE_ARRAY
#undef IMAGE_AGAIN
#undef IMAGE_LOOSE
    return arrays;
}

// One changed byte: array, offset, value now.
struct ImageByte {
    std::string array;
    std::size_t at;
    std::uint8_t value;
    bool operator==(const ImageByte&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ImageByte& b) {
    return os << b.array << "[" << b.at << "]=" << int(b.value);
}

class ImageSnapshot {
public:
    ImageSnapshot() {
        for (const ImageArrayRef& a : image_array_refs()) copy_.emplace_back(a.data, a.data + a.size);
    }
    // Bytes that differ now from the copy, ordered by array name and offset
    // (at most `limit` of them, found in declaration order).
    std::vector<ImageByte> changes(std::size_t limit = 64) const {
        std::vector<ImageByte> out;
        const auto& arrays = image_array_refs();
        for (std::size_t i = 0; i < arrays.size(); ++i) {
            const ImageArrayRef& a = arrays[i];
            if (a.data == term_chan || std::memcmp(a.data, copy_[i].data(), a.size) == 0) continue;
            for (std::size_t k = 0; k < a.size; ++k) {
                if (a.data == term_rec && k < image_rec::term_rec) continue;
                if (a.data[k] != copy_[i][k]) {
                    out.push_back({a.name, k, a.data[k]});
                    if (out.size() >= limit) return sorted(std::move(out));
                }
            }
        }
        return sorted(std::move(out));
    }

private:
    static std::vector<ImageByte> sorted(std::vector<ImageByte> v) {
        std::sort(v.begin(), v.end(), [](const ImageByte& a, const ImageByte& b) {
            return a.array != b.array ? a.array < b.array : a.at < b.at;
        });
        return v;
    }
    std::vector<std::vector<std::uint8_t>> copy_;
};
