// The schedule tables through fields m075 and m076: records add, change and
// delete entries, the display order follows date and time, invalid records
// leave the tables as they were.

#include "webpages/schedule_fields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/field_io.h"
#include "webpages/param_fields.h"

namespace {

using ScheduleTest = ImageTest;

struct Rec {
    const char* date2 = "25";  // m076 only
    const char* date1 = "01";
    const char* date0 = "15";
    const char* kind = "7";
    const char* start = "0900";
    const char* end = "1030";
    const char* flag = "0";
    const char* rule = "00";
    const char* v1 = "";
    const char* v2 = "";
    int slot = 0;
};

// The posted fields of one record of owner o.
std::string form_of(int number, int owner, const Rec& r) {
    std::vector<std::string> values;
    if (number == 76) values.emplace_back(r.date2);
    for (const char* v : {r.date1, r.date0, r.kind, r.start, r.end, r.flag, r.rule, r.v1, r.v2}) values.emplace_back(v);
    values.push_back(std::to_string(r.slot));
    std::string form;
    char name[80];
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::snprintf(name, sizeof name, "m%03d_%03d_000n%zu=", number, owner, k + 1);
        form += (form.empty() ? "" : "&") + std::string(name) + values[k];
    }
    return form;
}

void post(int number, int owner, const Rec& r) {
    std::uint32_t result = 0;
    query_apply(m_item_defs, form_of(number, owner, r), result);
}

std::vector<int> order(SchedTable t, int owner) {
    const std::uint8_t* o = sched_order(t, static_cast<std::uint8_t>(owner));
    return std::vector<int>(o, o + o[sched_size(t)]);
}

std::vector<std::uint8_t> tables() {
    std::vector<std::uint8_t> all(sched_m076, sched_m076 + image_size::sched_m076);
    all.insert(all.end(), sched_m077, sched_m077 + image_size::sched_m077);
    all.insert(all.end(), sys_b0_727, sys_b0_727 + image_size::sys_b0_727);
    all.insert(all.end(), sys_b0_728, sys_b0_728 + image_size::sys_b0_728);
    return all;
}

