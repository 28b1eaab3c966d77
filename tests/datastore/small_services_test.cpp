// The store's records and result variables, and its small services.

#include "datastore/small_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "datastore/store_records.h"
#include "engine/store_services.h"
#include "engine/sysquery.h"
#include "engine/sysquery_dial.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Checks the store's result variables, the byte layout of the phone-book record and a set of small
// helpers for port numbers, CSV fields, right-aligned numbers, time periods and extension digits.
// The result variables are globals that keep their values between calls, so the first test reads
// them at their start values, changes them, and expects store_results_reset to bring those values
// back. csv_field and the time periods also carry state from one call to the next, which makes the
// order of the calls in their tests matter. The last two tests need an image and run on every
// model size.
TEST(StoreRecords, VariablesStartAndResetToTheirStartValues) {
    auto expect_start = [] {
        EXPECT_EQ(use_cnt[0].entry[0], -1);
        EXPECT_EQ(use_cnt[mytel_terminals - 1].entry[mytel_slots - 1], -1);
        EXPECT_EQ(use_cnt[17].count, 0);
        EXPECT_EQ(g_nTelNumChk, 1);
        EXPECT_EQ(g_errMyTelOverNum, -1);
        EXPECT_EQ(g_nerrTelCnt, 0);
        EXPECT_EQ(g_UseErr, 0);
        EXPECT_EQ(g_errTelNum[0][0], 0);
        EXPECT_EQ(g_nerrHatsuNum, 0);
        EXPECT_EQ(g_errHatsuNum[99], 0);
        EXPECT_EQ(g_TanGErr1 + g_TanGErr2 + g_nerrTel + dial_max, 0);
        EXPECT_EQ(g_ULTelData, 0);
    };
    // This first check holds only if no earlier test in the process has left the variables
    // changed.
    expect_start();
    use_cnt[5].entry[3] = 77;
    use_cnt[5].count = 1;
    g_nTelNumChk = 0;
    g_errMyTelOverNum = 12;
    g_errTelNum[0][1] = 4;
    g_nerrTelCnt = g_UseErr = g_nerrHatsuNum = g_TanGErr1 = g_TanGErr2 = g_nerrTel = dial_max = 3;
    g_errHatsuNum[99] = 9;
    g_ULTelData = 1;
    store_results_reset();
    expect_start();
    // This element is not among those expect_start samples.
    EXPECT_EQ(use_cnt[5].entry[3], -1);
}

TEST(StoreRecords, PhoneBookRecordIsByteForByte) {
    T_PHONEBOOK_APL rec{};
    // The two bytes of each word differ, so the checks pin both the offset and the order, low byte
    // first.
    rec.mytel_no = 0x0201;
    rec.addinfo_phrase2 = 0x0403;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&rec);
    EXPECT_EQ(bytes[120], 0x01);
    EXPECT_EQ(bytes[121], 0x02);
    EXPECT_EQ(bytes[134], 0x03);
    EXPECT_EQ(bytes[135], 0x04);
}

TEST(SmallServices, AccommodationNumbers) {
    // 201 is port 85, so 210 is 85 + 9 = 94.
    EXPECT_EQ(acc_no_to_port(210), 94);
    EXPECT_EQ(acc_no_to_port(161), 0);
    EXPECT_EQ(acc_no_to_port(300), 0);  // no high byte: 300 is no port
    struct Pair {
        std::uint16_t index, number;
    };
    // The first and last number of each range: 101 to 160 are ports 1 to 60, then 56 ports each
    // from 201, 301 and 401, starting at 85, 141 and 197.
    for (const Pair p : {Pair{1, 101}, Pair{60, 160}, Pair{85, 201}, Pair{140, 256}, Pair{141, 301}, Pair{196, 356},
                         Pair{197, 401}, Pair{252, 456}}) {
        EXPECT_EQ(port_to_acc_no(p.index), p.number);
        EXPECT_EQ(acc_no_to_port(p.number), p.index);
    }
    // 61 and 84 are the ends of the gap between the first two ranges, and 253 follows the last
    // port.
    for (std::uint16_t i : {0, 61, 84, 253, 640}) EXPECT_EQ(port_to_acc_no(i), 0) << i;
}

