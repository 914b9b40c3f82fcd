#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ravirov_core/plan_execution.h"

namespace bridge {

// Deletes the path for good: a folder with its whole tree, anything else as
// itself (a symbolic link is removed, never what it points to). Nothing on
// success; otherwise "remove_failed:" and the system error. No link on the
// path's way is followed either (see open_removal_target).
std::optional<std::string> remove_permanently(const std::filesystem::path& path);

// The same for a checked plan item, through its folder's descriptor.
std::optional<std::string> remove_permanently_at(const ravirov::RemovalTarget& target);

}  // namespace bridge
