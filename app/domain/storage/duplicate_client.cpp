// The duplicate finder: scanning for identical files and removing the chosen
// copies while one original of each group stays.
#include "domain/storage/duplicate_client.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/exclusions_guard.h"
#include "domain/journal/journal_details.h"
#include "domain/settings/exclusion_service.h"

namespace {

// Length demanded of the scan digest and of the id of each copy to remove. Only the length is
// compared, not the characters.
constexpr qsizetype idLength = 64;

// Copies a group without its excluded paths. Paths, item ids and times are parallel lists, so all
// three are rebuilt together: with paths A, B, C and B excluded, the ids and times of A and C move
// to positions 0 and 1. The id and time lists may be shorter than the paths; as what they lack is
// at the end, skipping it keeps the rest aligned.
DuplicateGroupResult keptPaths(const DuplicateGroupResult& group, const QSet<QString>& excluded) {
    DuplicateGroupResult kept = group;
    kept.paths.clear();
    kept.itemIds.clear();
    kept.modifiedAtMs.clear();
    for (qsizetype position = 0; position < group.paths.size(); ++position) {
        if (excluded.contains(group.paths[position])) continue;
        kept.paths.append(group.paths[position]);
        if (position < group.itemIds.size()) kept.itemIds.append(group.itemIds[position]);
        if (position < group.modifiedAtMs.size()) kept.modifiedAtMs.append(group.modifiedAtMs[position]);
    }
    return kept;
}

// Translates the paths to remove into item ids, in scan order. A path that no group lists is
// passed over without an error here; executeDuplicates() notices it by comparing counts.
QStringList removalIds(const DuplicateScanResult& scan, const QSet<QString>& removal) {
    QStringList ids;
    for (const DuplicateGroupResult& group : scan.groups) {
        for (qsizetype position = 0; position < group.paths.size(); ++position) {
            if (!removal.contains(group.paths[position])) continue;
            // A listed copy without an id of the right length stops the whole removal, since the
            // bridge is told what to remove by id alone.
            if (position >= group.itemIds.size() || group.itemIds[position].size() != idLength) {
                throw cleanup_failure::invalidSelection();
            }
            if (!ids.contains(group.itemIds[position])) ids.append(group.itemIds[position]);
        }
    }
    return ids;
}

// Finds the id of the one file that stays in each group that loses a copy. In a group A, B, C with
// B and C to remove, the originals must hold A and no other path of that group. Groups without a
// removal are skipped, whatever originals they contain.
QStringList originalIds(const DuplicateScanResult& scan, const QSet<QString>& removal,
                        const QSet<QString>& originals) {
    QStringList ids;
    for (const DuplicateGroupResult& group : scan.groups) {
        bool touched = false;
        qsizetype original = -1;
        int originalCount = 0;
        for (qsizetype position = 0; position < group.paths.size(); ++position) {
            touched = touched || removal.contains(group.paths[position]);
            if (originals.contains(group.paths[position])) {
                original = position;
                ++originalCount;
            }
        }
        if (!touched) continue;
        // The count is tested first: with no original the index is still -1 and must not be used
        // to read the paths. The second test refuses a file that is both kept and removed.
        if (originalCount != 1 || removal.contains(group.paths[original])) {
            throw CodedError(
                QStringLiteral("original_required"),
                QStringLiteral(
                    "В каждой изменяемой группе выберите один оригинал, который останется на месте."));
        }
        if (original >= group.itemIds.size()) {
            throw CodedError(
                QStringLiteral("invalid_original"),
                QStringLiteral("Не удалось подтвердить оригинал файла. Выполните поиск заново."));
        }
        if (!ids.contains(group.itemIds[original])) ids.append(group.itemIds[original]);
    }
    // Empty when no group was touched, for example with an empty removal set, so a request without
    // anything to remove ends here.
    if (ids.isEmpty()) {
        throw CodedError(QStringLiteral("original_required"),
                         QStringLiteral("Не удалось подтвердить оригиналы выбранных групп."));
    }
    return ids;
}

}  // namespace

DuplicateClient::DuplicateClient(const BridgeRunner& bridge, const ExclusionService& exclusions)
    : bridge_(bridge), exclusions_(exclusions) {}

