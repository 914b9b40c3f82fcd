#include "platform/empty_trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/trash_folders.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An open folder's descriptor, closed when it goes out of scope.
class FolderDescriptor {
  public:
    explicit FolderDescriptor(int fd) : fd_(fd) {}
    ~FolderDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;
    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }

  private:
    int fd_;
};

std::string failure_text(const fs::path& path, int error) {
    return ravirov::utf8_lossy(path.string()) + ": " + std::strerror(error) + " (os error " +
           std::to_string(error) + ")";
}

// The sorted names in an open folder, or the errno of the failed listing.
int list_names(int folder_fd, std::vector<std::string>& names) {
    const int listing_fd = ::dup(folder_fd);
    if (listing_fd < 0) return errno;
    DIR* folder = ::fdopendir(listing_fd);
    if (folder == nullptr) {
        const int error = errno;
        ::close(listing_fd);
        return error;
    }
    ::rewinddir(folder);
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return error;
}

// Removes `name` inside the open folder `parent_fd` with its whole tree; the
// text of the first failure otherwise. `path` is only for that text.
std::optional<std::string> remove_tree(int parent_fd, const std::string& name, const fs::path& path) {
    struct stat status {};
    if (::fstatat(parent_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::nullopt : std::optional(failure_text(path, errno));
    }
    if (S_ISDIR(status.st_mode)) {
        const FolderDescriptor folder(::openat(parent_fd, name.c_str(), kFolderOpenFlags));
        if (!folder.is_open()) return failure_text(path, errno);
        std::vector<std::string> names;
        if (const int error = list_names(folder.fd(), names); error != 0) return failure_text(path, error);
        for (const auto& child : names) {
            if (auto failure = remove_tree(folder.fd(), child, path / child)) return failure;
        }
    }
    const int flags = S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0;
    if (::unlinkat(parent_fd, name.c_str(), flags) != 0 && errno != ENOENT) return failure_text(path, errno);
    return std::nullopt;
}

// A missing part of a Trash folder is no failure: there is nothing to empty.
// Nor is a folder that is no longer the one that was found.
std::optional<std::string> empty_trash_folder(const TrashFolder& found) {
    const fs::path& trash = found.path;
    const FolderDescriptor trash_folder(::open(trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!trash_folder.is_open()) {
        return errno == ENOENT ? std::nullopt : std::optional(failure_text(trash, errno));
    }
    struct stat status {};
    if (::fstat(trash_folder.fd(), &status) != 0) return failure_text(trash, errno);
    if (status.st_dev != found.device || status.st_ino != found.inode) return std::nullopt;
    const FolderDescriptor files(::openat(trash_folder.fd(), "files", kFolderOpenFlags));
    if (!files.is_open()) {
        return errno == ENOENT ? std::nullopt : std::optional(failure_text(trash / "files", errno));
    }
    const FolderDescriptor info(::openat(trash_folder.fd(), "info", kFolderOpenFlags));
    if (!info.is_open() && errno != ENOENT) return failure_text(trash / "info", errno);
    std::vector<std::string> names;
    if (const int error = list_names(files.fd(), names); error != 0)
        return failure_text(trash / "files", error);
    for (const auto& name : names) {
        if (auto failure = remove_tree(files.fd(), name, trash / "files" / name)) return failure;
        if (!info.is_open()) continue;
        const auto info_name = trash_info_name(name);
        if (::unlinkat(info.fd(), info_name.c_str(), 0) != 0 && errno != ENOENT) {
            return failure_text(trash / "info" / info_name, errno);
        }
    }
    // The cached folder sizes describe items that are gone now.
    if (::unlinkat(trash_folder.fd(), "directorysizes", 0) != 0 && errno != ENOENT) {
        return failure_text(trash / "directorysizes", errno);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> empty_trash() {
    for (const auto& folder : user_trash_folders()) {
        if (auto failure = empty_trash_folder(folder)) return failure;
    }
    return std::nullopt;
}

}  // namespace bridge
