#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "bridge/bridge_runner.h"
#include "domain/cleanup/cleanup_execution_result.h"
#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/dry_run_result.h"
#include "domain/storage/large_file_scan.h"
#include "platform/cancellation_token.h"

class ExclusionService;

// The bridge client of cleanup plans: previews, plan pages (the large-file plan
// with progress among them) and their execution. Read-only calls never fail for
// a missing, slow or failing bridge: they return their empty result with source
// "unavailable". Changing calls throw CodedError; an answer that lacks a key its
// caller needs throws MalformedBridgeAnswer. Every call records one journal
// entry.
class CleanupPlanClient {
  public:
    CleanupPlanClient(const BridgeRunner& bridge, const ExclusionService& exclusions);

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
    // The pages merged for display and selection; never executed as one. The
    // one merge of plan pages: items in page order, skipped counts added up,
    // elevation and truncation when any page has them, the total from the
    // items. Throws std::invalid_argument for an empty list.
    static CleanupPlanResult combineCleanupPages(const QList<CleanupPlanResult>& pages);
    // PLAN without its excluded items; each kept item keeps its position in the
    // page as the bridge sent it.
    QCoro::Task<CleanupPlanResult> applyExclusions(CleanupPlanResult plan) const;

    // The large-file plan (at most 500 items) with progress. Falls back to the
    // plain plan request when the streamed scan gives no answer. Throws
    // OperationCancelled once TOKEN is cancelled, and std::invalid_argument for a
    // rule that is no large-file rule.
    QCoro::Task<CleanupPlanResult> buildLargeFileCleanupPlanWithProgress(
        std::shared_ptr<CancellationToken> token, LargeFileScanProgressCallback onProgress, QString ruleId,
        bool lowPriority = false, QStringList storageIds = {}) const;

    // Moves to the Trash (or deletes) the items of one plan page whose ids are in
    // ITEM_IDS (every item of the page when none), selected by their positions
    // in the bridge's page. The plan must come from the bridge.
    QCoro::Task<CleanupExecutionResult> executeCleanupPlan(
        CleanupPlanResult plan, bool deletePermanently,
        std::optional<QSet<QString>> itemIds = std::nullopt) const;
    // Reads an execution answer; throws "invalid_response" unless it is protocol
    // version 1 with status "completed" or "partial".
    static CleanupExecutionResult parseExecutionResult(const nlohmann::json& answer);

  private:
    QCoro::Task<DryRunResult> withoutExcludedItems(DryRunResult preview) const;

    const BridgeRunner& bridge_;
    const ExclusionService& exclusions_;
};
