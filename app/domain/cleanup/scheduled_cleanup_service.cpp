/*
 * Runs a fixed list of cleanup rules one after another with nobody watching. For each rule it
 * fetches the plan pages, rejects the rule if the plan is unconfirmed or truncated, and otherwise
 * hands all items to a ConfirmedPlanRunner. An observer adds the figures of each executed page to
 * one CleanupTotals, which also gathers a remark for each problem. After the last rule those
 * totals yield the status, the single journal entry and the result.
 */
#include "domain/cleanup/scheduled_cleanup_service.h"

#include <exception>

#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/confirmed_plan_runner.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_details.h"

namespace {

// Running sums shared by all rules of one run. Files and bytes grow page by page, rulesDone only
// when a rule's execution returns without an exception.
struct CleanupTotals {
    qint64 files = 0;
    qint64 bytes = 0;
    int rulesDone = 0;
    QList<SentenceTemplate> remarks;
};

// A remark on RULE: TEXT with "{rule}" and the other VALUES filled, and WORDS
// translated on their own.
SentenceTemplate remark(const QString& rule, const QString& text, PlaceholderValues values = {},
                        PlaceholderValues words = {}) {
    // Callers leave the rule out of their values, since it is filled in here for every remark.
    values.prepend({QStringLiteral("{rule}"), rule});
    return {text, values, words};
}

// Every item of PAGES, just planned, to the Trash; a remark per page that
// skipped or failed something.
QCoro::Task<> executePages(const CleanupPlanClient& plans, QList<CleanupPlanResult> pages, QString ruleId,
                           CleanupTotals& totals) {
    ConfirmedPlanRunner::Observer observer;
    // Capturing by reference is sound because the runner is awaited below: ruleId lives in this
    // coroutine's frame, and totals in that of run, which awaits this one.
    observer.afterPage = [&totals, &ruleId](const ConfirmedRunTally&,
                                            const CleanupExecutionResult& executed) {
        // Counted after each page, so files already moved stay in the totals if a later page
        // throws.
        totals.files += executed.moved;
        totals.bytes += executed.movedBytes;
        // Skipped or failed items add a remark but do not stop the rule, which still counts as
        // done.
        if (executed.skipped > 0 || executed.failed > 0) {
            totals.remarks.append(remark(ruleId,
                                         QStringLiteral("{rule}: пропущено {skipped}, ошибок {failed}"),
                                         {{QStringLiteral("{skipped}"), QString::number(executed.skipped)},
                                          {QStringLiteral("{failed}"), QString::number(executed.failed)}}));
        }
    };
    const BridgePlanPages fresh(plans, BridgePlanPages::Replan::never);
    const ConfirmedPlanRunner runner(fresh);
    const QList<ConfirmedPlan> confirmed = {everyItemOf(std::move(pages))};
    co_await runner.run(confirmed, observer);
}

// The number of remarks goes into the entry, not their texts; those travel only in the result of
// run.
QString journalDetails(const CleanupTotals& totals) {
    const PlaceholderValues values{{QStringLiteral("{rules}"), QString::number(totals.rulesDone)},
                                   {QStringLiteral("{count}"), QString::number(totals.files)},
                                   {QStringLiteral("{bytes}"), QString::number(totals.bytes)},
                                   {QStringLiteral("{remarks}"), QString::number(totals.remarks.size())}};
    return journalDetail(totals.remarks.isEmpty() ? journal_detail::kScheduledCleanup
                                                  : journal_detail::kScheduledCleanupWithRemarks,
                         values);
}

}  // namespace

ScheduledCleanupService::ScheduledCleanupService(const CleanupPlanClient& plans,
                                                 const ActivityLogService& journal)
    : plans_(plans), journal_(journal) {}

// The order here is the order in which the rules run, and so the order of the remarks.
QStringList ScheduledCleanupService::safeRulesForCurrentPlatform() {
    return {QStringLiteral("user_temp"), QStringLiteral("macos_user_cache"),
            QStringLiteral("macos_user_logs")};
}

QCoro::Task<ScheduledCleanupResult> ScheduledCleanupService::run() const {
    CleanupTotals totals;
    const QStringList rules = safeRulesForCurrentPlatform();
    for (const QString& ruleId : rules) {
        // The try block sits inside the loop so that a failure ends only its own rule.
        try {
            const QList<CleanupPlanResult> pages = co_await plans_.buildCleanupPlanPages(ruleId);
            bool confirmed = true;
            // One page from a source other than "core" rejects the whole rule, before anything is
            // moved.
            for (const CleanupPlanResult& page : pages)
                confirmed = confirmed && page.source == QLatin1String("core");
            if (!confirmed) {
                totals.remarks.append(
                    remark(ruleId, QStringLiteral("{rule}: рабочее ядро не подтвердило план")));
                continue;
            }
            if (pages.last().truncated) {
                totals.remarks.append(
                    remark(ruleId, QStringLiteral("{rule}: план превышает безопасный лимит")));
                continue;
            }
            co_await executePages(plans_, pages, ruleId, totals);
            // Reached only when execution did not throw, so rejected and broken-off rules are not
            // counted.
            ++totals.rulesDone;
        } catch (const CodedError& error) {
            // The reason goes into the words, not the values, because it is a text to be
            // translated on its own.
            totals.remarks.append(remark(ruleId, QStringLiteral("{rule}: {reason}"), {},
                                         {{QStringLiteral("{reason}"), error.message()}}));
        } catch (const std::exception&) {
            // An unattended run has no one to show a crash to: the rule is
            // reported as unfinished and the next one still runs.
            totals.remarks.append(remark(ruleId, QStringLiteral("{rule}: операция не завершена")));
        }
    }
    // A single remark makes the run partial. If one rule is rejected and the other two move 3 and
    // 4 files cleanly, the result is 7 files, 2 rules done, 1 remark and "partial".
    const QString status = totals.remarks.isEmpty() ? QStringLiteral("completed") : QStringLiteral("partial");
    const QString details = journalDetails(totals);
    co_await journal_.append(QStringLiteral("scheduled_cleanup"), status, details);
    co_return ScheduledCleanupResult{totals.files, totals.remarks};
}
