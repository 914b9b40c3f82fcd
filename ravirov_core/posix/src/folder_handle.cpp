/*
 * Opens folders as directory streams. folder_from_descriptor takes over the descriptor it is
 * given: it passes to the stream, or is closed when fdopendir fails.
 */
#include "kalvor_posix/folder_handle.h"

#include <fcntl.h>
#include <unistd.h>

namespace posix {

FolderHandle folder_from_descriptor(int fd) {
    if (fd < 0) return FolderHandle();
    FolderHandle folder(::fdopendir(fd));
    if (!folder) ::close(fd);
    return folder;
}

FolderHandle open_folder(const char* path) { return folder_from_descriptor(::open(path, kFolderOpenFlags)); }

FolderHandle open_folder_at(int parent_fd, const char* name) {
    return folder_from_descriptor(::openat(parent_fd, name, kFolderOpenFlags));
}

}  // namespace posix
