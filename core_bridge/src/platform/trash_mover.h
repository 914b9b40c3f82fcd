#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ravirov_core/plan_execution.h"

namespace bridge {

// Moves the item at `path` (its exact bytes) into the user's Trash: the home
// Trash for items on its volume, otherwise the Trash of the item's volume,
// falling back to the home Trash when the volume cannot hold one. The info
// file is created first, under a name no other item holds, then the item is
// renamed into `files/`; it is copied only when the rename crosses file
// systems. Nothing on success; otherwise "invalid_path" for a path that the
// system cannot be given exactly, or the system's description of the error.
std::optional<std::string> move_to_trash(const std::filesystem::path& path);

// The same for a checked plan item, through its folder's descriptor; its
// planned path is what the Trash records.
std::optional<std::string> move_to_trash_at(const ravirov::RemovalTarget& target);

}  // namespace bridge
