// Handler slot 103 (programme 0096): weekly time periods, keyed through the
// emulated terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers/week_periods.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys one line and returns what the terminal then shows; a refused line comes back as "--P", so
// the tests compare with that text.
std::string key(const std::string& text) { return term_key_line(text); }

class WeekPeriods : public ImageSizeTest {};
// The expected offsets below take no account of the size parameter: the layout of sys_p0096 has to
// be the same at every size.
VQ_ALL_MODEL_SIZES(WeekPeriods);

// Byte offset of a period entry in sys_p0096.
std::size_t entry_at(int table, int day, int period) { return 224 * table + 32 * day + 8 * (period - 1); }

TEST_P(WeekPeriods, PeriodRoundTrips) {
    const ImageSnapshot snap;
    EXPECT_EQ(key("*00960132090017301#"), "0096=01,3,2-0900,1730,1P");
    // Table 1, day 3, period 2 gives 224 + 96 + 8 = 328. Byte 0 holds the start minutes and byte 1
    // the start hour, bytes 2 and 3 the same for the end, in BCD. Start minutes 00 leave byte 0
    // unchanged, so it is missing from the list.
    const std::size_t e = entry_at(1, 3, 2);
    EXPECT_EQ(snap.changes(), (std::vector<ImageByte>{{"sys_p0096", e + 1, 0x09},
                                                      {"sys_p0096", e + 2, 0x30},
                                                      {"sys_p0096", e + 3, 0x17},
                                                      {"sys_p0096", e + 7, 0x01}}));
    EXPECT_EQ(key("*00960132#"), "0096=01,3,2-0900,1730,1c");
    // Bits 7-2 of byte 7 and bytes 4..6 are left as they are.
    sys_p0096[e + 7] = 0xFC;
    sys_p0096[e + 4] = 0x55;
    EXPECT_EQ(key("*00960132000024002#"), "0096=01,3,2-0000,2400,2P");
    // Kind 2 replaces the two low bits alone: 0xFC becomes 0xFE.
    EXPECT_EQ(sys_p0096[e + 7], 0xFE);
    EXPECT_EQ(sys_p0096[e + 4], 0x55);
    EXPECT_EQ(key("*00960132#"), "0096=01,3,2-0000,2400,2c");
}

