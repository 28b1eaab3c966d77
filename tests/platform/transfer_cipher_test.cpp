/*
 * Checks the cipher between PC and unit. QEL_KeyCreate returns a handle and fills in the key
 * material; from that material and the unit's private key, UnitCipherPeer sets up the other end.
 * Each direction has its own stream that advances with the bytes, so both ends must process the
 * same bytes in the same order, while the size of the pieces does not matter. The PC side takes
 * the unit's public key from the settings, which is why the fixture holds a configuration folder
 * of its own.
 */
#include "platform/transfer_cipher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "tests/support/config_fixture.h"
#include "tests/support/unit_simulator.h"

namespace {

std::string random_bytes(std::mt19937& rng, std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Passes the bytes through the cipher in random pieces (some empty).
std::string in_pieces(std::mt19937& rng, std::string bytes, QEL_HANDLE key, bool send) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Gives 0 to 299 bytes, but no more than are left. A zero leaves the position as it is and
        // the loop tries again, so empty calls must not disturb the stream.
        std::size_t n = std::min<std::size_t>(rng() % 300, bytes.size() - at);
        auto* p = reinterpret_cast<unsigned char*>(bytes.data() + at);
        // Input and output are the same buffer, so this also covers working in place.
        EXPECT_EQ((send ? QEL_SendEncrypt : QEL_RecvDecrypt)(key, static_cast<int>(n), p, p), 0);
        at += n;
    }
    return bytes;
}

class TransferCipher : public ::testing::Test {
protected:
    ScopedConfigFolder config;  // the built-in unit key
    // A fixed seed makes a failing run repeatable.
    std::mt19937 rng{12345};
};

// The other tests rest on this pair: if the default public key changes, the simulator's private
// key has to change with it.
TEST_F(TransferCipher, TheSimulatorsKeyPairIsTheDefault) {
    qel::RawKey pub{}, expected{};
    ASSERT_TRUE(qel::public_key_of(sim_unit_private_key(), pub));
    ASSERT_TRUE(qel::parse_key_hex(setting_default("transfer", "unit_public_key"), expected));
    EXPECT_EQ(pub, expected);
}

TEST_F(TransferCipher, RoundTripInBothDirectionsInRandomPieces) {
    qel::KeyMaterial material{};
    QEL_HANDLE pc = QEL_KeyCreate(material.data());
    ASSERT_NE(pc, 0);
    // The material is an output of QEL_KeyCreate, so the peer can be built only after that call.
    UnitCipherPeer unit(material);
    ASSERT_TRUE(unit.ok());

    // The rounds share one handle and one peer, so a position lost in either direction spoils
    // every round after it.
    for (int round = 0; round < 5; ++round) {
        // PC to unit: the PC enciphers in its pieces, the unit deciphers in others.
        const std::string up = random_bytes(rng, 1000 + rng() % 3000);
        const std::string wire_up = in_pieces(rng, up, pc, true);
        EXPECT_NE(wire_up, up);
        std::string got_up;
        for (std::size_t at = 0; at < wire_up.size();) {
            // Takes 1 to 500 bytes, cut at other places than the sender's pieces.
            std::size_t n = std::min<std::size_t>(1 + rng() % 500, wire_up.size() - at);
            got_up += unit.decipher(wire_up.substr(at, n));
            at += n;
        }
        EXPECT_EQ(got_up, up) << "round " << round;

        // Unit to PC, the same way round.
        const std::string down = random_bytes(rng, rng() % 2000);
        std::string wire_down;
        for (std::size_t at = 0; at < down.size();) {
            std::size_t n = std::min<std::size_t>(1 + rng() % 700, down.size() - at);
            wire_down += unit.encipher(down.substr(at, n));
            at += n;
        }
        EXPECT_EQ(in_pieces(rng, wire_down, pc, false), down) << "round " << round;
    }
    QEL_KeyDestroy(pc);
}

TEST_F(TransferCipher, TheTwoDirectionsUseDifferentKeystreams) {
    qel::KeyMaterial material{};
    QEL_HANDLE pc = QEL_KeyCreate(material.data());
    UnitCipherPeer unit(material);
    // Where a stream cipher XORs, zeros come out as the keystream itself, so this compares the two
    // streams directly. With one stream for both directions, XORing the two ciphertexts would
    // cancel it and leave the XOR of the plaintexts.
    const std::string zeros(64, '\0');
    std::string a = zeros;
    auto* p = reinterpret_cast<unsigned char*>(a.data());
    ASSERT_EQ(QEL_SendEncrypt(pc, 64, p, p), 0);
    EXPECT_NE(a, unit.encipher(zeros));
    QEL_KeyDestroy(pc);
}

