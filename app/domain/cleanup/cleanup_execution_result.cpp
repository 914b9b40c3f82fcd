/*
 * Reads one item's outcome from the bridge's JSON and turns a whole cleanup's counts into the
 * status and detail text for the journal.
 */
#include "domain/cleanup/cleanup_execution_result.h"

#include <QStringList>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "domain/journal/journal_details.h"

CleanupExecutionItemResult CleanupExecutionItemResult::fromJson(const nlohmann::json& item) {
    // Values are matched to the struct's fields by position, so this order must follow their
    // declaration.
    return {requiredText(item, "path"), requiredText(item, "size"), requiredInteger(item, "size_bytes"),
            requiredText(item, "status"), requiredText(item, "code")};
}

QString CleanupExecutionResult::journalStatus() const {
    return partial ? QStringLiteral("partial") : QStringLiteral("completed");
}

QString CleanupExecutionResult::journalDetails() const {
    using namespace journal_detail;
    const QString count = QStringLiteral("{count}");
    // All three parts are written in this order, even for a count of 0.
    return QStringList{journalDetail(kCleanupMoved, {{count, QString::number(moved)},
                                                     {QStringLiteral("{size}"), movedSize}}),
                       journalDetail(kCleanupSkipped, {{count, QString::number(skipped)}}),
                       journalDetail(kCleanupFailed, {{count, QString::number(failed)}})}
        .join(kCleanupOutcomeSeparator);
}
