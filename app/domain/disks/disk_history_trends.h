#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

#include "domain/disks/disk_history_records.h"

// How the history page reads the disks of the snapshots: which entries are one
// disk, the series of its readings, and where a sparkline puts its points.
namespace DiskHistoryTrends {

// Name and medium: entries of two snapshots with both equal are one disk.
QString physicalDiskKey(const DiskHistoryPhysical& disk);

// The disk charted: the one of the newest snapshot with SELECTED_KEY, else its
// first; none when the newest snapshot lists no disk.
std::optional<DiskHistoryPhysical> chartDisk(const QList<DiskHistorySnapshot>& history,
                                             const std::optional<QString>& selectedKey);

enum class Series { Temperature, RemainingLife };

// The disk's values of SERIES over HISTORY (oldest first), one per snapshot
// that reports it; the remaining life is 100 minus the wear, within 0..100.
QList<qint64> physicalHistory(const QList<DiskHistorySnapshot>& history, const DiskHistoryPhysical& disk,
                              Series series);

// The sparkline's points within WIDTH × HEIGHT: spread evenly, the largest
// value at the top and the smallest at the bottom; an equal series lies at
// half height. None with fewer than two values or an empty area.
QList<QPointF> sparklinePoints(const QList<qint64>& values, qreal width, qreal height);

// TIMESTAMP in local time.
QDateTime localMoment(DiskHistoryTimestamp timestamp);

}  // namespace DiskHistoryTrends
