/*
 * Reads the bridge's plan answers into pages and makes the empty page used when there is no
 * answer. Required keys throw when missing, while optional ones fall back to defaults. The request
 * window and storage ids come from the caller, not from the answer, so that an execution can
 * repeat the same request.
 */
#include "domain/cleanup/cleanup_plan_result.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

CleanupPlanItemResult CleanupPlanItemResult::fromJson(const nlohmann::json& item) {
    CleanupPlanItemResult result;
    // A missing id becomes empty: the item can still be shown, but checkedSelection refuses to
    // execute it.
    result.id = optionalText(item, "id").value_or(QString());
    result.path = requiredText(item, "path");
    result.displayName = optionalText(item, "display_name");
    result.displayPath = optionalText(item, "display_path");
    result.size = requiredText(item, "size");
    result.sizeBytes = requiredInteger(item, "size_bytes");
    result.action = requiredText(item, "action");
    // Read only to check that the key is there and is a boolean.
    requiredBool(item, "recoverable");
    return result;
}

CleanupPlanResult CleanupPlanResult::fromBridgePage(const nlohmann::json& answer, int limit, qint64 offset,
                                                    const QStringList& storageIds) {
    CleanupPlanResult page;
    page.ruleId = requiredText(answer, "rule_id");
    page.digest = requiredText(answer, "digest_sha256");
    page.totalText = requiredText(answer, "total");
    page.totalBytes = requiredInteger(answer, "total_bytes");
    page.requiresElevation = requiredBool(answer, "requires_elevation");
    page.source = requiredText(answer, "source");
    for (const nlohmann::json& item : requiredArray(answer, "items")) {
        page.items.append(CleanupPlanItemResult::fromJson(item));
    }
    page.limit = limit;
    page.offset = offset;
    // A missing flag means this is the last page, which ends the loop in buildCleanupPlanPages.
    page.hasMore = optionalBool(answer, "has_more", false);
    page.skipped = optionalNumberAsInteger(answer, "skipped").value_or(0);
    page.truncated = optionalBool(answer, "truncated", false);
    page.storageIds = storageIds;
    return page;
}

CleanupPlanResult CleanupPlanResult::unavailable(const QString& ruleId, int limit, qint64 offset,
                                                 const QStringList& storageIds) {
    // hasMore stays false, which lets buildCleanupPlanPages return an unavailable first page
    // instead of throwing.
    CleanupPlanResult page;
    page.ruleId = ruleId;
    // No execution accepts this digest.
    page.digest = QString(64, QLatin1Char('0'));
    page.totalText = QStringLiteral("0 Б");
    page.source = QStringLiteral("unavailable");
    page.limit = limit;
    page.offset = offset;
    page.storageIds = storageIds;
    return page;
}
