// The smart cleanup run: confirmation, closing the browsers, the Trash, then
// every plan page with a selection, each planned afresh and executed by the
// fresh page's digest.
#include <algorithm>
#include <exception>

#include "bridge/bridge_clients.h"
#include "bridge/cleanup_failures.h"
#include "domain/cleanup/smart_cleanup_policy.h"
#include "ui/components/prompt_presenter.h"
#include "ui/pages/browsers/browser_close_session.h"
#include "ui/pages/cleanup/smart_cleanup_controller.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"

namespace {

const char* const kUnfinishedRun =
    "Не удалось завершить умную очистку. Проверьте результат и выполните новый анализ.";

QSet<QString> idsOf(const CleanupPlanResult& page) {
    QSet<QString> ids;
    for (const CleanupPlanItemResult& item : page.items) ids.insert(item.id);
    return ids;
}

qint64 pageNumber(const CleanupPlanResult& page) {
    // Pages count from 1: offset 200 with limit 100 gives 200 / 100 + 1 = 3. A limit of 0 gives
    // page 1 instead of a division by zero.
    return (page.limit > 0 ? page.offset / page.limit : 0) + 1;
}

// The page as it is now may only hold items the user was shown.
void requireUnchangedPage(const CleanupPlanResult& fresh, const CleanupPlanResult& shown,
                          const QSet<QString>& shownIds) {
    // Missing items are accepted, new ones are not: with a, b, c shown, a fresh page of a, c
    // passes and one of a, d throws.
    bool unchanged = fresh.source == QLatin1String("core") && fresh.offset == shown.offset;
    for (const CleanupPlanItemResult& item : fresh.items) unchanged = unchanged && shownIds.contains(item.id);
    if (!unchanged) throw cleanup_failure::scanChanged();
}

}  // namespace

QCoro::Task<> SmartCleanupController::run() {
    // The controller can be destroyed while this coroutine is suspended, so after a co_await its
    // members are used only once alive or open() has been checked. open() also turns false when
    // closed_ is set.
    QPointer<SmartCleanupController> alive(this);
    const auto open = [&alive] { return alive && !alive->closed_; };
    if (state_.preparing || state_.running || !state_.hasWork()) co_return;
    // The rules and the Trash choice are fixed here, before the prompts; the ticks on single items
    // are read again when the steps are counted and when each page is executed.
    const QStringList ruleIds = state_.actionableRuleIds();
    const bool trash = state_.hasSelectedTrash();
    // Files that are only moved to the Trash can be restored, so such a run starts without a
    // prompt.
    if (state_.deletePermanently || trash) {
        const bool confirmed = co_await confirmIrreversibleCleanup();
        if (!confirmed) co_return;
    }
    if (!open()) co_return;

    std::optional<BrowserCloseSession> session;
    if (state_.hasSelectedBrowserData()) {
        session = co_await closeBrowsersIfNeeded();
        if (!session) co_return;
    }
    // From here on a closed controller must not cause an early return: the session may hold
    // browsers that were closed, and the restore step at the end has to be reached.
    const QPointer<QWidget> view = alive ? alive->view_ : nullptr;

    std::optional<QString> failure;
    if (open()) {
        state_.running = true;
        state_.noticeText.reset();
        state_.statusText = ComposedText(QStringLiteral("Начинаем очистку…"));
        state_.completedSteps = 0;
        // There is one step for the Trash and one per page with a selected item: the Trash plus a
        // rule with ticks on 2 of its 3 pages makes 3.
        state_.totalSteps = trash ? 1 : 0;
        for (const QString& ruleId : ruleIds) {
            for (const CleanupPlanResult& page : state_.rulePages.value(ruleId)) {
                const QSet<QString> ids = idsOf(page);
                if (std::any_of(ids.begin(), ids.end(),
                                [&](const QString& id) { return state_.isItemSelected(ruleId, id); })) {
                    ++state_.totalSteps;
                }
            }
        }
        state_.deletedBytes = state_.trashedBytes = 0;
        state_.movedCount = state_.skippedCount = state_.failedCount = 0;
        state_.trashResult.reset();
        state_.trashError.reset();
        redraw();
        try {
            // The Trash has to go first; emptied after the rules, it would take the files just
            // moved there with it.
            if (trash) co_await emptyTrashStep();
            for (const QString& ruleId : ruleIds) {
                if (!open()) break;
                co_await executeRule(ruleId);
            }
            if (open()) {
                state_.running = false;
                state_.finished = true;
                redraw();
            }
        } catch (const CodedError& error) {
            failure = error.message();
        } catch (const std::exception&) {
            failure = QString::fromUtf8(kUnfinishedRun);
        }
        if (failure && open()) finishAfterError(*failure);
    }

    if (!session) co_return;
    if (open()) {
        co_await session->restoreWithFeedback(view);
        co_return;
    }
    try {
        co_await session->restore();
    } catch (const std::exception&) {
        // Nobody is left to tell.
    }
}

