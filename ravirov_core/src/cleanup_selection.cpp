/*
 * Narrows the items of a cleanup plan to those a user picked, either by a hex bitmap over their
 * positions or by a list of item ids. select_plan_items picks the way: giving both is an error,
 * giving neither keeps every item. Selected items keep their plan order. A bitmap has meaning only
 * against the same items in the same order it was made for, while ids are recomputed from each
 * item and so notice a changed one.
 */
#include "ravirov_core/cleanup_selection.h"

#include <algorithm>

namespace ravirov {
namespace {

constexpr std::size_t kItemIdLength = 64;

int hex_value(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

bool is_well_formed_item_id(std::string_view id) {
    return id.size() == kItemIdLength &&
           std::all_of(id.begin(), id.end(), [](char digit) { return hex_value(digit) >= 0; });
}

std::variant<std::vector<CleanupPlanItem>, SelectionError> select_by_bitmap(
    std::vector<CleanupPlanItem> items, std::string_view bitmap) {
    const auto flags = decode_cleanup_selection_bitmap(bitmap, items.size());
    if (!flags) return SelectionError::invalid_bitmap;
    std::vector<CleanupPlanItem> selected;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if ((*flags)[i]) selected.push_back(std::move(items[i]));
    }
    return selected;
}

std::variant<std::vector<CleanupPlanItem>, SelectionError> select_by_ids(
    std::vector<CleanupPlanItem> items, std::string_view rule_id, const std::vector<std::string>& item_ids) {
    const std::unordered_set<std::string> ids(item_ids.begin(), item_ids.end());
    // The set drops repeats, so a smaller size means that some id was given twice.
    if (ids.size() < item_ids.size()) return SelectionError::invalid_item_ids;
    if (!std::all_of(item_ids.begin(), item_ids.end(), is_well_formed_item_id)) {
        return SelectionError::invalid_item_ids;
    }
    auto selected = retain_selected_plan_items(std::move(items), ids, rule_id);
    if (!selected) return SelectionError::invalid_item_ids;
    // The ids are distinct and each matched at most one item, so fewer items than ids means that
    // some id no longer fits any item.
    if (selected->size() < item_ids.size()) return SelectionError::selection_changed;
    return std::move(*selected);
}

}  // namespace

std::optional<std::vector<bool>> decode_cleanup_selection_bitmap(std::string_view bitmap,
                                                                 std::size_t item_count) {
    // Rounds up to whole bytes: 10 items take 2 bytes, hence exactly 4 hex digits.
    const std::size_t byte_count = (item_count + 7) / 8;
    if (bitmap.size() != 2 * byte_count || item_count == 0) return std::nullopt;
    std::vector<bool> flags(item_count, false);
    bool any = false;
    for (std::size_t byte_index = 0; byte_index < byte_count; ++byte_index) {
        const int high = hex_value(bitmap[2 * byte_index]);
        const int low = hex_value(bitmap[2 * byte_index + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        const int byte = high * 16 + low;
        for (std::size_t bit = 0; bit < 8; ++bit) {
            if ((byte & (1 << bit)) == 0) continue;
            // The lowest bit of a byte stands for its first item. With 10 items, "0102" selects
            // positions 0 and 9, while "0004" points at position 10 and is refused by the next
            // check.
            const std::size_t position = byte_index * 8 + bit;
            if (position >= item_count) return std::nullopt;
            flags[position] = true;
            any = true;
        }
    }
    // A bitmap with no bit set is refused, so a result always selects at least one item.
    if (!any) return std::nullopt;
    return flags;
}

std::optional<std::vector<CleanupPlanItem>> retain_selected_plan_items(
    std::vector<CleanupPlanItem> items, const std::unordered_set<std::string>& ids,
    std::string_view rule_id) {
    std::unordered_set<std::string> matched;
    std::vector<CleanupPlanItem> selected;
    for (auto& item : items) {
        // The id must be computed before the item is moved from below.
        auto id = cleanup_item_id(rule_id, item.path, item.size, item.is_directory);
        if (ids.count(id) == 0) continue;
        // Two items with the same id leave open which one was meant, so the whole selection is
        // refused.
        if (!matched.insert(std::move(id)).second) return std::nullopt;
        selected.push_back(std::move(item));
    }
    return selected;
}

std::variant<std::vector<CleanupPlanItem>, SelectionError> select_plan_items(
    std::vector<CleanupPlanItem> items, std::string_view rule_id, const std::vector<std::string>& item_ids,
    const std::optional<std::string>& bitmap) {
    // A bitmap that is present but empty still counts as given, and decoding then refuses it; only
    // an absent one leads on to the ids.
    if (bitmap) {
        if (!item_ids.empty()) return SelectionError::invalid_bitmap;
        return select_by_bitmap(std::move(items), *bitmap);
    }
    if (!item_ids.empty()) return select_by_ids(std::move(items), rule_id, item_ids);
    return items;
}

}  // namespace ravirov
