#pragma once

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

#include "domain/disks/disk_records.h"
#include "platform/wall_clock.h"

class ActionButton;
class BridgeClients;
class DiskHistoryService;
class QVBoxLayout;

// What the disk health page shows; lives while the page is shown.
struct DiskHealthPageState {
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

// The mounted volumes with their fill, the physical disks behind them with
// their health counters. Rescans every 3 seconds while shown, and when the
// shell reports a changed disk inventory; every good reading goes to the
// disk-fill history.
class DiskHealthPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kRescanInterval{3000};
    // From this width the volume list stands beside the dashboard.
    static constexpr int kWideWidth = 900;
    static constexpr int kListWidth = 270;

    DiskHealthPage(const BridgeClients& bridge, const DiskHistoryService& history, int diskInventoryRevision,
                   std::chrono::milliseconds rescanInterval = kRescanInterval,
                   WallClock clock = systemWallClock(), QWidget* parent = nullptr);

    // Runs the first scan in the foreground, then the periodic rescans.
    void start();
    const DiskHealthPageState& state() const { return state_; }
    // Shows STATE as it stands, without scanning (screenshots).
    void showState(DiskHealthPageState state);

    // Returns at once while a scan runs.
    QCoro::Task<> scan(bool background = false);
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
    // Writes the current readings to a report file in Downloads.
    void exportReport();

    bool isScanning() const { return scanning_; }
    ActionButton* refreshButton() const { return refreshButton_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    QWidget* toolbar();
    QWidget* body();
    QWidget* volumeList();
    QWidget* dashboard();
    QWidget* volumeCard(const DiskItemResult& volume);
    QWidget* physicalCard();
    QWidget* mapBody();
    void showNewDiskNotice(const QStringList& newMounts, const QList<PhysicalDiskItemResult>& newDisks);

    const BridgeClients& bridge_;
    const DiskHistoryService& history_;
    int diskInventoryRevision_;
    WallClock clock_;
    DiskHealthPageState state_;
    bool scanning_ = false;
    QTimer rescanTimer_;
    std::optional<bool> renderedWide_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
};
