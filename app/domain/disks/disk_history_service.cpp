/*
 * Keeps one snapshot of disk fill per local day in a JSON file and answers comparisons, alerts and
 * exports from it. record() turns scan results into a snapshot, merges it with what the file holds
 * for the same day and saves the whole history anew, after setting a damaged file aside. The
 * reading methods decode the file afresh on each call, so they see the last save without any
 * shared cache. The time comes from the clock passed to the constructor.
 */
#include "domain/disks/disk_history_service.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_details.h"
#include "platform/app_storage.h"
#include "platform/atomic_save.h"
#include "platform/flushed_file.h"
#include "platform/json_text.h"

namespace {

// A year of daily snapshots with their largest paths stays far below this.
constexpr qint64 kHistoryFileCap = 32 * 1024 * 1024;

using namespace std::chrono;

const char* const historyFormat = "kalvor-cleaner-disk-history-v1";

// The day depends on the local time zone: 23:30 and 00:30 UTC fall on two days in UTC, but at
// UTC+2 they are 01:30 and 02:30 of the same day.
QDate localDate(DiskHistoryTimestamp timestamp) {
    return QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(timestamp.time_since_epoch()).count())
        .toLocalTime()
        .date();
}

// An absent or unavailable map gives an empty list, which record() takes as a sign to keep the
// paths read earlier that day.
QList<DiskHistoryPath> largestPathsOf(const std::optional<StorageMapResult>& storageMap) {
    QList<DiskHistoryPath> paths;
    if (!storageMap || storageMap->source == QLatin1String("unavailable")) return paths;
    for (const StorageMapNodeResult& node : storageMap->nodes) {
        if (!node.path.isEmpty()) paths.append({node.path, node.sizeBytes, node.isDirectory});
    }
    std::stable_sort(paths.begin(), paths.end(), [](const DiskHistoryPath& a, const DiskHistoryPath& b) {
        return a.sizeBytes > b.sizeBytes;
    });
    // Cut only after sorting, so the entries dropped are the smallest ones.
    if (paths.size() > DiskHistoryService::kLargestPathLimit)
        paths.resize(DiskHistoryService::kLargestPathLimit);
    return paths;
}

// What the history file holds: its readable snapshots, oldest first, and
// whether anything in it could not be read (the file itself, or a snapshot).
struct DecodedHistory {
    QList<DiskHistorySnapshot> snapshots;
    bool damaged = false;
};

DecodedHistory decodeSnapshots(const QString& path) {
    // Tells a history that does not exist yet from one that cannot be read: when the read below
    // gives nothing, only a file or backup on disk makes it damaged.
    const bool present = QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".bak"));
    const std::optional<QByteArray> contents = readAtomicallySaved(path, kHistoryFileCap);
    if (!contents) return {{}, present};
    // With exceptions turned off, broken text parses to a discarded value, which is not an object
    // and so is caught by the next check.
    const nlohmann::json document = nlohmann::json::parse(contents->toStdString(), nullptr, false);
    if (!document.is_object()) return {{}, true};
    DecodedHistory history;
    const auto found = document.find("snapshots");
    if (found == document.end() || found->is_null()) return history;
    if (!found->is_array()) return {{}, true};
    for (const nlohmann::json& entry : *found) {
        if (!entry.is_object()) continue;
        try {
            history.snapshots.append(DiskHistorySnapshot::fromJson(entry));
        } catch (const std::runtime_error&) {
            // One unreadable day costs that day only.
            history.damaged = true;
        }
    }
    // Callers rely on this order: last() is taken as the newest snapshot, and compareDiskHistory
    // searches backwards for its baseline.
    std::stable_sort(history.snapshots.begin(), history.snapshots.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    return history;
}

// For callers that only read: they get the days that could be decoded and leave a damaged file
// where it is.
QList<DiskHistorySnapshot> readSnapshots(const QString& path) { return decodeSnapshots(path).snapshots; }

nlohmann::ordered_json snapshotsJson(const QList<DiskHistorySnapshot>& history) {
    nlohmann::ordered_json snapshots = nlohmann::ordered_json::array();
    for (const DiskHistorySnapshot& kept : history) snapshots.push_back(kept.toJson());
    return snapshots;
}

QDateTime timeOf(std::chrono::system_clock::time_point time) {
    return QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(time.time_since_epoch()).count());
}

}  // namespace

DiskHistoryService::DiskHistoryService(WallClock clock, const ActivityLogService* journal)
    : clock_(std::move(clock)), journal_(journal) {}

QString DiskHistoryService::historyPath() {
    return AppStorage::dataPath(QStringLiteral("history/disk-snapshots.json"));
}

bool DiskHistoryService::sameLocalDay(DiskHistoryTimestamp first, DiskHistoryTimestamp second) {
    return localDate(first) == localDate(second);
}

// Expects HISTORY oldest first. A snapshot of today without largest paths does not count, so the
// day stays open until a storage map has been recorded.
bool DiskHistoryService::isTodayCaptured(const QList<DiskHistorySnapshot>& history) const {
    return !history.isEmpty() && sameLocalDay(history.last().timestamp, floor<microseconds>(clock_())) &&
           !history.last().largestPaths.isEmpty();
}

QCoro::Task<QList<DiskHistorySnapshot>> DiskHistoryService::read() const {
    co_return readSnapshots(historyPath());
}

