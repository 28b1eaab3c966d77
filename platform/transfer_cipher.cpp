/*
 * Agrees on a secret by X25519, expands it into two separate ChaCha20 keystreams and offers these
 * through integer handles. create() and accept() hold opposite halves of the key agreement and
 * both end in derive_streams(), which assigns the streams by side, so that what one end sends the
 * other receives. The QEL_ functions check their pointers and work on one table shared by the
 * whole process, under its mutex. Enciphering moves a keystream forward, so the bytes of one
 * direction must go through in the order in which they travel.
 */
#include "platform/transfer_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/settings.h"

namespace qel {

namespace {

constexpr std::size_t kNonceOffset = 32;
constexpr std::size_t kStreamKeySize = 32;
constexpr std::size_t kStreamNonceSize = 12;
// The label is the only input of hkdf() that differs between the two directions, so it alone keeps
// their keystreams apart. Both ends must use exactly these bytes.
constexpr std::string_view kLabelPcToUnit = "vornap-qv transfer pc to unit";
constexpr std::string_view kLabelUnitToPc = "vornap-qv transfer unit to pc";

// These deleters let unique_ptr release the library's objects on every early return below.
struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Bytes that are wiped when they go out of scope.
template <std::size_t N>
struct Secret {
    std::array<std::uint8_t, N> bytes{};
    // OPENSSL_cleanse rather than memset: a compiler may drop a memset on memory that is about to
    // die.
    ~Secret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Gives 0 to 15, or -1 for any other character: 'b' gives 'b' - 'a' + 10 = 11.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// len goes in as the room in the buffer and comes back as the count written, so the comparison
// refuses a key that does not fill all 32 bytes.
bool raw_public(EVP_PKEY* key, RawKey& out) {
    std::size_t len = out.size();
    return EVP_PKEY_get_raw_public_key(key, out.data(), &len) == 1 && len == out.size();
}

// X25519 of our key and the peer's public key; refuses an all-zero result.
bool shared_secret(EVP_PKEY* own, const RawKey& peer_public, Secret<32>& secret) {
    Pkey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peer_public.data(), peer_public.size()));
    if (!peer) return false;
    PkeyCtx ctx(EVP_PKEY_CTX_new(own, nullptr));
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1) {
        return false;
    }
    std::size_t len = secret.bytes.size();
    if (EVP_PKEY_derive(ctx.get(), secret.bytes.data(), &len) != 1 || len != secret.bytes.size()) return false;
    // ORing the bytes leaves zero only when all 32 are zero. The loop has no early exit, so its
    // length does not depend on the secret.
    std::uint8_t any = 0;
    for (std::uint8_t b : secret.bytes) any |= b;
    return any != 0;
}

// Fills the whole of out; the size of that span is the length asked of HKDF. Both public keys go
// into the info, so a change to either one gives different bytes.
bool hkdf(const Secret<32>& secret, std::span<const std::uint8_t> salt, std::string_view label,
          const RawKey& ephemeral_public, const RawKey& unit_public, std::span<std::uint8_t> out) {
    // The string serves as a byte buffer. The keys are appended with explicit lengths because they
    // may contain zero bytes.
    std::string info(label);
    info.append(reinterpret_cast<const char*>(ephemeral_public.data()), ephemeral_public.size());
    info.append(reinterpret_cast<const char*>(unit_public.data()), unit_public.size());
    PkeyCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    std::size_t len = out.size();
    // The chain stops at the first failure. derive_init comes before the parameter calls, which
    // need a context already set up for derivation.
    return ctx && EVP_PKEY_derive_init(ctx.get()) == 1 && EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) == 1 &&
           EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), salt.data(), static_cast<int>(salt.size())) == 1 &&
           EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), secret.bytes.data(), static_cast<int>(secret.bytes.size())) == 1 &&
           EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char*>(info.data()),
                                       static_cast<int>(info.size())) == 1 &&
           EVP_PKEY_derive(ctx.get(), out.data(), &len) == 1 && len == out.size();
}

// A ChaCha20 keystream for one direction, from 44 derived bytes.
CipherCtx keystream(const Secret<kStreamKeySize + kStreamNonceSize>& derived) {
    // The cipher's IV is the 32-bit block counter (little-endian, 0) and the nonce.
    Secret<16> iv;
    // Bytes 0 to 3 of iv stay zero from the initialiser and form the counter; derived bytes 32 to
    // 43 become iv bytes 4 to 15.
    std::memcpy(iv.bytes.data() + 4, derived.bytes.data() + kStreamKeySize, kStreamNonceSize);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_chacha20(), nullptr, derived.bytes.data(), iv.bytes.data()) != 1) {
        return nullptr;
    }
    return ctx;
}

