#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>

// The parsers below read every key they know and throw MalformedBridgeAnswer
// for one of another JSON type, kept or not; JSON null counts as absent.

// One NTFS partition the operating system sees.
struct NtfsVolume {
    // "ntfs:" and the disk identifier; passed back to the bridge unchanged.
    QString id;
    QString device;
    QString name;
    // Empty while not mounted.
    QString mountPoint;
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;
    bool mounted = false;
    QString filesystem = QStringLiteral("NTFS");
    // "clean", "dirty", "hibernated", "repair_required", anything else unconfirmed.
    QString safetyState = QStringLiteral("unknown");
    QString writeBlockReason = QStringLiteral("Состояние тома не подтверждено; запись запрещена.");

    // Total minus available, within 0 and the total.
    qint64 usedBytes() const;

    static NtfsVolume fromJson(const nlohmann::json& item);
    bool operator==(const NtfsVolume&) const = default;
};

struct NtfsCapabilities {
    bool readOnly = false;
    bool readWrite = false;

    static NtfsCapabilities fromJson(const nlohmann::json& capabilities);
    bool operator==(const NtfsCapabilities&) const = default;
};

struct NtfsDiscovery {
    QList<NtfsVolume> volumes;
    // What the NTFS support does not do yet; may be empty.
    QString limitation;
    QString engineVersion = QStringLiteral("unknown");
    NtfsCapabilities capabilities;

    // What is shown when no bridge gave a usable list.
    static NtfsDiscovery unavailable();
    // The answer's volumes with an id and a filesystem, in its order.
    static NtfsDiscovery fromJson(const nlohmann::json& answer);
    bool operator==(const NtfsDiscovery&) const = default;
};

// The read-only check of one mounted partition's structures.
struct NtfsInspection {
    qint64 bytesPerSector = 0;
    qint64 sectorsPerCluster = 0;
    qint64 fileRecordSize = 0;
    // "clean", "dirty", "hibernated", "repair_required", anything else unconfirmed.
    QString volumeState = QStringLiteral("unknown");

    static NtfsInspection fromJson(const nlohmann::json& inspection);
    bool operator==(const NtfsInspection&) const = default;
};

struct NtfsLifecycleResult {
    // The bridge's own sentence; may be empty.
    QString message;

    static NtfsLifecycleResult fromJson(const nlohmann::json& result);
};
