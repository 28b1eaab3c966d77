#pragma once
// The main unit as tests see it. So far: the unit's side of the transfer
// cipher, with the unit's static key pair. The public half is the built-in
// default of the setting transfer/unit_public_key; the private half exists
// only here.

#include <string>
#include <string_view>

#include "platform/transfer_cipher.h"

// The simulated unit's private X25519 key, as 64 hexadecimal digits.
inline constexpr char kSimUnitPrivateKeyHex[] = "d0c740b23e9c97128130194ad7aa90a6953ab62a14c941eb1871b69d8ba7d77e";

qel::RawKey sim_unit_private_key();

// The 64 bytes of key material from the 128 hexadecimal digits that the
// login request carries; false when the text is not that.
bool key_material_from_hex(std::string_view hex, qel::KeyMaterial& material);

// The unit's end of one transfer key.
class UnitCipherPeer {
public:
    // Takes the key material the PC sent, with the simulator's private key
    // or another one.
    explicit UnitCipherPeer(const qel::KeyMaterial& material);
    UnitCipherPeer(const qel::KeyMaterial& material, const qel::RawKey& unit_private);
    ~UnitCipherPeer();
    UnitCipherPeer(const UnitCipherPeer&) = delete;
    UnitCipherPeer& operator=(const UnitCipherPeer&) = delete;

    bool ok() const { return handle_ != 0; }

    // What the unit sends, enciphered; what the PC sent, deciphered. Each
    // continues its direction's stream.
    std::string encipher(std::string_view plain);
    std::string decipher(std::string_view wire);

private:
    QEL_HANDLE handle_ = 0;
};
