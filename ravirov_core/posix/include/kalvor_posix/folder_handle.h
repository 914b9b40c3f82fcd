#pragma once

#include <dirent.h>
#include <fcntl.h>

#include <memory>

namespace posix {

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// An open directory stream, closed when it goes out of scope.
using FolderHandle = std::unique_ptr<DIR, CloseFolder>;

// How a folder is opened to be walked: read only, as a folder, never through a
// symbolic link, closed on exec.
inline constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder at `path`, never reached through a symbolic link in its last
// component; empty when it cannot be opened as a folder.
FolderHandle open_folder(const char* path);

// The entry `name` of the open folder `parent_fd` as a folder, the same way.
FolderHandle open_folder_at(int parent_fd, const char* name);

// Takes ownership of an open folder descriptor; empty (and the descriptor
// closed) when it cannot be listed.
FolderHandle folder_from_descriptor(int fd);

}  // namespace posix
