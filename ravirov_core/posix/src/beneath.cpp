#include "kalvor_posix/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "kalvor_posix/folder_handle.h"

namespace posix {
namespace {

#ifdef KALVOR_TEST_HOOKS
// Test builds: KALVOR_TEST_NO_OPENAT2 makes the kernel look as if it lacked
// openat2, so the fallback below is tested on kernels that have it.
bool openat2_hidden_for_test() { return std::getenv("KALVOR_TEST_NO_OPENAT2") != nullptr; }
#else
bool openat2_hidden_for_test() { return false; }
#endif

int open_with_resolve(int root_fd, const char* relative) {
    if (openat2_hidden_for_test()) {
        errno = ENOSYS;
        return -1;
    }
    open_how how{};
    // Without O_NOFOLLOW a link as the last component fails as one on the way does (ELOOP).
    how.flags = kFolderOpenFlags & ~O_NOFOLLOW;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, root_fd, relative, &how, sizeof how));
}

// Calls `visit` with each component of `relative`, skipping empty ones and
// ".", until it answers false; false then.
template <typename Visit>
bool for_each_component(std::string_view relative, Visit visit) {
    while (!relative.empty()) {
        const auto slash = relative.find('/');
        const auto component = relative.substr(0, slash);
        relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
        if (!component.empty() && component != "." && !visit(component)) return false;
    }
    return true;
}

// The entry `name` of the open folder as a folder, never through a link:
// a link fails with ELOOP, as openat2 fails it.
FileDescriptor open_component(int folder_fd, const char* name) {
    FileDescriptor component(::openat(folder_fd, name, kFolderOpenFlags));
    struct stat status {};
    if (!component.is_open() && errno == ENOTDIR &&
        ::fstatat(folder_fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
        errno = ELOOP;
    }
    return component;
}

// One component at a time: O_NOFOLLOW refuses a link in each of them.
FileDescriptor open_component_by_component(int root_fd, std::string_view relative) {
    FileDescriptor folder(::openat(root_fd, ".", kFolderOpenFlags));
    std::string name;
    for_each_component(relative, [&](std::string_view component) {
        name.assign(component);
        folder = open_component(folder.fd(), name.c_str());
        return folder.is_open();
    });
    return folder;
}

}  // namespace

FileDescriptor open_folder_beneath(int root_fd, std::string_view relative) {
    // openat2 would take "a/.." as staying beneath; neither way takes ".." at all.
    if (!for_each_component(relative, [](std::string_view component) { return component != ".."; })) {
        errno = EXDEV;
        return FileDescriptor();
    }
    const std::string path = relative.empty() ? std::string(".") : std::string(relative);
    const int fd = open_with_resolve(root_fd, path.c_str());
    if (fd >= 0 || errno != ENOSYS) return FileDescriptor(fd);
    return open_component_by_component(root_fd, relative);
}

}  // namespace posix
