#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ravirov_core/cleanup_rule.h"

namespace bridge {

// The folder the user's temporary files are taken from, and whose entries in
// it are the user's when other users and the system share it.
struct TemporaryFolder {
    std::filesystem::path path;
    std::optional<std::uint32_t> shared_owner;  // unset: the whole folder is the user's
};

// The user's temporary folder. macOS: TMPDIR when set, otherwise the one the
// system reports, the user's own either way. Linux: TMPDIR when it names a
// folder the user owns that others cannot write to (not a link); otherwise
// the shared /tmp, where only the user's own entries count.
TemporaryFolder user_temporary_folder();

// The volumes of disk_mounts() as paths.
std::vector<std::filesystem::path> disk_mount_paths();

// The inputs of the built-in rules as this process finds them: the home folder,
// the temporary folder, the system folders and, when asked, the mounts.
ravirov::RuleEnvironment rule_environment();

// The built-in rule with this id, resolved against the current environment.
std::optional<ravirov::CleanupRule> named_rule(std::string_view id);

}  // namespace bridge
