/*
 * Draws random bytes from OpenSSL and passes a failure on as false or as an empty string.
 */
#include "platform/random_bytes.h"

#include <openssl/rand.h>

#include <climits>
#include <vector>

#include "platform/encode.h"

bool random_bytes(std::span<std::uint8_t> out) {
    // RAND_bytes takes an int count, which a larger size would not fit.
    if (out.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return out.empty() || RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

std::string random_hex(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    if (!random_bytes(raw)) return {};
    std::string hex;
    for (std::uint8_t b : raw) hex += CEncode::bin2hex(b);
    return hex;
}
