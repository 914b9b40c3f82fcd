/*
 * Measures the file systems behind a list of paths and returns their capacities sorted by mount
 * path. Paths that cannot be resolved or measured are left out without an error.
 */
#include "ravirov_core/volume_inspection.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

#include "ravirov_core/path_order.h"

namespace ravirov {
namespace {

std::optional<std::string> canonical_path(const std::string& path) {
    // realpath allocates the result with malloc, so it must go back through free, also when the
    // string copy throws.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

struct Capacity {
    std::uint64_t total_bytes;
    std::uint64_t available_bytes;
};

std::optional<Capacity> file_system_capacity(const std::string& path) {
    struct statvfs stats {};
    if (::statvfs(path.c_str(), &stats) != 0) return std::nullopt;
    Capacity capacity{};
    // statvfs counts both f_blocks and f_bavail in units of f_frsize, not f_bsize.
    const std::uint64_t fragment = stats.f_frsize;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(stats.f_blocks), fragment, &capacity.total_bytes) ||
        __builtin_mul_overflow(static_cast<std::uint64_t>(stats.f_bavail), fragment,
                               &capacity.available_bytes)) {
        return std::nullopt;
    }
    return capacity;
}

}  // namespace

std::vector<DiskVolume> inspect_volumes(const std::vector<std::string>& paths) {
    std::set<std::string> measured;
    std::vector<DiskVolume> volumes;
    for (const auto& path : paths) {
        auto canonical = canonical_path(path);
        // Two spellings of one resolved path are measured once, and the first one given is kept as
        // the mount.
        if (!canonical || !measured.insert(*canonical).second) continue;
        auto capacity = file_system_capacity(*canonical);
        // Ensures total is nonzero and available does not exceed it.
        if (!capacity || capacity->total_bytes == 0 || capacity->available_bytes > capacity->total_bytes)
            continue;
        volumes.push_back(DiskVolume{path, capacity->total_bytes, capacity->available_bytes});
    }
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](const DiskVolume& a, const DiskVolume& b) { return path_less(a.mount, b.mount); });
    return volumes;
}

std::uint8_t used_percent(std::uint64_t total_bytes, std::uint64_t available_bytes) {
    if (total_bytes == 0 || available_bytes > total_bytes) return 0;
    // Widened because the product with 100 can exceed 64 bits. Division rounds down: 999 used of
    // 1000 gives 99.
    const auto used = static_cast<unsigned __int128>(total_bytes - available_bytes) * 100;
    return static_cast<std::uint8_t>(used / total_bytes);
}

}  // namespace ravirov
