/*
 * Derives what the cleanup screens show and decide from plan items, plans and profiles. The
 * functions hold no state and change none of their arguments, so they can be called in any order.
 * Texts prefer what the bridge sent for display and fall back to the raw path.
 */
#include "domain/cleanup/cleanup_plan_items.h"

#include <algorithm>

#include "l10n/display_labels.h"

namespace {

// Makes a missing text and one of blanks alike, so both lead to the fallback.
QString trimmedOrEmpty(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

}  // namespace

QString maintenanceItemKey(const CleanupPlanItemResult& item) {
    return item.id.isEmpty() ? item.path : item.id;
}

QString maintenanceItemName(const CleanupPlanItemResult& item) {
    const QString name = trimmedOrEmpty(item.displayName);
    return name.isEmpty() ? displayFileName(item.path) : name;
}

QString maintenanceItemPath(const CleanupPlanItemResult& item) {
    const QString path = trimmedOrEmpty(item.displayPath);
    return path.isEmpty() ? displayPath(item.path) : path;
}

QStringList terminalCleanupBreakdown(const CleanupPlanItemResult& item) {
    QStringList pieces;
    // Only this action joins several pieces in its display path: "A · B" gives "A" and "B", and
    // empty pieces are dropped.
    if (item.action != QLatin1String("cleanup_profile_caches")) return pieces;
    for (const QString& piece : maintenanceItemPath(item).split(QStringLiteral(" · "))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) pieces.append(trimmed);
    }
    return pieces;
}

bool cleanupPlanRequiresPermanentDestination(const QString& ruleId) {
    return ruleId == QLatin1String("user_temp") || ruleId == QLatin1String("macos_system_cache") ||
           ruleId == QLatin1String("macos_system_logs");
}

bool isExecutablePlan(const CleanupPlanResult& plan) {
    return !plan.truncated || plan.source == QLatin1String("core_elevated_terminal_profiles");
}

QList<CleanupPlanItemResult> itemsLargestFirst(QList<CleanupPlanItemResult> items) {
    // Sorts the function's own copy; the caller's list keeps the bridge's order, which
    // bridgePositions relies on.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& left, const auto& right) { return left.sizeBytes > right.sizeBytes; });
    return items;
}

QSet<QString> profileCategoryRules(const MaintenanceProfile& profile) {
    // Profile category -> the rules of the page categories it ticks.
    static const QList<std::pair<QString, QStringList>> kRulesOfProfileCategory{
        {QStringLiteral("system-cache"), {QStringLiteral("user_temp"), QStringLiteral("macos_system_cache")}},
        {QStringLiteral("logs"), {QStringLiteral("macos_user_logs"), QStringLiteral("macos_system_logs")}},
        {QStringLiteral("application-cache"), {QStringLiteral("macos_user_cache")}},
    };
    QSet<QString> ticked;
    for (const auto& [profileCategory, rules] : kRulesOfProfileCategory) {
        // Profile categories without an entry in the table tick nothing.
        if (profile.categories.count(profileCategory) != 0)
            ticked.unite(QSet<QString>(rules.begin(), rules.end()));
    }
    return ticked;
}
