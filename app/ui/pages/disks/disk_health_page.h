#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <chrono>
#include <optional>

#include "domain/disks/disk_health_session.h"
#include "domain/disks/disk_records.h"
#include "platform/wall_clock.h"

class ActionButton;
class DiskDashboard;
class DiskHistoryService;
class DiskVolumeListCard;
class InspectionClient;
class QBoxLayout;
class QComboBox;
class QScrollArea;
class QStackedWidget;
class SourceBadge;

// The mounted volumes with their fill, the physical disks behind them with
// their health counters, and the storage map: draws its DiskHealthSession,
// which rescans every 3 seconds while shown and when the shell reports a
// changed disk inventory. Its widgets are made once; a rescan updates them in
// place.
class DiskHealthPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kRescanInterval = DiskHealthSession::kRescanInterval;

    DiskHealthPage(const InspectionClient& inspections, const DiskHistoryService& history,
                   int diskInventoryRevision, std::chrono::milliseconds rescanInterval = kRescanInterval,
                   WallClock clock = systemWallClock(), QWidget* parent = nullptr);

    // Runs the first scan in the foreground, then the periodic rescans.
    void start() { session_->start(); }
    DiskHealthSession& session() { return *session_; }
    const DiskHealthState& state() const { return session_->state(); }
    // Shows STATE as it stands, without scanning (screenshots).
    void showState(DiskHealthState state) { session_->showState(std::move(state)); }

    // Returns at once while a scan runs.
    QCoro::Task<> scan(bool background = false) { return session_->scan(background); }
    // A new revision starts a background scan.
    void setDiskInventoryRevision(int revision) { session_->setDiskInventoryRevision(revision); }
    void selectVolume(int index) { session_->selectVolume(index); }
    void selectPhysicalDisk(int index) { session_->selectPhysicalDisk(index); }

    // Shows or hides the storage map; the first showing scans it.
    QCoro::Task<> toggleMap() { return session_->toggleMap(); }
    // Reads the map of the chosen scope, and hands it to the history.
    QCoro::Task<> scanMap() { return session_->scanMap(); }
    // Ignored while a map scan runs.
    QCoro::Task<> setMapScope(const QString& scope) { return session_->setMapScope(scope); }
    void selectMapNode(int index) { session_->selectMapNode(index); }
    // Writes the current readings to a report file in Downloads.
    void exportReport();

    bool isScanning() const { return session_->isScanning(); }
    ActionButton* refreshButton() const { return refreshButton_; }

    QScrollArea* healthScroll() const { return healthScroll_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildToolbar();
    QWidget* buildHealthView();
    QWidget* buildMapView();
    void render();
    void renderToolbar();
    void renderHealth();
    void renderMap();
    void arrange();
    void showNewDiskNotice(const QStringList& newMounts, const QList<PhysicalDiskItemResult>& newDisks);

    DiskHealthSession* session_;
    ActionButton* mapSwitch_ = nullptr;
    QComboBox* scopes_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
    ActionButton* exportButton_ = nullptr;
    SourceBadge* sourceBadge_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* healthScroll_ = nullptr;
    QBoxLayout* healthLayout_ = nullptr;
    DiskVolumeListCard* volumeList_ = nullptr;
    DiskDashboard* dashboard_ = nullptr;
    QWidget* emptyMap_ = nullptr;
    QScrollArea* mapScroll_ = nullptr;
    std::optional<std::pair<StorageMapResult, int>> shownMap_;
    std::optional<bool> arrangedWide_;
};
