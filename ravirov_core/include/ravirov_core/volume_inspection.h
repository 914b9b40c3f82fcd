#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ravirov {

// One measured volume. `mount` is the path as the caller gave it (raw bytes),
// not its canonical form.
struct DiskVolume {
    std::string mount;
    std::uint64_t total_bytes = 0;
    std::uint64_t available_bytes = 0;
};

// Measures each path's file system. Paths that cannot be made canonical or
// measured are left out, as is every path leading to a place already measured
// (the first one wins), and every volume with a total of 0 or more available
// than total. The result is in path order. Never fails.
std::vector<DiskVolume> inspect_volumes(const std::vector<std::string>& paths);

// The used share in whole percent, rounded down; 0..100 for any volume
// returned by inspect_volumes.
std::uint8_t used_percent(std::uint64_t total_bytes, std::uint64_t available_bytes);

}  // namespace ravirov
