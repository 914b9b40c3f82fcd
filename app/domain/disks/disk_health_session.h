#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <optional>

#include "domain/disks/disk_records.h"
#include "platform/wall_clock.h"

class DiskHistoryService;
class InspectionClient;

// What the disk health page shows.
struct DiskHealthState {
    std::optional<DiskScanResult> volumes;
    std::optional<PhysicalDiskScanResult> physicalDisks;
    // A foreground scan runs.
    bool loading = true;
    // Indices, clamped where they pick an entry.
    int selectedVolume = 0;
    int selectedPhysicalDisk = 0;
    // Raised by every selection the user makes.
    int selectionRevision = 0;
    bool scannedOnce = false;
    // The storage map of the chosen scope ("home", "downloads", "applications", "system").
    std::optional<StorageMapResult> storageMap;
    bool mapLoading = false;
    bool mapShown = false;
    QString mapScope = QStringLiteral("home");
    int selectedMapNode = 0;
};

// The disk health page's state and readings apart from its widgets: the
// mounted volumes and the physical disks behind them, rescanned every 3
// seconds while the page is shown and when the disk inventory changes, the
// storage map of a chosen scope, and the report export. Every good reading goes
// to the disk-fill history. Emits changed() only when what the page shows
// changed, so a rescan that finds the same disks leaves the page as it is.
class DiskHealthSession : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kRescanInterval{3000};

    DiskHealthSession(const InspectionClient& inspections, const DiskHistoryService& history,
                      int diskInventoryRevision, std::chrono::milliseconds rescanInterval = kRescanInterval,
                      WallClock clock = systemWallClock(), QObject* parent = nullptr);

    const DiskHealthState& state() const { return state_; }
    // Shows STATE as it stands, without scanning (screenshots).
    void showState(DiskHealthState state);

    // Runs the first scan in the foreground, then the periodic rescans.
    void start();
    // Returns at once while a scan runs.
    QCoro::Task<> scan(bool background = false);
    bool isScanning() const { return scanning_; }
    // A new revision starts a background scan.
    void setDiskInventoryRevision(int revision);
    void selectVolume(int index);
    void selectPhysicalDisk(int index);

    // Shows or hides the storage map; the first showing scans it.
    QCoro::Task<> toggleMap();
    // Reads the map of the chosen scope, and hands it to the history.
    QCoro::Task<> scanMap();
    // Ignored while a map scan runs.
    QCoro::Task<> setMapScope(const QString& scope);
    void selectMapNode(int index);
    // Writes the current readings to a report file in Downloads and answers its
    // path; throws when it could not be written. Needs readings of volumes.
    QString exportReport() const;

  signals:
    void changed();
    // Disks that were not there at the previous scan.
    void disksAdded(const QStringList& mounts, const QList<PhysicalDiskItemResult>& disks);
    // A reading failed: what failed (Russian) and the failure's own text.
    void failed(const QString& what, const QString& detail);

  private:
    void storeReadings(const DiskScanResult& volumes, const PhysicalDiskScanResult& disks,
                       const std::optional<QString>& selectedMount,
                       const std::optional<PhysicalDiskItemResult>& selectedDisk);
    void rememberSelection(std::optional<QString>& mount, std::optional<PhysicalDiskItemResult>& disk) const;

    const InspectionClient& inspections_;
    const DiskHistoryService& history_;
    int diskInventoryRevision_;
    WallClock clock_;
    DiskHealthState state_;
    bool scanning_ = false;
    QTimer rescanTimer_;
};
