#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The readers below throw MalformedBridgeAnswer for a required key that is
// missing or a value of the wrong type; no partial record is built.

// One mounted volume of the `disks` answer.
struct DiskItemResult {
    QString mount;
    QString total;
    qint64 totalBytes = 0;
    QString available;
    qint64 availableBytes = 0;
    qint64 usedPercent = 0;
    QString smartStatus;

    static DiskItemResult fromJson(const nlohmann::json& entry);
    // A network share ("\\server\share"): never listed as a local volume.
    bool isNetworkMount() const;
    bool operator==(const DiskItemResult&) const = default;
};

struct DiskScanResult {
    QList<DiskItemResult> items;
    QString source;

    bool operator==(const DiskScanResult&) const = default;
};

// One physical disk of the `physical-disks` answer. A counter the controller
// did not report stays absent; it is never taken for 0.
struct PhysicalDiskItemResult {
    qint64 diskNumber = 0;
    QString name;
    QStringList volumes;
    QString mediaType;
    QString interfaceType;
    QString healthStatus;
    QString operationalStatus;
    QString size;
    std::optional<qint64> temperatureCelsius;
    std::optional<qint64> powerOnHours;
    std::optional<qint64> wearPercent;
    std::optional<qint64> totalBytesWritten;
    std::optional<qint64> totalBytesRead;
    std::optional<qint64> unsafeShutdowns;
    std::optional<qint64> powerCycles;
    std::optional<qint64> availableSparePercent;
    std::optional<qint64> spareThresholdPercent;
    std::optional<qint64> criticalWarning;
    std::optional<qint64> mediaErrors;
    std::optional<qint64> errorLogEntries;
    std::optional<qint64> startStopCycles;
    std::optional<qint64> loadUnloadCycles;
    std::optional<qint64> readErrors;
    std::optional<qint64> writeErrors;

    // A counter above the signed 64-bit range is a malformed answer: no value
    // shown could be right.
    static PhysicalDiskItemResult fromJson(const nlohmann::json& entry);
    bool operator==(const PhysicalDiskItemResult&) const = default;
};

struct PhysicalDiskScanResult {
    QList<PhysicalDiskItemResult> items;
    QString source;

    bool operator==(const PhysicalDiskScanResult&) const = default;
};

// One entry of a storage map.
struct StorageMapNodeResult {
    QString name;
    QString path;
    qint64 sizeBytes = 0;
    qint64 itemCount = 0;
    bool isDirectory = false;
    // The size is a lower bound.
    bool partial = false;

    static StorageMapNodeResult fromJson(const nlohmann::json& entry);
    bool operator==(const StorageMapNodeResult&) const = default;
};

struct StorageMapResult {
    QString rootPath;
    qint64 totalBytes = 0;
    qint64 scannedItems = 0;
    bool truncated = false;
    QString source;
    QList<StorageMapNodeResult> nodes;

    bool operator==(const StorageMapResult&) const = default;
};

// The one form of a mount path: trimmed, long-form prefixes dropped, drive
// paths with an upper-case letter and backslashes.
QString normalizeDiskMount(const QString& mount);
// Display words (Russian source texts, shown through the translation layer).
QString localizedMediaType(const QString& mediaType);
QString localizedInterfaceType(const QString& interfaceType);
