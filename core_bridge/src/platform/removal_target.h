#pragma once

#include <filesystem>
#include <variant>

#include "ravirov_core/plan_execution.h"

namespace bridge {

// The entry a path names, with its folder opened from the root folder (the
// working folder for a relative path) one component at a time, never through
// a symbolic link: a folder on the way that is swapped for a link cannot
// redirect what is then done to the entry. The target, or the errno: EINVAL
// for a path without an entry name or holding a NUL byte (the system would
// read another path), ELOOP or EXDEV for a link or ".." on the way.
std::variant<ravirov::RemovalTarget, int> open_removal_target(const std::filesystem::path& path);

}  // namespace bridge
