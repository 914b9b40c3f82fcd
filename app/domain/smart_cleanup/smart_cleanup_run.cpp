// The smart cleanup run: confirmation, closing the browsers, the Trash, then
// every plan page with a selection through the confirmed plan runner.
#include <QPointer>
#include <exception>

#include "bridge/coded_error.h"
#include "domain/cleanup/confirmed_plan_runner.h"
#include "domain/cleanup/trash_client.h"
#include "domain/shell/figures_notice.h"
#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "domain/smart_cleanup/smart_cleanup_questions.h"

namespace {

const char* const kUnfinishedRun =
    "Не удалось завершить умную очистку. Проверьте результат и выполните новый анализ.";

// Counts from 1: offset 200 with limit 100 gives 200 / 100 + 1 = 3. A page without a positive
// limit counts as page 1, which also avoids dividing by zero.
qint64 pageNumber(const CleanupPlanResult& page) {
    return (page.limit > 0 ? page.offset / page.limit : 0) + 1;
}

// The selected items of RULE_IDS, as the runner takes them.
QList<ConfirmedPlan> selectedPlans(const SmartCleanupState& state, const QStringList& ruleIds) {
    QList<ConfirmedPlan> plans;
    for (const QString& ruleId : ruleIds) {
        // The plan carries the rule's separate pages, not the merged plan, while chosenIds gathers
        // the ticked ids of all those pages in one set.
        ConfirmedPlan plan{state.rulePages.value(ruleId), {}, state.deletePermanently};
        for (const CleanupPlanResult& page : plan.pages) {
            for (const CleanupPlanItemResult& item : page.items) {
                if (state.isItemSelected(ruleId, item.id)) plan.chosenIds.insert(item.id);
            }
        }
        plans.append(plan);
    }
    return plans;
}

}  // namespace

// Goes through the question, the browsers, the Trash and the pages in that order. Up to startRun()
// it can still end without resetting the results or marking the state as running.
QCoro::Task<> SmartCleanupController::run() {
    QPointer<SmartCleanupController> alive(this);
    const auto open = [&alive] { return alive && !alive->closed_; };
    if (state_.preparing || state_.running || !state_.hasWork()) co_return;
    // Taken before the first suspension, so the rules and the Trash step are fixed from here on.
    const QStringList ruleIds = state_.actionableRuleIds();
    const bool trash = state_.hasSelectedTrash();
    // Only an irreversible run is confirmed; one that merely moves items to the Trash starts
    // without this question.
    if (state_.deletePermanently || trash) {
        const bool confirmed = co_await questions_.confirmIrreversibleCleanup(state_);
        if (!confirmed) co_return;
    }
    if (!open()) co_return;

    std::unique_ptr<ClosedBrowsers> closedBrowsers;
    if (state_.hasSelectedBrowserData()) {
        closedBrowsers = co_await closeBrowsersIfNeeded();
        // Null means the person declined or closing failed, so no browser data is touched; a
        // failure notice was already set by closeBrowsersIfNeeded().
        if (!closedBrowsers) co_return;
    }

    std::optional<QString> failure;
    // The dialog may have been closed while the browsers were closing. The work is then skipped,
    // but control still reaches restore() below.
    if (open()) {
        startRun(trash, ruleIds);
        try {
            if (trash) co_await emptyTrashStep();
            co_await executeRules(ruleIds);
            if (open()) {
                state_.running = false;
                state_.finished = true;
                redraw();
            }
        } catch (const CodedError& error) {
            // Errors are kept as text rather than passed on, so that the browsers are started
            // again after a failed run too.
            failure = error.message();
        } catch (const std::exception&) {
            failure = QString::fromUtf8(kUnfinishedRun);
        }
        if (failure && open()) finishAfterError(*failure);
    }
    if (closedBrowsers) co_await closedBrowsers->restore(open());
}

// Clears the counters of an earlier run, because finishAfterError() reads them to decide whether
// this run achieved anything. totalSteps is one for a ticked Trash plus the runner's count: with
// the Trash and 4 page steps it is 5.
void SmartCleanupController::startRun(bool trash, const QStringList& ruleIds) {
    state_.running = true;
    state_.noticeText.reset();
    state_.status = {SmartCleanupStatus::Step::starting, {}, 0};
    state_.completedSteps = 0;
    state_.totalSteps = (trash ? 1 : 0) + ConfirmedPlanRunner::stepCount(selectedPlans(state_, ruleIds));
    state_.deletedBytes = state_.trashedBytes = 0;
    state_.movedCount = state_.skippedCount = state_.failedCount = 0;
    state_.trashResult.reset();
    state_.trashError.reset();
    redraw();
}

