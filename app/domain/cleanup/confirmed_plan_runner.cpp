/*
 * Replans each page of a confirmed cleanup, compares it with the page that was shown, and executes
 * the chosen items still on it. run walks the plans and hands each page with a chosen item to
 * runPage, which gets a fresh copy from the page source, checks it with requireUnchangedPage and
 * adds the outcome to one tally shared by the whole run. Item ids tie the shown page, the fresh
 * page and the user's choice together.
 */
#include "domain/cleanup/confirmed_plan_runner.h"

#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/cleanup_rule_facts.h"
#include "domain/shell/figures_notice.h"

namespace {

QSet<QString> idsOnPage(const CleanupPlanResult& page) {
    QSet<QString> ids;
    for (const CleanupPlanItemResult& item : page.items) ids.insert(item.id);
    return ids;
}

// The chosen ids span the whole plan, so they are narrowed to one page here. stepCount and run
// share this test, which keeps the announced steps in line with the pages run visits.
QSet<QString> chosenOnPage(const CleanupPlanResult& page, const QSet<QString>& chosenIds) {
    return idsOnPage(page).intersect(chosenIds);
}

bool isStopRequested(const ConfirmedPlanRunner::Observer& observer) {
    return observer.stopRequested && observer.stopRequested();
}

FiguresNotice::Figures figuresOfRule(const QString& ruleId) {
    if (cleanupRuleIdsOfKind(CleanupRuleKind::browser).contains(ruleId)) {
        return FiguresNotice::Figure::cleanup | FiguresNotice::Figure::browsers;
    }
    return FiguresNotice::Figure::cleanup;
}

}  // namespace

QCoro::Task<CleanupPlanResult> BridgePlanPages::replan(CleanupPlanResult shown) const {
    // A page handed back as it is passes requireUnchangedPage, because it is then compared with
    // itself.
    if (replan_ == Replan::never || shown.source == QLatin1String("core_elevated_terminal_profiles")) {
        co_return shown;
    }
    co_return co_await plans_.buildCleanupPlan(shown.ruleId, shown.limit, shown.offset);
}

QCoro::Task<CleanupExecutionResult> BridgePlanPages::execute(CleanupPlanResult fresh, bool deletePermanently,
                                                             QSet<QString> itemIds) const {
    co_return co_await plans_.executeCleanupPlan(std::move(fresh), deletePermanently, std::move(itemIds));
}

ConfirmedPlan everyItemOf(QList<CleanupPlanResult> pages, bool deletePermanently) {
    ConfirmedPlan plan{std::move(pages), {}, deletePermanently};
    // Reads plan.pages, not the parameter, which has been moved from by now.
    for (const CleanupPlanResult& page : plan.pages) plan.chosenIds.unite(idsOnPage(page));
    return plan;
}

int ConfirmedPlanRunner::stepCount(const QList<ConfirmedPlan>& plans) {
    int steps = 0;
    for (const ConfirmedPlan& plan : plans) {
        for (const CleanupPlanResult& page : plan.pages) {
            if (!chosenOnPage(page, plan.chosenIds).isEmpty()) ++steps;
        }
    }
    return steps;
}

void ConfirmedPlanRunner::requireUnchangedPage(const CleanupPlanResult& shown, const CleanupPlanResult& fresh,
                                               PageAccounting accounting) {
    const bool unanswered = fresh.source == QLatin1String("unavailable") && fresh.items.isEmpty();
    // In everyShownItem mode an empty "unavailable" page passes as one whose items all left,
    // though its offset must still match.
    const bool sameSource =
        fresh.source == shown.source || (accounting == PageAccounting::everyShownItem && unanswered);
    const QSet<QString> shownIds = idsOnPage(shown);
    // Items may leave but not arrive: shown {a, b, c} accepts fresh {a, c} and refuses {a, d}.
    bool onlyShownItems = true;
    for (const CleanupPlanItemResult& item : fresh.items)
        onlyShownItems = onlyShownItems && shownIds.contains(item.id);
    if (!sameSource || fresh.offset != shown.offset || !onlyShownItems) throw cleanup_failure::scanChanged();
}

QCoro::Task<ConfirmedRunTally> ConfirmedPlanRunner::run(QList<ConfirmedPlan> plans, Observer observer) const {
    ConfirmedRunTally tally;
    FiguresNotice::Figures touched;
    try {
        bool stopped = false;
        for (qsizetype plan = 0; plan < plans.size() && !stopped; ++plan) {
            const QList<CleanupPlanResult>& pages = plans.at(plan).pages;
            // If the page at offset 0 went first and lost 10 items, the window at offset 50 would
            // start at the former item 60 and fail the check.
            for (qsizetype index = pages.size() - 1; index >= 0 && !stopped; --index) {
                const QSet<QString> chosen = chosenOnPage(pages.at(index), plans.at(plan).chosenIds);
                if (chosen.isEmpty()) continue;
                // Only a page that moved something marks its kind of data as touched; skipped and
                // failed items alone do not.
                const qint64 movedBefore = tally.sum.moved;
                const bool permanent = plans.at(plan).deletePermanently;
                stopped = !co_await runPage(pages.at(index), chosen, permanent, observer, tally);
                if (tally.sum.moved != movedBefore) touched |= figuresOfRule(pages.at(index).ruleId);
            }
        }
    } catch (...) {
        FiguresNotice::tell(touched);
        throw;
    }
    FiguresNotice::tell(touched);
    co_return tally;
}

// False when the run was asked to stop before the page was done.
QCoro::Task<bool> ConfirmedPlanRunner::runPage(CleanupPlanResult shown, QSet<QString> chosen,
                                               bool deletePermanently, const Observer& observer,
                                               ConfirmedRunTally& tally) const {
    // The page and the chosen ids are held by value across the suspensions; observer and tally
    // refer to objects in run's frame, which stays alive while it awaits this call.
    if (isStopRequested(observer)) co_return false;
    if (observer.beforeReplan) observer.beforeReplan(shown);
    const CleanupPlanResult fresh = co_await pages_.replan(shown);
    requireUnchangedPage(shown, fresh, accounting_);
    // Asked again because a stop may arrive while the replanning is awaited.
    if (isStopRequested(observer)) co_return false;
    if (observer.beforeExecute) observer.beforeExecute(fresh);

    QSet<QString> still;
    for (const CleanupPlanItemResult& item : fresh.items) {
        if (chosen.contains(item.id)) still.insert(item.id);
    }
    // Stays empty when no chosen item is left; the page still counts as done and afterPage still
    // hears of it.
    CleanupExecutionResult executed;
    if (!still.isEmpty()) {
        executed = co_await pages_.execute(fresh, deletePermanently, still);
        tally.sum.moved += executed.moved;
        tally.sum.skipped += executed.skipped;
        tally.sum.failed += executed.failed;
        tally.sum.movedBytes += executed.movedBytes;
        tally.sum.items.append(executed.items);
        tally.processed += executed.moved + executed.skipped + executed.failed;
    }
    // With 10 items shown, 7 still there, 4 chosen and 3 of those left, everyShownItem counts 10 -
    // 7 = 3 gone and chosenItems 4 - 3 = 1. They join skipped but not processed, since the bridge
    // did not report on them.
    const qsizetype gone = accounting_ == PageAccounting::everyShownItem
                               ? idsOnPage(shown).size() - fresh.items.size()
                               : chosen.size() - still.size();
    tally.sum.skipped += gone;
    ++tally.pagesDone;
    if (observer.afterPage) observer.afterPage(tally, executed);
    co_return true;
}
