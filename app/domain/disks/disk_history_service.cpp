#include "domain/disks/disk_history_service.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/app_storage.h"
#include "platform/atomic_save.h"

namespace {

using namespace std::chrono;

const char* const historyFormat = "kalvor-cleaner-disk-history-v1";

QDate localDate(DiskHistoryTimestamp timestamp) {
    return QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(timestamp.time_since_epoch()).count())
        .toLocalTime()
        .date();
}

QList<DiskHistoryPath> largestPathsOf(const std::optional<StorageMapResult>& storageMap) {
    QList<DiskHistoryPath> paths;
    if (!storageMap || storageMap->source == QLatin1String("unavailable")) return paths;
    for (const StorageMapNodeResult& node : storageMap->nodes) {
        if (!node.path.isEmpty()) paths.append({node.path, node.sizeBytes, node.isDirectory});
    }
    std::stable_sort(paths.begin(), paths.end(), [](const DiskHistoryPath& a, const DiskHistoryPath& b) {
        return a.sizeBytes > b.sizeBytes;
    });
    if (paths.size() > DiskHistoryService::kLargestPathLimit)
        paths.resize(DiskHistoryService::kLargestPathLimit);
    return paths;
}

QList<DiskHistorySnapshot> readSnapshots(const QString& path) {
    const std::optional<QByteArray> contents = readAtomicallySaved(path);
    if (!contents) return {};
    const nlohmann::json document = nlohmann::json::parse(contents->toStdString(), nullptr, false);
    if (!document.is_object()) return {};
    QList<DiskHistorySnapshot> snapshots;
    const auto found = document.find("snapshots");
    if (found == document.end() || found->is_null()) return snapshots;
    if (!found->is_array()) return {};
    try {
        for (const nlohmann::json& entry : *found) {
            if (entry.is_object()) snapshots.append(DiskHistorySnapshot::fromJson(entry));
        }
    } catch (const std::runtime_error&) {
        // One unreadable snapshot makes the whole history unreadable.
        return {};
    }
    std::stable_sort(snapshots.begin(), snapshots.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    return snapshots;
}

}  // namespace

DiskHistoryService::DiskHistoryService(WallClock clock) : clock_(std::move(clock)) {}

QString DiskHistoryService::historyPath() {
    return AppStorage::dataPath(QStringLiteral("history/disk-snapshots.json"));
}

bool DiskHistoryService::sameLocalDay(DiskHistoryTimestamp first, DiskHistoryTimestamp second) {
    return localDate(first) == localDate(second);
}

bool DiskHistoryService::isTodayCaptured(const QList<DiskHistorySnapshot>& history) const {
    return !history.isEmpty() && sameLocalDay(history.last().timestamp, floor<microseconds>(clock_())) &&
           !history.last().largestPaths.isEmpty();
}

QCoro::Task<QList<DiskHistorySnapshot>> DiskHistoryService::read() const {
    co_return readSnapshots(historyPath());
}

QCoro::Task<bool> DiskHistoryService::record(DiskScanResult disks,
                                             QList<PhysicalDiskItemResult> physicalDisks,
                                             std::optional<StorageMapResult> storageMap) const {
    if (disks.source == QLatin1String("unavailable") || disks.items.isEmpty()) co_return false;
    DiskHistorySnapshot snapshot;
    snapshot.timestamp = floor<microseconds>(clock_());
    snapshot.platform = QStringLiteral("macos");
    snapshot.largestPaths = largestPathsOf(storageMap);
    for (const DiskItemResult& volume : disks.items) {
        snapshot.volumes.append({volume.mount, volume.totalBytes, volume.availableBytes});
    }
    for (const PhysicalDiskItemResult& disk : physicalDisks) {
        snapshot.physicalDisks.append(
            {disk.name, disk.mediaType, disk.healthStatus, disk.temperatureCelsius, disk.wearPercent});
    }

    QList<DiskHistorySnapshot> history = readSnapshots(historyPath());
    const auto today = [&](const DiskHistorySnapshot& earlier) {
        return sameLocalDay(earlier.timestamp, snapshot.timestamp);
    };
    const auto earlierToday = std::find_if(history.rbegin(), history.rend(), today);
    if (earlierToday != history.rend()) {
        if (snapshot.largestPaths.isEmpty()) snapshot.largestPaths = earlierToday->largestPaths;
        if (snapshot.physicalDisks.isEmpty()) snapshot.physicalDisks = earlierToday->physicalDisks;
    }
    history.removeIf(today);
    history.append(snapshot);
    std::stable_sort(history.begin(), history.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    if (history.size() > kSnapshotLimit) history.remove(0, history.size() - kSnapshotLimit);

    nlohmann::ordered_json document = {{"format", historyFormat},
                                       {"snapshots", nlohmann::ordered_json::array()}};
    for (const DiskHistorySnapshot& kept : history) document["snapshots"].push_back(kept.toJson());
    const QString path = historyPath();
    if (!QDir().mkpath(QFileInfo(path).path())) co_return false;
    co_return saveJsonAtomically(path, document);
}
