/*
 * Appends a folder's entry names to a list and sorts the whole list by bytes.
 */
#include "kalvor_posix/names.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace posix {

int list_folder_names(int folder_fd, std::vector<std::string>& names) {
    // closedir closes its descriptor, so the stream gets a duplicate; both share one read
    // position, hence the rewind below.
    const int listing_fd = ::dup(folder_fd);
    if (listing_fd < 0) return errno;
    DIR* folder = ::fdopendir(listing_fd);
    if (folder == nullptr) {
        const int error = errno;
        ::close(listing_fd);
        return error;
    }
    ::rewinddir(folder);
    // readdir returns null at the end and on failure alike; errno cleared before each call tells
    // them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (!is_dot_or_dot_dot(entry->d_name)) names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return error;
}

}  // namespace posix
