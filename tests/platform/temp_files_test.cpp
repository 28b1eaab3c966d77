/*
 * Checks the two helpers for temporary data and the query for free space. ScratchFolder removes
 * its folder when it goes out of scope; ReplacingFile lets the caller write to a temporary file
 * that takes the target's place only on commit. Inner blocks end each object's life before the
 * folder is counted, so leftovers would show.
 */
#include "platform/temp_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts files and folders directly inside, not those further down.
std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(TempFiles, ScratchFolderIsPrivateAndGoesWithEverythingInIt) {
    ScopedWorkFolder work;
    fs::path kept;
    {
        ScratchFolder scratch(work.path());
        ASSERT_TRUE(scratch.ok());
        kept = scratch.path();
        // Only the owner has rights, and no special mode bits are set.
        EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
        std::ofstream(scratch / "sys-tan.txt") << "x";
        fs::create_directories(scratch / "sub");
    }
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(entries(work.path()), 0u);
    EXPECT_FALSE(ScratchFolder(work.path() / "missing").ok());
}

TEST(TempFiles, ReplacingFileReplacesOnlyOnCommit) {
    ScopedWorkFolder work;
    const fs::path target = work.path() / "data.qvd1";
    std::ofstream(target, std::ios::binary) << "old";
    {
        ReplacingFile out(target);
        ASSERT_TRUE(out.ok());
        // The temporary file lies next to its target, because a rename can replace a file in one
        // step only within one file system.
        EXPECT_EQ(out.temp().parent_path(), work.path());
        std::ofstream(out.temp(), std::ios::binary) << "half";
    }
    EXPECT_EQ(read(target), "old");
    // Without a commit the destructor removes the temporary file, so just the target is left.
    EXPECT_EQ(entries(work.path()), 1u);
    {
        ReplacingFile out(target);
        // The unnamed stream is closed at the end of this statement, so the data is written out
        // before commit.
        std::ofstream(out.temp(), std::ios::binary) << "new";
        EXPECT_TRUE(out.commit());
    }
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(entries(work.path()), 1u);

    // A target that cannot be replaced (a folder) leaves no temporary file.
    fs::create_directories(work.path() / "dir.qvd1");
    {
        ReplacingFile out(work.path() / "dir.qvd1");
        ASSERT_TRUE(out.ok());
        EXPECT_FALSE(out.commit());
    }
    // The two entries are data.qvd1 and the folder dir.qvd1.
    EXPECT_EQ(entries(work.path()), 2u);
    EXPECT_FALSE(ReplacingFile(work.path() / "no" / "such.qvd1").ok());
}

TEST(TempFiles, FreeBytesOfAnExistingFolderOnly) {
    ScopedWorkFolder work;
    EXPECT_TRUE(free_bytes(work.path()).has_value());
    EXPECT_FALSE(free_bytes(work.path() / "missing").has_value());
}

}  // namespace
