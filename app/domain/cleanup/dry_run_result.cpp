/*
 * Turns a bridge preview answer into typed values; a key that cannot be read ends the whole
 * reading by exception, so no partial result reaches the caller.
 */
#include "domain/cleanup/dry_run_result.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

DryRunItem DryRunItem::fromJson(const nlohmann::json& item) {
    // Filled by position, so the order must follow the field order of DryRunItem.
    return {requiredText(item, "category"), requiredText(item, "path"), requiredText(item, "size"),
            requiredInteger(item, "size_bytes"), requiredText(item, "risk")};
}

DryRunResult DryRunResult::fromJson(const nlohmann::json& answer) {
    DryRunResult result;
    for (const nlohmann::json& item : requiredArray(answer, "items")) {
        result.items.append(DryRunItem::fromJson(item));
    }
    result.source = requiredText(answer, "source");
    result.totalBytes = requiredInteger(answer, "total_bytes");
    result.skipped = requiredInteger(answer, "skipped");
    result.truncated = requiredBool(answer, "truncated");
    return result;
}

DryRunResult DryRunResult::unavailable() { return {{}, QStringLiteral("unavailable"), 0, 0, false}; }
