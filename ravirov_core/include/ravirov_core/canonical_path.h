#pragma once

#include <filesystem>
#include <optional>

namespace ravirov {

// The absolute path with every symbolic link and "." or ".." resolved; nothing
// when the path does not exist or cannot be resolved.
std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// True when the path leads to a directory (symbolic links followed).
bool is_existing_directory(const std::filesystem::path& path);

}  // namespace ravirov