QCoro::Task<DuplicateScanResult> DuplicateClient::scanDuplicates() const {
    const QStringList arguments{QStringLiteral("duplicates"), QStringLiteral("--rule"),
                                QStringLiteral("user_duplicates"), QStringLiteral("--limit"),
                                QStringLiteral("50")};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // No answer is an ordinary outcome of a scan: it is journaled and returned as an unavailable
    // result instead of being thrown.
    if (!answer) {
        bridge_.record(QStringLiteral("duplicates"), QStringLiteral("unavailable"),
                       QStringLiteral("Ядро недоступно"));
        co_return DuplicateScanResult::unavailable();
    }
    DuplicateScanResult scan;
    for (const nlohmann::json& group : requiredArray(*answer, "groups")) {
        scan.groups.append(DuplicateGroupResult::fromJson(group));
    }
    scan.source = requiredText(*answer, "source");
    scan.skipped = requiredInteger(*answer, "skipped");
    scan.truncated = requiredBool(*answer, "truncated");
    scan.digest = optionalText(*answer, "digest_sha256").value_or(QString());
    // Filtering comes before the journal entry, so the recorded count is that of the groups the
    // caller receives.
    DuplicateScanResult filtered = co_await withoutExcludedDuplicates(std::move(scan));
    bridge_.record(QStringLiteral("duplicates"), QStringLiteral("read_only"),
                   journalDetail(journal_detail::kDuplicateGroups,
                                 {{QStringLiteral("{count}"), QString::number(filtered.groups.size())},
                                  {QStringLiteral("{source}"), QStringLiteral("core")}}));
    co_return filtered;
}

QCoro::Task<DuplicateScanResult> DuplicateClient::withoutExcludedDuplicates(DuplicateScanResult scan) const {
    QStringList paths;
    for (const DuplicateGroupResult& group : scan.groups) paths.append(group.paths);
    // The paths of all groups are checked in one call, not group by group.
    const QSet<QString> excluded = co_await exclusions_.excludedPaths(paths);
    if (excluded.isEmpty()) co_return scan;
    QList<DuplicateGroupResult> groups;
    for (const DuplicateGroupResult& group : scan.groups) {
        DuplicateGroupResult kept = keptPaths(group, excluded);
        // A pair with one excluded path leaves a single file, which has no duplicate left to
        // offer. The digest of the scan stays as the bridge sent it, although groups may be
        // dropped here.
        if (kept.paths.size() >= 2) groups.append(std::move(kept));
    }
    scan.groups = std::move(groups);
    co_return scan;
}

QCoro::Task<CleanupExecutionResult> DuplicateClient::executeDuplicates(DuplicateScanResult scan,
                                                                       QSet<QString> removal,
                                                                       DuplicateRemovalMode mode,
                                                                       QSet<QString> originals) const {
    // Only a scan that names the core as its source and carries a full-length digest may lead to a
    // removal; an unavailable or incomplete scan is refused before anything else is looked at.
    if (scan.source != QLatin1String("core") || scan.digest.size() != idLength) {
        throw CodedError(
            QStringLiteral("trusted_core_required"),
            QStringLiteral("Удаление дубликатов доступно только через рабочее ядро Kalvor Ravirov."));
    }
    const QStringList removalItemIds = removalIds(scan, removal);
    const QStringList originalItemIds = originalIds(scan, removal, originals);
    // Each removal path must have given its own id. Three paths that yield two ids mean that one
    // is no longer in the scan or that two share an id, and the removal is refused rather than
    // done in part.
    if (removalItemIds.size() != removal.size()) {
        throw CodedError(QStringLiteral("invalid_selection"),
                         QStringLiteral("Выбранные копии изменились. Выполните поиск заново."));
    }
    const QString modeName = duplicateRemovalModeName(mode);
    // Rule and limit repeat the values of scanDuplicates(), because the digest sent along belongs
    // to a listing made with them. Change them in both places together.
    QStringList arguments{QStringLiteral("execute-duplicates"),
                          QStringLiteral("--rule"),
                          QStringLiteral("user_duplicates"),
                          QStringLiteral("--digest"),
                          scan.digest,
                          QStringLiteral("--limit"),
                          QStringLiteral("50"),
                          QStringLiteral("--destination"),
                          modeName};
    for (const QString& id : removalItemIds) arguments << QStringLiteral("--item-id") << id;
    for (const QString& id : originalItemIds) arguments << QStringLiteral("--original-id") << id;

    const QString operation = QStringLiteral("duplicates:") + modeName;
    // Awaited before the changing call, so a failure here ends the operation with no file touched.
    co_await requireExclusionsKnown(exclusions_, bridge_, operation);
    ChangingBridgeRequest request{operation, mode == DuplicateRemovalMode::trash};
    const nlohmann::json answer = co_await bridge_.runChanging(arguments, request);
    CleanupExecutionResult result = CleanupPlanClient::parseExecutionResult(answer);
    // A partial result is still returned normally; the journal status and the result's own flag
    // tell it from a complete one.
    bridge_.record(operation, result.partial ? QStringLiteral("partial") : QStringLiteral("completed"),
                   journalDetail(journal_detail::kMovedCopies,
                                 {{QStringLiteral("{count}"), QString::number(result.moved)},
                                  {QStringLiteral("{size}"), result.movedSize}}));
    co_return result;
}