// The readings are taken by value, so the coroutine owns them even if it suspends and the caller's
// objects are gone. Answers true only when the new history replaced the file.
QCoro::Task<bool> DiskHistoryService::record(DiskScanResult disks,
                                             QList<PhysicalDiskItemResult> physicalDisks,
                                             std::optional<StorageMapResult> storageMap) const {
    // Without volumes nothing is written, so a failed scan cannot displace a good reading from
    // earlier in the day.
    if (disks.source == QLatin1String("unavailable") || disks.items.isEmpty()) co_return false;
    DiskHistorySnapshot snapshot;
    // The system clock may tick finer than the microseconds the snapshot stores.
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

    const QString path = historyPath();
    DecodedHistory decoded = decodeSnapshots(path);
    if (decoded.damaged) {
        // Kept whole for recovery before the readable days are written anew.
        // Named first: g++ 12 mishandles temporaries inside co_await.
        QCoro::Task<bool> settingAside = setAsideDamagedHistory(path);
        // Stopping here leaves the damaged file in place; going on to the save would overwrite it.
        if (!co_await std::move(settingAside)) co_return false;
    }
    QList<DiskHistorySnapshot> history = std::move(decoded.snapshots);
    const auto today = [&](const DiskHistorySnapshot& earlier) {
        return sameLocalDay(earlier.timestamp, snapshot.timestamp);
    };
    const auto earlierToday = std::find_if(history.rbegin(), history.rend(), today);
    if (earlierToday != history.rend()) {
        // A later reading of the day may lack a part. If the morning had a storage map and the
        // evening has none, the evening's snapshot holds its own volumes and the morning's paths.
        if (snapshot.largestPaths.isEmpty()) snapshot.largestPaths = earlierToday->largestPaths;
        if (snapshot.physicalDisks.isEmpty()) snapshot.physicalDisks = earlierToday->physicalDisks;
    }
    // Must follow the copying above, because removing entries invalidates earlierToday. It drops
    // all snapshots of the day, which leaves the new one as the only one.
    history.removeIf(today);
    history.append(snapshot);
    // Appending alone does not ensure the order: if the clock was set back, stored snapshots can
    // be later than the new one.
    std::stable_sort(history.begin(), history.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    // The surplus goes from the front, where the oldest days are: two snapshots over the limit
    // remove the first two.
    if (history.size() > kSnapshotLimit) history.remove(0, history.size() - kSnapshotLimit);

    const nlohmann::ordered_json document = {{"format", historyFormat},
                                             {"snapshots", snapshotsJson(history)}};
    if (!QDir().mkpath(QFileInfo(path).path())) co_return false;
    co_return saveJsonAtomically(path, document).replaced;
}

QCoro::Task<bool> DiskHistoryService::setAsideDamagedHistory(QString path) const {
    // Falls back to the backup, as decodeSnapshots also reports damage when only that file exists.
    const QString damaged = QFileInfo::exists(path) ? path : path + QStringLiteral(".bak");
    // The name needs to be new each time, since QFile::rename refuses to overwrite an existing
    // file; hence the milliseconds. UTC keeps names from repeating when local clocks go back an
    // hour.
    const QString aside = path + QStringLiteral(".corrupt-") +
                          timeOf(clock_()).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    if (journal_ != nullptr) {
        QCoro::Task<bool> journalling = journal_->append(
            QStringLiteral("disk_history"), QStringLiteral("failed"),
            journalDetail(journal_detail::kDiskHistoryDamaged, {{QStringLiteral("{path}"), aside}}));
        // The answer of the journal is dropped, so an entry that was not written does not keep the
        // file from being moved.
        co_await std::move(journalling);
    }
    co_return QFile::rename(damaged, aside);
}

QCoro::Task<std::optional<DiskHistoryDelta>> DiskHistoryService::compare(std::chrono::seconds period) const {
    co_return compareDiskHistory(readSnapshots(historyPath()), period);
}

// A path new to the list counts with its full size, so it raises an alert once that size reaches
// the threshold. Without a baseline old enough there are no alerts.
QCoro::Task<QList<DiskHistoryAlert>> DiskHistoryService::alerts() const {
    const std::optional<DiskHistoryDelta> delta =
        compareDiskHistory(readSnapshots(historyPath()), kAlertPeriod);
    QList<DiskHistoryAlert> found;
    if (!delta) co_return found;
    for (const DiskHistoryPathGrowth& growth : delta->pathGrowths) {
        if (growth.growthBytes >= kAlertGrowthBytes)
            found.append({growth.path, growth.growthBytes, delta->latestTime});
    }
    co_return found;
}

QCoro::Task<bool> DiskHistoryService::clear() const {
    const QString path = historyPath();
    co_return !QFileInfo::exists(path) || QFile::remove(path);
}

QString DiskHistoryService::exportPath() const {
    QString stamp = timeOf(clock_()).toLocalTime().toString(Qt::ISODateWithMs);
    // Leaves only hyphens as separators, as colons are awkward in file names: 14:07:09.123 becomes
    // 14-07-09-123.
    stamp.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    stamp.replace(QLatin1Char('T'), QLatin1Char('-'));
    const QString name = QStringLiteral("Kalvor-Ravirov-disk-history-") + stamp + QStringLiteral(".json");
    return AppStorage::homeOrTemporaryDirectory() + QStringLiteral("/Downloads/") + name;
}

// An empty history is still exported, with an empty snapshots array; nullopt means that the folder
// or the file could not be written.
QCoro::Task<std::optional<QString>> DiskHistoryService::exportJson() const {
    const nlohmann::ordered_json document = {{"format", "kalvor-cleaner-disk-history-export-v1"},
                                             {"snapshots", snapshotsJson(readSnapshots(historyPath()))}};
    const QString path = exportPath();
    if (!QDir().mkpath(QFileInfo(path).path())) co_return std::nullopt;
    if (!writeFileFlushed(path, indentedJson(document))) co_return std::nullopt;
    co_return path;
}
