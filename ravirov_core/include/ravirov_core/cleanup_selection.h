#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "ravirov_core/cleanup_plan.h"

namespace ravirov {

// Why a selection of plan items was refused.
enum class SelectionError {
    invalid_bitmap,     // malformed, empty, or given together with item ids
    invalid_item_ids,   // malformed or repeated ids, or an id naming more than one item
    selection_changed,  // an id names no item of the page
};

// The selection flags of a page of `item_count` items from a bitmap of
// hexadecimal digit pairs (bit 0 of byte 0 is item 0); nothing when the
// length is wrong, a pair is not hexadecimal, a bit beyond the page is set or
// no item is selected.
std::optional<std::vector<bool>> decode_cleanup_selection_bitmap(std::string_view bitmap,
                                                                 std::size_t item_count);

// The items, in order, whose id under the rule id is one of `ids`. Nothing when
// an id names more than one item: paths whose bytes differ only where they are
// not UTF-8 share their text and so their id, and the id cannot tell which one
// the user saw.
std::optional<std::vector<CleanupPlanItem>> retain_selected_plan_items(
    std::vector<CleanupPlanItem> items, const std::unordered_set<std::string>& ids, std::string_view rule_id);

// Narrows a page to the user's selection: the bitmap when there is one, else
// the item ids when any are given, else the whole page.
std::variant<std::vector<CleanupPlanItem>, SelectionError> select_plan_items(
    std::vector<CleanupPlanItem> items, std::string_view rule_id, const std::vector<std::string>& item_ids,
    const std::optional<std::string>& bitmap);

}  // namespace ravirov
