/*
 * Measures how disk fill changed between two snapshots of one history. compareDiskHistory takes
 * the newest snapshot and a baseline at least one period older, then two helpers match volumes by
 * mount and largest paths by path. The released and consumed totals are summed from the volume
 * changes on each call, so they cover just the volumes that could be compared.
 */
#include "domain/disks/disk_history_delta.h"

#include <QHash>
#include <algorithm>

qint64 DiskHistoryDelta::spaceReleasedBytes() const {
    qint64 released = 0;
    for (const DiskHistoryVolumeDelta& change : volumeChanges) {
        if (change.availableChangeBytes > 0) released += change.availableChangeBytes;
    }
    return released;
}

// Changes of -300 and +100 give 300 consumed here and 100 released above; the two are not netted
// against each other.
qint64 DiskHistoryDelta::spaceConsumedBytes() const {
    qint64 consumed = 0;
    for (const DiskHistoryVolumeDelta& change : volumeChanges) {
        if (change.availableChangeBytes < 0) consumed -= change.availableChangeBytes;
    }
    return consumed;
}

namespace {

// Volumes whose size changed are not compared: the change would not be fill.
QList<DiskHistoryVolumeDelta> volumeChanges(const DiskHistorySnapshot& baseline,
                                            const DiskHistorySnapshot& latest) {
    QHash<QString, DiskHistoryVolume> earlier;
    for (const DiskHistoryVolume& volume : baseline.volumes) earlier.insert(volume.mount, volume);
    QList<DiskHistoryVolumeDelta> changes;
    for (const DiskHistoryVolume& volume : latest.volumes) {
        const auto found = earlier.constFind(volume.mount);
        // A mount the baseline lacks is skipped as well, so a newly attached disk counts neither
        // as freed nor as consumed.
        if (found == earlier.constEnd() || found->totalBytes != volume.totalBytes) continue;
        changes.append({volume.mount, volume.availableBytes - found->availableBytes});
    }
    return changes;
}

QList<DiskHistoryPathGrowth> pathGrowths(const DiskHistorySnapshot& baseline,
                                         const DiskHistorySnapshot& latest) {
    QHash<QString, DiskHistoryPath> earlier;
    for (const DiskHistoryPath& path : baseline.largestPaths) earlier.insert(path.path, path);
    QList<DiskHistoryPathGrowth> growths;
    for (const DiskHistoryPath& path : latest.largestPaths) {
        const auto found = earlier.constFind(path.path);
        const bool isNew = found == earlier.constEnd();
        // An unlisted path counts with its whole size: 500 bytes now is a growth of 500 without a
        // baseline entry, but 50 against an earlier 450.
        const qint64 growth = path.sizeBytes - (isNew ? 0 : found->sizeBytes);
        if (growth <= 0) continue;
        growths.append({path.path, growth, isNew, path.isDirectory && (isNew || found->isDirectory)});
    }
    std::stable_sort(growths.begin(), growths.end(),
                     [](const auto& a, const auto& b) { return a.growthBytes > b.growthBytes; });
    return growths;
}

}  // namespace

std::optional<DiskHistoryDelta> compareDiskHistory(const QList<DiskHistorySnapshot>& history,
                                                   std::chrono::seconds period) {
    if (history.size() < 2) return std::nullopt;
    const DiskHistorySnapshot& latest = history.last();
    const DiskHistoryTimestamp cutOff = latest.timestamp - period;
    // Searching from the back needs HISTORY oldest first. With snapshots on days 1, 3 and 9 and a
    // period of 7 days the cut-off is day 2, so day 1 is the baseline.
    const auto baseline =
        std::find_if(history.rbegin(), history.rend(),
                     [cutOff](const DiskHistorySnapshot& snapshot) { return snapshot.timestamp <= cutOff; });
    if (baseline == history.rend()) return std::nullopt;
    DiskHistoryDelta delta{baseline->timestamp, latest.timestamp, volumeChanges(*baseline, latest),
                           pathGrowths(*baseline, latest),
                           !baseline->largestPaths.isEmpty() && !latest.largestPaths.isEmpty()};
    // A comparable volume with a change of 0 still has an entry, so an unchanged disk yields a
    // delta, not nullopt.
    if (delta.volumeChanges.isEmpty() && delta.pathGrowths.isEmpty()) return std::nullopt;
    return delta;
}
