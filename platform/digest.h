#pragma once
// Message digests.

#include <cstddef>
#include <cstdint>

// The MD5 digest of `length` bytes of `data` into the 16 bytes of `out`.
// Returns 0, or a nonzero code when the digest could not be computed (then
// `out` is zero-filled). Prints nothing.
std::uint32_t md5_digest(const void* data, std::size_t length, std::uint8_t* out);
