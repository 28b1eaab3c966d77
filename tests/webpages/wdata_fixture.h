#pragma once
// A factory image of each model size with the settings-text provider
// installed behind getWdata and setWdata (and the earlier one put back).

#include "datastore/print_queries.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"
#include "webpages/wdata_text.h"

class WdataSizeTest : public FactoryImageSizeTest {
protected:
    void SetUp() override {
        FactoryImageSizeTest::SetUp();
        old_ = wdata_install(nullptr);
        wdata_text_install();
    }
    void TearDown() override { wdata_install(old_); }
    ScopedConfigFolder config_;
    const WdataProvider* old_ = nullptr;
};
