#include "domain/cleanup/cleanup_run.h"

#include "bridge/bridge_clients.h"
#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "l10n/format_bytes.h"

namespace {

const QString kTerminalProfilesSource = QStringLiteral("core_elevated_terminal_profiles");

CodedError scanChangedDuringPaging() {
    return CodedError(QStringLiteral("scan_changed"),
                      QStringLiteral("Состав файлов изменился при постраничном поиске. Повторите проверку."));
}

void addExecution(CleanupExecutionResult& sum, const CleanupExecutionResult& page) {
    sum.moved += page.moved;
    sum.skipped += page.skipped;
    sum.failed += page.failed;
    sum.movedBytes += page.movedBytes;
    sum.items.append(page.items);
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
    int steps = request.trash ? 1 : 0;
    for (const CleanupPlanResult& plan : request.plans) {
        if (!holdsTickedItem(plan, request.tickedKeys)) continue;
        for (const CleanupPlanResult& page : pagesOfPlan(plan, request.planPages)) {
            if (holdsTickedItem(page, request.tickedKeys)) ++steps;
        }
    }
    return steps;
}

QCoro::Task<CleanupRunOutcome> CleanupRun::run(CleanupRunRequest request, ProgressCallback onProgress,
                                               TrashCallback onTrash) const {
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
    if (request.trash) ++progress.totalItems;
    report(progress);

    CleanupRunOutcome outcome;
    if (request.trash) {
        progress.step = CleanupProgress::Step::EmptyingTrash;
        report(progress);
        outcome.trash = co_await service_.trash.emptyTrash();
        if (onTrash) onTrash(*outcome.trash);
        progress.done = 1;
        progress.processedItems = 1;
        progress.freedBytes = outcome.trash->removedBytes;
        report(progress);
    }
    const qint64 trashFreed = outcome.trash ? outcome.trash->removedBytes : 0;

    for (const CleanupPlanResult& plan : request.plans) {
        if (!holdsTickedItem(plan, request.tickedKeys)) continue;
        const QList<CleanupPlanResult> pages = pagesOfPlan(plan, request.planPages);
        for (qsizetype index = pages.size() - 1; index >= 0; --index) {
            const CleanupPlanResult& page = pages.at(index);
            if (!holdsTickedItem(page, request.tickedKeys)) continue;
            QSet<QString> shownIds;
            for (const CleanupPlanItemResult& item : page.items) shownIds.insert(item.id);

            // The terminal-profile plan cannot be fetched again; it is sealed by its own digest.
            CleanupPlanResult fresh = page;
            if (page.source != kTerminalProfilesSource) {
                fresh = co_await service_.plans.buildCleanupPlan(page.ruleId, page.limit, page.offset);
            }
            if (fresh.offset != page.offset) throw scanChangedDuringPaging();
            for (const CleanupPlanItemResult& item : fresh.items) {
                if (!shownIds.contains(item.id)) throw scanChangedDuringPaging();
            }

            progress.step = CleanupProgress::Step::CleaningRule;
            progress.ruleId = fresh.ruleId;
            report(progress);
            QSet<QString> runIds;
            for (const CleanupPlanItemResult& item : fresh.items) {
                if (request.tickedKeys.contains(maintenanceItemKey(item))) runIds.insert(item.id);
            }
            if (!runIds.isEmpty()) {
                const bool permanent =
                    request.deletePermanently || cleanupPlanRequiresPermanentDestination(fresh.ruleId);
                const CleanupExecutionResult executed =
                    co_await service_.plans.executeCleanupPlan(fresh, permanent, runIds);
                addExecution(outcome.result, executed);
                progress.processedItems += executed.moved + executed.skipped + executed.failed;
            }
            outcome.result.skipped += shownIds.size() - fresh.items.size();
            ++progress.done;
            progress.freedBytes = trashFreed + outcome.result.movedBytes;
            report(progress);
        }
    }
    outcome.result.movedSize = formatBytes(outcome.result.movedBytes);
    outcome.result.partial = outcome.result.skipped >= 1 || outcome.result.failed >= 1;
    co_return outcome;
}
