/*
 * Decides which rules smart cleanup covers and answers every question about the selection from a
 * few stored fields. An item is selected when its category is ticked and its id is not among that
 * rule's exclusions; counts, sizes and the rules to run are worked out from this on each call, so
 * no cached total can go stale. The chain runs from availablePlans() through actionablePlans() to
 * hasWork() and hasSelectedBrowserData(), which gate the run.
 */
#include "domain/smart_cleanup/smart_cleanup_state.h"

#include <algorithm>

#include "domain/cleanup/cleanup_rule_facts.h"
#include "domain/cleanup/smart_cleanup_policy.h"
#include "l10n/format_bytes.h"
#include "platform/platform_profile.h"

// Built once per process: browser rules first, then the rule of each category selected by default,
// matched by label. A category without a matching rule is skipped and a rule already listed is not
// repeated. The fixed order also sets the order of the plans and of the run.
const QStringList& smartCleanupRuleIds() {
    static const QStringList ruleIds = [] {
        QStringList ids = cleanupRuleIdsOfKind(CleanupRuleKind::browser);
        const auto rules = PlatformProfile::cleanupCategoryRules();
        for (const auto& [label, selectedByDefault] : PlatformProfile::cleanupCategories()) {
            if (!selectedByDefault) continue;
            const auto rule = std::find_if(rules.begin(), rules.end(),
                                           [&label](const auto& entry) { return entry.first == label; });
            if (rule != rules.end() && !ids.contains(rule->second)) ids.append(rule->second);
        }
        return ids;
    }();
    return ruleIds;
}

bool isBrowserRule(const QString& ruleId) { return cleanupRuleKind(ruleId) == CleanupRuleKind::browser; }

QString smartCleanupLabel(const QString& ruleId) {
    static const QHash<QString, QString> browserLabels{
        {QStringLiteral("browser_cache"), QStringLiteral("Кэш браузеров")},
        {QStringLiteral("browser_cookies"), QStringLiteral("Cookie-файлы браузеров")},
        {QStringLiteral("browser_history"), QStringLiteral("История и загрузки браузеров")},
        {QStringLiteral("browser_sessions"), QStringLiteral("Сеансы браузеров")},
    };
    return browserLabels.value(ruleId, PlatformProfile::cleanupRuleLabel(ruleId));
}

// Walks the rule list instead of the hash, whose order is arbitrary. Plans without items or not
// marked "core" are left out, and so cannot reach the run.
QList<CleanupPlanResult> SmartCleanupState::availablePlans() const {
    QList<CleanupPlanResult> plans;
    for (const QString& ruleId : smartCleanupRuleIds()) {
        const auto plan = mergedPlans.find(ruleId);
        if (plan != mergedPlans.end() && plan->source == QLatin1String("core") && !plan->items.isEmpty()) {
            plans.append(*plan);
        }
    }
    return plans;
}

bool SmartCleanupState::isItemSelected(const QString& ruleId, const QString& itemId) const {
    return categorySelected.value(ruleId, false) && !excludedItems.value(ruleId).contains(itemId);
}

// Counts the plan's items rather than subtracting the size of the exclusion set, so an excluded id
// that is not in the plan changes nothing: 5 items with 2 of them excluded give 3.
qsizetype SmartCleanupState::selectedCount(const CleanupPlanResult& plan) const {
    if (!categorySelected.value(plan.ruleId, false)) return 0;
    const QSet<QString> excluded = excludedItems.value(plan.ruleId);
    return std::count_if(
        plan.items.begin(), plan.items.end(),
        [&excluded](const CleanupPlanItemResult& item) { return !excluded.contains(item.id); });
}

QList<CleanupPlanResult> SmartCleanupState::actionablePlans() const {
    QList<CleanupPlanResult> plans;
    for (const CleanupPlanResult& plan : availablePlans()) {
        // A ticked category whose items are all excluded has nothing to do and is dropped.
        if (selectedCount(plan) >= 1) plans.append(plan);
    }
    return plans;
}

