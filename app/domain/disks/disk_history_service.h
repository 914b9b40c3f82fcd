#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "domain/disks/disk_history_delta.h"
#include "domain/disks/disk_history_records.h"
#include "domain/disks/disk_records.h"
#include "platform/wall_clock.h"

class ActivityLogService;

// The daily history of disk fill: history/disk-snapshots.json in the data
// directory, at most one snapshot per local calendar day, the newest 400. Keeps
// nothing in memory: every call reads the file.
class DiskHistoryService {
  public:
    static constexpr int kSnapshotLimit = 400;
    static constexpr int kLargestPathLimit = 100;
    static constexpr qint64 kAlertGrowthBytes = 1024LL * 1024 * 1024;
    static constexpr std::chrono::seconds kAlertPeriod{604'800};

    // JOURNAL, when given, hears of a damaged history set aside.
    explicit DiskHistoryService(WallClock clock = systemWallClock(),
                                const ActivityLogService* journal = nullptr);

    static QString historyPath();

    // Stores today's snapshot in place of any earlier one of today. A storage map
    // gives the largest paths; without a usable one, or without physical disks,
    // today's earlier values are kept. False, and nothing written, for a disk
    // reading without the bridge or without volumes, and when the write fails.
    // A history file that cannot be read or decoded, or holds a snapshot that
    // cannot, is not overwritten: it is moved aside to
    // disk-snapshots.json.corrupt-<UTC stamp> first, and its readable snapshots
    // are kept.
    QCoro::Task<bool> record(DiskScanResult disks, QList<PhysicalDiskItemResult> physicalDisks,
                             std::optional<StorageMapResult> storageMap = std::nullopt) const;
    // Oldest first; empty when the file is missing or cannot be read or decoded.
    // A snapshot that cannot be read is left out.
    QCoro::Task<QList<DiskHistorySnapshot>> read() const;

    // What changed over PERIOD up to the newest snapshot; none when nothing compares.
    QCoro::Task<std::optional<DiskHistoryDelta>> compare(std::chrono::seconds period) const;
    // The largest paths that grew by at least 1 GiB within seven days, largest first.
    QCoro::Task<QList<DiskHistoryAlert>> alerts() const;
    // Deletes the history; true also when there was none.
    QCoro::Task<bool> clear() const;
    // Writes the whole history to Downloads in the home folder (created when
    // missing; the temporary folder without a home) and gives the file's path;
    // none when it could not be written.
    QCoro::Task<std::optional<QString>> exportJson() const;

    // Today's capture is complete: the newest snapshot of HISTORY is of today
    // and holds largest paths.
    bool isTodayCaptured(const QList<DiskHistorySnapshot>& history) const;

    // Whether two time stamps fall on the same local calendar day.
    static bool sameLocalDay(DiskHistoryTimestamp first, DiskHistoryTimestamp second);

  private:
    QCoro::Task<bool> setAsideDamagedHistory(QString path) const;
    QString exportPath() const;

    WallClock clock_;
    const ActivityLogService* journal_;
};
