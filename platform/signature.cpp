/*
 * Checks a detached Ed25519 signature with OpenSSL over a name and the content of a file, which is
 * held in memory as a whole. Each failed step returns false, so callers cannot tell a wrong
 * signature from an unreadable file.
 */
#include "platform/signature.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/encode.h"

namespace {

bool parse_key(std::string_view hex, std::array<unsigned char, 32>& key) {
    if (hex.size() != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        const int v = CEncode::hex2bin(hex.substr(i * 2, 2));
        // A negative result marks a pair that is not hexadecimal; the key may then be partly
        // filled and must not be used.
        if (v < 0) return false;
        key[i] = static_cast<unsigned char>(v);
    }
    return true;
}

}  // namespace

bool verify_file_signature(std::string_view public_key_hex, std::string_view name,
                           const std::filesystem::path& file, std::string_view signature) {
    std::array<unsigned char, 32> raw{};
    if (signature.size() != 64 || !parse_key(public_key_hex, raw)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // Ed25519 signs the whole message at once.
    std::string message(name);
    // The NUL marks where the name ends. Without it, name "ab" with content "c" would give the
    // same message as name "a" with content "bc".
    message += '\0';
    message.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()), EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means valid; 0 and negative results are both refusals.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}
