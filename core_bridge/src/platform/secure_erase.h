#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ravirov_core/plan_execution.h"

namespace bridge {

// Overwrites a regular file's data three times (zeros, ones, a pseudo-random
// stream; holes are left as they are), flushing the data to the device after
// each pass, then deletes it. Anything but a regular file of one name (no
// other hard link) is refused untouched. Nothing on success;
// otherwise an error text beginning "secure_erase_"; after a failure the file
// stays in place, possibly partly overwritten. The file's folder is reached
// without following a link on any component of the path (see
// open_removal_target); one on the way fails as "secure_erase_metadata_failed".
std::optional<std::string> secure_remove(const std::filesystem::path& path);

// The same for a checked plan item, through its folder's descriptor.
std::optional<std::string> secure_remove_at(const ravirov::RemovalTarget& target);

}  // namespace bridge
