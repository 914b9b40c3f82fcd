#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ravirov_core/rule_kind.h"

namespace ravirov {

// A named cleanup rule: what to walk, what to pick and how to present it.
// A rule is built fresh for every request from the environment and the disk.
struct CleanupRule {
    std::string id;
    RuleKind kind = RuleKind::temporary;
    std::string label;
    std::vector<std::filesystem::path> roots;
    std::vector<std::string> patterns;
    bool requires_elevation = false;
    bool aggregate = false;
    std::uint8_t risk = 0;
    // A duplicates rule whose copies may be removed (the others only list groups).
    bool removes_duplicate_copies = false;
    // A large-file rule that may look into the connected storages the user chooses.
    bool searches_network_storages = false;
    // Set when the roots are folders every user and the system share (Linux's /tmp):
    // of a root's own entries only this user's belong to the rule (see is_own_shared_entry).
    std::optional<std::uint32_t> shared_roots_owner;
};

// What the roots of the built-in rules are resolved from. The bridge fills it
// from the process environment and the system; tests from a temporary home.
struct RuleEnvironment {
    std::optional<std::filesystem::path> home;  // no home: every root below it is left out
    std::filesystem::path temporary_folder;
    // The user whose entries of the temporary folder may be taken when that folder is
    // shared with other users and the system; unset when the folder is the user's own.
    std::optional<std::uint32_t> shared_temporary_folder_owner;
    std::filesystem::path system_logs_folder;   // /Library/Logs
    std::filesystem::path system_cache_folder;  // /Library/Caches
    std::filesystem::path per_user_folders;     // /private/var/folders, which holds the per-user cache
    // Asked only while a large-file rule is built: listing the mounts may run a program.
    std::function<std::vector<std::filesystem::path>()> disk_mounts;
    std::function<std::vector<std::filesystem::path>()> network_disk_mounts;
};

// The ids of the built-in rules, in table order.
const std::vector<std::string_view>& builtin_rule_ids();

// The built-in rule with exactly this id (byte for byte), or nothing. Its roots
// are resolved now, from the environment and what is on disk.
std::optional<CleanupRule> named_rule(std::string_view id, const RuleEnvironment& environment);

}  // namespace ravirov
