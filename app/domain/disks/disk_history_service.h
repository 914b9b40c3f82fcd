#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "domain/disks/disk_history_records.h"
#include "domain/disks/disk_records.h"
#include "platform/wall_clock.h"

// The daily history of disk fill: history/disk-snapshots.json in the data
// directory, at most one snapshot per local calendar day, the newest 400. Keeps
// nothing in memory: every call reads the file.
class DiskHistoryService {
  public:
    static constexpr int kSnapshotLimit = 400;
    static constexpr int kLargestPathLimit = 100;

    explicit DiskHistoryService(WallClock clock = systemWallClock());

    static QString historyPath();

    // Stores today's snapshot in place of any earlier one of today. A storage map
    // gives the largest paths; without a usable one, or without physical disks,
    // today's earlier values are kept. False, and nothing written, for a disk
    // reading without the bridge or without volumes, and when the write fails.
    QCoro::Task<bool> record(DiskScanResult disks, QList<PhysicalDiskItemResult> physicalDisks,
                             std::optional<StorageMapResult> storageMap = std::nullopt) const;
    // Oldest first; empty when the file is missing or anything in it is unreadable.
    QCoro::Task<QList<DiskHistorySnapshot>> read() const;

    // Today's capture is complete: the newest snapshot of HISTORY is of today
    // and holds largest paths.
    bool isTodayCaptured(const QList<DiskHistorySnapshot>& history) const;

    // Whether two time stamps fall on the same local calendar day.
    static bool sameLocalDay(DiskHistoryTimestamp first, DiskHistoryTimestamp second);

  private:
    WallClock clock_;
};