QCoro::Task<> SmartCleanupController::emptyTrashStep() {
    QPointer<SmartCleanupController> alive(this);
    state_.statusText = ComposedText(QStringLiteral("Очистка системной Корзины…"));
    redraw();
    std::optional<TrashCleanupResult> result;
    std::optional<QString> failure;
    try {
        result = co_await service_.trash.emptyTrash();
    } catch (const CodedError& error) {
        // A CodedError is kept as trashError and the run goes on with the rules; other exceptions
        // pass up to run() and end it.
        failure = error.message();
    }
    if (!alive) co_return;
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

QCoro::Task<> SmartCleanupController::executeRule(const QString& ruleId) {
    QPointer<SmartCleanupController> alive(this);
    const auto open = [&alive] { return alive && !alive->closed_; };
    const BridgeClients& service = service_;
    const QList<CleanupPlanResult> pages = state_.rulePages.value(ruleId);
    // Pages go from last to first, because removing items pulls later ones forward. With a limit
    // of 100, cleaning offset 200 leaves the pages at 0 and 100 as they were, whereas starting at
    // 0 would shift items between pages and make the check below throw.
    for (auto page = pages.crbegin(); page != pages.crend(); ++page) {
        if (!open()) co_return;
        QSet<QString> selected;
        for (const CleanupPlanItemResult& item : page->items) {
            if (state_.isItemSelected(ruleId, item.id)) selected.insert(item.id);
        }
        if (selected.isEmpty()) continue;
        state_.statusText = smart_cleanup_texts::runningStatus(ruleId, pageNumber(*page));
        redraw();

        const CleanupPlanResult fresh =
            co_await service.plans.buildCleanupPlan(ruleId, page->limit, page->offset);
        // This has to come before the execution: a throw here leaves the page untouched and ends
        // the whole run through the handlers in run().
        requireUnchangedPage(fresh, *page, idsOf(*page));
        QSet<QString> still;
        for (const CleanupPlanItemResult& item : fresh.items) {
            if (selected.contains(item.id)) still.insert(item.id);
        }
        if (!alive) co_return;
        // The mode is read once, before the await, so the bytes are credited to the mode the page
        // was executed in.
        const bool deletePermanently = state_.deletePermanently;
        if (!still.isEmpty()) {
            const CleanupExecutionResult result =
                co_await service.plans.executeCleanupPlan(fresh, deletePermanently, still);
            // Only alive is checked, not open(): work already done is still added to the totals
            // after closing, while the step count and the redraw below stop.
            if (!alive) co_return;
            state_.movedCount += result.moved;
            state_.skippedCount += result.skipped;
            state_.failedCount += result.failed;
            (deletePermanently ? state_.deletedBytes : state_.trashedBytes) += result.movedBytes;
        }
        // Selected items that have vanished count as skipped: 5 selected with 4 still present adds
        // 1 to the skips the execution reported.
        state_.skippedCount += selected.size() - still.size();
        if (open()) {
            ++state_.completedSteps;
            redraw();
        }
    }
}

QCoro::Task<bool> SmartCleanupController::confirmIrreversibleCleanup() {
    PromptRequest request{QStringLiteral("Подтвердите удаление"), smart_cleanup_texts::confirmation(state_),
                          QStringLiteral("Отмена"), QStringLiteral("Подтвердить удаление"),
                          QStringLiteral("delete_forever")};
    co_return co_await prompts_.ask(view_, std::move(request));
}

QCoro::Task<std::optional<BrowserCloseSession>> SmartCleanupController::closeBrowsersIfNeeded() {
    QPointer<SmartCleanupController> alive(this);
    std::optional<QString> failure;
    try {
        co_return co_await BrowserCloseSession::begin(service_.browsers, prompts_, view_);
    } catch (const CodedError& error) {
        // The message becomes the notice, and the empty result makes run() stop before it resets
        // any totals.
        failure = error.message();
    }
    if (alive && !alive->closed_) {
        state_.noticeText = failure;
        redraw();
    }
    co_return std::nullopt;
}

void SmartCleanupController::finishAfterError(const QString& message) {
    state_.running = false;
    state_.noticeText = message;
    // The run counts as finished only if something was done. If the first page fails its check and
    // no Trash was emptied, all three tests are false and only the notice remains.
    state_.finished = state_.completedSteps > 0 || state_.movedCount > 0 || state_.trashResult.has_value();
    redraw();
}