QStringList SmartCleanupState::actionableRuleIds() const {
    QStringList ruleIds;
    for (const CleanupPlanResult& plan : actionablePlans()) ruleIds.append(plan.ruleId);
    return ruleIds;
}

// The tick alone is not enough: it can outlast a new reading that finds the Trash empty or gives
// no size.
bool SmartCleanupState::hasSelectedTrash() const { return includeTrash && trashBytes.value_or(0) > 0; }

bool SmartCleanupState::hasWork() const { return !actionablePlans().isEmpty() || hasSelectedTrash(); }

bool SmartCleanupState::hasSelectedBrowserData() const {
    const QStringList ruleIds = actionableRuleIds();
    // Looks at actionable rules only, so a browser category with every item unticked does not get
    // the browsers closed.
    return std::any_of(ruleIds.begin(), ruleIds.end(), isBrowserRule);
}

SmartCleanupAccounting SmartCleanupState::accounting() const {
    return SmartCleanupAccounting::fromPlans(
        availablePlans(),
        [this](const QString& ruleId, const QString& itemId) { return isItemSelected(ruleId, itemId); });
}

qint64 SmartCleanupState::itemCount() const { return accounting().selectedCount; }

qint64 SmartCleanupState::totalBytes() const {
    const qint64 selected = accounting().selectedBytes;
    return includeTrash && trashBytes ? selected + *trashBytes : selected;
}

// Counts the Trash whether or not it is ticked, unlike totalBytes().
qint64 SmartCleanupState::availableBytes() const {
    const SmartCleanupAccounting totals = accounting();
    return totals.recommendedBytes + totals.optionalBytes + trashBytes.value_or(0);
}

QList<CleanupPlanResult> SmartCleanupState::displayPlans() const {
    QList<CleanupPlanResult> plans = availablePlans();
    // Recommended rules come first whatever their size, so a recommended 10 MB precedes an
    // optional 900 MB; within each group the larger comes first, and ties keep the rule order. The
    // size is the whole plan's, so ticking items does not move the lines.
    std::stable_sort(plans.begin(), plans.end(),
                     [](const CleanupPlanResult& left, const CleanupPlanResult& right) {
                         const bool leftRecommended = smartCleanupAdvice(left.ruleId).recommended;
                         const bool rightRecommended = smartCleanupAdvice(right.ruleId).recommended;
                         if (leftRecommended != rightRecommended) return leftRecommended;
                         return left.totalBytes > right.totalBytes;
                     });
    return plans;
}

void SmartCleanupState::selectCategory(const QString& ruleId, bool selected) {
    categorySelected.insert(ruleId, selected);
    // Switching a category either way forgets its single-item choices, so ticking it again selects
    // everything in it.
    excludedItems.remove(ruleId);
}

// Ticking an item of a switched-off category must not select its neighbours. With items a, b and
// c, ticking b switches the category on, excludes all three and then takes b out, leaving a and c
// excluded. Unticking the last item leaves the category on with a count of 0.
void SmartCleanupState::selectItem(const CleanupPlanResult& plan, const QString& itemId, bool selected) {
    QSet<QString>& excluded = excludedItems[plan.ruleId];
    if (!categorySelected.value(plan.ruleId, false)) {
        categorySelected.insert(plan.ruleId, true);
        for (const CleanupPlanItemResult& item : plan.items) excluded.insert(item.id);
    }
    if (selected) {
        excluded.remove(itemId);
    } else {
        excluded.insert(itemId);
    }
}

void SmartCleanupState::selectRecommended() {
    for (const CleanupPlanResult& plan : availablePlans()) {
        // Rules without an available plan keep their former tick.
        categorySelected.insert(plan.ruleId, smartCleanupAdvice(plan.ruleId).recommended);
    }
    excludedItems.clear();
    // The Trash is not part of the recommendation, as emptying it cannot be undone.
    includeTrash = false;
}
