#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ravirov {

// The rule id under which the terminal-profile inventory is planned and executed.
inline constexpr const char* kTerminalProfileInventoryRuleId = "other_user_temp_and_1c_cache";

// One profile with something to clean, as the inventory lists it.
struct TerminalProfileSummary {
    std::string id;  // 64 lower-case hexadecimal digits
    std::filesystem::path path;
    std::uint64_t size_bytes = 0;
};

// One inventory pass over the terminal profiles of the machine.
struct TerminalProfileCleanupSnapshot {
    std::vector<TerminalProfileSummary> summaries;
    std::string digest;
    std::uint64_t total_bytes = 0;
    std::uint64_t skipped = 0;
    bool truncated = false;
};

// The profile folders of other users to inspect, in path order. Profiles of
// this kind belong to Windows terminal servers; this platform has none.
std::vector<std::filesystem::path> terminal_profile_set();

// An inventory pass over every profile of the set.
TerminalProfileCleanupSnapshot terminal_profile_cleanup_snapshot();

// SHA-256 over the tag, a zero byte, and each summary id followed by a zero byte.
std::string terminal_profile_inventory_digest(const std::vector<TerminalProfileSummary>& summaries);

}  // namespace ravirov
