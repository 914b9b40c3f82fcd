// The large-file search with progress, and emptying the Trash.
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "domain/bridge_answer.h"
#include "domain/cleanup_execution_exception.h"
#include "domain/dry_run_service.h"
#include "domain/storage_ids.h"

namespace {

// Shared by the streamed request and its fallback, so both ask for a page of the same size.
constexpr int largeFileLimit = 500;

bool isLargeFileRule(const QString& ruleId) {
    return ruleId == QLatin1String("downloads_large_files") ||
           ruleId == QLatin1String("downloads_large_files_network");
}

}  // namespace

QCoro::Task<CleanupPlanResult> DryRunService::buildLargeFileCleanupPlanWithProgress(
    std::shared_ptr<LargeFileScanCancellationToken> token, LargeFileScanProgressCallback onProgress,
    QString ruleId, bool lowPriority, QStringList storageIds) const {
    // Thrown inside the coroutine, so the caller sees it when awaiting the task; no bridge process
    // has been started by then.
    if (!isLargeFileRule(ruleId)) throw std::invalid_argument("ruleId: Unsupported large-file rule");
    const QStringList sentStorageIds = sendableStorageIds(storageIds);
    QStringList arguments{QStringLiteral("cleanup-plan-progress"), QStringLiteral("--rule"), ruleId,
                          QStringLiteral("--limit"), QString::number(largeFileLimit)};
    if (lowPriority) arguments << QStringLiteral("--low-priority");
    for (const QString& id : sentStorageIds) arguments << QStringLiteral("--storage-id") << id;

    const std::optional<nlohmann::json> answer = co_await bridge_.runStreamed(arguments, onProgress, token);
    // Must come before the answer is judged: a cancelled scan that left no answer would otherwise
    // fall through to the plain request and start the search again.
    if (token->isCancelled()) throw LargeFileScanCancelledException();
    // The plain request applies the exclusions and writes the journal entry itself, so its page is
    // returned as it is; doing either again here would journal one search twice.
    if (!answer || !isBridgeAnswer(*answer, {"ok"})) {
        co_return co_await buildCleanupPlan(ruleId, largeFileLimit, 0, sentStorageIds);
    }
    CleanupPlanResult fetched = CleanupPlanResult::fromBridgePage(*answer, largeFileLimit, 0, sentStorageIds);
    // The streamed command is sent no offset, so a caller has no next page to ask for, whatever
    // the answer says.
    fetched.hasMore = false;
    // Runs before the journal entry, which therefore counts the items left after exclusion.
    CleanupPlanResult page = co_await applyExclusions(std::move(fetched));
    bridge_.record(QStringLiteral("cleanup_plan:") + ruleId, QStringLiteral("dry_run_progress"),
                   QString::number(page.items.size()) + QStringLiteral(" объектов · ") + page.digest.left(8));
    co_return page;
}

QCoro::Task<TrashCleanupResult> DryRunService::emptyTrash() const {
    const QStringList arguments{QStringLiteral("empty-trash")};
    const ChangingBridgeRequest request{QStringLiteral("trash:empty"), false};
    const nlohmann::json answer = co_await bridge_.runChanging(arguments, request);
    // An answer without a snapshot object counts as unconfirmed even if it reports completion,
    // because the result has to carry the system state after the emptying. The exception does not
    // prove that the Trash is still full.
    if (!isBridgeAnswer(answer, {"completed"}) || !answer.contains("snapshot") ||
        !answer["snapshot"].is_object()) {
        throw CleanupExecutionException(QStringLiteral("invalid_response"),
                                        QStringLiteral("Ядро не подтвердило очистку Корзины."));
    }
    const QString source = optionalText(answer, "source").value_or(QStringLiteral("core"));
    TrashCleanupResult result;
    // The emptying is confirmed at this point, so a missing figure falls back to zero instead of
    // turning a finished change into a failure.
    result.removedBytes = optionalInteger(answer, "removed_bytes").value_or(0);
    result.removedSize = optionalText(answer, "removed_size").value_or(QStringLiteral("0 Б"));
    result.remainingBytes = optionalInteger(answer, "remaining_bytes").value_or(0);
    result.snapshot = SystemMonitorSnapshot::fromJson(answer.at("snapshot"), source);
    bridge_.record(QStringLiteral("trash:empty"), QStringLiteral("completed"),
                   QStringLiteral("Удалено ") + result.removedSize + QStringLiteral("; осталось ") +
                       QString::number(result.remainingBytes) + QStringLiteral(" Б"));
    co_return result;
}
