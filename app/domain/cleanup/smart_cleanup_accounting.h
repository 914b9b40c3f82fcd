#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "domain/cleanup/cleanup_plan_result.h"

// Tells whether the item ITEM_ID of rule RULE_ID is selected.
using SmartCleanupSelectionTest = std::function<bool(const QString& ruleId, const QString& itemId)>;

// Byte and item totals over the plans of several rules, each path counted once
// with the largest size any plan reported for it.
struct SmartCleanupAccounting {
    // Paths that at least one recommended rule found.
    qint64 recommendedBytes = 0;
    // All other paths.
    qint64 optionalBytes = 0;
    // Paths selected in at least one plan that holds them.
    qint64 selectedBytes = 0;
    qint64 selectedCount = 0;

    // Items with an empty path count nowhere. Paths are compared exactly.
    static SmartCleanupAccounting fromPlans(const QList<CleanupPlanResult>& plans,
                                            const SmartCleanupSelectionTest& isSelected);

    bool operator==(const SmartCleanupAccounting&) const = default;
};
