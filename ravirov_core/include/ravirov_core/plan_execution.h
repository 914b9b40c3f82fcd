#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kalvor_posix/file_descriptor.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/cleanup_rule.h"

namespace ravirov {

// Why a plan was refused before any of its items was touched.
enum class CleanupPlanError {
    rule_mismatch,   // the plan was built for another rule
    invalid_digest,  // the confirmation is not 64 lower-case hexadecimal digits
    plan_changed,    // the confirmation is not the plan's digest
};

// The outcome of one plan item.
struct CleanupExecutionItem {
    std::filesystem::path path;
    std::string status;      // "moved", "skipped" or "failed"
    std::string code;        // "ok", the skip reason, or the remover's error text
    std::uint64_t size = 0;  // as planned
};

struct CleanupExecutionSummary {
    std::vector<CleanupExecutionItem> items;  // one per plan item, in plan order
    std::uint64_t planned = 0;
    std::uint64_t moved = 0;
    std::uint64_t skipped = 0;
    std::uint64_t failed = 0;
    std::uint64_t moved_bytes = 0;  // planned sizes of the moved items, saturating
};

// Acts on one path: nothing on success, otherwise the error text that becomes
// the item's code.
using Remover = std::optional<std::string> (*)(const std::filesystem::path& path);

// A plan item as its check found it: the folder holding it, opened from the
// rule's root one component at a time without following a link, and its name
// there. A remover acts through the descriptor, so a folder on the way swapped
// for a link after the check cannot redirect it.
struct RemovalTarget {
    posix::FileDescriptor parent;
    std::string name;
    std::filesystem::path path;  // the planned path, for messages and the Trash's record
};

// Acts on one checked item: nothing on success, otherwise the error text that
// becomes the item's code.
using ItemRemover = std::optional<std::string> (*)(const RemovalTarget& target);

// Runs a confirmed plan item by item. Each item is checked on disk right
// before the remover sees it, and skipped when it is no longer what was
// planned (gone, a symbolic link, another type or size, or reached through a
// link or outside the rule's roots). Items already handled stay handled when
// a later one fails.
std::variant<CleanupExecutionSummary, CleanupPlanError> execute_cleanup_plan(const CleanupRule& rule,
                                                                             const CleanupPlan& plan,
                                                                             std::string_view digest,
                                                                             ItemRemover remover);

}  // namespace ravirov