TEST_P(WeekPeriods, TimesAndFields) {
    struct Case {
        const char* keys;
        bool stored;
    };
    // The digits after 0096 are table, day, period, start, end and kind: 01, 0, 1, 0900, 0900, 1
    // in the first case. 2400 is the latest time, so a start of 2400 needs 2400 as its end, and
    // 2401 and 2430 are refused.
    const Case cases[] = {
        {"*00960101090009001#", true},   // a period may start and end at the same minute
        {"*00960101093009151#", false},  // end before start
        {"*00960101220024001#", true},   {"*00960101240024001#", true},
        {"*00960101230024301#", false},  {"*00960101240124011#", false},
        {"*00960101250024001#", false},  {"*00960101000000001#", true},
        {"*00960101300030001#", false},  // hour tens 0..2
        {"*00960101096009591#", false},  // minute tens 0..5
        {"*00960101090010000#", false},  {"*00960101090010003#", false},  // kind 1..2
        {"*00960100090010001#", false},  // period 0 only clears
        {"*00964901090010001#", false},  // table 49 is keyed as 99
        {"*00965001090010001#", false},  {"*00960181090010001#", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Taken anew for each case, since accepted cases leave their period in the image.
        const ImageSnapshot snap;
        const std::string reply = key(c.keys);
        if (c.stored) {
            EXPECT_EQ(reply.back(), 'P');
            // A refusal also ends in 'P', so the last character alone would not prove a store.
            EXPECT_NE(reply, "--P");
        } else {
            EXPECT_EQ(reply, "--P");
            EXPECT_TRUE(snap.changes().empty());
        }
    }
}

TEST_P(WeekPeriods, Table99IsTable49) {
    EXPECT_EQ(key("*00969964080012002#"), "0096=99,6,4-0800,1200,2P");
    // Table 99 is stored under index 49, so the entry lies at 224 * 49 + 32 * 6 + 24 = 11192.
    const std::size_t e = entry_at(49, 6, 4);
    EXPECT_EQ(sys_p0096[e + 1], 0x08);
    EXPECT_EQ(sys_p0096[e + 3], 0x12);
    EXPECT_EQ(sys_p0096[e + 7], 0x02);
    EXPECT_EQ(key("*00969964#"), "0096=99,6,4-0800,1200,2c");
    EXPECT_EQ(key("*00964964#"), "--P");
}

TEST_P(WeekPeriods, GetRefusesSelections) {
    // Table 00, day 7 and period 0 select several entries when storing or clearing, but a read
    // needs exactly one. Table 49, day 8 and period 5 are no valid keys.
    for (const char* keys : {"*00960171#", "*00960110#", "*00960011#", "*00964911#", "*00960181#", "*00960115#"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(key(keys), "--P");
    }
}

TEST_P(WeekPeriods, ClearFormEmptiesEverySelectedPeriod) {
    // The two low bits of 0x9A read as kind 2, so the reset to kind 1 shows up as 0x99.
    for (std::size_t i = 0; i < image_size::sys_p0096; ++i) sys_p0096[i] = 0x9A;
    EXPECT_EQ(key("*0096007000#"), "0096=00,7,0-00P");
    for (int t = 1; t <= 49; ++t)
        for (int d = 0; d < 7; ++d)
            for (int p = 1; p <= 4; ++p) {
                const std::size_t e = entry_at(t, d, p);
                ASSERT_EQ(sys_p0096[e] | sys_p0096[e + 1] | sys_p0096[e + 2] | sys_p0096[e + 3], 0);
                ASSERT_EQ(sys_p0096[e + 7], 0x99);  // kind 1, bits 7-2 kept
                ASSERT_EQ(sys_p0096[e + 4], 0x9A);
            }
    EXPECT_EQ(sys_p0096[0], 0x9A);  // record 0 is no table
    EXPECT_EQ(key("*00960132#"), "0096=01,3,2-0000,0000,1c");
}

TEST_P(WeekPeriods, ClearFormOfOnePeriod) {
    EXPECT_EQ(key("*00960532090017001#"), "0096=05,3,2-0900,1700,1P");
    // Period 1 of the same day is the neighbour that must survive the clearing of period 2.
    EXPECT_EQ(key("*00960531090017002#"), "0096=05,3,1-0900,1700,2P");
    EXPECT_EQ(key("*00960532000#"), "--P");  // three digits are no clear form
    EXPECT_EQ(key("*0096053200#"), "0096=05,3,2-00P");
    EXPECT_EQ(key("*00960532#"), "0096=05,3,2-0000,0000,1c");
    EXPECT_EQ(key("*00960531#"), "0096=05,3,1-0900,1700,2c");
}

TEST_P(WeekPeriods, AllTablesOfOneDayAndPeriod) {
    EXPECT_EQ(key("*00960032083017452#"), "0096=00,3,2-0830,1745,2P");
    for (int t = 1; t <= 49; ++t) {
        const std::size_t e = entry_at(t, 3, 2);
        EXPECT_EQ(sys_p0096[e], 0x30) << t;
        EXPECT_EQ(sys_p0096[e + 1], 0x08) << t;
        EXPECT_EQ(sys_p0096[e + 2], 0x45) << t;
        EXPECT_EQ(sys_p0096[e + 3], 0x17) << t;
        EXPECT_EQ(sys_p0096[entry_at(t, 3, 1) + 1], 0) << t;
        EXPECT_EQ(sys_p0096[entry_at(t, 2, 2) + 1], 0) << t;
    }
    EXPECT_EQ(sys_p0096[entry_at(0, 3, 2) + 1], 0);
    // Day 7 widens the store to days 0 to 6; table 17 serves as a sample.
    EXPECT_EQ(key("*00960072083017452#"), "0096=00,7,2-0830,1745,2P");
    for (int d = 0; d < 7; ++d) EXPECT_EQ(sys_p0096[entry_at(17, d, 2) + 3], 0x17) << d;
}

}  // namespace
