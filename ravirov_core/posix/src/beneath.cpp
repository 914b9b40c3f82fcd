#include "kalvor_posix/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kalvor_posix/folder_handle.h"

namespace posix {
namespace {

int open_with_resolve(int root_fd, const char* relative) {
    open_how how{};
    how.flags = kFolderOpenFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, root_fd, relative, &how, sizeof how));
}

// One component at a time: O_NOFOLLOW refuses a link in each of them.
FileDescriptor open_component_by_component(int root_fd, std::string_view relative) {
    FileDescriptor folder(::openat(root_fd, ".", kFolderOpenFlags));
    std::string component;
    while (folder.is_open() && !relative.empty()) {
        const auto slash = relative.find('/');
        component.assign(relative.substr(0, slash));
        relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
        if (component.empty()) continue;
        if (component == "." || component == "..") {
            errno = EXDEV;
            return FileDescriptor();
        }
        folder = FileDescriptor(::openat(folder.fd(), component.c_str(), kFolderOpenFlags));
    }
    return folder;
}

}  // namespace

FileDescriptor open_folder_beneath(int root_fd, std::string_view relative) {
    const std::string path = relative.empty() ? std::string(".") : std::string(relative);
    const int fd = open_with_resolve(root_fd, path.c_str());
    if (fd >= 0 || errno != ENOSYS) return FileDescriptor(fd);
    return open_component_by_component(root_fd, relative);
}

}  // namespace posix
