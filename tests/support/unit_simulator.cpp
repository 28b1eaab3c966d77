#include "tests/support/unit_simulator.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

qel::RawKey sim_unit_private_key() {
    qel::RawKey key{};
    if (!qel::parse_key_hex(kSimUnitPrivateKeyHex, key)) throw std::logic_error("bad simulator key");
    return key;
}

bool key_material_from_hex(std::string_view hex, qel::KeyMaterial& material) {
    if (hex.size() != 2 * material.size()) return false;
    qel::KeyMaterial out{};
    for (std::size_t half = 0; half < 2; ++half) {
        qel::RawKey part{};
        if (!qel::parse_key_hex(hex.substr(half * 64, 64), part)) return false;
        std::copy(part.begin(), part.end(), out.begin() + static_cast<std::ptrdiff_t>(half * 32));
    }
    material = out;
    return true;
}

UnitCipherPeer::UnitCipherPeer(const qel::KeyMaterial& material) : UnitCipherPeer(material, sim_unit_private_key()) {}

UnitCipherPeer::UnitCipherPeer(const qel::KeyMaterial& material, const qel::RawKey& unit_private)
    : handle_(QEL_KeyAccept(material.data(), unit_private.data())) {}

UnitCipherPeer::~UnitCipherPeer() { QEL_KeyDestroy(handle_); }

std::string UnitCipherPeer::encipher(std::string_view plain) {
    std::string out(plain);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    if (QEL_SendEncrypt(handle_, static_cast<int>(out.size()), p, p) != 0) throw std::runtime_error("encipher");
    return out;
}

std::string UnitCipherPeer::decipher(std::string_view wire) {
    std::string out(wire);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    if (QEL_RecvDecrypt(handle_, static_cast<int>(out.size()), p, p) != 0) throw std::runtime_error("decipher");
    return out;
}
