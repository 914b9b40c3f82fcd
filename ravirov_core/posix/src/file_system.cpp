#include "kalvor_posix/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace posix {

std::uint64_t mount_of(int fd) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0) return 0;
    // Before Linux 5.8 there is no mount id; bind mounts of one file system then look alike.
    if ((info.stx_mask & STATX_MNT_ID) != 0) return info.stx_mnt_id;
    return makedev(info.stx_dev_major, info.stx_dev_minor);
}

}  // namespace posix
