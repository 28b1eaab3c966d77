#pragma once
// A file's bytes mapped read-only into memory, for large read-only data that
// is parsed once (the command lists).

#include <filesystem>
#include <string_view>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    // Maps the whole file; an empty or unreadable file maps nothing.
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file could not be opened or read.
    bool ok() const { return ok_; }
    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

}  // namespace platform
