#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <optional>

#include "domain/browsers/browser_busy_item.h"
#include "domain/browsers/browser_records.h"
#include "domain/cleanup/cleanup_execution_result.h"
#include "domain/cleanup/cleanup_plan_result.h"

class BridgeRunner;

// The bridge client of the browsers: their stored site data and their running
// processes.
class BrowserClient {
  public:
    explicit BrowserClient(const BridgeRunner& bridge);

    // The stored data of single sites in every browser profile (at most 500
    // items); the empty inventory without a usable answer.
    QCoro::Task<BrowserDomainInventory> inspectBrowserDomains() const;
    // The running browsers; an empty list without a usable answer. Writes no
    // journal entry.
    QCoro::Task<QList<BrowserBusyItem>> inspectBusyBrowsers() const;
    // Asks the browsers BROWSER_IDS to quit and ends what is left of them; returns
    // those still running. No bridge run for an empty list. Throws CodedError.
    QCoro::Task<QList<BrowserBusyItem>> closeBusyBrowsers(QStringList browserIds) const;
    // Starts the browsers BROWSER_IDS again; returns the ids that did not start.
    // No bridge run for an empty list. Throws CodedError.
    QCoro::Task<QStringList> restartBrowsers(QStringList browserIds) const;

    // The plan of ITEM's site data (at most 500 items), carrying the item's four
    // site values; none without a usable answer. Path exclusions never apply.
    QCoro::Task<std::optional<CleanupPlanResult>> buildBrowserDomainCleanupPlan(BrowserDomainItem item) const;
    // Moves to the Trash (or deletes) every item of a per-site PLAN. Throws
    // CodedError "trusted_core_required" for a plan not sealed by the bridge and
    // "invalid_selection" for an empty plan or an item id of another form, both
    // before any bridge run; otherwise the bridge's own codes.
    QCoro::Task<CleanupExecutionResult> executeBrowserDomainCleanupPlan(CleanupPlanResult plan,
                                                                        bool deletePermanently) const;

  private:
    const BridgeRunner& bridge_;
};
