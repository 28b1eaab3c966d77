// Period kinds of the weekly time tables (0097) and calendar dates (0070).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/period_dates.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

std::string key(const std::string& text) { return term_key_line(text); }

// Checks the reply and the image together, because a handler could answer "--P" after it had
// already stored part of a line.
void expect_refused(const std::string& keys) {
    SCOPED_TRACE(keys);
    const ImageSnapshot before;
    EXPECT_EQ(key(keys), "--P");
    EXPECT_EQ(before.changes(), Bytes{});
}

// Byte b of the entry of table t, day d, period p.
std::size_t period_at(int t, int d, int p, int b) { return 224 * t + 32 * d + 8 * (p - 1) + b; }

class PeriodDates : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(PeriodDates);

// ---- 0097 ----

TEST_P(PeriodDates, PeriodKindsRoundTrip) {
    // The kind is stored in byte 4 of the entry, and it decides where the parameters go. Kind 1
    // puts its 14 into byte 5. Kind 2 packs both into byte 5, A low and B high, so 01 and 14 give
    // 0xE1. Kind 12 splits them: A = 6 goes into byte 6 and B = 14 into byte 5.
    const struct {
        const char* address;  // table, day, period as keyed
        const char* value;    // kind and parameters as keyed
        const char* line;     // the line after '=' as the SET leaves it, without 'P'
        // Kept apart from the SET form because the separators differ for kinds without parameters:
        // a SET of kind 00 leaves one comma after it, while the GET shows two.
        const char* shown;    // the line after '=' as a GET shows it, without 'c'
        Bytes stored;
    } cases[] = {
        {"0101", "00#", "01,0,1-00,", "01,0,1-00,,", {}},
        {"0101", "0114#", "01,0,1-01,14,", "01,0,1-01,14,",
         {{"sys_p0096", period_at(1, 0, 1, 4), 1}, {"sys_p0096", period_at(1, 0, 1, 5), 14}}},
        {"0101", "020114#", "01,0,1-02,01,14", "01,0,1-02,01,14",
         {{"sys_p0096", period_at(1, 0, 1, 4), 2}, {"sys_p0096", period_at(1, 0, 1, 5), 0xE1}}},
        {"4864", "0706#", "48,6,4-07,06,", "48,6,4-07,06,",
         {{"sys_p0096", period_at(48, 6, 4, 4), 7}, {"sys_p0096", period_at(48, 6, 4, 6), 6}}},
        {"4864", "120614#", "48,6,4-12,06,14", "48,6,4-12,06,14",
         {{"sys_p0096", period_at(48, 6, 4, 4), 12}, {"sys_p0096", period_at(48, 6, 4, 5), 14},
          {"sys_p0096", period_at(48, 6, 4, 6), 6}}},
        {"2532", "09#", "25,3,2-09,", "25,3,2-09,,", {{"sys_p0096", period_at(25, 3, 2, 4), 9}}},
    };
    for (const auto& c : cases) {
        const std::string set = std::string("*0097") + c.address + c.value;
        SCOPED_TRACE(set);
        // The first three cases address the same entry, so without a reset a case would start from
        // the kind and parameters of the one before and the stored bytes would not match.
        reset_image(GetParam());
        const ImageSnapshot before;
        EXPECT_EQ(key(set), std::string("0097=") + c.line + "P");
        EXPECT_EQ(before.changes(), c.stored);
        EXPECT_EQ(key(std::string("*0097") + c.address + "#"), std::string("0097=") + c.shown + "c");
    }
}

TEST_P(PeriodDates, PeriodKindsRefuseWhatTheKindDoesNotTake) {
    // A few of these lines are written without the closing '#'; the loop adds it where it is
    // missing, so that each line is actually submitted.
    for (const char* keys : {
             "*00974901#", "*00970181#", "*00970105#", "*0097010113#",  // table 49, day 8, period 5, kind 13
             "*00970101030#",    // kind 3 wants A and B
             "*009701010305#",   // B left out
             "*00970101010514",  // kind 1 takes no B
             "*009701010707#",   // kind 7: A 1..6
             "*009701010115#",   // A 1..14
             "*00970101100615",  // B 1..14
             "*00970101100015",  // A 1..6
             "*009701010001#",   // kind 0 takes nothing
             "*009701010901#",   // nor kind 9
             "*0097010105#",     // kind 5 wants A and B
         })
        expect_refused(std::string(keys).back() == '#' ? keys : std::string(keys) + "#");
    // These are GET lines. Table 00, day 7 and period 0 select several entries in a SET, but a GET
    // must name exactly one, so they are refused here along with table 49.
    for (const char* keys : {"*00970001#", "*00970171#", "*00970100#", "*00974901#"}) expect_refused(keys);
}

