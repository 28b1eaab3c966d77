// The sorted number table of handler slot 37, run through its handlers
// directly (no programme record reaches the slot).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/sorted_numbers.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

class SortedNumbers : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        ASSERT_EQ(set("999=00-0,0,0"), prog_ok);  // a cleared image reads as a full table
    }

    static PROG_SET_RESULT set(const std::string& line) {
        prog_line_set_text(term_rec_of(1), line);
        prog_digit_shift = 0;
        return prog_set_h037(term_rec_of(1));
    }

    // Runs the GET on the line with the write position at its end; the whole
    // line afterwards, without trailing blanks.
    static std::string get(const std::string& line, PROG_SET_RESULT& result, bool keep_cursor = false) {
        T_TERM_REC* rec = term_rec_of(1);
        const std::uint16_t cursor = read_cursor_of(rec);
        prog_line_set_text(rec, line);
        if (keep_cursor) set_read_cursor(rec, cursor);
        rec->write_pos = static_cast<std::uint8_t>(line.size());
        prog_digit_shift = 0;
        result = prog_get_h037(rec);
        std::string text(rec->prog_line, prog_line_len);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    static std::uint16_t cursor() { return read_cursor_of(term_rec_of(1)); }

    // The numbers of the used records, in table order.
    static std::vector<std::string> numbers() {
        std::vector<std::string> out;
        for (std::uint16_t i = 0; i < h037_record_count && sys_h037[8 * i] != 0xFF; ++i) {
            std::string n;
            for (int k = 0; k < 6; ++k) {
                const int v = (sys_h037[8 * i + k / 2] >> (k % 2 == 0 ? 4 : 0)) & 0x0F;
                if (v == 15) break;
                n += static_cast<char>('0' + v);
            }
            out.push_back(n);
        }
        return out;
    }
};

TEST_F(SortedNumbers, KeepsAscendingOrder) {
    for (const char* n : {"5", "123", "12", "2", "123456", "1", "120", "10"})
        EXPECT_EQ(set(std::string("999=") + n + "-1,2,3"), prog_ok) << n;
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "10", "12", "120", "123", "123456", "2", "5"}));
}

TEST_F(SortedNumbers, RecordLayout) {
    EXPECT_EQ(set("999=123-1,2,3"), prog_ok);
    EXPECT_EQ(set("999=123456-3,0,1"), prog_ok);
    EXPECT_EQ(set("999=98-0,3,2"), prog_ok);
    const std::uint8_t want[] = {
        0x12, 0x3F, 0xFF, 0x09, 0, 0, 0, 0x03,  // 123: a 1, b 2 in byte 3, c 3 in byte 7
        0x12, 0x34, 0x56, 0x03, 0, 0, 0, 0x01,  // 123456
        0x98, 0xFF, 0xFF, 0x0C, 0, 0, 0, 0x02,  // 98
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    };
    EXPECT_EQ(0, std::memcmp(sys_h037, want, sizeof want));
}

