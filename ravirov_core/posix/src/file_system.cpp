/*
 * Answers three questions from kernel metadata: which mount a descriptor lies on, whether its file
 * system keeps files in storage, and whether a path has no entry. A failed query gives a plain
 * value rather than an error: 0, true and false in that order.
 */
#include "kalvor_posix/file_system.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace posix {

std::uint64_t mount_of(int fd) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0) return 0;
    // Before Linux 5.8 there is no mount id; bind mounts of one file system then look alike.
    if ((info.stx_mask & STATX_MNT_ID) != 0) return info.stx_mnt_id;
    return makedev(info.stx_dev_major, info.stx_dev_minor);
}

bool holds_stored_files(int fd) {
    static constexpr std::array<long, 17> kWithoutStoredFiles = {
        AUTOFS_SUPER_MAGIC, BINFMTFS_MAGIC,     BPF_FS_MAGIC,   CGROUP2_SUPER_MAGIC, CGROUP_SUPER_MAGIC,
        DEBUGFS_MAGIC,      DEVPTS_SUPER_MAGIC, EFIVARFS_MAGIC, HUGETLBFS_MAGIC,     NSFS_MAGIC,
        PROC_SUPER_MAGIC,   PSTOREFS_MAGIC,     RAMFS_MAGIC,    SECURITYFS_MAGIC,    SYSFS_MAGIC,
        TMPFS_MAGIC,        TRACEFS_MAGIC};
    struct statfs info {};
    // A failed query and an unlisted file system both count as storing files; the list holds only
    // the exceptions.
    if (::fstatfs(fd, &info) != 0) return true;
    return std::find(kWithoutStoredFiles.begin(), kWithoutStoredFiles.end(), info.f_type) ==
           kWithoutStoredFiles.end();
}

bool is_absent(const char* path) {
    struct stat info {};
    // lstat sees a dangling link as present, and an error such as EACCES does not prove absence.
    return ::lstat(path, &info) != 0 && errno == ENOENT;
}

}  // namespace posix
