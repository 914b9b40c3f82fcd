#pragma once

#include <cstdint>
#include <filesystem>

namespace ravirov {

// Total length of the regular files below a directory (the path itself may be
// a symbolic link to one; links inside are not followed), visiting at most
// `entry_budget` entries in the order of the directory listings. A tree larger
// than the budget is measured only in part; what cannot be read is passed over.
std::uint64_t bounded_directory_size(const std::filesystem::path& directory, std::uint64_t entry_budget);

}  // namespace ravirov
