// Previews: what a rule would touch, read-only.
#include <QHash>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "bridge/bridge_runner.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/journal/journal_details.h"
#include "domain/settings/exclusion_service.h"

namespace {

constexpr int previewLimit = 500;
constexpr qsizetype mergedPreviewLimit = 100;
// The order matters: when two rules report the same path, previewCleanup keeps the item of the
// later rule.
const std::array<const char*, 4> everydayRules = {"macos_user_cache", "macos_xcode_cache", "macos_user_logs",
                                                  "user_temp"};

// The merge counts as "core" only if each preview does. One unavailable preview among four makes
// the whole "unavailable"; any other mix reads as "fixture".
QString mergedSource(const QList<DryRunResult>& previews) {
    const auto fromCore = [](const DryRunResult& preview) { return preview.source == QLatin1String("core"); };
    const auto unavailable = [](const DryRunResult& preview) {
        return preview.source == QLatin1String("unavailable");
    };
    if (std::all_of(previews.begin(), previews.end(), fromCore)) return QStringLiteral("core");
    if (std::any_of(previews.begin(), previews.end(), unavailable)) return QStringLiteral("unavailable");
    return QStringLiteral("fixture");
}

}  // namespace

// Unlike a plan page, a preview has no offset: it covers the first 500 items only. Without an
// answer the result is empty and the exclusions are not consulted.
QCoro::Task<DryRunResult> CleanupPlanClient::previewRule(QString ruleId) const {
    const QString operation = QStringLiteral("scan:") + ruleId;
    // Arguments are named before a co_await, never temporaries inside it: g++ 12
    // rejects a braced list there and destroys other temporaries twice.
    const QStringList arguments{QStringLiteral("preview"), QStringLiteral("--rule"), ruleId,
                                QStringLiteral("--limit"), QString::number(previewLimit)};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    if (!answer) {
        bridge_.record(operation, QStringLiteral("unavailable"), QStringLiteral("Ядро недоступно"));
        co_return DryRunResult::unavailable();
    }
    DryRunResult fetched = DryRunResult::fromJson(*answer);
    DryRunResult preview = co_await withoutExcludedItems(std::move(fetched));
    // Recorded after the exclusions, so the journal shows the number of items the caller receives.
    bridge_.record(operation, QStringLiteral("dry_run"),
                   journalDetail(journal_detail::kPreviewObjects,
                                 {{QStringLiteral("{count}"), QString::number(preview.items.size())},
                                  {QStringLiteral("{source}"), QStringLiteral("core")}}));
    co_return preview;
}

QCoro::Task<DryRunResult> CleanupPlanClient::previewCleanup() const {
    // Started together: each call runs up to its first wait before the next begins.
    std::vector<QCoro::Task<DryRunResult>> running;
    for (const char* rule : everydayRules) running.push_back(previewRule(QString::fromLatin1(rule)));
    QList<DryRunResult> previews;
    // Awaited in the order of the rules, not of completion, so the merge below gives the same
    // result whichever call ends first.
    for (QCoro::Task<DryRunResult>& task : running) previews.append(co_await std::move(task));

    QList<DryRunItem> merged;
    QHash<QString, qsizetype> placeOfPath;
    DryRunResult result{{}, mergedSource(previews), 0, 0, false};
    for (const DryRunResult& preview : previews) {
        for (const DryRunItem& item : preview.items) {
            // Maps each path to its index in the merged list. If the first rule puts a path at
            // index 0 with 10 bytes and the third reports it with 12, one item remains at index 0
            // with 12 bytes.
            const auto place = placeOfPath.constFind(item.path);
            if (place == placeOfPath.constEnd()) {
                placeOfPath.insert(item.path, merged.size());
                merged.append(item);
            } else {
                merged[*place] = item;
            }
        }
        // Added up from the whole previews, so the total also covers items that the limit of 100
        // cuts from the list below.
        result.totalBytes += preview.totalBytes;
        result.skipped += preview.skipped;
        result.truncated = result.truncated || preview.truncated;
    }
    // Stable, so items of equal size stay in rule order. Sorting makes the indexes in placeOfPath
    // invalid; it must not be used after this point.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const DryRunItem& a, const DryRunItem& b) { return a.sizeBytes > b.sizeBytes; });
    // Decided before the cut, while the full count is known: 100 merged items are complete, 101
    // are marked as truncated.
    result.truncated = result.truncated || merged.size() > mergedPreviewLimit;
    result.items = merged.mid(0, mergedPreviewLimit);
    co_return result;
}

// The counterpart of applyExclusions for previews. It keeps no bridge positions, because
// executeCleanupPlan takes only plans and a preview is never turned into a bitmap.
QCoro::Task<DryRunResult> CleanupPlanClient::withoutExcludedItems(DryRunResult preview) const {
    QStringList paths;
    for (const DryRunItem& item : preview.items) paths.append(item.path);
    const QSet<QString> excluded = co_await exclusions_.excludedPaths(paths);
    // With nothing excluded the bridge's own total stands; otherwise it is summed again from the
    // kept items.
    if (excluded.isEmpty()) co_return preview;

    QList<DryRunItem> kept;
    qint64 totalBytes = 0;
    for (const DryRunItem& item : preview.items) {
        if (excluded.contains(item.path)) continue;
        kept.append(item);
        totalBytes += item.sizeBytes;
    }
    preview.items = std::move(kept);
    preview.totalBytes = totalBytes;
    co_return preview;
}
