/*
 * Creates and checks directories by looking at the path itself with lstat, so a symbolic link is
 * never taken for its target. Both creating functions finish with is_private_directory, so a
 * successful mkdir alone is not enough.
 */
#include "app_updates/private_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bridge::app_updates {
namespace fs = std::filesystem;

bool is_real_directory(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool is_private_directory(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    // /tmp is shared: a directory of another user, even at 0700, is theirs to swap.
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

bool ensure_private_directory(const fs::path& path) {
    // EEXIST also covers a file or link at the path; the check below refuses those.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return is_private_directory(path);
}

bool create_new_private_directory(const fs::path& path) {
    return ::mkdir(path.c_str(), 0700) == 0 && is_private_directory(path);
}

fs::path update_engine_directory() {
    std::error_code error;
    const auto temporary = fs::temp_directory_path(error);
    return (error ? fs::path("/tmp") : temporary) / "kalvor-update-engine";
}

bool lies_inside(const fs::path& path, const fs::path& folder) {
    // Compares text only, without resolving links: "/a/b/../c" lies inside "/a", while "/a" itself
    // gives "." and does not.
    const auto relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace bridge::app_updates
