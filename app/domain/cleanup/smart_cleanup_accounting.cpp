/*
 * Merges the items of several plans into one candidate per path, then sums the candidates. Two
 * passes are needed because a later plan can still raise a path's size or turn it recommended or
 * selected.
 */
#include "domain/cleanup/smart_cleanup_accounting.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "domain/cleanup/smart_cleanup_policy.h"

namespace {

// What is known so far about one path, merged from every plan that lists it.
struct Candidate {
    qint64 sizeBytes = 0;
    bool recommended = false;
    bool selected = false;
};

}  // namespace

SmartCleanupAccounting SmartCleanupAccounting::fromPlans(const QList<CleanupPlanResult>& plans,
                                                         const SmartCleanupSelectionTest& isSelected) {
    // The totals do not depend on the order of the paths, so a plain hash serves.
    QHash<QString, Candidate> candidates;
    for (const CleanupPlanResult& plan : plans) {
        const bool recommended = smartCleanupAdvice(plan.ruleId).recommended;
        for (const CleanupPlanItemResult& item : plan.items) {
            if (item.path.isEmpty()) continue;
            const auto found = candidates.find(item.path);
            if (found == candidates.end()) {
                // Selection is asked by rule and item id, so one path may be selected in one plan
                // and not in another.
                candidates.insert(item.path, {item.sizeBytes, recommended, isSelected(plan.ruleId, item.id)});
                continue;
            }
            Candidate& candidate = *found;
            // If two plans report 100 and 120 bytes for a path, it counts as 120, not 220; one
            // recommending or selecting plan is enough for the flags below.
            candidate.sizeBytes = std::max(candidate.sizeBytes, item.sizeBytes);
            candidate.recommended = candidate.recommended || recommended;
            candidate.selected = candidate.selected || isSelected(plan.ruleId, item.id);
        }
    }
    SmartCleanupAccounting totals;
    for (const Candidate& candidate : std::as_const(candidates)) {
        (candidate.recommended ? totals.recommendedBytes : totals.optionalBytes) += candidate.sizeBytes;
        // Selection is separate from the recommended and optional split, so selected bytes may
        // come from both.
        if (!candidate.selected) continue;
        totals.selectedBytes += candidate.sizeBytes;
        ++totals.selectedCount;
    }
    return totals;
}
