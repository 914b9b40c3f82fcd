/*
 * Reads total and available bytes of a path's file system through statvfs, saturating products
 * that overflow; a failed call gives nullopt.
 */
#include "ravirov_core/volume_space.h"

#include <sys/statvfs.h>

#include "ravirov_core/saturating.h"

namespace ravirov {

std::optional<VolumeSpace> volume_space(const std::filesystem::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    return VolumeSpace{saturating_multiply(info.f_blocks, info.f_frsize),
                       saturating_multiply(info.f_bavail, info.f_frsize)};
}

}  // namespace ravirov
