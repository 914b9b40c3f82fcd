#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ravirov_core/cleanup_rule.h"

namespace bridge {

// The user's home folder: USERPROFILE when set, else HOME; none when neither
// is set or the one set is not an absolute path (empty included).
std::optional<std::filesystem::path> home_folder();

// The user's temporary folder: TMPDIR when set, otherwise the one the system reports.
std::filesystem::path user_temporary_folder();

// The volumes of disk_mounts() as paths.
std::vector<std::filesystem::path> disk_mount_paths();

// The inputs of the built-in rules as this process finds them: the home folder,
// the temporary folder, the system folders and, when asked, the mounts.
ravirov::RuleEnvironment rule_environment();

// The built-in rule with this id, resolved against the current environment.
std::optional<ravirov::CleanupRule> named_rule(std::string_view id);

}  // namespace bridge
