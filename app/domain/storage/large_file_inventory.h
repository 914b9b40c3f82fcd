#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <chrono>

#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/storage/connected_storage_records.h"

// When a listed file was last modified and when its status last changed (the
// closest this file system has to "added"), in milliseconds since the epoch.
// A file whose status cannot be read carries the epoch as both.
struct LargeFileStatusTimes {
    qint64 modifiedMs = 0;
    qint64 changedMs = 0;

    bool operator==(const LargeFileStatusTimes&) const = default;
};

enum class LargeFileSort { size, modified, added };

// What the user narrowed the large-file list to; 0 days means no limit.
struct LargeFileFilters {
    qint64 minimumSizeMib = 100;
    int modifiedWithinDays = 0;
    int addedWithinDays = 0;
    LargeFileSort sort = LargeFileSort::size;

    bool operator==(const LargeFileFilters&) const = default;
};

// ITEMS that pass FILTERS at NOW, in the chosen order. An item without status
// times fails every date limit and sorts as if dated at the epoch.
QList<CleanupPlanItemResult> visibleLargeFiles(const QList<CleanupPlanItemResult>& items,
                                               const QHash<QString, LargeFileStatusTimes>& times,
                                               const LargeFileFilters& filters,
                                               std::chrono::system_clock::time_point now);

// The volume a path lies on, as the list names it: a Russian piece, then a name
// shown as it is (empty for the labels that need none).
struct LargeFileVolumeLabel {
    QString piece;
    QString name;

    QString text() const { return piece + name; }
};
LargeFileVolumeLabel largeFileVolumeLabel(const QString& path);

// The storages of SCAN whose ids are in SELECTED, in the scan's order.
QList<ConnectedStorageItem> selectedConnectedStorages(const ConnectedStorageScan* scan,
                                                      const QSet<QString>& selected);
// Whether PATH is one of STORAGES' cloud-synchronised mounts or lies below
// one, ignoring letter case and the kind of slash.
bool isInCloudStorage(const QString& path, const QList<ConnectedStorageItem>& storages);
