#pragma once
// Every test starts from a fresh work folder and an image prepared for a
// chosen model size.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

// Creates a fresh temporary folder, points VORNAP_QV_HOME at it, and removes
// it again on destruction.
class ScopedWorkFolder {
public:
    ScopedWorkFolder();
    ~ScopedWorkFolder();
    ScopedWorkFolder(const ScopedWorkFolder&) = delete;
    ScopedWorkFolder& operator=(const ScopedWorkFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets the model size and clears the image for it.
void reset_image(std::uint8_t model_size);

// Sets the model size and brings the image to its factory state (the cold
// restart that the program runs at start and around every session of work).
void factory_image(std::uint8_t model_size);

// Every test of the factory image, once per model size 0, 1, 2.
class FactoryImageSizeTest : public ::testing::TestWithParam<std::uint8_t> {
protected:
    void SetUp() override { factory_image(GetParam()); }
    ScopedWorkFolder work_;
};

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { reset_image(0); }
    ScopedWorkFolder work_;
};

// The same, once per model size 0, 1, 2.
class ImageSizeTest : public ::testing::TestWithParam<std::uint8_t> {
protected:
    void SetUp() override { reset_image(GetParam()); }
    ScopedWorkFolder work_;
};

inline std::string model_size_name(const ::testing::TestParamInfo<std::uint8_t>& info) {
    static const char* const names[] = {"S", "M", "L"};
    return info.param < 3 ? names[info.param] : std::to_string(info.param);
}

#define VQ_ALL_MODEL_SIZES(Suite) \
    INSTANTIATE_TEST_SUITE_P(AllSizes, Suite, ::testing::Values(0, 1, 2), model_size_name)
