/*
 * Turns stored snapshots into what a chart draws. chartDisk() picks a disk from the newest
 * snapshot, physicalHistory() follows it through the whole history by name and medium, and
 * sparklinePoints() scales the values to an area. The functions keep no state and expect the
 * history oldest first.
 */
#include "domain/disks/disk_history_trends.h"

#include <QDateTime>
#include <algorithm>

namespace DiskHistoryTrends {

// The null character keeps the two parts apart: "ab" with "c" and "a" with "bc" give different
// keys.
QString physicalDiskKey(const DiskHistoryPhysical& disk) { return disk.name + QChar(0) + disk.mediaType; }

std::optional<DiskHistoryPhysical> chartDisk(const QList<DiskHistorySnapshot>& history,
                                             const std::optional<QString>& selectedKey) {
    if (history.isEmpty() || history.last().physicalDisks.isEmpty()) return std::nullopt;
    const QList<DiskHistoryPhysical>& disks = history.last().physicalDisks;
    if (selectedKey) {
        for (const DiskHistoryPhysical& disk : disks) {
            if (physicalDiskKey(disk) == *selectedKey) return disk;
        }
    }
    // A selected disk that is gone from the newest snapshot falls back to this one.
    return disks.first();
}

QList<qint64> physicalHistory(const QList<DiskHistorySnapshot>& history, const DiskHistoryPhysical& disk,
                              Series series) {
    QList<qint64> values;
    for (const DiskHistorySnapshot& snapshot : history) {
        for (const DiskHistoryPhysical& entry : snapshot.physicalDisks) {
            if (entry.name != disk.name || entry.mediaType != disk.mediaType) continue;
            const std::optional<qint64> reading =
                series == Series::Temperature ? entry.temperatureCelsius : entry.wearPercent;
            // An entry without the reading adds no placeholder, so the series can be shorter than
            // the history.
            if (!reading) continue;
            // A wear of 3 gives 97; a wear of 120 gives 0, not -20.
            values.append(series == Series::Temperature ? *reading
                                                        : std::clamp<qint64>(100 - *reading, 0, 100));
            break;
        }
    }
    return values;
}

QList<QPointF> sparklinePoints(const QList<qint64>& values, qreal width, qreal height) {
    QList<QPointF> points;
    if (values.size() < 2 || width <= 0 || height <= 0) return points;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const qreal span = qreal(*highest - *lowest);
    for (qsizetype index = 0; index < values.size(); ++index) {
        const qreal level = span == 0 ? 0.5 : qreal(values.at(index) - *lowest) / span;
        // y grows downwards, hence the subtraction: 10, 20, 15 in 100 × 40 give (0, 40), (50, 0)
        // and (100, 20).
        points.append(QPointF(width / qreal(values.size() - 1) * qreal(index), height - level * height));
    }
    return points;
}

QDateTime localMoment(DiskHistoryTimestamp timestamp) {
    const qint64 milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(timestamp.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime();
}

}  // namespace DiskHistoryTrends
