#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "domain/browsers/browser_records.h"
#include "domain/cleanup/cleanup_plan_result.h"
#include "platform/shared_outcome.h"
#include "platform/wall_clock.h"

class BrowserClient;
class CleanupPlanClient;
class ExclusionService;

// What one background scan of the browsers found.
struct BrowserBackgroundScanResult {
    // Keyed by rule; each rule's pages merged for display and selection.
    QMap<QString, CleanupPlanResult> mergedPlans;
    // Keyed by rule; the plan pages as the bridge gave them, for execution.
    QMap<QString, QList<CleanupPlanResult>> pages;
    BrowserDomainInventory inventory;
    QSet<QString> excludedSiteKeys;
};

// The one shared scan of the browser rules and the per-site data: its result
// outlives the browser data page, which asks for it when it opens and after it
// changed something. One scan at a time, shared by every caller.
class BrowserBackgroundScanner {
  public:
    static constexpr std::chrono::seconds kMaximumAge{600};
    // The rules scanned, in this order.
    static const QStringList kRules;

    BrowserBackgroundScanner(const CleanupPlanClient& plans, const BrowserClient& browsers,
                             const ExclusionService& exclusions, WallClock clock = systemWallClock());
    BrowserBackgroundScanner(const BrowserBackgroundScanner&) = delete;
    BrowserBackgroundScanner& operator=(const BrowserBackgroundScanner&) = delete;

    // The result of the running scan; else, unless FORCE, the last result while
    // it is at most 600 s old; else the result of a new scan. Throws the scan's
    // first error; a failed scan leaves the last result in place.
    QCoro::Task<BrowserBackgroundScanResult> start(bool force = false);
    // Drops the last result: the data it describes changed, so the next start()
    // scans afresh.
    void forget() { last_.reset(); }

  private:
    using PendingResult = SharedOutcome<BrowserBackgroundScanResult>;
    struct Cache {
        BrowserBackgroundScanResult result;
        std::chrono::system_clock::time_point finishedAt;
    };

    QCoro::Task<> run(std::shared_ptr<PendingResult> pending, std::weak_ptr<bool> alive);
    // Static: it runs on after the scanner is gone, the services it uses do not.
    static QCoro::Task<BrowserBackgroundScanResult> scan(const CleanupPlanClient& plans,
                                                         const BrowserClient& browsers,
                                                         const ExclusionService& exclusions);

    const CleanupPlanClient& plans_;
    const BrowserClient& browsers_;
    const ExclusionService& exclusions_;
    WallClock clock_;
    std::shared_ptr<PendingResult> running_;
    std::optional<Cache> last_;
    // Lets a scan that ends after the scanner is gone leave it alone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
