#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "ravirov_core/duplicate_finder.h"
#include "ravirov_core/rule_scan.h"

namespace bridge {

// Why the confirmed copies and originals no longer fit the fresh groups.
enum class DuplicateSelectionError {
    original_required,              // a touched group has not exactly one original
    original_selected_for_removal,  // a touched group's original is also chosen for removal
    selection_changed,              // a chosen copy is in no group any more
    original_selection_changed,     // a named original is in no group any more
};

// The chosen copies of the fresh groups, group by group in each group's path
// order, as files of the group's size. Ids are those the duplicates answer
// shows under `rule_id`. Every group that loses a copy must name exactly one
// original that is not itself chosen, so at least one file of it stays.
std::variant<std::vector<ravirov::ScannedFile>, DuplicateSelectionError> duplicate_removal_list(
    std::string_view rule_id, const std::vector<ravirov::DuplicateGroup>& groups,
    const std::unordered_set<std::string>& copies, const std::unordered_set<std::string>& originals);

}  // namespace bridge
