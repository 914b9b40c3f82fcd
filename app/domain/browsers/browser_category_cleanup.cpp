/*
 * Cleans every item a browser scan found, rule by rule, and reports progress on the way. run()
 * turns each rule's pages into confirmed plans that choose everything, gives them to the confirmed
 * plan runner and translates the runner's hooks into headlines and running totals. The pages come
 * from the scan, with the merged plan standing in for a rule that has none.
 */
#include "domain/browsers/browser_category_cleanup.h"

#include "domain/browsers/browser_page_state.h"
#include "domain/cleanup/confirmed_plan_runner.h"

namespace {

// A progress headline naming the category, translated as one sentence.
SentenceTemplate categoryHeadline(const QString& templateText, const QString& category) {
    return {templateText, {}, {{QStringLiteral("{category}"), category}}};
}

}  // namespace

BrowserCategoryCleanup::BrowserCategoryCleanup(QStringList rules,
                                               QMap<QString, QList<CleanupPlanResult>> pages,
                                               QMap<QString, CleanupPlanResult> merged)
    : rules_(std::move(rules)), pages_(std::move(pages)), merged_(std::move(merged)) {}

QList<CleanupPlanResult> BrowserCategoryCleanup::pagesOf(const QString& rule) const {
    const auto pages = pages_.constFind(rule);
    // A rule listed with no pages stays empty; the merged plan is used only when the rule is
    // absent.
    if (pages != pages_.constEnd()) return *pages;
    const auto merged = merged_.constFind(rule);
    return merged != merged_.constEnd() ? QList<CleanupPlanResult>{*merged} : QList<CleanupPlanResult>{};
}

int BrowserCategoryCleanup::pageCount() const {
    int count = 0;
    for (const QString& rule : rules_) {
        if (!pages_.contains(rule)) {
            ++count;
            continue;
        }
        // Pages with 500, 20 and 0 items add 2 to the count.
        for (const CleanupPlanResult& page : pages_.value(rule)) count += page.items.isEmpty() ? 0 : 1;
    }
    return count;
}

QCoro::Task<BrowserCleanupTally> BrowserCategoryCleanup::run(const CleanupPlanClient& plans,
                                                             bool deletePermanently,
                                                             Observer observer) const {
    // Every item the scan found is chosen.
    QList<ConfirmedPlan> confirmed;
    for (const QString& rule : rules_) confirmed.append(everyItemOf(pagesOf(rule), deletePermanently));
    ConfirmedPlanRunner::Observer steps;
    // The hooks refer to the observer and the tally of this coroutine, which stay alive because
    // the runner is awaited here.
    steps.beforeReplan = [&observer](const CleanupPlanResult& shown) {
        const QString label = browserCategoryLabel(shown.ruleId);
        observer.onHeadline(categoryHeadline(QStringLiteral("Обновляем план: {category}"), label));
    };
    steps.beforeExecute = [&observer](const CleanupPlanResult& fresh) {
        const QString label = browserCategoryLabel(fresh.ruleId);
        observer.onHeadline(categoryHeadline(QStringLiteral("Очистка: {category}"), label));
    };
    BrowserCleanupTally tally;
    steps.afterPage = [&observer, &tally](const ConfirmedRunTally& done, const CleanupExecutionResult&) {
        // Copied, not added: the runner's figures already cover the pages done so far, and adding
        // would count earlier pages twice.
        tally.moved = done.sum.moved;
        tally.movedBytes = done.sum.movedBytes;
        tally.skipped = done.sum.skipped;
        tally.failed = done.sum.failed;
        tally.processed = done.processed;
        tally.pagesDone = done.pagesDone;
        observer.onPage(tally);
    };
    const BridgePlanPages pages(plans);
    const ConfirmedPlanRunner runner(pages);
    // When this throws, no tally is returned; the observer still has the one from the last page
    // reported.
    co_await runner.run(confirmed, steps);
    co_return tally;
}
