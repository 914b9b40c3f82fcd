#pragma once

#include <filesystem>
#include <vector>

namespace bridge {

// The mount points of this process's mount table; empty when it cannot be read.
std::vector<std::filesystem::path> mounted_volume_roots();

}  // namespace bridge
