#pragma once
// The key tables and their locks as one byte string, to see that a step
// changed no key.

#include <cstdint>
#include <vector>

#include "image/image.h"

inline std::vector<std::uint8_t> key_tables() {
    std::vector<std::uint8_t> all(keyset_buttons, keyset_buttons + image_size::keyset_buttons);
    all.insert(all.end(), keyset_p0034, keyset_p0034 + image_size::keyset_p0034);
    all.insert(all.end(), key_lock_i92, key_lock_i92 + image_size::key_lock_i92);
    all.insert(all.end(), key_lock_i14, key_lock_i14 + image_size::key_lock_i14);
    return all;
}
