#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "domain/browsers/browser_busy_item.h"
#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/smart_cleanup_accounting.h"
#include "domain/cleanup/trash_cleanup_result.h"

// The rules of smart cleanup in their order: the four browser rules, then the
// platform's cleanup categories that are on by default.
const QStringList& smartCleanupRuleIds();
bool isBrowserRule(const QString& ruleId);
// The category label of a rule.
QString smartCleanupLabel(const QString& ruleId);

// What the smart cleanup is doing, as its status line tells it.
struct SmartCleanupStatus {
    enum class Step { preparing, starting, emptyingTrash, cleaningPage };
    Step step = Step::preparing;
    // The rule and the page number (from 1) of the cleaningPage step.
    QString ruleId;
    qint64 page = 0;

    bool operator==(const SmartCleanupStatus&) const = default;
};

// Everything the smart cleanup dialog shows, with the values derived from it.
// Texts are Russian; the views translate them.
struct SmartCleanupState {
    QHash<QString, CleanupPlanResult> mergedPlans;
    // The pages of each rule as the bridge sent them, first page first.
    QHash<QString, QList<CleanupPlanResult>> rulePages;
    QList<BrowserBusyItem> busyBrowsers;
    bool preparing = true;
    bool running = false;
    bool finished = false;
    std::optional<QString> noticeText;
    SmartCleanupStatus status;

    // The counters of a run.
    int completedSteps = 0;
    int totalSteps = 0;
    qint64 deletedBytes = 0;
    qint64 trashedBytes = 0;
    qint64 movedCount = 0;
    qint64 skippedCount = 0;
    qint64 failedCount = 0;
    std::optional<TrashCleanupResult> trashResult;
    std::optional<QString> trashError;

    // What the system Trash holds, from the monitor reading.
    std::optional<qint64> trashBytes;
    bool includeTrash = false;
    // This dialog's choice only; the setting stays as it is.
    bool deletePermanently = false;
    QHash<QString, bool> categorySelected;
    // Items unticked inside a ticked category.
    QHash<QString, QSet<QString>> excludedItems;
    std::optional<QString> expandedRule;
    QStringList failedLabels;

    // Merged plans from the bridge with at least one item, in rule order.
    QList<CleanupPlanResult> availablePlans() const;
    bool isItemSelected(const QString& ruleId, const QString& itemId) const;
    qsizetype selectedCount(const CleanupPlanResult& plan) const;
    QList<CleanupPlanResult> actionablePlans() const;
    QStringList actionableRuleIds() const;
    bool hasSelectedTrash() const;
    bool hasWork() const;
    bool hasSelectedBrowserData() const;
    SmartCleanupAccounting accounting() const;
    qint64 itemCount() const;
    qint64 totalBytes() const;
    qint64 availableBytes() const;
    // Recommended categories first, each group largest first.
    QList<CleanupPlanResult> displayPlans() const;

    // Ticking a category selects all its items; unticking clears them.
    void selectCategory(const QString& ruleId, bool selected);
    // Ticking an item of an unticked category selects that item alone.
    void selectItem(const CleanupPlanResult& plan, const QString& itemId, bool selected);
    // Recommended categories ticked, item choices and the Trash dropped.
    void selectRecommended();
};
