/*
 * Supplies the fixed Russian page texts and the cleanup categories. The category table is the
 * single source: the default ticks, the rule ids and the label lookup are all derived from it, so
 * a change there reaches all three in the same order.
 */
#include "platform/platform_profile.h"

QString PlatformProfile::cleanupTitle() { return QStringLiteral("Очистка macOS"); }

QString PlatformProfile::toolsSubtitle() { return QStringLiteral("Диагностика и обслуживание macOS"); }

const QList<CleanupCategory>& PlatformProfile::categories() {
    // Built on first use and then shared by reference. The two system categories start unticked.
    static const QList<CleanupCategory> categories{
        {"Пользовательский кэш", "macos_user_cache", true},
        {"Кэш Xcode и симуляторов", "macos_xcode_cache", true},
        {"Журналы приложений", "macos_user_logs", true},
        {"Временные файлы macOS", "user_temp", true},
        {"Системный кэш", "macos_system_cache", false},
        {"Системные журналы", "macos_system_logs", false},
    };
    return categories;
}

QList<std::pair<QString, bool>> PlatformProfile::cleanupCategories() {
    QList<std::pair<QString, bool>> result;
    for (const CleanupCategory& category : categories())
        result.emplace_back(category.label, category.selectedByDefault);
    return result;
}

QList<std::pair<QString, QString>> PlatformProfile::cleanupCategoryRules() {
    QList<std::pair<QString, QString>> result;
    for (const CleanupCategory& category : categories()) result.emplace_back(category.label, category.ruleId);
    return result;
}

// For example, "user_temp" gives "Временные файлы macOS", while an id outside the table falls
// through to the general label.
QString PlatformProfile::cleanupRuleLabel(const QString& ruleId) {
    for (const CleanupCategory& category : categories()) {
        if (category.ruleId == ruleId) return category.label;
    }
    return QStringLiteral("Системные данные");
}
