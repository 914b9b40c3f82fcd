// Cleanup plan pages: fetching, paging, merging for display, exclusions.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "domain/cleanup_execution_exception.h"
#include "domain/dry_run_service.h"
#include "domain/exclusion_service.h"
#include "domain/storage_ids.h"

namespace {

constexpr int maximumPageLimit = 5000;

// The offset the bridge echoed must be the one asked for: an older bridge that
// ignores it would hand the first page out again and again.
void requireEchoedOffset(const nlohmann::json& answer, qint64 offset) {
    // A missing, null or text offset counts as not echoed. A floating-point echo is compared
    // without its fraction, so 5000.0 matches 5000.
    const auto echoed = answer.find("offset");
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

QCoro::Task<CleanupPlanResult> DryRunService::buildCleanupPlan(QString ruleId, int limit, qint64 offset,
                                                               QStringList storageIds) const {
    // A limit of 0 becomes 1 and 9000 becomes 5000. The clamped value goes both to the bridge and
    // into the result, so the page describes the request really made.
    const int pageLimit = std::clamp(limit, 1, maximumPageLimit);
    const QStringList sentStorageIds = sendableStorageIds(storageIds);
    QStringList arguments{
        QStringLiteral("cleanup-plan"), QStringLiteral("--rule"),   ruleId,
        QStringLiteral("--limit"),      QString::number(pageLimit), QStringLiteral("--offset"),
        QString::number(offset)};
    for (const QString& id : sentStorageIds) arguments << QStringLiteral("--storage-id") << id;

    const QString operation = QStringLiteral("cleanup_plan:") + ruleId;
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // A bridge that gave no answer yields a plan marked unavailable instead of an exception;
    // callers tell it from a real plan without items by its source.
    if (!answer) {
        CleanupPlanResult empty = CleanupPlanResult::unavailable(ruleId, pageLimit, offset, sentStorageIds);
        CleanupPlanResult page = co_await applyExclusions(std::move(empty));
        bridge_.record(operation, QStringLiteral("unavailable"), QStringLiteral("Ядро недоступно"));
        co_return page;
    }
    // Checked before the page is built, so items from the wrong offset never reach a caller.
    requireEchoedOffset(*answer, offset);
    CleanupPlanResult fetched = CleanupPlanResult::fromBridgePage(*answer, pageLimit, offset, sentStorageIds);
    CleanupPlanResult page = co_await applyExclusions(std::move(fetched));
    bridge_.record(operation, QStringLiteral("dry_run"),
                   QString::number(page.items.size()) + QStringLiteral(" объектов · ") + page.digest.left(8));
    co_return page;
}

// Fetches one page after another, each starting where the previous request ended, until a page
// reports no more. An exception on a later page discards those already collected, so the caller
// gets the whole plan or none of it.
QCoro::Task<QList<CleanupPlanResult>> DryRunService::buildCleanupPlanPages(QString ruleId) const {
    QList<CleanupPlanResult> pages;
    QSet<QString> seenIds;
    qint64 offset = 0;
    for (;;) {
        CleanupPlanResult page = co_await buildCleanupPlan(ruleId, maximumPageLimit, offset);
        // An unavailable first page is handed back alone, so the caller can show that state. After
        // a good page the same loss must throw, as the pages so far would pass for a complete
        // plan.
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
        // Read now because page is moved from before the loop decides whether to end.
        const bool last = !page.hasMore;
        // Advances by the limit, not by the number of items, because exclusions shorten a page: if
        // 20 of 5000 items are excluded, 4980 remain, yet the next page starts at 5000. Counting
        // the kept items would fetch 20 entries again and end in the scan-changed failure.
        offset += page.limit;
        pages.append(std::move(page));
        if (last) co_return pages;
    }
}

CleanupPlanResult DryRunService::combineCleanupPages(const QList<CleanupPlanResult>& pages) {
    if (pages.isEmpty()) throw std::invalid_argument("pages: At least one page required");
    if (pages.size() == 1) return pages.first();

    const CleanupPlanResult& first = pages.first();
    CleanupPlanResult combined;
    combined.ruleId = first.ruleId;
    // The digest is the first page's alone, and the bridge positions are not carried over since
    // they count within a single page. Execution therefore needs the separate pages.
    combined.digest = first.digest;
    combined.source = first.source;
    combined.limit = first.limit;
    for (const CleanupPlanResult& page : pages) {
        combined.items.append(page.items);
        combined.requiresElevation = combined.requiresElevation || page.requiresElevation;
        combined.exclusionsApplied = combined.exclusionsApplied || page.exclusionsApplied;
    }
    // Summed from the merged items, so the total leaves out what the exclusions removed from each
    // page.
    combined.totalBytes = totalBytesOf(combined.items);
    combined.totalText = formatByteCount(combined.totalBytes);
    // Taken from the last page, not added up over the pages.
    combined.skipped = pages.last().skipped;
    combined.truncated = pages.last().truncated;
    return combined;
}

// Filters the items and keeps their bridge positions in step, so a plan may pass through here more
// than once. With nothing excluded, the plan comes back unchanged, its exclusionsApplied flag
// included.
QCoro::Task<CleanupPlanResult> DryRunService::applyExclusions(CleanupPlanResult plan) const {
    QStringList paths;
    for (const CleanupPlanItemResult& item : plan.items) paths.append(item.path);
    const QSet<QString> excluded = co_await exclusions_.excludedPaths(paths);
    if (excluded.isEmpty()) co_return plan;

    // A plan filtered earlier brings its own positions; a fresh one starts with 0, 1, 2. Excluding
    // the middle item leaves 0, 2, and excluding the first one in a later run leaves 2, still its
    // place in the bridge's page.
    QList<int> positions = plan.bridgePositions;
    if (positions.isEmpty()) {
        for (int position = 0; position < plan.items.size(); ++position) positions.append(position);
    }
    QList<CleanupPlanItemResult> keptItems;
    QList<int> keptPositions;
    for (qsizetype index = 0; index < plan.items.size(); ++index) {
        if (excluded.contains(plan.items[index].path)) continue;
        keptItems.append(plan.items[index]);
        // An item beyond the end of the positions list gets -1 instead of a wrong place.
        keptPositions.append(positions.value(index, -1));
    }
    // Has to precede the replacement of the items, while their number is still that of the
    // unfiltered page. A count already set is kept, so a second run does not lower it.
    if (plan.bridgeItemCount == 0) plan.bridgeItemCount = int(plan.items.size());
    plan.items = std::move(keptItems);
    plan.bridgePositions = std::move(keptPositions);
    plan.totalBytes = totalBytesOf(plan.items);
    plan.totalText = formatByteCount(plan.totalBytes);
    plan.exclusionsApplied = true;
    co_return plan;
}

// The unit is chosen from the exact count, before rounding to one decimal: 1536 gives "1.5 КБ",
// and 1048575, one byte short of the next unit, gives "1024.0 КБ".
QString DryRunService::formatByteCount(qint64 bytes) {
    constexpr double kibibyte = 1024.0;
    constexpr double mebibyte = 1048576.0;
    constexpr double gibibyte = 1073741824.0;
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" Б");
    if (bytes < 1048576) return QString::number(double(bytes) / kibibyte, 'f', 1) + QStringLiteral(" КБ");
    if (bytes >= 1073741824) return QString::number(double(bytes) / gibibyte, 'f', 1) + QStringLiteral(" ГБ");
    return QString::number(double(bytes) / mebibyte, 'f', 1) + QStringLiteral(" МБ");
}
