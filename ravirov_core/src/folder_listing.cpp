#include "folder_listing.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kalvor_posix/names.h"

namespace ravirov {

// The kernel's records are read straight into a buffer on the stack: a
// directory stream would allocate and free one for every folder.
void FolderListing::read(int fd) {
    names_.clear();
    entries_.clear();
    failed_ = 0;
    error_ = 0;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t filled = ::getdents64(fd, buffer, sizeof buffer);
        if (filled <= 0) {
            if (filled < 0) {
                error_ = errno;
                failed_ = 1;
            }
            return;
        }
        for (ssize_t offset = 0; offset < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            // Records of removed entries may stay behind with no inode.
            if (entry->d_ino == 0 || posix::is_dot_or_dot_dot(entry->d_name)) continue;
            const auto length = std::strlen(entry->d_name);
            entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()),
                                     static_cast<std::uint32_t>(length), entry->d_type});
            names_.append(entry->d_name, length + 1);  // keeps the terminating NUL
        }
    }
}

void FolderListing::sort_by_name() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return name(a) < name(b); });
}

void FolderListing::sort_by_name_descending() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return name(a) > name(b); });
}

}  // namespace ravirov
