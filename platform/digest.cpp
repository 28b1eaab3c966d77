/*
 * Computes an MD5 digest through OpenSSL's EVP interface, with a separate code for each step that
 * can fail.
 */
#include "platform/digest.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

struct MdCtxFree {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};

// Codes of the step that failed.
constexpr std::uint32_t kNoContext = 1;
constexpr std::uint32_t kNoInit = 2;
constexpr std::uint32_t kNoUpdate = 3;
constexpr std::uint32_t kNoFinal = 4;

}  // namespace

std::uint32_t md5_digest(const void* data, std::size_t length, std::uint8_t* out) {
    std::memset(out, 0, 16);
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx) return kNoContext;
    if (EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return kNoInit;
    // Empty input skips the update, so `data` is not read when `length` is 0.
    if (length != 0 && EVP_DigestUpdate(ctx.get(), data, length) != 1) return kNoUpdate;
    unsigned int n = 0;
    // The result goes to a local buffer first, so a failed final step leaves `out` zero-filled.
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    if (EVP_DigestFinal_ex(ctx.get(), digest, &n) != 1 || n != 16) return kNoFinal;
    std::memcpy(out, digest, 16);
    return 0;
}
