#pragma once

#include <string_view>

#include "kalvor_posix/file_descriptor.h"

namespace posix {

// The folder `relative` (components separated by '/'; empty ones and "."
// are skipped) below the open folder `root_fd`, resolved without following
// any symbolic link and without leaving the root: openat2 with
// RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS, or on a kernel without it one
// openat with O_NOFOLLOW per component. An empty `relative` opens the root
// again. Not open (errno set: ELOOP for a link on the way, the last
// component included; EXDEV for "..") when it cannot be resolved so.
FileDescriptor open_folder_beneath(int root_fd, std::string_view relative);

}  // namespace posix
