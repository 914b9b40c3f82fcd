#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "domain/disks/disk_history_delta.h"
#include "domain/disks/disk_history_records.h"

class DiskHistoryService;
class InspectionClient;

// What the disk history page shows.
struct DiskHistoryState {
    // Oldest first.
    QList<DiskHistorySnapshot> snapshots;
    std::optional<DiskHistoryDelta> dayDelta;
    std::optional<DiskHistoryDelta> weekDelta;
    std::optional<DiskHistoryDelta> monthDelta;
    // A reading runs; before the first one ends only a spinner shows.
    bool loading = true;
    bool readOnce = false;
    bool capturing = false;
    // The disk charted, by name and medium.
    std::optional<QString> selectedDiskKey;
    // The growth alert told last.
    std::optional<QString> lastAlertKey;

    // The period whose grown paths the page lists: the week, else the month, else the day.
    const std::optional<DiskHistoryDelta>& growthDelta() const;
};

// The disk history page's state and calls apart from its widgets: reads the
// history and its three comparisons, takes a detailed snapshot (volumes,
// physical disks and the storage map of the home folder), exports and clears
// the history. Tells each outcome through finished() and a new growth alert,
// once, through alerted().
class DiskHistorySession : public QObject {
    Q_OBJECT

  public:
    enum class Outcome { Captured, CaptureNotSaved, CaptureFailed, Exported, ExportFailed, Cleared, ClearFailed };
    Q_ENUM(Outcome)

    DiskHistorySession(const DiskHistoryService& history, const InspectionClient& inspections,
                       QObject* parent = nullptr);

    const DiskHistoryState& state() const { return state_; }
    // Shows STATE as it stands, without reading (screenshots).
    void showState(DiskHistoryState state);

    QCoro::Task<> load();
    // Ignored while one runs.
    QCoro::Task<> captureDetailedSnapshot();
    QCoro::Task<> exportHistory();
    // Deletes the history; the page asks first.
    QCoro::Task<> clearHistory();
    void selectChartDisk(const QString& key);

  signals:
    void changed();
    // PATH is the exported file's, for Exported.
    void finished(DiskHistorySession::Outcome outcome, const QString& path = QString());
    // A path grew by at least the alert size within seven days.
    void alerted(const DiskHistoryAlert& alert);

  private:
    const DiskHistoryService& history_;
    const InspectionClient& inspections_;
    DiskHistoryState state_;
};
