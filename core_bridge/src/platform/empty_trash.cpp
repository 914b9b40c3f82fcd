#include "platform/empty_trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/names.h"
#include "platform/os_error.h"
#include "platform/trash_folders.h"
#include "platform/tree_removal.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string failure_text(const fs::path& path, int error) {
    return ravirov::utf8_lossy(path.string()) + ": " + os_error_text(error);
}

// A missing part of a Trash folder is no failure: there is nothing to empty.
// Nor is a folder that is no longer the one that was found.
std::optional<std::string> empty_trash_folder(const TrashFolder& found) {
    const fs::path& trash = found.path;
    const posix::FileDescriptor trash_folder(::open(trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!trash_folder.is_open()) {
        return errno == ENOENT ? std::nullopt : std::optional(failure_text(trash, errno));
    }
    struct stat status {};
    if (::fstat(trash_folder.fd(), &status) != 0) return failure_text(trash, errno);
    if (status.st_dev != found.device || status.st_ino != found.inode) return std::nullopt;
    const posix::FileDescriptor files(::openat(trash_folder.fd(), "files", kFolderOpenFlags));
    if (!files.is_open()) {
        return errno == ENOENT ? std::nullopt : std::optional(failure_text(trash / "files", errno));
    }
    const posix::FileDescriptor info(::openat(trash_folder.fd(), "info", kFolderOpenFlags));
    if (!info.is_open() && errno != ENOENT) return failure_text(trash / "info", errno);
    std::vector<std::string> names;
    if (const int error = posix::list_folder_names(files.fd(), names); error != 0)
        return failure_text(trash / "files", error);
    for (const auto& name : names) {
        if (auto failure = remove_tree_at(files.fd(), name, trash / "files" / name)) {
            return failure_text(failure->path, failure->error);
        }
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
