// The data version text and the upgrade steps between versions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datastore/data_version.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

TEST(DataVersion, ReadsBothFormsAndNothingElse) {
    // Each digit fills four bits, so "12.34" is 0x1234, and text after the fifth character is
    // ignored. A capital letter in the last place is dropped and the digit before it becomes the
    // units: "99.9Z" is 0x9909.
    const struct {
        const char* text;
        int want;  // -1: no version
    } cases[] = {
        {"01.03", 0x0103}, {"01.3A", 0x0103}, {"12.34xyz", 0x1234}, {"00.00", 0},     {"01.3a", -1},
        {"     ", -1},     {"1a.03", -1},     {"01.", -1},          {"01.A3", -1},    {"99.9Z", 0x9909},
    };
    for (const auto& c : cases) {
        const auto v = parse_data_version(c.text);
        // The fallback 0xFFFF equals none of the expected values, so a missing version fails the
        // comparison.
        if (c.want < 0) EXPECT_FALSE(v.has_value()) << c.text;
        else EXPECT_EQ(v.value_or(0xFFFF), c.want) << c.text;
    }
}

TEST(DataVersion, RunsTheStepsBetweenTwoVersions) {
    ScopedWorkFolder work;
    reset_image(1);
    // Steps above from and up to and including to are run: 0x0101 to 0x0301 runs 0x0201 and then
    // 0x0301, packed as 0x0203. The result is 1 when either version is 0, both are equal or no
    // step lies above from.
    const struct {
        std::uint16_t from, to;
        std::uint8_t result;
        std::uint32_t ran;  // high bytes of the step versions run, in order
    } cases[] = {
        {0x0101, 0x0301, 0, 0x0203}, {0x0201, 0x0301, 0, 0x03}, {0x0101, 0x0150, 0, 0},
        {0x0301, 0x0400, 1, 0},      {0x0100, 0x0101, 0, 0x01}, {0, 0x0301, 1, 0},
        {0x0301, 0x0301, 1, 0},      {0x0301, 0, 1, 0},
    };
    // Taking the record also empties it, so each case sees only its own steps.
    upgrade_steps_run_take();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to));
        EXPECT_EQ(data_version_upgrade(c.from, c.to), c.result);
        EXPECT_EQ(upgrade_steps_run_take(), c.ran);
    }
    const UpgradeStep* step = nullptr;
    // Finds the first step above the given version; beyond 0x0301 there is none.
    EXPECT_EQ(find_upgrade_step(0x0200, &step), 1);
    EXPECT_EQ(step->version, 0x0201);
    EXPECT_EQ(find_upgrade_step(0x0301, &step), 0);
}

TEST(DataVersion, TheCheckUpgradesAndRecordsTheVersionRead) {
    ScopedWorkFolder work;
    reset_image(2);
    // data_version holds the text just read, image_data_version the version recorded in the image.
    // The check upgrades from the second to the first.
    std::memcpy(data_version, "03.01", 5);
    wr16(image_data_version, 0x0101);
    upgrade_steps_run_take();
    EXPECT_EQ(data_version_check(), 0x0301);
    EXPECT_EQ(upgrade_steps_run_take(), 0x0203u);
    EXPECT_EQ(rd16(image_data_version), 0x0301);
    EXPECT_EQ(trunk_h138[0], 'c');  // the 0x0301 step ran

    // Blanks give no version and change nothing.
    std::memset(data_version, ' ', image_size::data_version);
    EXPECT_EQ(data_version_check(), 0);
    EXPECT_EQ(rd16(image_data_version), 0x0301);
    // No recorded version: nothing runs, the version read is recorded.
    std::memcpy(data_version, "02.01", 5);
    wr16(image_data_version, 0);
    EXPECT_EQ(data_version_check(), 0x0201);
    EXPECT_EQ(upgrade_steps_run_take(), 0u);
    EXPECT_EQ(rd16(image_data_version), 0x0201);
}

}  // namespace