QCoro::Task<> SmartCleanupController::emptyTrashStep() {
    QPointer<SmartCleanupController> alive(this);
    state_.status = {SmartCleanupStatus::Step::emptyingTrash, {}, 0};
    redraw();
    std::optional<TrashCleanupResult> result;
    std::optional<QString> failure;
    try {
        result = co_await clients_.trash.emptyTrash();
        // Told before the alive check, since the Trash has changed even when the dialog is gone.
        FiguresNotice::tell(FiguresNotice::Figure::trash);
    } catch (const CodedError& error) {
        failure = error.message();
    }
    if (!alive) co_return;
    // A coded failure is recorded and the run goes on to the rules; any other exception leaves
    // this step and ends the run in run().
    if (failure) {
        state_.trashError = failure;
        co_return;
    }
    state_.trashResult = result;
    state_.deletedBytes += result->removedBytes;
    state_.trashBytes = result->remainingBytes;
    state_.completedSteps = 1;
    redraw();
}

QCoro::Task<> SmartCleanupController::executeRules(QStringList ruleIds) {
    QPointer<SmartCleanupController> alive(this);
    // Read once, so the tally keeps going to the same byte counter if the setting is switched
    // during the run.
    const bool deletePermanently = state_.deletePermanently;
    // The Trash's bytes and step come before the pages'.
    const qint64 deletedBefore = state_.deletedBytes;
    const int stepsBefore = state_.completedSteps;
    ConfirmedPlanRunner::Observer observer;
    // Closing or destroying the controller asks the runner to stop; the observer holds its own
    // copy of the guarded pointer.
    observer.stopRequested = [alive] { return !alive || alive->closed_; };
    observer.beforeReplan = [this, alive](const CleanupPlanResult& shown) {
        if (!alive) return;
        state_.status = {SmartCleanupStatus::Step::cleaningPage, shown.ruleId, pageNumber(shown)};
        redraw();
    };
    observer.afterPage = [=, this](const ConfirmedRunTally& tally, const CleanupExecutionResult&) {
        if (!alive || alive->closed_) return;
        // The tally holds totals for the run so far, so values are assigned, not added. If the
        // Trash freed 300 bytes and permanent deletion reports 50 and then 120, deletedBytes
        // becomes 350 and then 420. When items are moved to the Trash, trashedBytes simply follows
        // the tally.
        state_.movedCount = tally.sum.moved;
        state_.skippedCount = tally.sum.skipped;
        state_.failedCount = tally.sum.failed;
        (deletePermanently ? state_.deletedBytes : state_.trashedBytes) =
            (deletePermanently ? deletedBefore : 0) + tally.sum.movedBytes;
        state_.completedSteps = stepsBefore + tally.pagesDone;
        redraw();
    };
    const BridgePlanPages pages(clients_.plans);
    const ConfirmedPlanRunner runner(pages);
    const QList<ConfirmedPlan> plans = selectedPlans(state_, ruleIds);
    co_await runner.run(plans, observer);
}

QCoro::Task<std::unique_ptr<ClosedBrowsers>> SmartCleanupController::closeBrowsersIfNeeded() {
    QPointer<SmartCleanupController> alive(this);
    std::optional<QString> failure;
    try {
        co_return co_await questions_.closeBrowsers();
    } catch (const CodedError& error) {
        failure = error.message();
    }
    if (alive && !alive->closed_) {
        state_.noticeText = failure;
        redraw();
    }
    co_return std::unique_ptr<ClosedBrowsers>();
}

// A run that fails before any step leaves finished false and shows just the notice; one that fails
// after the Trash was emptied has completedSteps 1 and counts as finished, so its partial result
// is kept.
void SmartCleanupController::finishAfterError(const QString& message) {
    state_.running = false;
    state_.noticeText = message;
    state_.finished = state_.completedSteps > 0 || state_.movedCount > 0 || state_.trashResult.has_value();
    redraw();
}
