#pragma once
// Readings of phone-book entries for the benchmarks.

#include <random>
#include <string>

// A reading as a real book has them: mostly kana of the ten rows, some
// Latin letters, a few digits.
inline std::string reading(std::mt19937& rng) {
    static const std::string kana = "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\xC1\xC2\xC3"
                                    "\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6"
                                    "\xD7\xD8\xD9\xDA\xDB\xDC";
    std::string r;
    const unsigned pick = rng() % 100;
    if (pick < 80) r += kana[rng() % kana.size()];
    else if (pick < 95) r += static_cast<char>('A' + rng() % 26);
    else r += static_cast<char>('0' + rng() % 10);
    const unsigned len = 2 + rng() % 8;
    while (r.size() < len) r += kana[rng() % kana.size()];
    return r;
}
