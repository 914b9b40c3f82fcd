/*
 * Sums up ticked rows for a confirmation and carries out the cleanup they stand for. Rows are
 * matched to ticks by the key from maintenanceItemKey, and plans without a match are dropped
 * before the runner gets them. A run reports its totals, empties the Trash if asked, then gives
 * the plans to ConfirmedPlanRunner, whose callbacks add its tally to the figures left by the Trash
 * step. Exceptions are not caught here and reach whoever awaits the run.
 */
#include "domain/cleanup/cleanup_run.h"

#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "domain/cleanup/confirmed_plan_runner.h"
#include "domain/cleanup/trash_client.h"
#include "domain/shell/figures_notice.h"
#include "l10n/format_bytes.h"

namespace {

// The plans of REQUEST with a ticked item, as the runner takes them.
QList<ConfirmedPlan> confirmedPlansOf(const CleanupRunRequest& request) {
    QList<ConfirmedPlan> plans;
    for (const CleanupPlanResult& plan : request.plans) {
        // The test looks at the combined plan, so a tick has to match a row there before any of
        // the plan's pages are taken.
        if (!holdsTickedItem(plan, request.tickedKeys)) continue;
        // Some rules always delete outright.
        const bool permanent =
            request.deletePermanently || cleanupPlanRequiresPermanentDestination(plan.ruleId);
        // Ticks are kept as keys but the runner takes item ids, so the ids start empty and are
        // gathered from the pages below.
        ConfirmedPlan confirmed{pagesOfPlan(plan, request.planPages), {}, permanent};
        for (const CleanupPlanResult& page : confirmed.pages) {
            for (const CleanupPlanItemResult& item : page.items) {
                if (request.tickedKeys.contains(maintenanceItemKey(item)))
                    confirmed.chosenIds.insert(item.id);
            }
        }
        plans.append(confirmed);
    }
    return plans;
}

}  // namespace

CleanupConfirmation CleanupConfirmation::of(const QList<CleanupPlanResult>& plans,
                                            const QSet<QString>& tickedKeys, bool trash, qint64 trashBytes) {
    CleanupConfirmation confirmation;
    confirmation.trash = trash;
    QList<CleanupPlanItemResult> ticked;
    for (const CleanupPlanResult& plan : plans) {
        const bool planTicked = holdsTickedItem(plan, tickedKeys);
        if (planTicked && cleanupPlanRequiresPermanentDestination(plan.ruleId)) {
            confirmation.systemCleanup = true;
        }
        for (const CleanupPlanItemResult& item : plan.items) {
            if (tickedKeys.contains(maintenanceItemKey(item))) ticked.append(item);
        }
    }
    confirmation.items = itemsLargestFirst(std::move(ticked));
    for (const CleanupPlanItemResult& item : confirmation.items) confirmation.bytes += item.sizeBytes;
    if (trash) confirmation.bytes += trashBytes;
    // Plans without a ticked item count too, so the caller decides the number by what it passes:
    // three plans and the Trash give 4.
    confirmation.categoryCount = int(plans.size()) + (trash ? 1 : 0);
    return confirmation;
}

QList<CleanupPlanResult> pagesOfPlan(const CleanupPlanResult& plan,
                                     const QHash<QString, QList<CleanupPlanResult>>& planPages) {
    const auto found = planPages.constFind(plan.ruleId);
    return found == planPages.constEnd() ? QList<CleanupPlanResult>{plan} : *found;
}

bool holdsTickedItem(const CleanupPlanResult& page, const QSet<QString>& tickedKeys) {
    for (const CleanupPlanItemResult& item : page.items) {
        if (tickedKeys.contains(maintenanceItemKey(item))) return true;
    }
    return false;
}

int CleanupRun::stepCount(const CleanupRunRequest& request) {
    // Uses the same selection of plans as run(), so the announced total fits what the runner is
    // given.
    return (request.trash ? 1 : 0) + ConfirmedPlanRunner::stepCount(confirmedPlansOf(request));
}

QCoro::Task<CleanupRunOutcome> CleanupRun::run(CleanupRunRequest request, ProgressCallback onProgress,
                                               TrashCallback onTrash) const {
    // Both callbacks may be left out, and calling an empty std::function would throw.
    const auto report = [&onProgress](const CleanupProgress& progress) {
        if (onProgress) onProgress(progress);
    };
    CleanupProgress progress;
    progress.total = stepCount(request);
    for (const CleanupPlanResult& plan : request.plans) {
        for (const CleanupPlanItemResult& item : plan.items) {
            if (request.tickedKeys.contains(maintenanceItemKey(item))) ++progress.totalItems;
        }
    }
    // The Trash counts as one item whatever it holds: five ticked rows and the Trash give 6.
    if (request.trash) ++progress.totalItems;
    report(progress);

    CleanupRunOutcome outcome;
    if (request.trash) {
        progress.step = CleanupProgress::Step::EmptyingTrash;
        report(progress);
        outcome.trash = co_await trash_.emptyTrash();
        // Comes before any page is run, so the change is told even when a later page throws.
        FiguresNotice::tell(FiguresNotice::Figure::trash);
        if (onTrash) onTrash(*outcome.trash);
        progress.done = 1;
        progress.processedItems = 1;
        progress.freedBytes = outcome.trash->removedBytes;
        report(progress);
    }
    // Kept as a fixed base because the tally is a running total. With the Trash emptied, done is
    // 1, and after two pages it is 1 + 2 = 3; adding the tally to progress itself would count
    // earlier pages again.
    const CleanupProgress afterTrash = progress;

    ConfirmedPlanRunner::Observer observer;
    // The observer's lambdas refer to locals of this coroutine, which live on because the runner
    // is awaited before the function ends.
    observer.beforeExecute = [&](const CleanupPlanResult& fresh) {
        progress.step = CleanupProgress::Step::CleaningRule;
        progress.ruleId = fresh.ruleId;
        report(progress);
    };
    observer.afterPage = [&](const ConfirmedRunTally& tally, const CleanupExecutionResult&) {
        progress.done = afterTrash.done + tally.pagesDone;
        progress.processedItems = afterTrash.processedItems + tally.processed;
        progress.freedBytes = afterTrash.freedBytes + tally.sum.movedBytes;
        report(progress);
    };
    const BridgePlanPages pages(plans_);
    const ConfirmedPlanRunner runner(pages, PageAccounting::everyShownItem);
    const QList<ConfirmedPlan> plans = confirmedPlansOf(request);
    const ConfirmedRunTally tally = co_await runner.run(plans, observer);
    outcome.result = tally.sum;
    // The text is made from the summed bytes of the pages; what the Trash freed is not in them and
    // stays in outcome.trash.
    outcome.result.movedSize = formatBytes(outcome.result.movedBytes);
    outcome.result.partial = outcome.result.skipped >= 1 || outcome.result.failed >= 1;
    co_return outcome;
}
