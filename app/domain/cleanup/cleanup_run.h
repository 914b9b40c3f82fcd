#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "domain/cleanup/cleanup_execution_result.h"
#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/trash_cleanup_result.h"

class CleanupPlanClient;
class TrashClient;

// What a confirmed cleanup will touch, fixed when the confirmation opens.
struct CleanupConfirmation {
    // The Trash is emptied first.
    bool trash = false;
    // Some ticked item belongs to a plan that is always deleted outright.
    bool systemCleanup = false;
    // The ticked items, largest first.
    QList<CleanupPlanItemResult> items;
    qint64 bytes = 0;
    int categoryCount = 0;

    // PLANS are the plans offered for cleanup; TICKED_KEYS the keys of the
    // ticked rows; TRASH_BYTES counts only when TRASH is set.
    static CleanupConfirmation of(const QList<CleanupPlanResult>& plans, const QSet<QString>& tickedKeys,
                                  bool trash, qint64 trashBytes);
};

// How far a cleanup run has got.
struct CleanupProgress {
    enum class Step { Preparing, EmptyingTrash, CleaningRule };
    Step step = Step::Preparing;
    // The rule being cleaned in the CleaningRule step.
    QString ruleId;
    int done = 0;
    int total = 0;
    qint64 processedItems = 0;
    qint64 totalItems = 0;
    qint64 freedBytes = 0;
};

// What a cleanup run is asked to do.
struct CleanupRunRequest {
    // The combined plans, in category order; those without a ticked item are passed over.
    QList<CleanupPlanResult> plans;
    // Rule id -> the pages fetched by the scan. A plan without an entry is run as one page.
    QHash<QString, QList<CleanupPlanResult>> planPages;
    QSet<QString> tickedKeys;
    bool trash = false;
    bool deletePermanently = false;
};

// The whole run: the executions summed up, and the Trash emptying when there was one.
struct CleanupRunOutcome {
    CleanupExecutionResult result;
    std::optional<TrashCleanupResult> trash;
};

// Carries out a confirmed cleanup: the Trash first, then every page that holds a
// ticked item through the ConfirmedPlanRunner, which answers for every item the
// page showed (items that left a page count as skipped).
//
// Throws CodedError (the first failure ends the run; pages
// already executed stay executed) or MalformedBridgeAnswer. ON_PROGRESS is
// called after each step; ON_TRASH once the Trash was emptied.
class CleanupRun {
  public:
    using ProgressCallback = std::function<void(const CleanupProgress&)>;
    using TrashCallback = std::function<void(const TrashCleanupResult&)>;

    CleanupRun(const CleanupPlanClient& plans, const TrashClient& trash) : plans_(plans), trash_(trash) {}

    QCoro::Task<CleanupRunOutcome> run(CleanupRunRequest request, ProgressCallback onProgress = {},
                                       TrashCallback onTrash = {}) const;

    // How many steps the run takes: one per page with a ticked item, plus the Trash.
    static int stepCount(const CleanupRunRequest& request);

  private:
    const CleanupPlanClient& plans_;
    const TrashClient& trash_;
};

// The pages of PLAN as the scan fetched them.
QList<CleanupPlanResult> pagesOfPlan(const CleanupPlanResult& plan,
                                     const QHash<QString, QList<CleanupPlanResult>>& planPages);
bool holdsTickedItem(const CleanupPlanResult& page, const QSet<QString>& tickedKeys);
