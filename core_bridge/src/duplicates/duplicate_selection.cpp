/*
 * Turns confirmed ids back into files by recomputing the id of every path in the given groups and
 * matching it against both sets. The first group that breaks a rule ends the call with an error,
 * so a partial list is never returned.
 */
#include "duplicates/duplicate_selection.h"

#include "ravirov_core/cleanup_plan.h"

namespace bridge {

std::variant<std::vector<ravirov::ScannedFile>, DuplicateSelectionError> duplicate_removal_list(
    std::string_view rule_id, const std::vector<ravirov::DuplicateGroup>& groups,
    const std::unordered_set<std::string>& copies, const std::unordered_set<std::string>& originals) {
    std::unordered_set<std::string> matched_copies;
    std::unordered_set<std::string> matched_originals;
    std::vector<ravirov::ScannedFile> removal;
    for (const auto& group : groups) {
        std::vector<ravirov::ScannedFile> candidates;
        std::unordered_set<std::string> group_originals;
        for (const auto& path : group.paths) {
            auto id = ravirov::cleanup_item_id(rule_id, path, group.size, false);
            if (copies.contains(id)) {
                candidates.push_back({path, group.size, ravirov::ScannedKind::file});
                matched_copies.insert(id);
            }
            if (originals.contains(id)) {
                group_originals.insert(id);
                // Moving the id is fine only as its last use, so the copies check has to come
                // first.
                matched_originals.insert(std::move(id));
            }
        }
        // A group that loses no file needs no original, but one named in it already counts as
        // matched.
        if (candidates.empty()) continue;
        if (group_originals.size() != 1) return DuplicateSelectionError::original_required;
        if (copies.contains(*group_originals.begin())) {
            return DuplicateSelectionError::original_selected_for_removal;
        }
        removal.insert(removal.end(), candidates.begin(), candidates.end());
    }
    // Matched ids are a subset of the chosen ones, so equal sizes mean equal sets: two chosen and
    // one found gives 1 != 2.
    if (matched_copies.size() != copies.size()) return DuplicateSelectionError::selection_changed;
    if (matched_originals.size() != originals.size())
        return DuplicateSelectionError::original_selection_changed;
    return removal;
}

}  // namespace bridge
