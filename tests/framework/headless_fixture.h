#pragma once
// Tests of windows run on the headless backend: each test scripts the user,
// and ends with the script used up and no action refused.

#include <gtest/gtest.h>

#include <string>

#include "framework/headless.h"

class HeadlessTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::string all;
        for (const std::string& e : ui.take_errors()) all += "\n  " + e;
        EXPECT_TRUE(all.empty()) << "refused or unscripted:" << all;
        EXPECT_EQ(ui.pending(), 0u) << "scripted actions left over";
    }

    fw::HeadlessBackend ui;
    fw::ScopedBackend use{ui};
};
