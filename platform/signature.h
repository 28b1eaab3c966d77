#pragma once
// Detached Ed25519 signatures of downloaded files.

#include <filesystem>
#include <string_view>

// True when `signature` (64 bytes) is a valid Ed25519 signature, made with
// the private half of `public_key_hex` (64 hexadecimal digits), over `name`,
// a NUL byte and the bytes of the file `file`. False for an empty or
// malformed key, a signature of another length, an unreadable file.
bool verify_file_signature(std::string_view public_key_hex, std::string_view name,
                           const std::filesystem::path& file, std::string_view signature);
