/*
 * Wraps a journal in a callback that hands operation, status and details unchanged to append().
 */
#include "domain/journal/journal_recorder.h"

#include "domain/journal/activity_log_service.h"

BridgeRecorder journalRecorder(const ActivityLogService& journal) {
    return [journal](const QString& operation, const QString& status, const QString& details) {
        journal.append(operation, status, details);
    };
}
