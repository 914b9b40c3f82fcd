#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "domain/bridge_runner.h"
#include "domain/browser_records.h"
#include "domain/browser_busy_item.h"
#include "domain/cleanup_execution_result.h"
#include "domain/cleanup_plan_result.h"
#include "domain/connected_storage_records.h"
#include "domain/disk_records.h"
#include "domain/dry_run_result.h"
#include "domain/duplicate_scan.h"
#include "domain/startup_records.h"
#include "domain/system_monitor_snapshot.h"
#include "domain/trash_cleanup_result.h"

class ActivityLogService;
class ExclusionService;

// The application's one client of the core bridge: previews, cleanup plans and
// their execution. Every page, dialog and background scanner reaches the bridge
// through the one shared instance. Holds no state beyond its collaborators.
//
// Read-only calls never fail for a missing, slow or failing bridge: they return
// their empty result with source "unavailable". Changing calls throw
// CleanupExecutionException. An answer that lacks a key its caller needs throws
// MalformedBridgeAnswer. Every call records one journal entry.
class DryRunService {
  public:
    DryRunService(const ActivityLogService& journal, const ExclusionService& exclusions,
                  BridgeCandidates candidates = bridgeCandidates, BridgeTimeLimits limits = {});

    // What RULE_ID would touch (at most 500 items), without excluded paths.
    QCoro::Task<DryRunResult> previewRule(QString ruleId) const;
    // The four everyday rules at once, merged by path: the 100 largest items.
    QCoro::Task<DryRunResult> previewCleanup() const;

    // One page of RULE_ID's plan, LIMIT (clamped to 1..5000) items from OFFSET,
    // without excluded paths. STORAGE_IDS that are not 64 lower-case hex digits
    // are dropped. Throws "pagination_unavailable" when the bridge does not echo
    // the offset.
    QCoro::Task<CleanupPlanResult> buildCleanupPlan(QString ruleId, int limit = 500, qint64 offset = 0,
                                                    QStringList storageIds = {}) const;
    // Every page of RULE_ID's plan, 5000 items each. Throws "invalid_page" for a
    // page not from the bridge and "scan_changed" for an item id seen twice.
    QCoro::Task<QList<CleanupPlanResult>> buildCleanupPlanPages(QString ruleId) const;
    // The pages merged for display and selection; never executed as one.
    // Throws std::invalid_argument for an empty list.
    static CleanupPlanResult combineCleanupPages(const QList<CleanupPlanResult>& pages);
    // PLAN without its excluded items; each kept item keeps its position in the
    // page as the bridge sent it.
    QCoro::Task<CleanupPlanResult> applyExclusions(CleanupPlanResult plan) const;
    // The size text of a plan total: "1023 Б", "1.5 КБ", "1.0 МБ", "5120.0 ГБ".
    static QString formatByteCount(qint64 bytes);

    // Moves to the Trash (or deletes) the items of one plan page whose ids are in
    // ITEM_IDS (every item of the page when none), selected by their positions
    // in the bridge's page. The plan must come from the bridge.
    QCoro::Task<CleanupExecutionResult> executeCleanupPlan(
        CleanupPlanResult plan, bool deletePermanently,
        std::optional<QSet<QString>> itemIds = std::nullopt) const;
    // Reads an execution answer; throws "invalid_response" unless it is protocol
    // version 1 with status "completed" or "partial".
    static CleanupExecutionResult parseExecutionResult(const nlohmann::json& answer);

    // Mounted local volumes; network shares are left out.
    QCoro::Task<DiskScanResult> inspectDisks() const;
    QCoro::Task<PhysicalDiskScanResult> inspectPhysicalDisks() const;
    // The largest areas (at most 300) of SCOPE: "home", "downloads",
    // "applications" or "system"; another scope throws std::invalid_argument
    // before the bridge is started. Writes no journal entry without an answer.
    QCoro::Task<StorageMapResult> inspectStorageMap(QString scope) const;
    // Polled by the shell, so it writes no journal entry.
    QCoro::Task<SystemMonitorSnapshot> inspectSystemMonitor() const;
    // Mounted network shares and cloud folders; entries without an id or a
    // mount are left out. Writes no journal entry without an answer.
    QCoro::Task<ConnectedStorageScan> inspectConnectedStorages() const;
    // The startup entries (at most 100), with the boot timing when the bridge
    // measured one.
    QCoro::Task<StartupScanResult> scanStartup() const;

    // Groups of identical files (at most 50), without excluded paths; groups
    // left with fewer than two paths are dropped.
    QCoro::Task<DuplicateScanResult> scanDuplicates() const;
    // Removes the REMOVAL copies of SCAN, keeping the one path of ORIGINALS in
    // each touched group. Every selection check runs before the bridge starts.
    QCoro::Task<CleanupExecutionResult> executeDuplicates(DuplicateScanResult scan, QSet<QString> removal,
                                                          DuplicateRemovalMode mode,
                                                          QSet<QString> originals) const;
    // The large-file plan (at most 500 items) with progress. Falls back to the
    // plain plan request when the streamed scan gives no answer. Throws
    // LargeFileScanCancelledException once TOKEN is cancelled, and
    // std::invalid_argument for a rule that is no large-file rule.
    QCoro::Task<CleanupPlanResult> buildLargeFileCleanupPlanWithProgress(
        std::shared_ptr<LargeFileScanCancellationToken> token, LargeFileScanProgressCallback onProgress,
        QString ruleId, bool lowPriority = false, QStringList storageIds = {}) const;
    // Empties the user's Trash; throws CleanupExecutionException.
    QCoro::Task<TrashCleanupResult> emptyTrash() const;

    // The stored data of single sites in every browser profile (at most 500
    // items); the empty inventory without a usable answer.
    QCoro::Task<BrowserDomainInventory> inspectBrowserDomains() const;
    // The running browsers; an empty list without a usable answer. Writes no
    // journal entry.
    QCoro::Task<QList<BrowserBusyItem>> inspectBusyBrowsers() const;
    // Asks the browsers BROWSER_IDS to quit and ends what is left of them; returns
    // those still running. No bridge run for an empty list.
    QCoro::Task<QList<BrowserBusyItem>> closeBusyBrowsers(QStringList browserIds) const;
    // Starts the browsers BROWSER_IDS again; returns the ids that did not start.
    // No bridge run for an empty list.
    QCoro::Task<QStringList> restartBrowsers(QStringList browserIds) const;

  private:
    QCoro::Task<DuplicateScanResult> withoutExcludedDuplicates(DuplicateScanResult scan) const;
    QCoro::Task<DryRunResult> withoutExcludedItems(DryRunResult preview) const;

    const ExclusionService& exclusions_;
    BridgeRunner bridge_;
};
