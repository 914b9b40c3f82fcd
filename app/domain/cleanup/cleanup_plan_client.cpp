// Cleanup plan pages: fetching, paging, merging for display, exclusions.
#include "domain/cleanup/cleanup_plan_client.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "bridge/bridge_runner.h"
#include "bridge/cleanup_failures.h"
#include "domain/journal/journal_details.h"
#include "domain/settings/exclusion_service.h"
#include "domain/storage/storage_ids.h"
#include "l10n/format_bytes.h"

namespace {

// Upper bound of one page. Execution clamps the stored limit to a constant of the same value; if
// the two differed, a plan could be executed with a different window than it was built with.
constexpr int maximumPageLimit = 5000;

// The offset the bridge echoed must be the one asked for: an older bridge that
// ignores it would hand the first page out again and again.
void requireEchoedOffset(const nlohmann::json& answer, qint64 offset) {
    // Looked up with find so that a missing key counts as a mismatch and gives the pagination
    // error instead of a JSON exception.
    const auto echoed = answer.find("offset");
    // A float is truncated before comparing, so 5000.0 matches offset 5000; a number sent as text
    // fails the is_number test.
    const bool same =
        echoed != answer.end() && echoed->is_number() &&
        (echoed->is_number_float() ? std::trunc(echoed->get<double>()) == double(offset) : *echoed == offset);
    if (!same) throw cleanup_failure::paginationUnavailable();
}

qint64 totalBytesOf(const QList<CleanupPlanItemResult>& items) {
    qint64 total = 0;
    for (const CleanupPlanItemResult& item : items) total += item.sizeBytes;
    return total;
}

}  // namespace

// Both services are held by reference, so they must outlive the client and every task it has
// started.
CleanupPlanClient::CleanupPlanClient(const BridgeRunner& bridge, const ExclusionService& exclusions)
    : bridge_(bridge), exclusions_(exclusions) {}

// The parameters are taken by value because the coroutine suspends while the bridge works, and
// references to a caller's temporaries could dangle by then.
QCoro::Task<CleanupPlanResult> CleanupPlanClient::buildCleanupPlan(QString ruleId, int limit, qint64 offset,
                                                                   QStringList storageIds) const {
    // A limit of 0 becomes 1 and 9000 becomes 5000. The page stores this clamped value, which
    // buildCleanupPlanPages adds to its offset and an execution sends again.
    const int pageLimit = std::clamp(limit, 1, maximumPageLimit);
    const QStringList sentStorageIds = sendableStorageIds(storageIds);
    QStringList arguments{
        QStringLiteral("cleanup-plan"), QStringLiteral("--rule"),   ruleId,
        QStringLiteral("--limit"),      QString::number(pageLimit), QStringLiteral("--offset"),
        QString::number(offset)};
    for (const QString& id : sentStorageIds) arguments << QStringLiteral("--storage-id") << id;

    const QString operation = QStringLiteral("cleanup_plan:") + ruleId;
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    if (!answer) {
        CleanupPlanResult empty = CleanupPlanResult::unavailable(ruleId, pageLimit, offset, sentStorageIds);
        CleanupPlanResult page = co_await applyExclusions(std::move(empty));
        bridge_.record(operation, QStringLiteral("unavailable"), QStringLiteral("Ядро недоступно"));
        co_return page;
    }
    // Checked before the page is read, because fromBridgePage stores the requested offset rather
    // than the one in the answer and would label a wrong page with the right position.
    requireEchoedOffset(*answer, offset);
    CleanupPlanResult fetched = CleanupPlanResult::fromBridgePage(*answer, pageLimit, offset, sentStorageIds);
    CleanupPlanResult page = co_await applyExclusions(std::move(fetched));
    // The count is taken after exclusions, while the digest is still the one the bridge gave for
    // its full page.
    bridge_.record(operation, QStringLiteral("dry_run"),
                   journalDetail(journal_detail::kPlanObjects,
                                 {{QStringLiteral("{count}"), QString::number(page.items.size())},
                                  {QStringLiteral("{digest}"), page.digest.left(8)}}));
    co_return page;
}

