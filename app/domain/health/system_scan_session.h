#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "domain/cleanup/dry_run_result.h"
#include "domain/disks/disk_records.h"
#include "domain/health/reading_clients.h"
#include "domain/startup/startup_records.h"

// What the system scan page shows.
struct SystemScanState {
    bool scanning = true;
    // Set when the last check failed.
    std::optional<QString> errorText;
    std::optional<DryRunResult> cleanupPreview;
    std::optional<DryRunResult> browserPreview;
    std::optional<StartupScanResult> startupResult;
    std::optional<DiskScanResult> diskResult;
};

// The quick, read-only check of the machine apart from its page: what the
// everyday cleanup and the browser caches could free, the startup entries and
// the volumes, read at once through the core bridge. Every change emits
// changed(). Lives while its page is shown; a check that ends after the
// session is gone changes nothing.
class SystemScanSession : public QObject {
    Q_OBJECT

  public:
    explicit SystemScanSession(ReadingClients clients, QObject* parent = nullptr);

    const SystemScanState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(SystemScanState state);

    // Reads the four results at once; the previous ones stay until replaced,
    // and stay when the check fails.
    QCoro::Task<> scan();

  signals:
    void changed();

  private:
    ReadingClients clients_;
    SystemScanState state_;
};
