#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "domain/applications/application_service.h"
#include "domain/applications/installation_monitor_records.h"
#include "platform/wall_clock.h"

class ActivityLogService;
struct InstallationMonitorSnapshot;

// Notices which applications were installed, removed or changed version since
// the last look. The applications of the last baseline or check and the history
// of detected changes live in installation-monitor.json in the data directory,
// saved atomically; nothing is kept in memory. Every failure is an
// ApplicationServiceException. Calls are not serialised: the caller runs one at
// a time.
class InstallationMonitorService {
  public:
    InstallationMonitorService(ApplicationService applications, const ActivityLogService& journal,
                               WallClock clock = systemWallClock());

    static QString snapshotPath();

    // Whether a file is there (or only its copy an interrupted save moved
    // aside), whatever it holds.
    QCoro::Task<bool> hasBaseline() const;
    // Replaces the stored applications with the installed ones and clears the history.
    QCoro::Task<InstallationMonitorResult> createBaseline() const;
    // Records the changes since the stored applications and stores the current
    // ones; a baseline when there is no file yet.
    QCoro::Task<InstallationMonitorResult> check() const;

  private:
    // The installed applications, only when the core bridge vouches for them;
    // else trusted_core_required with UNTRUSTED_MESSAGE.
    QCoro::Task<QList<InstalledApplication>> trustedApplications(QString untrustedMessage) const;
    InstallationMonitorTime now() const;
    void write(const InstallationMonitorSnapshot& snapshot) const;

    ApplicationService applications_;
    const ActivityLogService& journal_;
    WallClock clock_;
};
