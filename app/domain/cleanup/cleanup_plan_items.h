#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/maintenance_profile.h"

// What the cleanup session and pages make of plan items, plans and profiles. Shared by the
// cleanup page, its confirmation and the cleanup run.

// The row key of an item in a selection: its id, or its path when it has none.
QString maintenanceItemKey(const CleanupPlanItemResult& item);
// The display name (trimmed), else the file name of the path.
QString maintenanceItemName(const CleanupPlanItemResult& item);
// The display path (trimmed), else the path in its display form.
QString maintenanceItemPath(const CleanupPlanItemResult& item);
// The pieces of a terminal-profile cleanup item's path, shown as chips; empty
// for every other item.
QStringList terminalCleanupBreakdown(const CleanupPlanItemResult& item);

// Temporary files and the system caches and logs are never moved to the Trash:
// their plans are always executed with the permanent destination.
bool cleanupPlanRequiresPermanentDestination(const QString& ruleId);

// A truncated plan lists only part of what its rule found, so only the
// terminal-profile plan, which is complete by construction, may be executed.
bool isExecutablePlan(const CleanupPlanResult& plan);

// Items sorted largest first; items of equal size keep their order.
QList<CleanupPlanItemResult> itemsLargestFirst(QList<CleanupPlanItemResult> items);

// The rule ids of the cleanup categories a maintenance profile ticks.
QSet<QString> profileCategoryRules(const MaintenanceProfile& profile);
