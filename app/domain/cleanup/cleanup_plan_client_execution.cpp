// Executing one cleanup plan page: selection checks, the selection bitmap over
// the bridge's item positions, and reading execution answers.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/exclusions_guard.h"

namespace {

constexpr int maximumPageLimit = 5000;
// Length in characters of an item id and also of a plan digest; both are compared with it.
constexpr qsizetype itemIdLength = 64;

// Recognises the digest of 64 zeros that CleanupPlanResult::unavailable fills in.
bool isUnavailableDigest(const QString& digest) {
    return std::all_of(digest.begin(), digest.end(), [](QChar digit) { return digit == QLatin1Char('0'); });
}

// Only a plan the bridge computed (and sealed with its digest) may be executed.
void requireTrustedPlan(const CleanupPlanResult& plan) {
    // All three conditions are needed: an accepted source, a digest of full length, and one that
    // is not the placeholder of an unavailable plan.
    if (!isTrustedPlanSource(plan.source) || plan.digest.size() != itemIdLength ||
        isUnavailableDigest(plan.digest)) {
        throw cleanup_failure::trustedCoreRequired();
    }
}

// Turns the optional ids into the set to execute. The ids come from the visible items, so an item
// hidden by exclusions cannot be selected even when its id is passed in.
QSet<QString> checkedSelection(const CleanupPlanResult& plan, const std::optional<QSet<QString>>& itemIds) {
    QSet<QString> pageIds;
    for (const CleanupPlanItemResult& item : plan.items) pageIds.insert(item.id);
    // No set at all means the whole page, but a set that is present and empty is an error: it must
    // not turn into "everything". A page without items fails the same way.
    const QSet<QString> selection = itemIds.value_or(pageIds);
    if (selection.isEmpty()) throw cleanup_failure::emptySelection();
    for (const QString& id : selection) {
        // An id from another page is refused, so a selection made over merged pages has to be
        // split by page first. Items without an id fail the length test.
        if (id.size() != itemIdLength || !pageIds.contains(id)) throw cleanup_failure::invalidSelection();
    }
    return selection;
}

// One bit per item of the page as the bridge sent it (bit p % 8 of byte p / 8),
// written as two lower-case hex digits per byte. Items hidden by exclusions keep
// their bits clear, so the bridge never sees a path, only its own positions.
QString selectionBitmap(const CleanupPlanResult& plan, const QSet<QString>& selection) {
    const qsizetype itemCount = plan.items.size();
    // A count of 0 means that no item was removed, so the visible items are the bridge's items.
    const qsizetype bridgeCount = plan.bridgeItemCount != 0 ? plan.bridgeItemCount : itemCount;
    QList<int> positions = plan.bridgePositions;
    if (positions.isEmpty()) {
        for (int position = 0; position < itemCount; ++position) positions.append(position);
    }
    // The loop below writes to the bitmap by position without further checks, so each position
    // must lie inside the bridge's page. This also catches the -1 that applyExclusions leaves for
    // an unknown place.
    const bool consistent = positions.size() == itemCount && bridgeCount >= itemCount &&
                            std::all_of(positions.begin(), positions.end(), [bridgeCount](int position) {
                                return position >= 0 && position < bridgeCount;
                            });
    if (!consistent) throw cleanup_failure::invalidSelection();

    // Rounded up to whole bytes: 8 items take 1 byte, 9 or 10 items take 2.
    QByteArray bitmap((bridgeCount + 7) / 8, '\0');
    for (qsizetype index = 0; index < itemCount; ++index) {
        if (!selection.contains(plan.items[index].id)) continue;
        const int position = positions[index];
        // With 10 bridge items and positions 0, 3 and 9 selected, byte 0 becomes 1 + 8 = 0x09 and
        // byte 1 becomes 0x02, giving "0902".
        bitmap[position / 8] = char(quint8(bitmap[position / 8]) | (1u << (position % 8)));
    }
    return QString::fromLatin1(bitmap.toHex());
}

}  // namespace

QCoro::Task<CleanupExecutionResult> CleanupPlanClient::executeCleanupPlan(
    CleanupPlanResult plan, bool deletePermanently, std::optional<QSet<QString>> itemIds) const {
    // Plan and selection are checked before the first wait, so a refused request never reaches the
    // bridge.
    requireTrustedPlan(plan);
    const QSet<QString> selection = checkedSelection(plan, itemIds);

    QStringList arguments{QStringLiteral("execute-cleanup"),
                          QStringLiteral("--rule"),
                          plan.ruleId,
                          QStringLiteral("--digest"),
                          plan.digest,
                          QStringLiteral("--limit"),
                          QString::number(std::clamp(plan.limit, 1, maximumPageLimit)),
                          QStringLiteral("--offset"),
                          QString::number(plan.offset),
                          QStringLiteral("--destination"),
                          deletePermanently ? QStringLiteral("permanent") : QStringLiteral("trash")};
    // The storage ids, like the limit and offset above, repeat the request that built the page, so
    // that the positions refer to the same list.
    for (const QString& id : plan.storageIds) arguments << QStringLiteral("--storage-id") << id;
    arguments << QStringLiteral("--selection-bitmap") << selectionBitmap(plan, selection);

    const QString operation = QStringLiteral("cleanup:") + plan.ruleId;
    // Awaited before the changing call: if it throws, nothing has been moved or deleted.
    co_await requireExclusionsKnown(exclusions_, bridge_, operation);
    ChangingBridgeRequest request{operation, !deletePermanently};
    const nlohmann::json answer = co_await bridge_.runChanging(arguments, std::move(request));
    CleanupExecutionResult result = parseExecutionResult(answer);
    bridge_.record(operation, result.journalStatus(), result.journalDetails());
    co_return result;
}

CleanupExecutionResult CleanupPlanClient::parseExecutionResult(const nlohmann::json& answer) {
    if (!isBridgeAnswer(answer, {"completed", "partial"})) throw cleanup_failure::invalidResponse();
    // These three values are not kept, but an answer without them is rejected as malformed.
    requiredText(answer, "rule_id");
    requiredText(answer, "digest_sha256");
    requiredInteger(answer, "planned");
    CleanupExecutionResult result;
    result.moved = requiredInteger(answer, "moved");
    result.skipped = requiredInteger(answer, "skipped");
    result.failed = requiredInteger(answer, "failed");
    result.movedBytes = requiredInteger(answer, "moved_bytes");
    result.movedSize = requiredText(answer, "moved_size");
    // The status was limited to two values above, so anything other than "partial" is "completed"
    // here.
    result.partial = answer.at("status") == "partial";
    for (const nlohmann::json& item : requiredArray(answer, "items")) {
        result.items.append(CleanupExecutionItemResult::fromJson(item));
    }
    return result;
}