TEST_F(SortedNumbers, UpdateRemoveAndFreeAll) {
    for (const char* n : {"30", "10", "20"}) EXPECT_EQ(set(std::string("999=") + n + "-1,1,1"), prog_ok);
    EXPECT_EQ(set("999=20-2,0,0"), prog_ok);  // updated in place
    EXPECT_EQ(numbers(), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(sys_h037[8 + 3], 0x02);
    EXPECT_EQ(sys_h037[8 + 7], 0x00);
    EXPECT_EQ(set("999=10-0,0,0"), prog_ok);  // removed: the others move up
    EXPECT_EQ(numbers(), (std::vector<std::string>{"20", "30"}));
    {
        const ImageSnapshot before;
        EXPECT_EQ(set("999=40-0,0,0"), prog_ok);  // not there: nothing changes
        EXPECT_TRUE(before.changes().empty());
    }
    EXPECT_EQ(set("999=00-0,0,0"), prog_ok);
    for (std::size_t i = 0; i < image_size::sys_h037; ++i) ASSERT_EQ(sys_h037[i], 0xFF) << i;
}

TEST_F(SortedNumbers, RefusedLines) {
    EXPECT_EQ(set("999=20-1,1,1"), prog_ok);
    const ImageSnapshot before;
    for (const char* line : {"999=0-1,1,1", "999=1234567-1,1,1", "999=12-4,0,0", "999=12-0,0,9", "999=12-1,1",
                             "999=12-1.1.1", "999=12,1,1,1", "999=-1,1,1", "999=00-0,0,1", "999=20-1,1,x"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(set(line), prog_invalid);
    }
    EXPECT_TRUE(before.changes().empty());
}

// 'Table full' stops inserts only: a held number can still be changed or removed.
TEST_F(SortedNumbers, FullTableRefusesInsertsOnly) {
    for (int i = 0; i < h037_record_count; ++i) ASSERT_EQ(set("999=" + std::to_string(100000 + i) + "-1,0,0"), prog_ok);
    EXPECT_EQ(numbers().size(), h037_record_count);
    EXPECT_EQ(numbers().back(), "101407");
    {
        const ImageSnapshot before;
        EXPECT_EQ(set("999=5-1,1,1"), prog_invalid);
        EXPECT_TRUE(before.changes().empty());
    }
    EXPECT_EQ(set("999=100000-3,3,3"), prog_ok);
    EXPECT_EQ(sys_h037[3], 0x0F);
    EXPECT_EQ(set("999=100001-0,0,0"), prog_ok);
    EXPECT_EQ(sys_h037[8 * (h037_record_count - 1)], 0xFF);
    EXPECT_EQ(set("999=5-1,1,1"), prog_ok);
    EXPECT_EQ(numbers().back(), "5");
    EXPECT_EQ(set("999=6-1,1,1"), prog_invalid);
}

TEST_F(SortedNumbers, ReadStepsThroughTheTable) {
    for (const char* line : {"999=12-1,2,3", "999=5-0,1,0", "999=123456-3,3,3"}) ASSERT_EQ(set(line), prog_ok);
    PROG_SET_RESULT r = 9;
    EXPECT_EQ(get("999=12-", r), "999=12-1,2,3");
    EXPECT_EQ(r, prog_ok);
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(get("999=12-", r, true), "999=123456-3,3,3");
    EXPECT_EQ(cursor(), 2);
    EXPECT_EQ(get("999=", r, true), "999=5-0,1,0");
    EXPECT_EQ(cursor(), 0);
    // A number that is not held.
    EXPECT_EQ(get("999=13-", r), "999=13-00");
    EXPECT_EQ(r, prog_ok);
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(get("999=0-", r), "999=0-");
    EXPECT_EQ(r, prog_invalid);
}

// The show blanks 15 characters from the write position before it writes
// from position 4; characters beyond them stay.
TEST_F(SortedNumbers, ReadBlanksFifteenCharacters) {
    ASSERT_EQ(set("999=7-1,1,1"), prog_ok);
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "999=7-abcdefghijklmnopqrstuvwx");
    rec->write_pos = 6;
    prog_digit_shift = 0;
    EXPECT_EQ(prog_get_h037(rec), prog_ok);
    EXPECT_EQ(std::string(rec->prog_line, prog_line_len), "999=7-1,1,1          pqrstuvwx");
    EXPECT_EQ(rec->write_pos, 11);
    // Near the end of the text area the blanking stops before the counters.
    prog_line_set_text(rec, "999=7-");
    rec->write_pos = 35;
    rec->char_first = 0x5A;
    EXPECT_EQ(prog_get_h037(rec), prog_ok);
    EXPECT_EQ(rec->char_first, 0x5A);
    EXPECT_EQ(std::string(rec->prog_line, 11), "999=7-1,1,1");
}

}  // namespace
