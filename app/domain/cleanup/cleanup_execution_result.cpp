#include "domain/cleanup/cleanup_execution_result.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "domain/journal/journal_details.h"

CleanupExecutionItemResult CleanupExecutionItemResult::fromJson(const nlohmann::json& item) {
    return {requiredText(item, "path"), requiredText(item, "size"), requiredInteger(item, "size_bytes"),
            requiredText(item, "status"), requiredText(item, "code")};
}

QString CleanupExecutionResult::journalStatus() const {
    return partial ? QStringLiteral("partial") : QStringLiteral("completed");
}

QString CleanupExecutionResult::journalDetails() const {
    return journalDetail(journal_detail::kCleanupExecution,
                         {{QStringLiteral("{moved}"), QString::number(moved)},
                          {QStringLiteral("{size}"), movedSize},
                          {QStringLiteral("{skipped}"), QString::number(skipped)},
                          {QStringLiteral("{failed}"), QString::number(failed)}});
}