TEST_F(ScheduleTest, RecordsAddEntriesListedByDateAndTime) {
    post(76, 1, Rec{});
    const std::uint8_t* e = sched_entry(SchedTable::large100, 1, 1);
    EXPECT_EQ(std::vector<int>(e, e + 12), (std::vector<int>{0x15, 0x01, 0x25, 7, 0x00, 0x09, 0x30, 0x10, 0, 0, 0, 0}));
    EXPECT_EQ(order(SchedTable::large100, 1), std::vector<int>{1});
    Rec earlier;
    earlier.start = "0800";
    earlier.end = "0850";
    post(76, 1, earlier);
    Rec other_day;
    other_day.date2 = "24";
    other_day.date1 = "12";
    other_day.date0 = "31";
    other_day.kind = "3";
    post(76, 1, other_day);
    EXPECT_EQ(order(SchedTable::large100, 1), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(sys_b0_727[101], 3);  // the first free entry
    EXPECT_EQ(field_export('m', 76, {1, 0, 11}), "3");
    EXPECT_EQ(field_export('m', 76, {1, 0, 2}), "12");
    EXPECT_EQ(field_export('m', 76, {1, 0, 5}), "0000");  // no times but for kind 7
    EXPECT_EQ(field_export('m', 76, {1, 1, 5}), "0800");
    EXPECT_EQ(field_export('m', 76, {1, 2, 6}), "1030");
    // A row without an entry: the times and the slot print 0, the rest nothing.
    EXPECT_EQ(field_export('m', 76, {1, 3, 5}), "0000");
    EXPECT_EQ(field_export('m', 76, {1, 3, 11}), "0");
    EXPECT_EQ(field_export('m', 76, {1, 3, 2}), "");
    EXPECT_TRUE(order(SchedTable::large100, 2).empty());
}

TEST_F(ScheduleTest, InvalidAndConflictingRecordsAreRefused) {
    post(76, 1, Rec{});
    const std::vector<std::uint8_t> before = tables();
    Rec r;
    r.end = "0830";  // before the start
    post(76, 1, r);
    r = Rec{};
    r.kind = "3";  // the date holds an entry with times
    post(76, 1, r);
    r = Rec{};  // the same start time again
    r.end = "1100";
    post(76, 1, r);
    for (const char* t : {"2401", "0960", "09a0", ""}) {
        r = Rec{};
        r.date0 = "16";
        r.start = t;
        post(76, 1, r);
    }
    r = Rec{};
    r.date2 = "x";  // the first date field must be given
    r.date0 = "16";
    post(76, 1, r);
    for (const char* rule : {"01", "13"}) {  // rule 1 takes one value; 13 is none
        r = Rec{};
        r.date0 = "17";
        r.rule = rule;
        r.v1 = "3";
        r.v2 = "4";
        post(76, 1, r);
    }
    post(76, 50, Rec{});
    post(76, 0, Rec{});
    EXPECT_TRUE(tables() == before);
}

TEST_F(ScheduleTest, RulesPackTheirValues) {
    Rec r;
    r.rule = "02";
    r.v1 = "3";
    r.v2 = "4";
    post(76, 2, r);
    const std::uint8_t* e = sched_entry(SchedTable::large100, 2, 1);
    EXPECT_EQ(e[8], 2);
    EXPECT_EQ(e[9], 0x43);
    EXPECT_EQ(e[10], 0);
    EXPECT_EQ(field_export('m', 76, {2, 0, 9}), "03");
    EXPECT_EQ(field_export('m', 76, {2, 0, 10}), "04");
    r.rule = "10";
    r.v1 = "5";
    r.v2 = "12";
    r.slot = 1;  // change
    post(76, 2, r);
    EXPECT_EQ(e[9], 12);
    EXPECT_EQ(e[10], 5);
    EXPECT_EQ(field_export('m', 76, {2, 0, 9}), "05");
    EXPECT_EQ(field_export('m', 76, {2, 0, 10}), "12");
    EXPECT_EQ(order(SchedTable::large100, 2), std::vector<int>{1});
    // Another kind clears the times, the rule and the values.
    r.kind = "2";
    post(76, 2, r);
    EXPECT_EQ(std::vector<int>(e + 3, e + 12), (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ScheduleTest, MiddleDateZeroDeletesTheSlot) {
    for (int d = 1; d <= 6; ++d) {
        Rec r;
        const std::string day = "0" + std::to_string(d);
        r.date0 = day.c_str();
        post(76, 3, r);
    }
    ASSERT_EQ(order(SchedTable::large100, 3), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    Rec del;
    del.date1 = "00";
    del.slot = 5;
    post(76, 3, del);
    EXPECT_EQ(order(SchedTable::large100, 3), (std::vector<int>{1, 2, 3, 4, 6}));
    const std::uint8_t* e = sched_entry(SchedTable::large100, 3, 5);
    EXPECT_EQ(std::vector<int>(e, e + 12), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(sys_b0_727[104 * 2 + 101], 4);  // entry 5 is free again
    post(76, 3, Rec{});                          // and the next add takes it
    EXPECT_EQ(order(SchedTable::large100, 3).size(), 6u);
    EXPECT_EQ(e[1], 0x01);
    del.slot = 0;  // a delete of slot 0 does nothing
    const std::vector<std::uint8_t> before = tables();
    post(76, 3, del);
    EXPECT_TRUE(tables() == before);
}

TEST_F(ScheduleTest, SlotsOutsideTheTableAndFullTablesAreRefused) {
    for (int d = 1; d <= 20; ++d) {
        Rec r;
        const std::string day = (d < 10 ? "0" : "") + std::to_string(d);
        r.date0 = day.c_str();
        post(75, 4, r);
    }
    ASSERT_EQ(order(SchedTable::small20, 4).size(), 20u);
    const std::uint8_t* e = sched_entry(SchedTable::small20, 4, 20);
    EXPECT_EQ(e[0], 0x20);
    EXPECT_EQ(e[2], 0);  // the 20-entry table has two date bytes
    EXPECT_EQ(field_export('m', 75, {4, 19, 1}), "01");
    EXPECT_EQ(field_export('m', 75, {4, 19, 10}), "20");
    const std::vector<std::uint8_t> before = tables();
    Rec r;
    r.date0 = "25";
    post(75, 4, r);  // full
    r.slot = 21;
    post(75, 4, r);
    r.date1 = "00";  // a delete outside the table
    post(75, 4, r);
    EXPECT_TRUE(tables() == before);
    r = Rec{};
    r.slot = 101;
    post(76, 4, r);
    EXPECT_TRUE(tables() == before);
}

}  // namespace
