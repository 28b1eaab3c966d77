// Address duplicate checks over the address tables of the image.

#include "engine/dupcheck.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/ports_ip.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Runs each check on every model size. The address tables belong to the image, and ip_entry_tbl is
// zeroed in addition, so an address that is found there was stored by the test itself.
class DupCheckTest : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(ip_entry_tbl, 0, sizeof ip_entry_tbl);
    }
    // The first octet goes to the lowest address, the order in which the checks compare them.
    static void put(std::uint8_t* at, std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
        at[0] = o1;
        at[1] = o2;
        at[2] = o3;
        at[3] = o4;
    }
};

using Test4 = std::uint8_t (*)(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t);

TEST_P(DupCheckTest, SingleAddresses) {
    // With everything 0, only ip_eq_a and ip_eq_b match 0.0.0.0.
    EXPECT_EQ(ip_eq_a(0, 0, 0, 0), 1);
    EXPECT_EQ(ip_eq_b(0, 0, 0, 0), 1);
    for (Test4 t : {ip_eq_c, ip_eq_d, ip_eq_e, ip_in_port_table, ip_in_36, ip_in_3, ip_in_20, ip_in_4, ip_in_16,
                    ip_in_30, ip_check_stub, ip_check_stub2, ip_check_stub3, ip_check_stub4, ip_check_stub5,
                    ip_check_stub6})
        EXPECT_EQ(t(0, 0, 0, 0), 0);

    struct Case {
        Test4 test;
        std::uint8_t* at;
    };
    // Where a table has several entries the address goes into the last one, such as 639 of 0 to
    // 639 or 35 of 0 to 35. A loop that ends one entry early would miss it.
    const Case cases[] = {
        {ip_eq_a, net_cfg + 12},      {ip_eq_b, net_cfg + 20},          {ip_eq_c, net_cfg + 24},
        {ip_eq_d, net_cfg + 28},      {ip_eq_e, net_h195 + 5384},       {ip_in_port_table, net_h195 + 8 * 639},
        {ip_in_36, net_h195 + 5168 + 6 * 35}, {ip_in_3, net_h195 + 5168 + 6 * 2}, {ip_in_20, sys_h008_b + 126 + 4 * 19},
        {ip_in_4, sys_h195 + 12},     {ip_in_16, sys_h149 + 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.test(10, 0, 0, 1), 0);
        put(c.at, 10, 0, 0, 1);
        EXPECT_EQ(c.test(10, 0, 0, 1), 1);
        EXPECT_EQ(c.test(10, 0, 1, 0), 0);  // octets in the order stored
        EXPECT_EQ(c.test(1, 0, 0, 10), 0);
        // The entry is emptied again so that the next case starts without it; ip_in_36 and ip_in_3
        // even read the same table.
        put(c.at, 0, 0, 0, 0);
    }
    // ip_in_3 sees only the first three board entries.
    put(net_h195 + 5168 + 6 * 3, 10, 0, 0, 2);
    EXPECT_EQ(ip_in_3(10, 0, 0, 2), 0);
    EXPECT_EQ(ip_in_36(10, 0, 0, 2), 1);
    // ip_eq_a with a stored address does not match 0.0.0.0.
    put(net_cfg + 12, 192, 168, 1, 1);
    EXPECT_EQ(ip_eq_a(0, 0, 0, 0), 0);
    EXPECT_EQ(ip_eq_c(0, 0, 0, 0), 0);
}

TEST_P(DupCheckTest, OwnEntriesAreIgnored) {
    put(net_h195 + 5168 + 6 * 5, 10, 1, 1, 5);
    // The first argument is the asking entry, which is left out of the search. Entry 5 does not
    // collide with itself, but entry 4 does collide with it.
    EXPECT_EQ(ip_dup_in_36(5, 10, 1, 1, 5), 0);
    EXPECT_EQ(ip_dup_in_36(4, 10, 1, 1, 5), 1);
    // With a second copy in entry 6, skipping entry 5 no longer hides the duplicate.
    put(net_h195 + 5168 + 6 * 6, 10, 1, 1, 5);
    EXPECT_EQ(ip_dup_in_36(5, 10, 1, 1, 5), 1);
    EXPECT_EQ(ip_dup_in_36(5, 0, 0, 0, 0), 0);

    // Entry k belongs to port 257 + k.
    put(sys_h195 + 4 * 1, 10, 2, 2, 2);
    EXPECT_EQ(ip_dup_in_4(258, 10, 2, 2, 2), 0);
    EXPECT_EQ(ip_dup_in_4(257, 10, 2, 2, 2), 1);
    // Port 258 owns entry 1, so the same address in entry 0, 2 or 3 must be reported while its own
    // copy is still in place.
    for (int k : {0, 2, 3}) {
        put(sys_h195 + 4 * k, 10, 2, 2, 2);
        EXPECT_EQ(ip_dup_in_4(258, 10, 2, 2, 2), 1) << k;
        put(sys_h195 + 4 * k, 0, 0, 0, 0);
    }
    EXPECT_EQ(ip_dup_in_4(1, 10, 2, 2, 2), 1);  // a port that owns no entry ignores none
    EXPECT_EQ(ip_dup_in_4(258, 0, 0, 0, 0), 0);
}

TEST_P(DupCheckTest, EntriesStoredByIpEntrySet) {
    // The text has three decimal digits for each octet, so 010000000001 is 10.0.0.1. Entry 30 is
    // used to show that ip_in_30 searches as far as that number.
    ASSERT_EQ(ip_entry_set(30, "010000000001"), 0);
    EXPECT_EQ(ip_in_30(10, 0, 0, 1), 1);
    EXPECT_EQ(ip_in_30(1, 0, 0, 10), 0);
    EXPECT_EQ(ip_in_30(0, 0, 0, 0), 0);
    ASSERT_EQ(ip_entry_set(30, ""), 0);
    EXPECT_EQ(ip_in_30(10, 0, 0, 1), 0);
}

// The TEST_P bodies above run only through this instantiation.
VQ_ALL_MODEL_SIZES(DupCheckTest);

}  // namespace
