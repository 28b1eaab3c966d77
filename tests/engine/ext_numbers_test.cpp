// Removal of a number from its holders, and the number comparisons.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/ext_numbers.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

class ExtNumbersTest : public ImageTest {
protected:
    static std::uint8_t* feature(unsigned f) { return ext_h044 + 2 * f; }
    static std::uint8_t* port(unsigned i) { return port_ext_no + 4 * i; }
    static std::uint8_t* port_b(unsigned i) { return port_ext_no_b + 10 * i; }
    static std::uint8_t* virt(unsigned entry) { return sys_h044 + 2 * entry; }
    static void put(std::uint8_t* p, std::uint8_t b0, std::uint8_t b1) {
        p[0] = b0;
        p[1] = b1;
    }
    static bool holds(const std::uint8_t* p, std::uint8_t b0, std::uint8_t b1) { return p[0] == b0 && p[1] == b1; }
    // Whether member m has been linked into the number order.
    static bool indexed(unsigned m) { return rd16(name_sort_links_b + 4 * m + 2) != 0; }

    void SetUp() override {
        ImageTest::SetUp();
        std::memset(port_ext_no_b, 0, image_size::port_ext_no_b);
        // The number 12 3 (key codes 1, 2, 3) held by feature 12, port 40 and
        // virtual extension 51 (entry 150); feature 13 holds another number.
        put(feature(12), 0x12, 0x30);
        put(port(40), 0x12, 0x30);
        port(40)[2] = 0x77;
        port(40)[3] = 0x66;
        put(port_b(40), 0x12, 0x30);
        put(virt(150), 0x12, 0x30);
        put(feature(13), 0x12, 0x34);
    }
};

TEST_F(ExtNumbersTest, ModeChoosesTheHolders) {
    struct Case {
        std::uint8_t mode;
        bool features, ports;
    };
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}, Case{0, false, false},
                         Case{4, false, false}}) {
        SetUp();
        SCOPED_TRACE(int(c.mode));
        keyfunc_purge(0x12, 0x30, 3, c.mode);
        EXPECT_EQ(holds(feature(12), 0, 0), c.features);
        EXPECT_EQ(indexed(737 + 12), c.features);
        EXPECT_EQ(holds(port(40), 0, 0), c.ports);
        EXPECT_EQ(indexed(40 + 1), c.ports);
        EXPECT_EQ(holds(virt(150), 0, 0), c.ports);
        EXPECT_EQ(indexed(641 + 50), c.ports);

        // Never touched: other numbers, other entries' indexes, the rest of
        // the port record and the unsaved copy.
        EXPECT_TRUE(holds(feature(13), 0x12, 0x34));
        EXPECT_FALSE(indexed(737 + 13));
        EXPECT_FALSE(indexed(42));
        EXPECT_EQ(port(40)[2], 0x77);
        EXPECT_EQ(port(40)[3], 0x66);
        EXPECT_TRUE(holds(port_b(40), 0x12, 0x30));
    }
}

TEST_F(ExtNumbersTest, NumberComparisons) {
    put(port(5), 0x50, 0x00);
    put(port_b(6), 0x56, 0x00);
    put(virt(100 + 7), 0x56, 0x70);
    EXPECT_TRUE(num1_eq_port(5, 0x5F));
    EXPECT_TRUE(num2_eq_port(5, 0x50));
    EXPECT_FALSE(num2_eq_port(5, 0x5F));
    EXPECT_FALSE(num1_eq_port(4, 0x5F));
    EXPECT_TRUE(num2_eq_portb(6, 0x56));
    EXPECT_FALSE(num1_eq_portb(6, 0x56));
    EXPECT_FALSE(num2_eq_h044(7, 0x56));  // the second byte is not 0
    EXPECT_FALSE(num1_eq_h044(7, 0x56));
    put(virt(100 + 7), 0x50, 0x00);
    EXPECT_TRUE(num1_eq_h044(7, 0x56));
    // Outside the tables: false, nothing read.
    EXPECT_FALSE(num1_eq_port(640, 0x00));
    EXPECT_FALSE(num2_eq_portb(640, 0x00));
    EXPECT_FALSE(num2_eq_h044(96, 0x00));
}

}  // namespace