TEST(SmallServices, CsvFieldSplitsAndKeepsItsPlacePerThread) {
    char text[] = "a,,b";
    EXPECT_STREQ(csv_field(text, ","), "a");
    // Two separators in a row give an empty field, where strtok would skip it.
    EXPECT_STREQ(csv_field(nullptr, ","), "");
    char other[] = "x;y";
    std::thread([&other] {
        EXPECT_STREQ(csv_field(other, ";"), "x");
        EXPECT_STREQ(csv_field(nullptr, ";"), "y");
        EXPECT_EQ(csv_field(nullptr, ";"), nullptr);
    }).join();
    // The other thread has split its own text to the end, and this thread still goes on behind its
    // second comma.
    EXPECT_STREQ(csv_field(nullptr, ","), "b");
    EXPECT_EQ(csv_field(nullptr, ","), nullptr);
    char trailing[] = "c,";
    EXPECT_STREQ(csv_field(trailing, ","), "c");
    // A separator at the end is followed by one more empty field before the null.
    EXPECT_STREQ(csv_field(nullptr, ","), "");
    EXPECT_EQ(csv_field(nullptr, ","), nullptr);
}

TEST(SmallServices, UncalledHelpers) {
    EXPECT_EQ(code_0_1_map(0), 10);
    EXPECT_EQ(code_0_1_map(1), 7);
    EXPECT_EQ(code_0_1_map(2), 0);
    struct Case {
        std::uint8_t width;
        int v;
        const char* out;
    };
    // A number too wide for its field loses its leading digits: 1000 in width 3 gives "000". A
    // negative number is shown as 0.
    for (const Case& c : {Case{3, 7, "  7"}, Case{3, 42, " 42"}, Case{3, 999, "999"}, Case{3, 1000, "000"},
                          Case{2, 5, " 5"}, Case{2, 100, "00"}, Case{1, 9, "9"}, Case{1, -1, "0"}}) {
        char out[4] = {};
        put_num_right(out, c.width, c.v);
        EXPECT_STREQ(out, c.out) << c.v;
    }
    const T_TIME_PERIOD day{8, 30, 17, 15, 2};
    EXPECT_EQ(time_period_set(time_period_all_days, day), 0);
    T_TIME_PERIOD got{};
    EXPECT_EQ(time_period_get(6, &got), 0);
    EXPECT_EQ(got.end_minute, 15);
    // Day 2 is changed alone; day 3 still has the 8 that was set for all days.
    EXPECT_EQ(time_period_set(2, T_TIME_PERIOD{9, 0, 12, 0, 1}), 0);
    EXPECT_EQ(time_period_get(2, &got), 0);
    EXPECT_EQ(got.start_hour, 9);
    EXPECT_EQ(time_period_get(3, &got), 0);
    EXPECT_EQ(got.start_hour, 8);
    // Each refusal answers 1: day 8, hour 24, 4 as the last field, and reading day 7.
    EXPECT_EQ(time_period_set(8, day), 1);
    EXPECT_EQ(time_period_set(1, T_TIME_PERIOD{24, 0, 0, 0, 1}), 1);
    EXPECT_EQ(time_period_set(1, T_TIME_PERIOD{1, 0, 2, 0, 4}), 1);
    EXPECT_EQ(time_period_get(7, &got), 1);
}

using SmallServicesImage = ImageSizeTest;
VQ_ALL_MODEL_SIZES(SmallServicesImage);

TEST_P(SmallServicesImage, ClearsTheKeyTablesOfTheI14Keys) {
    std::memset(keyset_p0034, 0x11, image_size::keyset_p0034);
    clrNandemo();
    // Samples every 4093rd byte; the last byte has its own check because the steps need not land
    // on it.
    for (std::size_t i = 0; i < image_size::keyset_p0034; i += 4093) EXPECT_EQ(keyset_p0034[i], 0) << i;
    EXPECT_EQ(keyset_p0034[image_size::keyset_p0034 - 1], 0);
}

TEST_P(SmallServicesImage, ExtensionDigitsGoThroughTheEngineLookups) {
    for (const char* t : {"101", "2010", "*12", "", "9999"}) {
        const auto len = static_cast<std::uint8_t>(std::strlen(t));
        // Places without a digit stay 0, and the digit 0 is coded as 10: "2010" becomes 2, 10, 1,
        // 10 and "*12" becomes 11, 1, 2, 0.
        std::uint8_t d[4] = {};
        for (std::size_t i = 0; i < len && i < 4; ++i)
            d[i] = t[i] == '*' ? 11 : t[i] == '#' ? 12 : t[i] == '0' ? 10 : static_cast<std::uint8_t>(t[i] - '0');
        EXPECT_EQ(ext_digits_to_port(t, len), ext_no_to_port(d[0], d[1], d[2], d[3])) << t;
        EXPECT_EQ(ext_digits_to_code(t, len), classify_dial_code(d)) << t;
    }
    // Only the first len characters count.
    EXPECT_EQ(ext_digits_to_port("1019", 3), ext_digits_to_port("101", 3));
}

}  // namespace
