#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// One processor entry of a machine reading.
struct CpuMetricSnapshot {
    QString name;
    // Always within 0..100.
    double loadPercent = 0.0;
    std::optional<qint64> temperatureCelsius;

    static CpuMetricSnapshot fromJson(const nlohmann::json& entry);
    nlohmann::ordered_json toJson() const;
    bool operator==(const CpuMetricSnapshot&) const = default;
};

// One of the top memory or battery consumers of a machine reading.
struct ProcessConsumerSnapshot {
    QString name;
    qint64 memoryBytes = 0;
    // As the bridge measured it; may exceed 100 on several cores.
    double activityPercent = 0.0;

    static ProcessConsumerSnapshot fromJson(const nlohmann::json& entry);
    nlohmann::ordered_json toJson() const;
    bool operator==(const ProcessConsumerSnapshot&) const = default;
};

// One reading of the bridge's system monitor. The empty reading (source
// "unavailable", every number 0) stands for a bridge that gave none.
struct SystemMonitorSnapshot {
    qint64 timestampMs = 0;
    QString source;
    QString diskName;
    qint64 diskTotalBytes = 0;
    qint64 diskAvailableBytes = 0;
    qint64 memoryTotalBytes = 0;
    qint64 memoryFreeBytes = 0;
    qint64 memoryAvailableBytes = 0;
    double cpuPercent = 0.0;
    std::optional<qint64> cpuTemperatureCelsius;
    // "nominal", "fair", "serious" or "critical" exactly.
    std::optional<QString> cpuThermalState;
    QList<CpuMetricSnapshot> cpuMetrics;
    std::optional<qint64> storageTemperatureCelsius;
    std::optional<qint64> batteryPercent;
    std::optional<bool> batteryCharging;
    std::optional<qint64> batteryHealthPercent;
    std::optional<qint64> batteryCycleCount;
    qint64 trashBytes = 0;
    QString networkName;
    qint64 networkReceivedBytes = 0;
    qint64 networkSentBytes = 0;
    QList<ProcessConsumerSnapshot> memoryConsumers;
    QList<ProcessConsumerSnapshot> batteryConsumers;

    static SystemMonitorSnapshot unavailable();
    // SNAPSHOT is the answer's `snapshot` object; SOURCE the answer's own source.
    // Throws MalformedBridgeAnswer for a value of the wrong type.
    static SystemMonitorSnapshot fromJson(const nlohmann::json& snapshot, const QString& source);
    // All 23 keys, absent readings as null; the tray channel's answer.
    nlohmann::ordered_json toJson() const;
    bool operator==(const SystemMonitorSnapshot&) const = default;
};
