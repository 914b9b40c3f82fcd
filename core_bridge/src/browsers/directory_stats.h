#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace bridge {

// The most paths one measure examines, the start included.
inline constexpr std::uint64_t kDirectoryStatsPathBudget = 100000;

// What a site folder holds: the bytes of its regular files and when anything
// in it last changed.
struct DirectoryStats {
    std::uint64_t bytes = 0;                          // saturating
    std::optional<std::uint64_t> latest_modified_ms;  // milliseconds since the epoch; none readable: nothing
};

// Measures the tree at `path` without following symbolic links (a link is
// neither counted nor followed), stopping after `path_budget` paths with what
// it has. Entries that cannot be read are passed over.
DirectoryStats browser_directory_stats(const std::filesystem::path& path,
                                       std::uint64_t path_budget = kDirectoryStatsPathBudget);

}  // namespace bridge
