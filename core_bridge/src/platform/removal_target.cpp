/*
 * Splits a path into its last name and its parent folder, and returns the name with an open
 * descriptor for that folder.
 */
#include "platform/removal_target.h"

#include <fcntl.h>

#include <cerrno>

#include "kalvor_posix/beneath.h"

namespace bridge {

std::variant<ravirov::RemovalTarget, int> open_removal_target(const std::filesystem::path& path) {
    if (path.native().find('\0') != std::string::npos) return EINVAL;
    const auto name = path.filename().native();
    // A trailing slash leaves an empty name, so "a/" is refused like "/".
    if (name.empty() || name == "." || name == "..") return EINVAL;
    const posix::FileDescriptor start(
        ::open(path.is_absolute() ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!start.is_open()) return errno;
    // Dropping the root makes "/a/b/c" open "a/b" beneath the start.
    auto parent = posix::open_folder_beneath(start.fd(), path.parent_path().relative_path().native());
    if (!parent.is_open()) return errno;
    return ravirov::RemovalTarget{std::move(parent), name, path};
}

}  // namespace bridge