// ChaCha20 XORs data with the keystream, so the encrypt call deciphers as well. The context
// remembers its position even inside a 64-byte block: 10 bytes and then 20 give the same result as
// 30 at once.
bool crypt(EVP_CIPHER_CTX* ctx, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (in.size() != out.size()) return false;
    std::size_t done = 0;
    // An empty input skips the loop and succeeds. The largest length that run() can pass,
    // 2147483647, goes as slices of 1073741824 and 1073741823 bytes.
    while (done < in.size()) {
        // The library counts in int; large buffers go in slices.
        const int piece = static_cast<int>(std::min<std::size_t>(in.size() - done, 1 << 30));
        int len = 0;
        if (EVP_EncryptUpdate(ctx, out.data() + done, &len, in.data() + done, piece) != 1 || len != piece) {
            return false;
        }
        done += static_cast<std::size_t>(piece);
    }
    return true;
}

}  // namespace

struct Session::Streams {
    CipherCtx send;
    CipherCtx recv;
};

namespace {

// Both keystreams from the shared secret. The PC sends with the stream of
// "pc to unit"; the unit with that of "unit to pc".
std::unique_ptr<Session::Streams> derive_streams(const Secret<32>& secret, const KeyMaterial& material,
                                                 const RawKey& ephemeral_public, const RawKey& unit_public,
                                                 bool pc_side) {
    // The salt is a view of bytes 32 to 63 of the material, not a copy, and serves both
    // directions.
    const std::span<const std::uint8_t> salt(material.data() + kNonceOffset, kKeyMaterialSize - kNonceOffset);
    Secret<kStreamKeySize + kStreamNonceSize> to_unit, to_pc;
    if (!hkdf(secret, salt, kLabelPcToUnit, ephemeral_public, unit_public, to_unit.bytes) ||
        !hkdf(secret, salt, kLabelUnitToPc, ephemeral_public, unit_public, to_pc.bytes)) {
        return nullptr;
    }
    auto streams = std::make_unique<Session::Streams>();
    // The PC's send and the unit's recv both pick to_unit, each in its own context starting at
    // block 0, so the first byte sent meets the same keystream byte at the other end.
    streams->send = keystream(pc_side ? to_unit : to_pc);
    streams->recv = keystream(pc_side ? to_pc : to_unit);
    if (!streams->send || !streams->recv) return nullptr;
    return streams;
}

}  // namespace

Session::Session(std::unique_ptr<Streams> streams) : streams_(std::move(streams)) {}

// Defaulted here, where Streams is a complete type; unique_ptr could not destroy it from the
// header's forward declaration.
Session::~Session() = default;

std::unique_ptr<Session> Session::create(const RawKey& unit_public, KeyMaterial& material) {
    PkeyCtx gen(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!gen || EVP_PKEY_keygen_init(gen.get()) != 1 || EVP_PKEY_keygen(gen.get(), &raw) != 1) return nullptr;
    // Ownership is taken at once, so the key is freed on every path. Its private half lives only
    // until create() returns.
    Pkey ephemeral(raw);

    RawKey ephemeral_public{};
    if (!raw_public(ephemeral.get(), ephemeral_public)) return nullptr;
    KeyMaterial out{};
    std::memcpy(out.data(), ephemeral_public.data(), kKeySize);
    if (RAND_bytes(out.data() + kNonceOffset, static_cast<int>(kKeyMaterialSize - kNonceOffset)) != 1) {
        return nullptr;
    }

    Secret<32> secret;
    if (!shared_secret(ephemeral.get(), unit_public, secret)) return nullptr;
    auto streams = derive_streams(secret, out, ephemeral_public, unit_public, true);
    if (!streams) return nullptr;
    // The caller's material is assigned only after every step has succeeded; a failure leaves it
    // untouched.
    material = out;
    return std::make_unique<Session>(std::move(streams));
}

std::unique_ptr<Session> Session::accept(const KeyMaterial& material, const RawKey& unit_private) {
    Pkey own(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, unit_private.data(), unit_private.size()));
    // The unit's public key is part of the HKDF info, so it is recomputed from the private one.
    // create() must have been given this same public key, or the two ends derive different
    // streams.
    RawKey unit_public{};
    if (!own || !raw_public(own.get(), unit_public)) return nullptr;
    RawKey ephemeral_public{};
    std::memcpy(ephemeral_public.data(), material.data(), kKeySize);

    Secret<32> secret;
    if (!shared_secret(own.get(), ephemeral_public, secret)) return nullptr;
    auto streams = derive_streams(secret, material, ephemeral_public, unit_public, false);
    if (!streams) return nullptr;
    return std::make_unique<Session>(std::move(streams));
}

