/*
 * Checks which folders the path functions pick from the environment, and that they give an empty
 * path when there is none to give. The environment belongs to the whole process, so each test that
 * changes it holds an EnvGuard per variable and works below a scratch folder. The functions follow
 * a changed variable or file at the next call, which lets one test go through several cases in
 * turn.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// Saves one environment variable and restores it on destruction, also when a failed ASSERT leaves
// the test early. A variable that was not set is removed again.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v, had_ = true;
    }
    ~EnvGuard() {
        if (had_) setenv(name_, saved_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::string saved_;
    // Tells a variable that was unset from one set to an empty string, as saved_ is empty in both
    // cases.
    bool had_ = false;
};

TEST(Paths, WorkFolderFollowsTheEnvironment) {
    EnvGuard home("HOME"), xdg("XDG_DATA_HOME"), vq("VORNAP_QV_HOME");
    ScopedWorkFolder scratch;

    // The cases run from the strongest variable to the weakest, each removed before the next is
    // tried. This one is used as it stands, while the others get the program's folder name
    // appended.
    setenv("VORNAP_QV_HOME", (scratch.path() / "own").c_str(), 1);
    EXPECT_EQ(work_folder(), scratch.path() / "own");
    EXPECT_TRUE(fs::is_directory(scratch.path() / "own"));

    unsetenv("VORNAP_QV_HOME");
    setenv("XDG_DATA_HOME", (scratch.path() / "xdg").c_str(), 1);
    EXPECT_EQ(work_folder(), scratch.path() / "xdg" / "vornap-qv");

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", scratch.path().c_str(), 1);
    EXPECT_EQ(work_folder(), scratch.path() / ".local" / "share" / "vornap-qv");
    EXPECT_EQ(config_folder(), scratch.path() / ".config" / "vornap-qv");
}

TEST(Paths, WorkFolderThatCannotBeMadeIsEmpty) {
    EnvGuard vq("VORNAP_QV_HOME");
    ScopedWorkFolder scratch;
    const fs::path file = scratch.path() / "a-file";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    // A folder cannot be made below a regular file, whatever rights the user running the test has.
    setenv("VORNAP_QV_HOME", (file / "below").c_str(), 1);
    EXPECT_TRUE(work_folder().empty());
}

TEST(Paths, DataFolderOfABuildIsTheSourceTree) {
    const fs::path data = data_folder();
    ASSERT_FALSE(data.empty());
    EXPECT_TRUE(fs::is_directory(data));
}

TEST(Paths, GeneratedDataOfABuildIsInTheBuildTree) {
    // Run from a build, the generated data is the build tree's data/, not
    // the source tree's.
    const fs::path generated = generated_data_folder();
    ASSERT_FALSE(generated.empty());
    EXPECT_EQ(generated.filename(), "data");
    EXPECT_NE(generated, data_folder());
}

}  // namespace

TEST(Paths, UserFoldersComeFromTheXdgUserDirectoriesElseTheHomeFolder) {
    EnvGuard home("HOME"), xdg("XDG_CONFIG_HOME");
    ScopedWorkFolder scratch;
    setenv("HOME", scratch.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.path() / "cfg").c_str(), 1);
    // The cfg folder does not exist yet, so the fixed names below HOME are used.
    EXPECT_EQ(download_folder(), scratch.path() / "Downloads");
    EXPECT_EQ(documents_folder(), scratch.path() / "Documents");

    fs::create_directories(scratch.path() / "cfg");
    std::FILE* f = std::fopen((scratch.path() / "cfg" / "user-dirs.dirs").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Covers a comment line, a value with $HOME to expand and an absolute path taken as written.
    std::fputs("# written by a tool\nXDG_DOWNLOAD_DIR=\"$HOME/Ablage\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n", f);
    std::fclose(f);
    EXPECT_EQ(download_folder(), scratch.path() / "Ablage");
    EXPECT_EQ(documents_folder(), fs::path("/srv/docs"));

    // Without HOME the result is empty even for the documents folder, whose entry is absolute.
    unsetenv("HOME");
    EXPECT_TRUE(download_folder().empty());
    EXPECT_TRUE(documents_folder().empty());
}
