#pragma once

#include <QList>
#include <QString>
#include <utility>

// A cleanup category of the cleanup pages: its label, the cleanup rule the core
// bridge knows it by, and whether it is ticked by default.
struct CleanupCategory {
    QString label;
    QString ruleId;
    bool selectedByDefault;
};

// What this macOS build calls its pages and cleanup categories.
class PlatformProfile {
  public:
    static QString cleanupTitle();
    static QString toolsSubtitle();

    // The six categories in their fixed order.
    static const QList<CleanupCategory>& categories();
    // A new list of category label -> default tick, in category order; callers
    // change only their own copy.
    static QList<std::pair<QString, bool>> cleanupCategories();
    // Category label -> cleanup rule id, in category order.
    static QList<std::pair<QString, QString>> cleanupCategoryRules();
    // The label of the category with that rule; "Системные данные" for any other rule.
    static QString cleanupRuleLabel(const QString& ruleId);
};
