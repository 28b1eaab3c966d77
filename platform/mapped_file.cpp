/*
 * Maps a regular file read-only in the constructor and unmaps it in the destructor, so views from
 * bytes() must not outlive the object.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::MappedFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // mmap refuses a length of zero, so an empty file counts as success with no mapping.
        if (st.st_size == 0) {
            ok_ = true;
        } else {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                ::madvise(p, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
                // Set only after success; the destructor relies on null meaning nothing to unmap.
                data_ = p;
                size_ = static_cast<std::size_t>(st.st_size);
                ok_ = true;
            }
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (data_ != nullptr) ::munmap(data_, size_);
}

}  // namespace platform
