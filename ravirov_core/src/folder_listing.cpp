#include "folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kalvor_posix/names.h"

namespace ravirov {

dirent* next_entry(DIR* dir, int& error) {
    error = 0;
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            error = errno;
            return nullptr;
        }
        if (!posix::is_dot_or_dot_dot(entry->d_name)) return entry;
    }
}

void FolderListing::read(DIR* dir) {
    names_.clear();
    entries_.clear();
    failed_ = 0;
    while (dirent* entry = next_entry(dir, error_)) {
        const auto length = std::strlen(entry->d_name);
        entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()),
                                 static_cast<std::uint32_t>(length), entry->d_type});
        names_.append(entry->d_name, length + 1);  // keeps the terminating NUL
    }
    if (error_ != 0) failed_ = 1;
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
