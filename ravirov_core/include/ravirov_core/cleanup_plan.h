#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/rule_scan.h"

namespace ravirov {

// The action of every item a rule's plan holds: the item goes to the Trash,
// or is removed when the user chose so at execution.
inline constexpr std::string_view kMoveToRecycleBin = "move_to_recycle_bin";

// One entry of a plan.
struct CleanupPlanItem {
    std::filesystem::path path;  // raw bytes, which digests and ids cover; its text form is only for answers
    std::string action{kMoveToRecycleBin};
    std::uint64_t size = 0;  // as scanned; a folder: its subtree
    bool is_directory = false;
    bool recoverable = true;
};

// The sealed list of what one rule would remove, in path order.
struct CleanupPlan {
    std::string rule_id;
    std::string digest;  // 64 lower-case hexadecimal digits over the rule id and the items
    std::vector<CleanupPlanItem> items;
    std::uint64_t total_bytes = 0;  // saturating
    bool requires_elevation = false;
};

// The plan of the scanned files that the rule's safety check accepts, in path
// order, cut to `limit` items and sealed with its digest.
CleanupPlan build_cleanup_plan(const CleanupRule& rule, std::vector<ScannedFile>&& files,
                               std::uint64_t limit);
CleanupPlan build_cleanup_plan(const CleanupRule& rule, const std::vector<ScannedFile>& files,
                               std::uint64_t limit);

// SHA-256 over the rule id, then each item's path bytes, directory flag, size
// (files only, little-endian) and action. Without items: the rule id's digest.
std::string cleanup_plan_digest(std::string_view rule_id, const std::vector<CleanupPlanItem>& items);

// The stable id of an item under a rule: SHA-256 over a versioned tag, the
// rule id, the path bytes, the kind and, for a file, its size. A file's id
// changes with its size; a folder's does not. A path in valid UTF-8 is its own
// text; one that is not keeps its exact bytes, so two names shown alike differ.
std::string cleanup_item_id(std::string_view rule_id, const std::filesystem::path& path, std::uint64_t size,
                            bool is_directory);

}  // namespace ravirov
