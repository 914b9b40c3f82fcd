/*
 * Shares one scan of the browser rules and per-site data among its callers and keeps the last good
 * result for reuse. start() joins a running scan, answers from the kept result, or launches run()
 * without awaiting it. run() performs the scan, updates the kept result and then settles the
 * outcome the callers wait on. The scan receives its services as arguments and touches no member
 * of the object, so it can finish after the scanner is destroyed.
 */
#include "domain/browsers/browser_background_scanner.h"

#include <vector>

#include "domain/browsers/browser_client.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/cleanup_rule_facts.h"
#include "domain/settings/exclusion_service.h"

const QStringList BrowserBackgroundScanner::kRules = cleanupRuleIdsOfKind(CleanupRuleKind::browser);

BrowserBackgroundScanner::BrowserBackgroundScanner(const CleanupPlanClient& plans,
                                                   const BrowserClient& browsers,
                                                   const ExclusionService& exclusions, WallClock clock)
    : plans_(plans), browsers_(browsers), exclusions_(exclusions), clock_(std::move(clock)) {}

QCoro::Task<BrowserBackgroundScanResult> BrowserBackgroundScanner::start(bool force) {
    // FORCE skips only the kept result; a scan already running is joined either way.
    if (running_) co_return co_await PendingResult::result(running_);
    if (!force && last_ && clock_() - last_->finishedAt <= kMaximumAge) {
        // A copy: QCoro moves from a non-const lvalue given to co_return.
        BrowserBackgroundScanResult fresh = last_->result;
        co_return fresh;
    }

    const auto pending = std::make_shared<PendingResult>();
    // Set before run() is called, because a QCoro task starts at once: a run that ended without
    // suspending would otherwise clear running_ first and leave the finished scan registered.
    running_ = pending;
    run(pending, alive_);
    co_return co_await PendingResult::result(pending);
}

QCoro::Task<> BrowserBackgroundScanner::run(std::shared_ptr<PendingResult> pending,
                                            std::weak_ptr<bool> alive) {
    std::optional<BrowserBackgroundScanResult> result;
    std::exception_ptr error;
    try {
        result = co_await scan(plans_, browsers_, exclusions_);
    } catch (...) {
        // Passed on to every caller of start(); nothing is stored.
        error = std::current_exception();
    }
    // Done before the outcome is settled, so a caller that wakes and calls start() again finds the
    // scan finished and its result kept.
    if (!alive.expired()) {
        if (result) last_ = Cache{*result, clock_()};
        running_.reset();
    }
    if (result) {
        pending->settle(std::move(*result));
    } else {
        pending->fail(error);
    }
}

QCoro::Task<BrowserBackgroundScanResult> BrowserBackgroundScanner::scan(const CleanupPlanClient& plans,
                                                                        const BrowserClient& browsers,
                                                                        const ExclusionService& exclusions) {
    // The four rules run as four bridge processes at once.
    std::vector<QCoro::Task<QList<CleanupPlanResult>>> scans;
    // Each task starts when it is created; the loop below only collects the results in rule order.
    for (const QString& rule : kRules) scans.push_back(plans.buildCleanupPlanPages(rule));
    BrowserBackgroundScanResult result;
    std::exception_ptr firstError;
    for (qsizetype index = 0; index < kRules.size(); ++index) {
        try {
            result.pages.insert(kRules[index], co_await std::move(scans[index]));
        } catch (...) {
            // Every rule scan is waited for before the first error is passed on.
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);

    result.inventory = co_await browsers.inspectBrowserDomains();
    result.excludedSiteKeys = co_await exclusions.loadDomainExclusions();
    for (const QString& rule : kRules) {
        result.mergedPlans.insert(rule, CleanupPlanClient::combineCleanupPages(result.pages.value(rule)));
    }
    co_return result;
}
