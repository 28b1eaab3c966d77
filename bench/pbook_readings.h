#pragma once
// Readings and whole phone-book entries for the benchmarks.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "datastore/store_records.h"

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

// A ten-digit number starting with 0.
inline std::string number(std::mt19937& rng) {
    char text[16];
    std::snprintf(text, sizeof text, "0%u", static_cast<unsigned>(100000000 + rng() % 900000000));
    return text;
}

// An entry of three numbers, a reading, the name "Name" and a partner class.
inline T_PHONEBOOK_APL entry_record(std::mt19937& rng) {
    T_PHONEBOOK_APL r{};
    for (char* n : {r.tel_no1, r.tel_no2, r.tel_no3}) {
        const std::string t = number(rng);
        std::memcpy(n, t.data(), t.size());
    }
    const std::string y = reading(rng);
    std::memcpy(r.reading, y.data(), y.size());
    std::memcpy(r.name, "Name", 4);
    r.partner_class = static_cast<std::uint8_t>(1 + rng() % 30);
    return r;
}
