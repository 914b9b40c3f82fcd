// The large-file plan, searched with progress.
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/cleanup_rule_facts.h"
#include "domain/journal/journal_details.h"
#include "domain/storage/large_file_scan.h"
#include "domain/storage/storage_ids.h"
#include "platform/cancellation_token.h"

namespace {

// Used for both the streamed scan and the fallback request, so either way the caller gets a page
// of the same size.
constexpr int largeFileLimit = 500;

bool isLargeFileRule(const QString& ruleId) {
    return cleanupRuleKind(ruleId) == CleanupRuleKind::large_files;
}

}  // namespace

// The token is shared so that it lives through the waits; it is dereferenced without a check and
// must not be null.
QCoro::Task<CleanupPlanResult> CleanupPlanClient::buildLargeFileCleanupPlanWithProgress(
    std::shared_ptr<CancellationToken> token, LargeFileScanProgressCallback onProgress, QString ruleId,
    bool lowPriority, QStringList storageIds) const {
    if (!isLargeFileRule(ruleId)) throw std::invalid_argument("ruleId: Unsupported large-file rule");
    const QStringList sentStorageIds = sendableStorageIds(storageIds);
    QStringList arguments{QStringLiteral("cleanup-plan-progress"), QStringLiteral("--rule"), ruleId,
                          QStringLiteral("--limit"), QString::number(largeFileLimit)};
    if (lowPriority) arguments << QStringLiteral("--low-priority");
    for (const QString& id : sentStorageIds) arguments << QStringLiteral("--storage-id") << id;

    // Holds its own copy of the callback for the length of the scan. An empty callback is allowed,
    // and progress lines are then ignored.
    const BridgeProgressCallback onProgressLine = [onProgress](const nlohmann::json& line) {
        if (onProgress) onProgress(LargeFileScanProgress::fromJson(line));
    };
    const std::optional<nlohmann::json> answer =
        co_await bridge_.runStreamed(arguments, onProgressLine, token);
    // Tested before the answer: a cancelled scan may end without one, and the fallback below would
    // then start a new search the user has already stopped.
    if (token->isCancelled()) throw OperationCancelled();
    if (!answer || !isBridgeAnswer(*answer, {"ok"})) {
        // buildCleanupPlan applies the exclusions and writes its own journal entry, so its page is
        // returned as it is.
        co_return co_await buildCleanupPlan(ruleId, largeFileLimit, 0, sentStorageIds);
    }
    CleanupPlanResult fetched = CleanupPlanResult::fromBridgePage(*answer, largeFileLimit, 0, sentStorageIds);
    // The streamed request has no offset, so there is no following page to ask for.
    fetched.hasMore = false;
    CleanupPlanResult page = co_await applyExclusions(std::move(fetched));
    bridge_.record(QStringLiteral("cleanup_plan:") + ruleId, QStringLiteral("dry_run_progress"),
                   journalDetail(journal_detail::kPlanObjects,
                                 {{QStringLiteral("{count}"), QString::number(page.items.size())},
                                  {QStringLiteral("{digest}"), page.digest.left(8)}}));
    co_return page;
}
