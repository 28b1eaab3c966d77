// Every seed of the corpus and every regression input, run through its
// target function: the findings stay fixed without the fuzzer.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzFolder = fs::path(VQ_SOURCE_ROOT) / "fuzz";

std::vector<fs::path> inputs(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string target_name(const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); }

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {
protected:
    void replay(const fs::path& folder) {
        for (const fs::path& file : inputs(folder)) {
            SCOPED_TRACE(file.string());
            const std::string bytes = bytes_of(file);
            EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        }
    }
};

TEST_P(FuzzReplay, SeedCorpus) {
    const fs::path folder = kFuzzFolder / "corpus" / std::string(GetParam().name);
    // Every target starts from seeds of its own.
    EXPECT_FALSE(inputs(folder).empty()) << folder;
    replay(folder);
}

TEST_P(FuzzReplay, Regressions) { replay(kFuzzFolder / "regressions" / std::string(GetParam().name)); }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz_targets().begin(), fuzz_targets().end()),
                         target_name);

TEST(FuzzTargets, EmptyInputAndEveryModelByte) {
    // An empty input, and a model byte alone for each size, on every target.
    for (const FuzzTarget& t : fuzz_targets()) {
        SCOPED_TRACE(std::string(t.name));
        EXPECT_EQ(t.run(nullptr, 0), 0);
        for (std::uint8_t m : {0, 1, 2, 255}) EXPECT_EQ(t.run(&m, 1), 0);
    }
}

}  // namespace
