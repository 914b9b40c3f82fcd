#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bridge {

// Where removing a tree stopped: the entry and the error number.
struct RemovalFailure {
    std::filesystem::path path;
    int error = 0;
};

// Removes the entry `name` of the open folder `parent_fd` with everything
// below it. Every step is relative to an opened folder and no symbolic link is
// ever followed: a link is removed itself. An entry that is already gone is no
// failure. `path` names the entry only for the failure report.
std::optional<RemovalFailure> remove_tree_at(int parent_fd, const std::string& name,
                                             const std::filesystem::path& path);

}  // namespace bridge
