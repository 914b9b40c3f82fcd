#include "platform/tree_removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/names.h"

namespace bridge {
namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

std::optional<RemovalFailure> remove_tree_at(int parent_fd, const std::string& name,
                                             const std::filesystem::path& path) {
    struct stat status {};
    if (::fstatat(parent_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return RemovalFailure{path, errno};
    }
    if (S_ISDIR(status.st_mode)) {
        const posix::FileDescriptor folder(::openat(parent_fd, name.c_str(), kFolderOpenFlags));
        if (!folder.is_open()) return RemovalFailure{path, errno};
        std::vector<std::string> names;
        if (const int error = posix::list_folder_names(folder.fd(), names); error != 0)
            return RemovalFailure{path, error};
        for (const auto& child : names) {
            if (auto failure = remove_tree_at(folder.fd(), child, path / child)) return failure;
        }
    }
    const int flags = S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0;
    if (::unlinkat(parent_fd, name.c_str(), flags) != 0 && errno != ENOENT)
        return RemovalFailure{path, errno};
    return std::nullopt;
}

}  // namespace bridge