TEST_P(PeriodDates, KindZeroForEveryPeriodKeepsTheParameters) {
    // An entry has 8 bytes, a day 4 entries and a table 7 days, which gives the strides 8, 32 and
    // 224. Table 49 lies beyond the last table that can be keyed and is filled as a guard against
    // a loop that runs one table too far.
    for (int t = 1; t <= 49; ++t)
        for (int d = 0; d < 7; ++d)
            for (int p = 1; p <= 4; ++p)
                for (int b = 4; b <= 6; ++b) sys_p0096[period_at(t, d, p, b)] = 0x55;
    EXPECT_EQ(key("*0097007000#"), "0097=00,7,0-00,P");
    for (int t = 1; t <= 49; ++t)
        for (int d = 0; d < 7; ++d)
            for (int p = 1; p <= 4; ++p) {
                SCOPED_TRACE(224 * t + 32 * d + 8 * p);
                // Kind zero clears just the low nibble of byte 4, turning 0x55 into 0x50. The
                // guard table keeps its 0x55.
                EXPECT_EQ(sys_p0096[period_at(t, d, p, 4)], t == 49 ? 0x55 : 0x50);
                EXPECT_EQ(sys_p0096[period_at(t, d, p, 5)], 0x55);
                EXPECT_EQ(sys_p0096[period_at(t, d, p, 6)], 0x55);
            }
}

TEST_P(PeriodDates, ParametersTheKindDoesNotNameStay) {
    sys_p0096[period_at(3, 2, 1, 5)] = 0x90;
    sys_p0096[period_at(3, 2, 1, 6)] = 0x3C;
    // Kind 10 needs A and B, so a line with A alone is refused and the two preset bytes are still
    // in place for the next line.
    EXPECT_EQ(key("*009703211006#"), "--P");
    EXPECT_EQ(key("*00970321100614#"), "0097=03,2,1-10,06,14P");
    EXPECT_EQ(sys_p0096[period_at(3, 2, 1, 5)], 0x9E);  // B in the low nibble, the high one kept
    EXPECT_EQ(sys_p0096[period_at(3, 2, 1, 6)], 0x36);
    // A range sets each selected period of one table and day.
    EXPECT_EQ(key("*0097032004#"), "--P");  // kind 4 wants A
    EXPECT_EQ(key("*009703200412#"), "0097=03,2,0-04,12,P");
    // The mask is needed because period 1 still has the high nibble 9 from the start of the test
    // and now holds 0x9C, while the other periods hold 0x0C.
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(sys_p0096[period_at(3, 2, p, 5)] & 0x0F, 12) << p;
}

// ---- 0070 ----

TEST_P(PeriodDates, DatesRoundTripInTheFirstAndLastEntry) {
    EXPECT_EQ(key("*00701240229#"), "0070=1-24,02,29P");
    EXPECT_EQ(key("*00703991231#"), "0070=3-99,12,31P");
    // An entry takes three bytes, year, month and day, with one decimal digit in each nibble: 29
    // is stored as 0x29, not as 0x1D. Entry 3 therefore starts at offset 6, and the zeros between
    // show that entry 2 was not touched.
    const std::uint8_t dates[9] = {0x24, 0x02, 0x29, 0, 0, 0, 0x99, 0x12, 0x31};
    EXPECT_EQ(0, std::memcmp(sys_h035, dates, 9));
    EXPECT_EQ(key("*00701#"), "0070=1-24,02,29c");
    EXPECT_EQ(key("*00703#"), "0070=3-99,12,31c");
    EXPECT_EQ(key("*00702#"), "0070=2-00,00,00c");
    EXPECT_EQ(key("*00701000000#"), "0070=1-00,00,00P");
    EXPECT_EQ(sys_h035[0], 0);
    EXPECT_EQ(sys_h035[2], 0);
}

TEST_P(PeriodDates, DatesFollowTheCalendarAndTheZeroRule) {
    // Year 00 counts as a leap year, so 000229 passes while 230229 does not. A zero month or day
    // is accepted just in the all-zero date: 000000 passes, but 240000, 001000 and 000010 are
    // refused, and 000110 is an ordinary 10 January.
    const struct {
        const char* date;
        bool accepted;
    } cases[] = {
        {"240229", true},  {"230229", false}, {"000229", true},  {"240230", false}, {"240231", false},
        {"240228", true},  {"240430", true},  {"240431", false}, {"240631", false}, {"240931", false},
        {"241131", false}, {"241231", true},  {"240131", true},  {"241301", false}, {"240132", false},
        {"000000", true},  {"240010", false}, {"241000", false}, {"240000", false}, {"001000", false},
        {"000010", false}, {"000110", true},
    };
    for (const auto& c : cases) {
        const std::string keys = std::string("*00702") + c.date + "#";
        if (!c.accepted) {
            // An earlier accepted date may still be stored in entry 2. The helper compares with a
            // copy taken just before the line, so this does not disturb the check.
            expect_refused(keys);
            continue;
        }
        SCOPED_TRACE(keys);
        const std::string d = c.date;
        EXPECT_EQ(key(keys), "0070=2-" + d.substr(0, 2) + "," + d.substr(2, 2) + "," + d.substr(4, 2) + "P");
        // Byte 3 is the year of entry 2. For 24 the expression gives 2 << 4 | 4, which is 0x24.
        EXPECT_EQ(sys_h035[3], (d[0] - '0') << 4 | (d[1] - '0'));
    }
    // Entry 0 is not a shorthand for the whole table here, unlike table 00 of programme 0097, and
    // entry 4 is past the end for SET and GET alike.
    expect_refused("*00700240229#");
    expect_refused("*00704240229#");
    expect_refused("*00704#");
}

}  // namespace
