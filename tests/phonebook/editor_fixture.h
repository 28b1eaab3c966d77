#pragma once
// Tests of the phone-book editor: a factory image of the chosen size, a
// fresh work folder, the headless backend, and the editor opened through
// its bridge with the test's checks run while it is shown.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/headless.h"
#include "phonebook/dialbook_manage.h"
#include "tests/support/image_fixture.h"

class EditorTest : public ::testing::TestWithParam<std::uint8_t> {
protected:
    void SetUp() override { factory_image(GetParam()); }
    void TearDown() override {
        std::string all;
        for (const std::string& e : ui.take_errors()) all += "\n  " + e;
        EXPECT_TRUE(all.empty()) << "refused or unscripted:" << all;
        EXPECT_EQ(ui.pending(), 0u) << "scripted actions left over";
    }

    // Opens the editor, lets the script queued so far run, then `check` on
    // the shown form, then closes it.
    void run_editor(const std::function<void(CDialbookFormManage&, DialbookForm&)>& check) {
        ui.step([&](fw::Dialog& d) { check(bridge, static_cast<DialbookForm&>(d)); }).close();
        bridge.ShowDialbookForm();
    }

    ScopedWorkFolder work_;
    fw::HeadlessBackend ui;
    fw::ScopedBackend use{ui};
    CDialbookFormManage bridge;
};

// The editor's tests that do not depend on the model size run on the small one.
class EditorSmallTest : public EditorTest {};
