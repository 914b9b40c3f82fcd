#include "platform/trash_size.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "kalvor_posix/names.h"
#include "platform/trash_folders.h"

namespace bridge {
namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Walks one open folder (taking ownership of its descriptor); `budget` counts
// down the entries still allowed in this Trash folder.
void add_sizes_below(int folder_fd, std::uint64_t& total, std::size_t& budget) {
    DIR* folder = ::fdopendir(folder_fd);
    if (folder == nullptr) {
        ::close(folder_fd);
        return;
    }
    while (budget > 0) {
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        if (posix::is_dot_or_dot_dot(entry->d_name)) continue;
        --budget;
        bool is_folder = entry->d_type == DT_DIR;
        if (!is_folder) {
            struct stat status {};
            if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            is_folder = S_ISDIR(status.st_mode);
            if (!is_folder) total += static_cast<std::uint64_t>(status.st_size);
        }
        if (is_folder) {
            const int child = ::openat(::dirfd(folder), entry->d_name, kFolderOpenFlags);
            if (child >= 0) add_sizes_below(child, total, budget);
        }
    }
    ::closedir(folder);
}

}  // namespace

std::uint64_t trash_folder_size(const std::filesystem::path& trash_folder, std::size_t entry_cap) {
    const int files = ::open((trash_folder / "files").c_str(), kFolderOpenFlags);
    if (files < 0) return 0;
    std::uint64_t total = 0;
    std::size_t budget = entry_cap;
    add_sizes_below(files, total, budget);
    return total;
}

std::uint64_t user_trash_size() {
    std::uint64_t total = 0;
    for (const auto& folder : user_trash_folders()) total += trash_folder_size(folder.path);
    return total;
}

}  // namespace bridge
