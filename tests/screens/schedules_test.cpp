// Time-range, schedule and day-mode screens: entries shown as time ranges,
// the owner, day and entry selections of the stores, day-mode names,
// schedules, holidays, weekday times, stamps and the copy to all owners.

#include "screens/schedules.h"

#include <gtest/gtest.h>

#include "screens/display_names.h"
#include "tests/screens/value_screen_fixture.h"

namespace {

// Gives direct access to the stored entries, so the tests can check the screens against raw bytes.
// An owner has 224 bytes, 7 days of 4 entries of 8 bytes, with owner and day counted from 0 in the
// address and the entry from 1: owner 3, day 2, entry 3 is at 672 + 64 + 16 = 752.
class ScheduleTest : public ValueScreenTest {
protected:
    static std::uint8_t* entry(std::uint8_t owner, std::uint8_t day, std::uint8_t k) {
        return sys_p0096 + 224u * owner + 32u * day + 8u * (k - 1u);
    }
    // Copies exactly 8 bytes, so the argument must hold at least that many.
    static void set_entry(std::uint8_t* e, Bytes b) { std::memcpy(e, b.data(), 8); }
    // A name fills at most 8 bytes and is padded with zeros; a full one such as NIGHTMOD has no
    // terminator. An empty string removes the custom name.
    static void set_daymode(std::uint8_t mode, const std::string& name) {
        std::memset(daymode_names + 8 * mode, 0, 8);
        std::memcpy(daymode_names + 8 * mode, name.data(), name.size());
    }
    // Count of time-range entries of owners 0..49 equal to b.
    static int entries_equal(const Bytes& b) {
        // Owner record 0 is counted too, so a store that reached it by mistake would raise the
        // count.
        int n = 0;
        for (std::uint8_t o = 0; o < 50; ++o)
            for (std::uint8_t d = 0; d < 7; ++d)
                for (std::uint8_t k = 1; k <= 4; ++k) n += std::memcmp(entry(o, d, k), b.data(), 8) == 0;
        return n;
    }
};

TEST(ScheduleTables, DayModesAndWeekdaysByteForByte) {
    const char* const modes[] = {"昼      ", "夜間    ", "深夜    ", "休日    "};
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(day_mode_names[m], sj(modes[m]));
        // The width matches the 8-byte slots of the custom names.
        EXPECT_EQ(day_mode_names[m].size(), 8u);
    }
    const char* const days6[] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "(全て)"};
    const char* const days[] = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)", "全て"};
    // The eighth element of both lists stands for all days, matching day selector 7.
    for (std::size_t d = 0; d < 8; ++d) {
        EXPECT_EQ(weekday_names6[d], sj(days6[d]));
        EXPECT_EQ(weekday_names[d], sj(days[d]));
    }
}

