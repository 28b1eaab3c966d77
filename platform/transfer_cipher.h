#pragma once
// The cipher of the main-unit protocol.
//
// The PC creates a transfer key for each transfer and sends its 64 bytes of
// key material in clear with the first request; from then on every byte in
// both directions is enciphered. The bytes keep their length and may be
// passed through the cipher in pieces of any size: what matters is only the
// order of the bytes of each direction.
//
// Key material (64 bytes):
//   bytes  0..31  the PC's ephemeral X25519 public key, made for this key
//   bytes 32..63  a random nonce
// Both sides compute the X25519 shared secret of the ephemeral key and the
// main unit's static key (its public half is the setting
// transfer/unit_public_key), and derive with HKDF-SHA256
//   salt = the nonce, input key = the shared secret,
//   info = label | ephemeral public key | unit public key,
// 44 bytes per direction: a ChaCha20 key (32) and a ChaCha20 nonce (12),
// the keystream starting at block 0. The labels name the direction:
//   "vornap-qv transfer pc to unit" and "vornap-qv transfer unit to pc".
// A shared secret of all zeros (a peer key of small order) is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace qel {

inline constexpr std::size_t kKeyMaterialSize = 64;
inline constexpr std::size_t kKeySize = 32;

using RawKey = std::array<std::uint8_t, kKeySize>;
using KeyMaterial = std::array<std::uint8_t, kKeyMaterialSize>;

// 64 hexadecimal digits (either case, blanks around allowed) to a key;
// false on anything else.
bool parse_key_hex(std::string_view hex, RawKey& key);

// The public X25519 key of a private one; false when the library refuses.
bool public_key_of(const RawKey& private_key, RawKey& public_key);

// One transfer key: the two keystreams, one per direction, positioned
// where the bytes of each direction have got to.
class Session {
public:
    struct Streams;  // the library's cipher states
    explicit Session(std::unique_ptr<Streams> streams);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The PC's side: a new ephemeral key for the unit's public key; the key
    // material to send is written to `material`. Null on failure.
    static std::unique_ptr<Session> create(const RawKey& unit_public, KeyMaterial& material);

    // The main unit's side, from the key material received and the unit's
    // private key. Null on failure.
    static std::unique_ptr<Session> accept(const KeyMaterial& material, const RawKey& unit_private);

    // Enciphers bytes of the outgoing stream, deciphers bytes of the
    // incoming one. `in` and `out` have the same length; they are the same
    // bytes or do not overlap. False when the library fails.
    bool send_crypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
    bool recv_crypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

private:
    std::unique_ptr<Streams> streams_;
};

}  // namespace qel

// The four operations of the cipher library as the transfer calls them. A
// key is known by its handle; 0 is no key. Handles are not reused, so a
// destroyed or unknown handle is refused, never mistaken for another key.
using QEL_HANDLE = int;

// Creates a transfer key for the main unit whose public key is the setting
// transfer/unit_public_key and writes its 64 bytes of key material into
// `key_material`. 0 when the setting is not a key or the library fails.
QEL_HANDLE QEL_KeyCreate(unsigned char* key_material);

// Enciphers (decipher) `length` bytes from `src` into `dst` (the same buffer
// or a separate one). 0 done; -1 for an unknown handle, a negative length or
// a failure of the library, and then `dst` is not written.
int QEL_SendEncrypt(QEL_HANDLE key, int length, const unsigned char* src, unsigned char* dst);
int QEL_RecvDecrypt(QEL_HANDLE key, int length, const unsigned char* src, unsigned char* dst);

// Releases the key; an unknown handle is ignored.
void QEL_KeyDestroy(QEL_HANDLE key);

// The main unit's side of the same key, for the unit simulator: the key
// material received and the unit's private key. Its sends are the PC's
// receives and the other way round. 0 on failure.
QEL_HANDLE QEL_KeyAccept(const unsigned char* key_material, const unsigned char* unit_private_key);
