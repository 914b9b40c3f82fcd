#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <nlohmann/json_fwd.hpp>
#include <optional>

using DiskHistoryTimestamp = std::chrono::sys_time<std::chrono::microseconds>;

// The readers below throw std::runtime_error for a value of the wrong JSON type
// or an unreadable time stamp; missing keys and nulls take their defaults.

struct DiskHistoryVolume {
    QString mount;
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;

    static DiskHistoryVolume fromJson(const nlohmann::json& object);
    nlohmann::ordered_json toJson() const;
    bool operator==(const DiskHistoryVolume&) const = default;
};

struct DiskHistoryPath {
    QString path;
    qint64 sizeBytes = 0;
    bool isDirectory = true;

    static DiskHistoryPath fromJson(const nlohmann::json& object);
    nlohmann::ordered_json toJson() const;
    bool operator==(const DiskHistoryPath&) const = default;
};

struct DiskHistoryPhysical {
    QString name;
    QString mediaType = QStringLiteral("unknown");
    QString healthStatus = QStringLiteral("unknown");
    std::optional<qint64> temperatureCelsius;
    std::optional<qint64> wearPercent;

    static DiskHistoryPhysical fromJson(const nlohmann::json& object);
    nlohmann::ordered_json toJson() const;
    bool operator==(const DiskHistoryPhysical&) const = default;
};

// How full the disks were on one day.
struct DiskHistorySnapshot {
    DiskHistoryTimestamp timestamp;
    QString platform = QStringLiteral("unknown");
    QList<DiskHistoryVolume> volumes;
    // Largest first.
    QList<DiskHistoryPath> largestPaths;
    QList<DiskHistoryPhysical> physicalDisks;

    // The time stamp is required.
    static DiskHistorySnapshot fromJson(const nlohmann::json& object);
    nlohmann::ordered_json toJson() const;
    bool operator==(const DiskHistorySnapshot&) const = default;
};
