#pragma once
// Unpredictable bytes from the system's cryptographic generator, for secrets
// that live as long as one run of the program.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Fills out; false when the generator failed (out is then unusable).
bool random_bytes(std::span<std::uint8_t> out);

// `bytes` random bytes as upper-case hexadecimal digits; empty on failure.
std::string random_hex(std::size_t bytes);
