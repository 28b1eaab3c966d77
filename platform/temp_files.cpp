/*
 * Ties temporary files to the life of objects: a scratch folder that is deleted with its owner,
 * and a temporary file that replaces its target on commit. An empty path means that nothing was
 * created or nothing is left to clean up, and the destructors rely on that. Without a commit the
 * target stays untouched.
 */
#include "platform/temp_files.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A writable copy of a mkstemp/mkdtemp pattern.
std::vector<char> pattern(const fs::path& p) {
    const std::string s = p.string();
    std::vector<char> buf(s.begin(), s.end());
    buf.push_back('\0');
    return buf;
}

// The mode a newly created file gets: 0666 less the process's umask.
mode_t new_file_mode() {
    // The mask can be read only by setting it, so the next call puts it back. A mask of 022 gives
    // mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

ScratchFolder::ScratchFolder(const fs::path& parent) {
    if (parent.empty()) return;
    std::vector<char> buf = pattern(parent / "scratch-XXXXXX");
    if (::mkdtemp(buf.data()) != nullptr) path_ = fs::path(buf.data());
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

ReplacingFile::ReplacingFile(const fs::path& target) : target_(target) {
    // The temporary file lies beside its target because a rename works only within one file
    // system.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::vector<char> buf = pattern(folder / ("." + target.filename().string() + ".XXXXXX"));
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) return;
    // The saved file gets the mode of the file it replaces, else an ordinary one.
    struct stat st {};
    // mkstemp creates the file with mode 0600, which the saved file would otherwise keep.
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : new_file_mode();
    ::fchmod(fd, mode);
    ::close(fd);
    temp_ = fs::path(buf.data());
}

ReplacingFile::~ReplacingFile() {
    if (temp_.empty()) return;
    std::error_code ec;
    fs::remove(temp_, ec);
}

bool ReplacingFile::commit() {
    if (temp_.empty()) return false;
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) {
        fs::remove(temp_, ec);
        temp_.clear();
        return false;
    }
    // The temporary name is gone after the rename; clearing it keeps the destructor from removing
    // anything and makes a second commit return false.
    temp_.clear();
    return true;
}

std::optional<std::uintmax_t> free_bytes(const fs::path& folder) {
    struct statvfs v {};
    if (::statvfs(folder.c_str(), &v) != 0) return std::nullopt;
    // Counts the blocks open to unprivileged users, in units of f_frsize, and widens both before
    // multiplying.
    return static_cast<std::uintmax_t>(v.f_bavail) * static_cast<std::uintmax_t>(v.f_frsize);
}
