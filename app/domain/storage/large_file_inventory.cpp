/*
 * Filters and sorts large files, names the volume a path lies on, and tells whether a path belongs
 * to a cloud-synchronized storage. The results depend only on the arguments; even the current time
 * is passed in. Files are filtered first and then sorted stably, so equal ones keep their input
 * order. The path functions turn backslashes into slashes before testing, so both spellings take
 * the same branches.
 */
#include "domain/storage/large_file_inventory.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr qint64 kMebibyte = 1024 * 1024;
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Zero days switches the filter off, and then even a missing time passes; otherwise a missing time
// fails. For 7 days the oldest time let through is nowMs - 604,800,000, that moment included.
// kDayMs makes the product 64-bit, which 30 days (2,592,000,000 ms) already need.
bool withinDays(const std::optional<qint64>& timeMs, int days, qint64 nowMs) {
    if (days == 0) return true;
    return timeMs && *timeMs >= nowMs - days * kDayMs;
}

// Lower case makes the comparison ignore case; the outcome is for comparing, not for opening
// files.
QString normalizedStoragePath(const QString& path) {
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalized.toLower();
}

// The second non-empty segment of a path under /media or /mnt.
QString secondSegment(const QString& path) {
    // "/mnt/data/a.iso" splits into mnt, data, a.iso and gives "data"; "/mnt/" has one segment and
    // gives an empty name, which mountedVolume() turns into the label without a name.
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.size() >= 2 ? segments.at(1) : QString();
}

LargeFileVolumeLabel mountedVolume(const QString& name) {
    if (name.isEmpty()) return {QStringLiteral("Подключённый том"), {}};
    return {QStringLiteral("Том: "), name};
}

}  // namespace

QList<CleanupPlanItemResult> visibleLargeFiles(const QList<CleanupPlanItemResult>& items,
                                               const QHash<QString, LargeFileStatusTimes>& times,
                                               const LargeFileFilters& filters,
                                               std::chrono::system_clock::time_point now) {
    const qint64 nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const auto timesOf = [&times](const CleanupPlanItemResult& item) -> std::optional<LargeFileStatusTimes> {
        const auto found = times.constFind(item.path);
        if (found == times.constEnd()) return std::nullopt;
        return *found;
    };
    QList<CleanupPlanItemResult> visible;
    for (const CleanupPlanItemResult& item : items) {
        // The limit itself passes: a minimum of 100 means 104,857,600 bytes, and a file of exactly
        // that size stays.
        if (item.sizeBytes < filters.minimumSizeMib * kMebibyte) continue;
        // A path with no entry in TIMES has neither date, so it passes only while both day filters
        // are 0.
        const std::optional<LargeFileStatusTimes> status = timesOf(item);
        const auto modified = status ? std::optional(status->modifiedMs) : std::nullopt;
        const auto changed = status ? std::optional(status->changedMs) : std::nullopt;
        if (!withinDays(modified, filters.modifiedWithinDays, nowMs)) continue;
        if (!withinDays(changed, filters.addedWithinDays, nowMs)) continue;
        visible.append(item);
    }
    const auto dateOf = [&timesOf, &filters](const CleanupPlanItemResult& item) {
        const std::optional<LargeFileStatusTimes> status = timesOf(item);
        // Files without times rank as the epoch, behind every later date in the newest-first
        // order.
        if (!status) return qint64(0);
        return filters.sort == LargeFileSort::modified ? status->modifiedMs : status->changedMs;
    };
    if (filters.sort == LargeFileSort::size) {
        std::stable_sort(visible.begin(), visible.end(),
                         [](const auto& a, const auto& b) { return a.sizeBytes > b.sizeBytes; });
    } else {
        std::stable_sort(visible.begin(), visible.end(),
                         [&dateOf](const auto& a, const auto& b) { return dateOf(a) > dateOf(b); });
    }
    return visible;
}

LargeFileVolumeLabel largeFileVolumeLabel(const QString& given) {
    QString path = given;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QStringLiteral("//"))) {
        const QStringList parts = path.mid(2).split(QLatin1Char('/'));
        // "//nas/films/a.mkv" gives nas and films. The split keeps empty parts, so "//nas" and
        // "//nas//x" both lack a share name and get the general network label.
        if (parts.size() < 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty()) {
            return {QStringLiteral("Подключённый сетевой диск"), {}};
        }
        return {QStringLiteral("Сетевая шара: \\"), parts.at(0) + QLatin1Char('\\') + parts.at(1)};
    }
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:/"));
    // The slash after the colon is required: "c:\data" has become "c:/data" and gives "C:", while
    // a bare "c:" falls through to the system volume.
    if (driveLetter.match(path).hasMatch()) return {QStringLiteral("Диск "), path.left(2).toUpper()};
    const QString volumes = QStringLiteral("/Volumes/");
    // The name is the text up to the next slash: "/Volumes/Backup/a" gives "Backup".
    if (path.startsWith(volumes))
        return mountedVolume(path.mid(volumes.size()).section(QLatin1Char('/'), 0, 0));
    if (path.startsWith(QStringLiteral("/media/")) || path.startsWith(QStringLiteral("/mnt/"))) {
        return mountedVolume(secondSegment(path));
    }
    return {QStringLiteral("Системный том"), {}};
}

QList<ConnectedStorageItem> selectedConnectedStorages(const ConnectedStorageScan* scan,
                                                      const QSet<QString>& selected) {
    QList<ConnectedStorageItem> storages;
    if (!scan) return storages;
    // Walking the scan keeps its order and drops selected ids that it no longer contains.
    for (const ConnectedStorageItem& item : scan->items) {
        if (selected.contains(item.id)) storages.append(item);
    }
    return storages;
}

bool isInCloudStorage(const QString& path, const QList<ConnectedStorageItem>& storages) {
    const QString normalized = normalizedStoragePath(path);
    for (const ConnectedStorageItem& storage : storages) {
        if (!storage.cloudSynchronized) continue;
        QString mount = normalizedStoragePath(storage.mount);
        // The slash is removed here and added back in the prefix test, so that a mount given as
        // "/mnt/cloud/" does not end in two slashes and miss its files.
        if (mount.endsWith(QLatin1Char('/'))) mount.chop(1);
        // The added slash ends the match at a whole segment: "/mnt/cloud" covers "/mnt/cloud/a"
        // but not "/mnt/cloud2/a". A mount of "/" has become empty and covers every path that
        // starts with a slash.
        if (normalized == mount || normalized.startsWith(mount + QLatin1Char('/'))) return true;
    }
    return false;
}
