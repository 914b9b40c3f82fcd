#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/plan_execution.h"
#include "ravirov_core/rule_roots.h"

namespace ravirov {

// The rule id under which the terminal-profile inventory is planned and executed.
inline constexpr const char* kTerminalProfileInventoryRuleId = "other_user_temp_and_1c_cache";

// One profile with something to clean, as the inventory lists it.
struct TerminalProfileSummary {
    std::string id;  // 64 lower-case hexadecimal digits
    std::filesystem::path path;
    std::string display_name;
    std::string display_path;      // the shares below, as the user reads them
    std::uint64_t size_bytes = 0;  // the profile plan's total
    std::uint64_t temp_bytes = 0;
    std::uint64_t browser_bytes = 0;
    std::uint64_t onec_bytes = 0;
    std::uint64_t other_bytes = 0;
};

// One inventory pass over the terminal profiles of the machine.
struct TerminalProfileCleanupSnapshot {
    CleanupRule rule;  // the inventory rule: the roots of every profile with something to clean
    CleanupPlan plan;  // over the scanned entries of those profiles
    std::vector<TerminalProfileSummary> summaries;
    std::string digest;  // over the summaries, not the plan
    std::uint64_t skipped = 0;
    bool truncated = false;
};

// The profile folders of other users to inspect, in path order. Profiles of
// this kind belong to Windows terminal servers; this platform has none.
PathList terminal_profile_set();

// An inventory pass over the profiles of the set, or only over those equal to
// one of `selection` when one is given.
TerminalProfileCleanupSnapshot terminal_profile_cleanup_snapshot(PathList profile_set,
                                                                 const std::optional<PathList>& selection);

// SHA-256 over the tag, a zero byte, and each summary id followed by a zero byte.
std::string terminal_profile_inventory_digest(const std::vector<TerminalProfileSummary>& summaries);

// Why a terminal-profile cleanup was refused before anything was touched.
enum class TerminalProfileCleanupError {
    inventory_changed,     // the confirmation is not the fresh inventory's digest
    profile_index_beyond,  // a selected index is past the fresh summaries
    nothing_to_clean,      // the selected profiles hold nothing safe to clean
    invalid_destination,   // no remover was chosen
    rule_mismatch,         // refusals of the plan run
    invalid_digest,
    plan_changed,
};

struct TerminalProfileCleanupRun {
    std::string rule_id;
    std::string digest;  // the executed plan's own digest
    CleanupExecutionSummary summary;
};

// Checks the confirmation against a fresh inventory of `profile_set`, narrows
// it to the profiles at `indices` when given, and runs its plan with the
// remover (null when the requested destination is not one the bridge knows).
std::variant<TerminalProfileCleanupRun, TerminalProfileCleanupError> execute_terminal_profile_cleanup(
    const PathList& profile_set, std::string_view digest,
    const std::optional<std::vector<std::uint64_t>>& indices, ItemRemover remover);

}  // namespace ravirov
