#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bridge {

// Deletes the path for good: a folder with its whole tree, anything else as
// itself (a symbolic link is removed, never what it points to). Nothing on
// success; otherwise "remove_failed:" and the system error.
std::optional<std::string> remove_permanently(const std::filesystem::path& path);

}  // namespace bridge
