#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ravirov {

// The size of the file system holding a path and the part an unprivileged user may still fill.
struct VolumeSpace {
    std::uint64_t total_bytes = 0;
    std::uint64_t available_bytes = 0;
};

// Total = blocks × fragment size, available = blocks free to unprivileged users × fragment size
// (each saturating); nothing when the statistics cannot be read.
std::optional<VolumeSpace> volume_space(const std::filesystem::path& path);

}  // namespace ravirov
