#pragma once
// Files and folders that live only while an operation runs, and the free
// space of a volume.

#include <cstdint>
#include <filesystem>
#include <optional>

// A private folder (mode 0700, a fresh name) under `parent` for the
// intermediate files of one operation; removed with everything in it when
// the object goes. ok() is false when it could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::filesystem::path& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The save of a user's file: the content is written to temp(), a fresh file
// beside the target, and commit() renames it over the target. Without a
// successful commit the temporary file is removed and an existing target
// stays whole.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::filesystem::path& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return !temp_.empty(); }
    const std::filesystem::path& temp() const { return temp_; }
    // False when the rename failed (the temporary file is then removed).
    bool commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
};

// The bytes that an ordinary user can still write on the volume of `folder`;
// nothing when it cannot be asked.
std::optional<std::uintmax_t> free_bytes(const std::filesystem::path& folder);
