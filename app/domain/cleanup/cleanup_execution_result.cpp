#include "domain/cleanup/cleanup_execution_result.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

CleanupExecutionItemResult CleanupExecutionItemResult::fromJson(const nlohmann::json& item) {
    return {requiredText(item, "path"), requiredText(item, "size"), requiredInteger(item, "size_bytes"),
            requiredText(item, "status"), requiredText(item, "code")};
}

QString CleanupExecutionResult::journalStatus() const {
    return partial ? QStringLiteral("partial") : QStringLiteral("completed");
}

QString CleanupExecutionResult::journalDetails() const {
    return QString::number(moved) + QStringLiteral(" перемещено · ") + movedSize + QStringLiteral("; ") +
           QString::number(skipped) + QStringLiteral(" пропущено; ") + QString::number(failed) +
           QStringLiteral(" ошибок");
}
