#pragma once

#include <QString>
#include <QtGlobal>

#include "domain/monitor/system_monitor_snapshot.h"

// What emptying the Trash freed, with the reading taken right after.
struct TrashCleanupResult {
    qint64 removedBytes = 0;
    QString removedSize = QStringLiteral("0 Б");
    // What is still in the Trash.
    qint64 remainingBytes = 0;
    SystemMonitorSnapshot snapshot;
};