bool Session::send_crypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    return crypt(streams_->send.get(), in, out);
}

bool Session::recv_crypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    return crypt(streams_->recv.get(), in, out);
}

bool parse_key_hex(std::string_view hex, RawKey& key) {
    while (!hex.empty() && (hex.front() == ' ' || hex.front() == '\t')) hex.remove_prefix(1);
    while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.remove_suffix(1);
    if (hex.size() != 2 * kKeySize) return false;
    RawKey out{};
    for (std::size_t i = 0; i < kKeySize; ++i) {
        int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // The high digit comes first: "3f" gives 3 << 4 | 15 = 63.
        out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    // Assigned only when all 64 digits have passed, so a refused text leaves key as it was.
    key = out;
    return true;
}

bool public_key_of(const RawKey& private_key, RawKey& public_key) {
    Pkey own(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, private_key.data(), private_key.size()));
    return own && raw_public(own.get(), public_key);
}

}  // namespace qel

namespace {

// The keys alive in the process, by handle. A call holds the lock while it
// works, so a key is never destroyed under a running call.
struct KeyTable {
    std::mutex mutex;
    QEL_HANDLE next = 1;
    std::map<QEL_HANDLE, std::unique_ptr<qel::Session>> keys;
};

// A local static is built on first use, and the language makes that first use thread-safe.
KeyTable& key_table() {
    static KeyTable t;
    return t;
}

// Takes ownership of the session. A null one becomes handle 0, so the results of create() and
// accept() can be passed in directly.
QEL_HANDLE add_key(std::unique_ptr<qel::Session> session) {
    if (!session) return 0;
    KeyTable& t = key_table();
    std::lock_guard lock(t.mutex);
    if (t.next <= 0) return 0;  // handles ran out; never wrap onto an old one
    QEL_HANDLE h = t.next++;
    t.keys.emplace(h, std::move(session));
    return h;
}

int run(QEL_HANDLE key, int length, const unsigned char* src, unsigned char* dst, bool send) {
    // With length 0 null pointers are accepted, but the handle must still be known.
    if (length < 0 || (length > 0 && (src == nullptr || dst == nullptr))) return -1;
    KeyTable& t = key_table();
    // One mutex serves all keys, so calls on different keys also take turns.
    std::lock_guard lock(t.mutex);
    auto it = t.keys.find(key);
    if (it == t.keys.end()) return -1;
    const auto n = static_cast<std::size_t>(length);
    std::span<const std::uint8_t> in(src, n);
    std::span<std::uint8_t> out(dst, n);
    return (send ? it->second->send_crypt(in, out) : it->second->recv_crypt(in, out)) ? 0 : -1;
}

}  // namespace

QEL_HANDLE QEL_KeyCreate(unsigned char* key_material) {
    if (key_material == nullptr) return 0;
    qel::RawKey unit_public{};
    if (!qel::parse_key_hex(setting(settings_key::kTransfer, settings_key::kUnitPublicKey), unit_public)) return 0;
    qel::KeyMaterial material{};
    QEL_HANDLE h = add_key(qel::Session::create(unit_public, material));
    // Copied only once a handle exists; after a failure the caller's buffer is unchanged.
    if (h != 0) std::memcpy(key_material, material.data(), material.size());
    return h;
}

int QEL_SendEncrypt(QEL_HANDLE key, int length, const unsigned char* src, unsigned char* dst) {
    return run(key, length, src, dst, true);
}

int QEL_RecvDecrypt(QEL_HANDLE key, int length, const unsigned char* src, unsigned char* dst) {
    return run(key, length, src, dst, false);
}

void QEL_KeyDestroy(QEL_HANDLE key) {
    // Declared before the lock, so it is destroyed after it: the session is freed once the mutex
    // has been released.
    std::unique_ptr<qel::Session> gone;
    KeyTable& t = key_table();
    std::lock_guard lock(t.mutex);
    auto it = t.keys.find(key);
    if (it == t.keys.end()) return;
    gone = std::move(it->second);
    t.keys.erase(it);
}

QEL_HANDLE QEL_KeyAccept(const unsigned char* key_material, const unsigned char* unit_private_key) {
    if (key_material == nullptr || unit_private_key == nullptr) return 0;
    qel::KeyMaterial material{};
    std::memcpy(material.data(), key_material, material.size());
    qel::RawKey unit_private{};
    std::memcpy(unit_private.data(), unit_private_key, unit_private.size());
    QEL_HANDLE h = add_key(qel::Session::accept(material, unit_private));
    // Wipes the local copy of the private key on success and failure alike; the caller's buffer
    // remains the caller's to wipe. The key material travels in clear and needs no wiping.
    OPENSSL_cleanse(unit_private.data(), unit_private.size());
    return h;
}
