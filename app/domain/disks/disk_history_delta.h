#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

#include "domain/disks/disk_history_records.h"

// How the available space of one volume changed: newest minus baseline, so a
// positive change is space freed.
struct DiskHistoryVolumeDelta {
    QString mount;
    qint64 availableChangeBytes = 0;

    bool operator==(const DiskHistoryVolumeDelta&) const = default;
};

// How much one of the largest paths grew since the baseline.
struct DiskHistoryPathGrowth {
    QString path;
    qint64 growthBytes = 0;
    // The baseline did not list the path.
    bool isNew = false;
    bool isDirectory = true;

    bool operator==(const DiskHistoryPathGrowth&) const = default;
};

// What changed between a baseline snapshot and the newest one.
struct DiskHistoryDelta {
    DiskHistoryTimestamp baselineTime;
    DiskHistoryTimestamp latestTime;
    // In the order of the newest snapshot's volumes.
    QList<DiskHistoryVolumeDelta> volumeChanges;
    // Largest growth first.
    QList<DiskHistoryPathGrowth> pathGrowths;
    // Both snapshots hold largest paths.
    bool pathsComparable = false;

    qint64 spaceReleasedBytes() const;
    qint64 spaceConsumedBytes() const;
};

// A large path that grew by at least the alert threshold within seven days.
struct DiskHistoryAlert {
    QString path;
    qint64 growthBytes = 0;
    DiskHistoryTimestamp time;

    bool operator==(const DiskHistoryAlert&) const = default;
};

// The changes of HISTORY (oldest first) over PERIOD: the baseline is the newest
// snapshot not after the newest one's time minus PERIOD. None with fewer than
// two snapshots, without a baseline, or when nothing is comparable.
std::optional<DiskHistoryDelta> compareDiskHistory(const QList<DiskHistorySnapshot>& history,
                                                   std::chrono::seconds period);
