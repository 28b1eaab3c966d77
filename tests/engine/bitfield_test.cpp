/*
 * Checks the setters and getters that pack small numbers into parts of a byte, and the
 * little-endian 16-bit and 32-bit accessors. The digits in a name are the bits of the field, so
 * bf_set_54 writes bits 5 and 4. Fixed examples come first, then a sweep writes each listed field
 * over several backgrounds and reads it back, and the last test covers whole values and the
 * one-hot form.
 */
#include "engine/bitfield.h"

#include <gtest/gtest.h>

namespace {

std::uint8_t apply(void (*set)(std::uint32_t, std::uint8_t*), std::uint32_t v, std::uint8_t byte) {
    set(v, &byte);
    return byte;
}

TEST(BitField, SettersClearTheFieldFirst) {
    EXPECT_EQ(apply(bf_set_54, 3, 0xFF), 0xFF);
    EXPECT_EQ(apply(bf_set_54, 0, 0xFF), 0xCF);
    EXPECT_EQ(apply(bf_set_54, 4, 0xFF), 0xCF);
    EXPECT_EQ(apply(bf_set_765, 7, 0x00), 0xE0);
    EXPECT_EQ(apply(bf_set_765, 8, 0xFF), 0x1F);
    // The nibble setters mask their value, so 0x1A is stored as 0xA; the narrower fields store 0
    // for a value that does not fit.
    EXPECT_EQ(apply(bf_set_hi4, 0x1A, 0x05), 0xA5);
    EXPECT_EQ(apply(bf_set_lo4, 0x0A, 0x50), 0x5A);
    EXPECT_EQ(apply(bf_set_onehot, 1, 0xFF), 0x01);
    EXPECT_EQ(apply(bf_set_onehot, 8, 0x00), 0x80);
    // One-hot numbers 1 to 8 select bits 0 to 7; any other number tested leaves the byte empty.
    EXPECT_EQ(apply(bf_set_onehot, 0, 0xFF), 0x00);
    EXPECT_EQ(apply(bf_set_onehot, 9, 0xFF), 0x00);
}

TEST(BitField, EveryFieldRoundTripsAndKeepsItsNeighbours) {
    struct Field {
        void (*set)(std::uint32_t, std::uint8_t*);
        std::uint8_t (*get)(const std::uint8_t*);
        std::uint8_t mask;
    };
    const Field fields[] = {
        {bf_set_76, bf_get_76, 0xC0},   {bf_set_65, bf_get_65, 0x60},   {bf_set_54, bf_get_54, 0x30},
        {bf_set_43, bf_get_43, 0x18},   {bf_set_32, bf_get_32, 0x0C},   {bf_set_21, bf_get_21, 0x06},
        {bf_set_10, bf_get_10, 0x03},   {bf_set_765, bf_get_765, 0xE0}, {bf_set_654, bf_get_654, 0x70},
        {bf_set_321, bf_get_321, 0x0E}, {bf_set_210, bf_get_210, 0x07},
    };
    for (const Field& f : fields) {
        const unsigned shift = static_cast<unsigned>(__builtin_ctz(f.mask));
        const std::uint32_t max = f.mask >> shift;
        for (std::uint8_t around : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0xA5}}) {
            // Going to max + 2 matters: in a two-bit field 4 masks to 0 anyway, but 5 would mask
            // to 1, and 0 is expected.
            for (std::uint32_t v = 0; v <= max + 2; ++v) {
                std::uint8_t b = around;
                f.set(v, &b);
                EXPECT_EQ(b & ~f.mask & 0xFF, around & ~f.mask & 0xFF) << int(f.mask) << " " << v;
                EXPECT_EQ(f.get(&b), v <= max ? v : 0) << int(f.mask) << " " << v;
            }
        }
    }
}

TEST(BitField, WholeBytesWordsAndOneHot) {
    std::uint8_t buf[6] = {};
    bf_set_u16(0x1234, buf + 1);
    EXPECT_EQ(buf[1], 0x34);
    EXPECT_EQ(buf[2], 0x12);
    EXPECT_EQ(bf_get_u16(buf + 1), 0x1234);
    bf_set_u32(0xA1B2C3D4, buf + 1);
    EXPECT_EQ(buf[1], 0xD4);
    EXPECT_EQ(bf_get_u32(buf + 1), 0xA1B2C3D4u);
    bf_set_u8(0x7E, buf);
    EXPECT_EQ(bf_get_u8(buf), 0x7E);

    std::uint8_t b = 0x80;
    EXPECT_EQ(bf_get_onehot(&b), 8);
    // Bits 1 and 2 are both set, and the higher one gives the answer 3.
    b = 0x06;
    EXPECT_EQ(bf_get_onehot(&b), 3);
    b = 0;
    EXPECT_EQ(bf_get_onehot(&b), 0);
    for (std::uint32_t v = 0; v <= 8; ++v) {
        bf_set_onehot(v, &b);
        EXPECT_EQ(bf_get_onehot(&b), v);
    }
    b = 0xA5;
    EXPECT_EQ(bf_get_hi4(&b), 0x0A);
    EXPECT_EQ(bf_get_lo4(&b), 0x05);
}

}  // namespace
