#pragma once

namespace posix {

// True when the open file or folder lies on a kernel pseudo file system
// (proc, sysfs, cgroup, debugfs and the like): its entries describe the
// system and hold no one's data, and some report sizes no disk has.
bool is_pseudo_file_system(int fd);

}  // namespace posix
