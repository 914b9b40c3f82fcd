#include "platform/permanent_removal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "kalvor_posix/file_descriptor.h"
#include "platform/os_error.h"
#include "platform/tree_removal.h"

namespace bridge {
namespace {

std::string removal_failure(int error) { return "remove_failed:" + os_error_text(error); }

std::optional<std::string> remove_entry(int parent_fd, const std::string& name,
                                        const std::filesystem::path& path) {
    // The tree walk takes an entry that is gone as removed; the entry itself must exist.
    struct stat status {};
    if (::fstatat(parent_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return removal_failure(errno);
    if (auto failure = remove_tree_at(parent_fd, name, path)) return removal_failure(failure->error);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> remove_permanently(const std::filesystem::path& path) {
    // The system would read the path only up to a NUL byte, which names another file.
    if (path.native().find('\0') != std::string::npos) return removal_failure(EINVAL);
    const auto name = path.filename().native();
    if (name.empty() || name == "." || name == "..") return removal_failure(EINVAL);
    const auto parent = path.parent_path();
    const posix::FileDescriptor parent_folder(
        ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent_folder.is_open()) return removal_failure(errno);
    return remove_entry(parent_folder.fd(), name, path);
}

std::optional<std::string> remove_permanently_at(const ravirov::RemovalTarget& target) {
    return remove_entry(target.parent.fd(), target.name, target.path);
}

}  // namespace bridge
