#pragma once

#include <cstdint>

namespace posix {

// The mount the open file or folder lies on: the kernel's mount id, or where
// the kernel does not tell it the device number. Two folders of one tree with
// different values are separated by a mount point (another file system, a
// kernel pseudo file system, or a bind mount); 0 when it cannot be read.
std::uint64_t mount_of(int fd);

}  // namespace posix