TEST_F(ScheduleTest, TimeRangeShowsTimesDayModeAndAbsenceMode) {
    struct Case {
        std::uint8_t owner;
        Bytes e;
        std::string daymode;  // custom name of mode 1
        const char* row2;     // columns 3..20
        const char* row3;
    } const cases[] = {
        {3, {0x30, 0x08, 0x15, 0x17, 0x01, 0, 0, 0}, "", "08:30/17:15.......", "転送電話            "},
        {3, {0x30, 0x08, 0x15, 0x17, 0x07, 0, 0x05, 1}, "", "08:30/17:15.夜間..", "留守録       ﾒｯｾｰｼﾞ5"},
        {3, {0x00, 0x22, 0x00, 0x06, 0x0D, 0, 0, 1}, "NIGHTMOD", "22:00/06:00.NIGHTM", "                    "},
        {49, {0x30, 0x08, 0x15, 0x17, 0x01, 0, 0, 2}, "", "08:30/17:15.深夜..", "                    "},
        {3, {0, 0, 0, 0, 0x01, 0, 0, 1}, "", "  :  /  :  .......", "                    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row2);
        set_entry(entry(c.owner, 2, 3), c.e);
        set_daymode(1, c.daymode);
        // The entry number is read from column 2 of this row. Untouched columns stay dots, which
        // tells them from columns written as blanks.
        set_row(2, ".3");
        set_row(3, "");
        scr_time_range(c.owner, 2, 2);
        EXPECT_EQ(at(2, 3, 20), sj(c.row2));
        EXPECT_EQ(row(3), sj(c.row3));
    }
    set_row(2, ".3");
    set_row(3, "");
    // 255 names no single owner here, so the times come out blank instead of being taken from some
    // owner's entry.
    scr_time_range(255, 2, 2);
    EXPECT_EQ(at(2, 3, 13), "  :  /  :  ");
    EXPECT_EQ(row(3), std::string(20, ' '));
}

TEST_F(ScheduleTest, TimeRangeSetAndEdit) {
    // Only the start time of the second entry is set, and that is enough for day 4 to be reported
    // as having a setting.
    set_entry(entry(5, 4, 2), {0x00, 0x09, 0, 0, 0, 0, 0, 0});
    set_row(3, ".4");
    scr_time_range_set(5, 3);
    EXPECT_EQ(at(3, 7, 14), sj("設定あり"));
    set_row(3, ".3");
    scr_time_range_set(5, 3);
    EXPECT_EQ(at(3, 7, 14), sj("設定なし"));
    // 7 is not a single weekday in this screen, so the rest of the row is left as it was.
    set_row(3, ".7");
    scr_time_range_set(5, 3);
    EXPECT_EQ(at(3, 3, 14), "............");

    set_entry(entry(1, 0, 1), {0x30, 0x08, 0x15, 0x17, 0, 0, 0, 0});
    set_row(2, "");
    // With selectors for all owners, days and entries, the last argument decides: 0 shows
    // placeholders, 1 shows the entry of the first owner, first day and first slot.
    scr_time_range_edit(255, 7, 0, 0);
    EXPECT_EQ(at(2, 3, 13), dots("~~:~~/~~:~~"));
    scr_time_range_edit(255, 7, 0, 1);
    EXPECT_EQ(at(2, 3, 13), "08:30/17:15");
    // This single entry is empty, so placeholders appear although the last argument is 1.
    scr_time_range_edit(5, 4, 1, 1);
    EXPECT_EQ(at(2, 3, 13), dots("~~:~~/~~:~~"));
    // A single entry that is set shows its times even with 0 as the last argument; the zero end
    // time appears as 00:00.
    scr_time_range_edit(5, 4, 2, 0);
    EXPECT_EQ(at(2, 3, 13), "09:00/00:00");
}

TEST_F(ScheduleTest, StoreTimeRangeBySelection) {
    const Bytes all = {0x30, 0x08, 0x15, 0x17, 1, 2, 3, 4};
    // 255, 7 and 0 select all owners, all days and all entries. The times are passed as 0x0830 and
    // stored low byte first.
    store_time_range(255, 7, 0, 0x0830, 0x1715, 1, 2, 3, 4);
    EXPECT_EQ(entries_equal(all), 49 * 7 * 4);
    EXPECT_EQ(entries_equal(all), 1372);
    EXPECT_EQ(Bytes(sys_p0096, sys_p0096 + 224), Bytes(224, 0));  // record 0 is no owner

    const Bytes one = {0x00, 0x09, 0x00, 0x12, 5, 6, 7, 8};
    // One owner and one entry over all days: exactly seven entries change.
    store_time_range(3, 7, 2, 0x0900, 0x1200, 5, 6, 7, 8);
    EXPECT_EQ(entries_equal(one), 7);
    for (std::uint8_t d = 0; d < 7; ++d) EXPECT_EQ(Bytes(entry(3, d, 2), entry(3, d, 2) + 8), one);

    store_time_range_times(4, 1, 0, 0x1000, 0x1100);
    for (std::uint8_t k = 1; k <= 4; ++k)
        EXPECT_EQ(Bytes(entry(4, 1, k), entry(4, 1, k) + 8), (Bytes{0x00, 0x10, 0x00, 0x11, 1, 2, 3, 4}));
    EXPECT_EQ(Bytes(entry(4, 2, 1), entry(4, 2, 1) + 8), all);
}

TEST_F(ScheduleTest, SelectorsOutsideTheirRangesStoreNothing) {
    const Bytes before = whole_image();
    // Each row has one selector out of range and the others valid. The last one shows that
    // selecting all owners and all days does not let a wrong entry number through.
    const std::uint8_t bad[][3] = {{0, 1, 1}, {50, 1, 1}, {254, 1, 1}, {3, 8, 1}, {3, 255, 1}, {3, 1, 5}, {255, 7, 9}};
    for (const auto& s : bad) {
        store_time_range(s[0], s[1], s[2], 0x0830, 0x1715, 1, 2, 3, 4);
        store_time_range_times(s[0], s[1], s[2], 0x0830, 0x1715);
        EXPECT_TRUE(same_whole_image(before)) << int(s[0]) << " " << int(s[1]) << " " << int(s[2]);
    }
}

TEST_F(ScheduleTest, DayModeNames) {
    // Mode 0 ignores a custom name: the first case still expects the built-in one.
    set_daymode(0, "CUSTOM0");
    set_daymode(1, "NIGHT");
    set_daymode(5, "FIFTH");
    struct Case {
        std::uint8_t mode;
        const char* expect;  // columns 3..12
    } const cases[] = {
        {0, ".昼      ."}, {1, ".NIGHT   ."}, {2, ".深夜    ."}, {3, ".休日    ."},
        {4, ".........."}, {5, ".FIFTH   ."}, {16, ".........."},
    };
    for (const auto& c : cases) {
        set_row(4, "");
        scr_day_mode(c.mode, 4, 4);
        EXPECT_EQ(at(4, 3, 12), sj(c.expect)) << int(c.mode);
    }
    set_row(2, "");
    scr_day_mode_digit(3);
    EXPECT_EQ(at(2, 8, 17), sj("3.休日    "));
    set_row(2, "");
    scr_day_mode_digit(4);
    EXPECT_EQ(row(2), std::string(20, '.'));
    set_row(2, "");
    // This form is given its first and last column. It cuts a long name at the last one, as with
    // NIG below, and leaves the columns after a short name untouched.
    scr_day_mode_range(2, 2, 15, 20);
    EXPECT_EQ(at(2, 15, 20), sj("深夜.."));
    set_row(2, "");
    scr_day_mode_range(1, 2, 15, 17);
    EXPECT_EQ(at(2, 15, 20), "NIG...");
    set_row(2, "");
    // Mode 3 is not drawn in this form, although it has a built-in name that the other two forms
    // show.
    scr_day_mode_range(3, 2, 15, 20);
    EXPECT_EQ(row(2), std::string(20, '.'));
    // The times of this entry are zero. This screen still shows its day mode, unlike
    // scr_time_range, which leaves the mode out for such an entry.
    set_entry(entry(1, 0, 1), {0, 0, 0, 0, 0, 0, 0, 2});
    scr_range_day_mode(255, 7, 0, 2, 1, 8);
    EXPECT_EQ(at(2, 1, 5), sj("深夜."));
}

TEST_F(ScheduleTest, ScheduleEntries) {
    // Yearly entries lie 20 to an owner and dated ones 100 to an owner, 12 bytes each, so this one
    // starts at 12 x 43 = 516.
    std::uint8_t* yearly = sched_m076 + 12 * (20 * 2 + 3);  // owner 2, entry 3
    const Bytes y = {0x25, 0x12, 0x00, 3, 0, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(yearly, y.data(), 12);
    clear_rows();
    scr_schedule_entry(3, 2, 1);
    EXPECT_EQ(at(2, 4, 20), sj("毎年12月25日     "));
    // Byte 3 is 3, which puts weekday 3 in this row. The dated entry below has 7 there and shows
    // its times instead.
    EXPECT_EQ(row(3), sj("   曜日指定(水)     "));
    EXPECT_EQ(row(4), std::string(20, ' '));

    std::uint8_t* dated = sched_m077 + 12 * (100 * 2 + 50);
    // Day, month and year come first, in that order. The times follow from byte 4, minutes before
    // hours, then the absence mode in byte 8, the message number in byte 10 and the day mode in
    // byte 11.
    const Bytes d = {0x01, 0x05, 0x26, 7, 0x00, 0x09, 0x30, 0x17, 7, 0, 4, 1};
    std::memcpy(dated, d.data(), 12);
    clear_rows();
    scr_schedule_entry(50, 2, 0);
    EXPECT_EQ(at(2, 4, 20), sj("26年05月01日     "));
    EXPECT_EQ(row(3), sj("  09:00/17:30 夜間  "));
    EXPECT_EQ(row(4), sj("留守録       ﾒｯｾｰｼﾞ4"));
    // The door-phone owner shows no absence mode.
    std::memcpy(sched_m077 + 12 * (100 * 48), d.data(), 12);
    clear_rows();
    scr_schedule_entry(0, 48, 0);
    EXPECT_EQ(row(4), std::string(20, ' '));

    clear_rows();
    const Bytes before = whole_image();
    // The first entry past each table, yearly and dated, and the first owner past the last.
    scr_schedule_entry(20, 2, 1);
    scr_schedule_entry(100, 2, 0);
    scr_schedule_entry(0, 49, 0);
    EXPECT_TRUE(same_whole_image(before));

    set_row(2, "");
    scr_schedule_time(0x15, 0x08, 0x45, 0x18);
    EXPECT_EQ(at(2, 3, 15), ".08:15/18:45.");
}

TEST_F(ScheduleTest, Holidays) {
    // A holiday takes two BCD bytes, the day and then the month, and the top bit of the month
    // marks a weekday: 0x81 is January with the mark. Holiday n starts at 93 + 2 x (n - 1).
    sys_p9310[93 + 2 * 2] = 0x15;  // holiday 3: January 15th, a weekday
    sys_p9310[94 + 2 * 2] = 0x81;
    sys_p9310[93 + 2 * 20] = 0x03;  // holiday 21: November 3rd
    sys_p9310[94 + 2 * 20] = 0x11;
    set_row(2, "......03");
    set_row(3, "");
    scr_holiday();
    EXPECT_EQ(at(2, 10, 15), "01..15");
    EXPECT_EQ(at(3, 11, 14), sj("平日"));
    set_row(2, "......21");
    scr_holiday();
    EXPECT_EQ(at(2, 10, 15), "11..03");
    EXPECT_EQ(at(3, 11, 14), sj("祝日"));
    set_row(2, "......04");
    scr_holiday();
    // An empty holiday shows blanks rather than zeros, and the blanks also wipe the kind left in
    // row 3 by holiday 21.
    EXPECT_EQ(at(2, 10, 15), "  ..  ");
    EXPECT_EQ(at(3, 10, 15), ".    .");

    set_row(2, "......05.12..25");
    set_row(3, ".........." + sj("平日"));
    store_holiday();
    EXPECT_EQ(sys_p9310[93 + 8], 0x25);
    // The kind is taken from the text in row 3: 0x12 with the top bit gives 0x92, and the other
    // text stores plain 0x12.
    EXPECT_EQ(sys_p9310[94 + 8], 0x92);
    set_row(3, ".........." + sj("祝日"));
    store_holiday();
    EXPECT_EQ(sys_p9310[94 + 8], 0x12);
    clear_holiday();
    EXPECT_EQ(sys_p9310[93 + 8], 0);
    EXPECT_EQ(sys_p9310[94 + 8], 0);

    // Holidays run from 1 to 21. 00 and 22 are the nearest numbers outside, and showing, storing
    // and clearing must each ignore them.
    for (const char* typed : {"......00", "......22", "......99"}) {
        set_row(2, std::string(typed) + ".12..25");
        const Bytes before = whole_image();
        scr_holiday();
        store_holiday();
        clear_holiday();
        EXPECT_TRUE(same_whole_image(before)) << typed;
    }
}

TEST_F(ScheduleTest, WeekdayTimes) {
    set_row(2, sj("月曜日") + ".09.30.17.45");
    set_row(3, ".......2");
    store_weekday_times();
    // Monday is day 1, so its four bytes start at 60 + 4. The second time is stored first, minutes
    // before hours. The digit of row 3 goes into the top two bits of both hours: 2 adds 0x80, so
    // 17 becomes 0x97 and 09 becomes 0x89.
    EXPECT_EQ(Bytes(sys_p9310 + 64, sys_p9310 + 68), (Bytes{0x45, 0x97, 0x30, 0x89}));
    set_row(2, sj("(全て)") + ".08.00.12.00");
    set_row(3, "");
    store_weekday_times();
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(Bytes(sys_p9310 + 60 + 4 * d, sys_p9310 + 64 + 4 * d), (Bytes{0x00, 0x52, 0x00, 0x48})) << d;
    set_row(2, "XXXXXX.07.00.10.00");
    set_row(3, ".......3");
    store_weekday_times();
    // A text that is no weekday name stores into the first day, Sunday. Digit 3 adds 0xC0: 0x10
    // becomes 0xD0 and 0x07 becomes 0xC7.
    EXPECT_EQ(Bytes(sys_p9310 + 60, sys_p9310 + 64), (Bytes{0x00, 0xD0, 0x00, 0xC7}));
}

TEST_F(ScheduleTest, Stamps) {
    const Bytes s = {0x26, 0x01, 0x15, 0x09, 0x30};
    std::memcpy(sys_h138_f + 5 * 2, s.data(), 5);
    // 0xFF in the first byte marks a stamp that is not set.
    sys_h138_f[5 * 3] = 0xFF;
    // Trunk 5, stamp 2: trunks are 251 bytes apart and both numbers count from 1, while the other
    // two tables are indexed from 0.
    std::memcpy(trunk_p0214 + 251 * 4 + 5 * 1, s.data(), 5);
    std::memcpy(stamp_entries + 9 * 7 + 3, s.data(), 5);
    set_row(2, "");
    scr_stamp_h138(2, 2, 2);
    EXPECT_EQ(at(2, 1, 13), ".260115 0930.");
    set_row(2, "");
    scr_stamp_h138(2, 2, 3);
    EXPECT_EQ(at(2, 1, 6), "." + sj("なし") + ".");
    set_row(2, "");
    scr_stamp_trunk(2, 1, 5, 2);
    EXPECT_EQ(at(2, 1, 12), "260115 0930.");
    set_row(2, "");
    scr_stamp_entry(2, 1, 7);
    EXPECT_EQ(at(2, 1, 12), "260115 0930.");
    set_row(2, "");
    const Bytes before = whole_image();
    scr_stamp_h138(2, 1, 256);
    scr_stamp_trunk(2, 1, 0, 1);
    scr_stamp_trunk(2, 1, 97, 1);
    scr_stamp_trunk(2, 1, 1, 51);
    scr_stamp_entry(2, 1, 100);
    EXPECT_TRUE(same_whole_image(before));
}

TEST_F(ScheduleTest, CopySchedulesToAllOwners) {
    // The patterns start at different values and vary from byte to byte, so a copy from the wrong
    // table or with a wrong offset shows up.
    for (std::size_t i = 0; i < 12 * 20; ++i) sched_m076[i] = static_cast<std::uint8_t>(i + 1);
    for (std::size_t i = 0; i < 12 * 100; ++i) sched_m077[i] = static_cast<std::uint8_t>(i + 3);
    for (std::size_t i = 0; i < 24; ++i) sys_b0_728[i] = static_cast<std::uint8_t>(i + 5);
    for (std::size_t i = 0; i < 104; ++i) sys_b0_727[i] = static_cast<std::uint8_t>(i + 7);
    const Bytes own076(sched_m076, sched_m076 + 240), own077(sched_m077, sched_m077 + 1200);
    // Owner 1 has the records at index 0, which therefore are the source and must stay as they
    // are.
    copy_schedules_to_all(1);
    EXPECT_EQ(Bytes(sched_m076, sched_m076 + 240), own076);
    for (std::uint8_t o = 1; o < 48; ++o) {
        EXPECT_EQ(Bytes(sched_m076 + 240 * o, sched_m076 + 240 * (o + 1)), own076) << int(o);
        EXPECT_EQ(Bytes(sched_m077 + 1200 * o, sched_m077 + 1200 * (o + 1)), own077) << int(o);
        EXPECT_EQ(Bytes(sys_b0_728 + 24 * o, sys_b0_728 + 24 * (o + 1)), Bytes(sys_b0_728, sys_b0_728 + 24));
        EXPECT_EQ(Bytes(sys_b0_727 + 104 * o, sys_b0_727 + 104 * (o + 1)), Bytes(sys_b0_727, sys_b0_727 + 104));
    }
    Bytes door076 = own076, door077 = own077;
    // The last record gets the same entries except for bytes 8 to 10, which become zero: it is the
    // door-phone owner, which has no absence mode. The day mode in byte 11 is still copied.
    for (std::size_t k = 0; k < 20; ++k) std::fill(door076.begin() + 12 * k + 8, door076.begin() + 12 * k + 11, 0);
    for (std::size_t k = 0; k < 100; ++k) std::fill(door077.begin() + 12 * k + 8, door077.begin() + 12 * k + 11, 0);
    EXPECT_EQ(Bytes(sched_m076 + 240 * 48, sched_m076 + 240 * 49), door076);
    EXPECT_EQ(Bytes(sched_m077 + 1200 * 48, sched_m077 + 1200 * 49), door077);

    const Bytes before = whole_image();
    copy_schedules_to_all(0);
    copy_schedules_to_all(50);
    copy_schedules_to_all(255);
    EXPECT_TRUE(same_whole_image(before));
}

}  // namespace
