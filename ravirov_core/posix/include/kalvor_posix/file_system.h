#pragma once

#include <cstdint>

namespace posix {

// The mount the open file or folder lies on: the kernel's mount id, or where
// the kernel does not tell it the device number. Two folders of one tree with
// different values are separated by a mount point (another file system, a
// kernel pseudo file system, or a bind mount); 0 when it cannot be read.
std::uint64_t mount_of(int fd);

// False when the open file or folder lies on a file system that keeps no file
// on a disk: the kernel's views (proc, sysfs, cgroup, devpts, ...) and memory
// (tmpfs, which devtmpfs also reports, ramfs, hugetlbfs). True when it cannot be told.
bool holds_stored_files(int fd);

// True when nothing is at PATH, not even a dangling link; false when something
// is there or it cannot be told.
bool is_absent(const char* path);

}  // namespace posix