TEST_F(TransferCipher, EachKeyHasItsOwnMaterialAndStream) {
    qel::KeyMaterial m1{}, m2{};
    QEL_HANDLE k1 = QEL_KeyCreate(m1.data()), k2 = QEL_KeyCreate(m2.data());
    ASSERT_NE(k1, 0);
    ASSERT_NE(k2, 0);
    EXPECT_NE(k1, k2);
    EXPECT_NE(m1, m2);
    // Equal plaintexts, so a difference can come only from the keys.
    std::string a(32, 'x'), b(32, 'x');
    QEL_SendEncrypt(k1, 32, reinterpret_cast<unsigned char*>(a.data()), reinterpret_cast<unsigned char*>(a.data()));
    QEL_SendEncrypt(k2, 32, reinterpret_cast<unsigned char*>(b.data()), reinterpret_cast<unsigned char*>(b.data()));
    EXPECT_NE(a, b);
    QEL_KeyDestroy(k1);
    QEL_KeyDestroy(k2);
}

TEST_F(TransferCipher, AWrongUnitKeyDoesNotDecipher) {
    qel::KeyMaterial material{};
    QEL_HANDLE pc = QEL_KeyCreate(material.data());
    qel::RawKey other = sim_unit_private_key();
    // One flipped bit is enough. The peer still reports ok, so a wrong key shows only in the
    // unreadable result.
    other[5] ^= 0x40;
    UnitCipherPeer impostor(material, other);
    ASSERT_TRUE(impostor.ok()) << "nothing in the material tells a wrong key";

    std::string text = "GET /file_list.xml HTTP/1.1\r\n";
    const std::string plain = text;
    auto* p = reinterpret_cast<unsigned char*>(text.data());
    ASSERT_EQ(QEL_SendEncrypt(pc, static_cast<int>(text.size()), p, p), 0);
    EXPECT_NE(impostor.decipher(text), plain);

    // The same with material that was changed on the way.
    qel::KeyMaterial bent = material;
    bent[40] ^= 1;
    UnitCipherPeer other_nonce(bent);
    ASSERT_TRUE(other_nonce.ok());
    // Both peers are new and start at the beginning of their streams, so the changed byte is the
    // only difference.
    EXPECT_NE(other_nonce.encipher(plain), UnitCipherPeer(material).encipher(plain));
    QEL_KeyDestroy(pc);
}

TEST_F(TransferCipher, RefusesBadKeysAndHandles) {
    // A peer key of small order gives an all-zero secret.
    qel::KeyMaterial zero{};
    EXPECT_FALSE(UnitCipherPeer(zero).ok());

    config.write("[transfer]\nunit_public_key = 1234\n");
    qel::KeyMaterial material{};
    // A marker value that shows whether a failed call wrote to the buffer.
    material.fill(0xAA);
    EXPECT_EQ(QEL_KeyCreate(material.data()), 0) << "the setting is not a key";
    EXPECT_EQ(material[0], 0xAA) << "the material is untouched";
    // 64 zeros are well-formed hex, unlike "1234" above, so this reaches the check of the key
    // itself.
    config.write("[transfer]\nunit_public_key = " + std::string(64, '0') + "\n");
    EXPECT_EQ(QEL_KeyCreate(material.data()), 0) << "a key of small order";
    EXPECT_EQ(QEL_KeyCreate(nullptr), 0);

    unsigned char buf[4] = {1, 2, 3, 4};
    // 0 is what QEL_KeyCreate returns on failure, so using that result unchecked gives an error
    // and leaves the buffer alone.
    EXPECT_EQ(QEL_SendEncrypt(0, 4, buf, buf), -1);
    EXPECT_EQ(QEL_RecvDecrypt(987654, 4, buf, buf), -1);
    EXPECT_EQ(buf[0], 1) << "an unknown key writes nothing";

    // An empty file brings back the built-in key, as settings are read at each call.
    config.write("");
    QEL_HANDLE k = QEL_KeyCreate(material.data());
    ASSERT_NE(k, 0);
    EXPECT_EQ(QEL_SendEncrypt(k, -1, buf, buf), -1);
    // A length of zero succeeds even with null pointers, while a negative one is refused.
    EXPECT_EQ(QEL_SendEncrypt(k, 0, nullptr, nullptr), 0);
    QEL_KeyDestroy(k);
    EXPECT_EQ(QEL_SendEncrypt(k, 4, buf, buf), -1) << "a destroyed key is gone";
    QEL_KeyDestroy(k);  // twice does no harm
}

TEST(TransferCipherKeys, HexParsing) {
    qel::RawKey key{};
    // Blanks around the digits are ignored: 62 and 2 make 64 digits, or 32 bytes, and "Ff" in
    // mixed case becomes the last one.
    EXPECT_TRUE(qel::parse_key_hex(" " + std::string(62, 'a') + "Ff\t", key));
    EXPECT_EQ(key[31], 0xFF);
    EXPECT_FALSE(qel::parse_key_hex(std::string(63, 'a'), key));
    // The length is right here, so it is the 'g' that is refused.
    EXPECT_FALSE(qel::parse_key_hex(std::string(62, 'a') + "ag", key));
    qel::KeyMaterial m{};
    // Key material is 64 bytes, so it takes 128 digits.
    EXPECT_TRUE(key_material_from_hex(std::string(64, '0') + std::string(64, 'f'), m));
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(m[63], 0xFF);
}

}  // namespace