QCoro::Task<QList<CleanupPlanResult>> CleanupPlanClient::buildCleanupPlanPages(QString ruleId) const {
    QList<CleanupPlanResult> pages;
    QSet<QString> seenIds;
    qint64 offset = 0;
    for (;;) {
        CleanupPlanResult page = co_await buildCleanupPlan(ruleId, maximumPageLimit, offset);
        // Only an unavailable or otherwise foreign first page with nothing after it is handed
        // back, alone. On a later page it throws, so a caller never takes the pages read so far
        // for the whole plan.
        if (page.source != QLatin1String("core")) {
            if (offset == 0 && !page.hasMore) co_return QList<CleanupPlanResult>{page};
            throw cleanup_failure::invalidPage();
        }
        for (const CleanupPlanItemResult& item : page.items) {
            // The rule's files changed between two pages: the pages no longer
            // describe one plan.
            if (seenIds.contains(item.id)) throw cleanup_failure::scanChanged();
            seenIds.insert(item.id);
        }
        // Read now because the page is moved into the list below. The offset grows by the page's
        // limit, not by its item count: if exclusions hide 3 of 5000 items, the next page still
        // starts at 5000, not at 4997.
        const bool last = !page.hasMore;
        offset += page.limit;
        pages.append(std::move(page));
        if (last) co_return pages;
    }
}

CleanupPlanResult CleanupPlanClient::combineCleanupPages(const QList<CleanupPlanResult>& pages) {
    if (pages.isEmpty()) throw std::invalid_argument("pages: At least one page required");
    // A single page keeps its offset, storage ids and bridge positions. A merge leaves these at
    // their defaults, since positions count from the start of each page and mean nothing across
    // several.
    if (pages.size() == 1) return pages.first();

    const CleanupPlanResult& first = pages.first();
    CleanupPlanResult combined;
    combined.ruleId = first.ruleId;
    // This digest covers the first page alone, so it cannot stand for the merged items; executions
    // need the separate pages.
    combined.digest = first.digest;
    combined.source = first.source;
    combined.limit = first.limit;
    // Every page comes from a walk of the whole rule, so the last page's
    // counts describe the whole plan. An earlier page reads as truncated only
    // because more pages follow it; taking that for a walk cut short would
    // keep every plan of more than one page from running.
    for (const CleanupPlanResult& page : pages) {
        combined.items.append(page.items);
        combined.requiresElevation = combined.requiresElevation || page.requiresElevation;
        combined.exclusionsApplied = combined.exclusionsApplied || page.exclusionsApplied;
    }
    combined.truncated = pages.last().truncated;
    combined.skipped = pages.last().skipped;
    // Summed again from the items, because each page's own total covers that page only.
    combined.totalBytes = totalBytesOf(combined.items);
    combined.totalText = formatBytes(combined.totalBytes, ByteStyle::PlanTotal);
    return combined;
}

QCoro::Task<CleanupPlanResult> CleanupPlanClient::applyExclusions(CleanupPlanResult plan) const {
    QStringList paths;
    for (const CleanupPlanItemResult& item : plan.items) paths.append(item.path);
    const QSet<QString> excluded = co_await exclusions_.excludedPaths(paths);
    // Nothing to remove: the positions stay empty and the bridge count stays 0, which
    // selectionBitmap reads as "the page is as the bridge sent it".
    if (excluded.isEmpty()) co_return plan;

    // A plan filtered before already carries positions, and a second pass must build on them. With
    // items A B C D, removing B leaves positions 0, 2, 3; removing C afterwards leaves 0, 3, still
    // counted against 4 bridge items.
    QList<int> positions = plan.bridgePositions;
    if (positions.isEmpty()) {
        for (int position = 0; position < plan.items.size(); ++position) positions.append(position);
    }
    QList<CleanupPlanItemResult> keptItems;
    QList<int> keptPositions;
    for (qsizetype index = 0; index < plan.items.size(); ++index) {
        if (excluded.contains(plan.items[index].path)) continue;
        keptItems.append(plan.items[index]);
        // If the list of positions is shorter than the items, -1 marks the unknown place, and
        // selectionBitmap refuses such a plan.
        keptPositions.append(positions.value(index, -1));
    }
    // Must run before the items are replaced below, and only on the first pass; otherwise the
    // count would shrink to the items still visible and the bitmap would be too short.
    if (plan.bridgeItemCount == 0) plan.bridgeItemCount = int(plan.items.size());
    plan.items = std::move(keptItems);
    plan.bridgePositions = std::move(keptPositions);
    // The bridge's total still included the removed items, so both the number and its text are
    // made anew.
    plan.totalBytes = totalBytesOf(plan.items);
    plan.totalText = formatBytes(plan.totalBytes, ByteStyle::PlanTotal);
    plan.exclusionsApplied = true;
    co_return plan;
}
