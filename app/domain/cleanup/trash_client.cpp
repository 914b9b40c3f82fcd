/*
 * Sends the request to empty the Trash over the bridge, checks the answer, turns it into a result
 * and records the outcome. An answer that is not a completed one with a snapshot object raises an
 * error instead of a result.
 */
#include "domain/cleanup/trash_client.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "bridge/coded_error.h"
#include "domain/journal/journal_details.h"

TrashClient::TrashClient(const BridgeRunner& bridge) : bridge_(bridge) {}

QCoro::Task<TrashCleanupResult> TrashClient::emptyTrash() const {
    const QStringList arguments{QStringLiteral("empty-trash")};
    const ChangingBridgeRequest request{QStringLiteral("trash:empty"), false};
    const nlohmann::json answer = co_await bridge_.runChanging(arguments, request);
    // The presence of the snapshot is tested before it is indexed, because indexing a constant
    // JSON object by a missing key is undefined.
    if (!isBridgeAnswer(answer, {"completed"}) || !answer.contains("snapshot") ||
        !answer["snapshot"].is_object()) {
        throw CodedError(QStringLiteral("invalid_response"),
                         QStringLiteral("Ядро не подтвердило очистку Корзины."));
    }
    const QString source = optionalText(answer, "source").value_or(QStringLiteral("core"));
    TrashCleanupResult result;
    // The figures are optional: a missing one becomes zero and does not fail an operation that was
    // confirmed.
    result.removedBytes = optionalInteger(answer, "removed_bytes").value_or(0);
    result.removedSize = optionalText(answer, "removed_size").value_or(QStringLiteral("0 Б"));
    result.remainingBytes = optionalInteger(answer, "remaining_bytes").value_or(0);
    result.snapshot = SystemMonitorSnapshot::fromJson(answer.at("snapshot"), source);
    // Recorded last, once the whole answer has been read, so an answer rejected above leaves no
    // completed entry from here.
    bridge_.record(QStringLiteral("trash:empty"), QStringLiteral("completed"),
                   journalDetail(journal_detail::kTrashEmptied,
                                 {{QStringLiteral("{size}"), result.removedSize},
                                  {QStringLiteral("{remaining}"),
                                   QString::number(result.remainingBytes) + QStringLiteral(" Б")}}));
    co_return result;
}
