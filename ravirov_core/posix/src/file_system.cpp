#include "kalvor_posix/file_system.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>

namespace posix {
namespace {

// Not every kernel header names these.
constexpr unsigned long kConfigFsMagic = 0x62656570;
constexpr unsigned long kFuseControlMagic = 0x65735543;
constexpr unsigned long kMessageQueueMagic = 0x19800202;
constexpr unsigned long kBinfmtMagic = 0x42494e4d;

constexpr std::array<unsigned long, 18> kPseudoFileSystems = {
    PROC_SUPER_MAGIC,  SYSFS_MAGIC,        DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,     TRACEFS_MAGIC,      SECURITYFS_MAGIC,   PSTOREFS_MAGIC,     BPF_FS_MAGIC,
    EFIVARFS_MAGIC,    HUGETLBFS_MAGIC,    AUTOFS_SUPER_MAGIC, NSFS_MAGIC,         kConfigFsMagic,
    kFuseControlMagic, kMessageQueueMagic, kBinfmtMagic};

}  // namespace

bool is_pseudo_file_system(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), type) != kPseudoFileSystems.end();
}

}  // namespace posix
