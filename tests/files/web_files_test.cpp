// The web and app files written from the settings text of the image, as the
// program makes them (the page codec's provider installed).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "datastore/print_queries.h"
#include "files/data_convert.h"
#include "tests/files/xml_checks.h"
#include "tests/support/image_fixture.h"
#include "webpages/wdata_text.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WebFiles : public FactoryImageSizeTest {
protected:
    void SetUp() override {
        FactoryImageSizeTest::SetUp();
        // Emptying the slot also yields the provider that was there, which TearDown puts back.
        // This must come before wdata_text_install, or the provider restored later would be the
        // test's own.
        previous_ = wdata_install(nullptr);
        wdata_text_install();
        out_ = work_.path() / "out";
        fs::create_directories(out_);
    }
    void TearDown() override { wdata_install(previous_); }
    const WdataProvider* previous_ = nullptr;
    fs::path out_;
};
VQ_ALL_MODEL_SIZES(WebFiles);

TEST_P(WebFiles, EveryBlockOfTheSettingsTextLandsInItsFileOnce) {
    const std::uint8_t size = GetParam();
    ASSERT_EQ(CDataConvert::ConvCmdtoXML(26, out_, 0), 1);

    std::set<std::string> names;
    std::string all;
    for (const auto& e : fs::directory_iterator(out_)) {
        const std::string name = e.path().filename().string();
        names.insert(name);
        const std::string text = read_all(e.path());
        SCOPED_TRACE(name);
        ASSERT_TRUE(text.starts_with("<root>\r\n") || name.starts_with("w025-")) << text.substr(0, 40);
        expect_well_formed(e.path());
        all += text;
    }
    // Every settings block of the list is written once, with its own text.
    int non_empty = 0;
    for (int t = 0; CDataConvert::wcom[t][0] != '\0'; ++t) {
        const std::string tag = CDataConvert::wcom[t];
        if (tag == "w025") continue;
        std::string block;
        getWdata(tag, block);
        if (block.empty()) continue;  // a block whose pages read nothing
        ++non_empty;
        // When the block is missing, at is npos and at + 1 wraps to 0, so the second search finds
        // nothing either and just the first expectation fails. Otherwise the search resumes one
        // byte after the hit, which also catches an overlapping copy.
        const std::size_t at = all.find(block);
        EXPECT_NE(at, std::string::npos) << tag;
        EXPECT_EQ(all.find(block, at + 1), std::string::npos) << tag;
    }
    // Guards against an empty pass: if getWdata left each block empty, the loop above would have
    // checked nothing.
    EXPECT_GT(non_empty, 0);
    // Indexed by the model size, so the parameter must stay within 0 to 2; size 2, for example,
    // expects nine files whose names start with "w025-". These are counted by name because the
    // loop above skips that tag.
    const std::size_t w025_counts[] = {1, 7, 9};
    std::size_t w025 = 0;
    for (const std::string& n : names) w025 += n.starts_with("w025-") ? 1 : 0;
    EXPECT_EQ(w025, w025_counts[size]);
}

}  // namespace
