#pragma once
// A copy of the saved image (the three block lists and the phone-book words)
// and the first place where the image now differs from it.

#include <cstdint>
#include <string>
#include <vector>

#include "image/block_list.h"
#include "image/image.h"

inline std::vector<std::vector<std::uint8_t>> snapshot() {
    std::vector<std::vector<std::uint8_t>> s;
    for (std::uint8_t g = 0; g < 3; ++g)
        for (const DataBlock& b : data_block_list(g)) s.emplace_back(b.addr, b.addr + b.size);
    s.emplace_back(pbook_words, pbook_words + image_size::pbook_words);
    return s;
}

// The first block and byte where the image differs from the snapshot.
inline std::string first_difference(const std::vector<std::vector<std::uint8_t>>& before) {
    const auto after = snapshot();
    for (std::size_t k = 0; k < before.size(); ++k)
        for (std::size_t i = 0; i < before[k].size(); ++i)
            if (before[k][i] != after[k][i])
                return "block " + std::to_string(k) + " byte " + std::to_string(i) + ": " +
                       std::to_string(before[k][i]) + " -> " + std::to_string(after[k][i]);
    return "";
}
