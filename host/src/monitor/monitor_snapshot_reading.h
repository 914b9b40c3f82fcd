#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace monitor {

// The running network byte counters of one snapshot and when they were read.
struct NetworkSample {
    qint64 timestampMs = 0;
    qint64 received = 0;
    qint64 sent = 0;
};

// The figures of one monitor snapshot, each key read once by its reading rule:
// a key that is missing or of another type takes the rule's default.
struct SnapshotReading {
    qint64 diskTotalBytes = 0;
    qint64 diskAvailableBytes = 0;
    qint64 memoryTotalBytes = 0;
    qint64 memoryAvailableBytes = 0;
    double cpuPercent = 0.0;
    std::optional<qint64> cpuTemperatureCelsius;
    std::optional<QString> cpuThermalState;
    std::optional<qint64> storageTemperatureCelsius;
    qint64 trashBytes = 0;
    NetworkSample network;
    QList<QVariantMap> memoryConsumers;
    QList<QVariantMap> batteryConsumers;
    // Empty when the snapshot names no disk.
    QString diskName;
    // None when the machine has no battery.
    std::optional<qint64> batteryPercent;
    bool batteryCharging = false;
    // Empty when the snapshot names no network.
    QString networkName;
};

SnapshotReading readSnapshot(const QVariantMap& snapshot);

// A snapshot that carries no figures of the machine: the application's monitor
// could not read it, and says so by its source or by leaving both the disk and
// the memory without a size.
bool isUnavailableSnapshot(const QVariantMap& snapshot);

}  // namespace monitor
