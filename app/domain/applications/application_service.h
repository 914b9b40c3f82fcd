#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <nlohmann/json_fwd.hpp>

#include "bridge/bridge_runner.h"
#include "domain/applications/application_plans.h"
#include "domain/applications/application_records.h"
#include "domain/applications/application_service_exception.h"
#include "domain/applications/application_uninstall_result.h"
#include "domain/applications/application_update_records.h"

// How long each application command may take. Injectable so tests never wait
// for the real limits.
struct ApplicationTimeLimits {
    std::chrono::milliseconds installedApplications{std::chrono::seconds(35)};
    std::chrono::milliseconds updateCenter{std::chrono::seconds(120)};
    std::chrono::milliseconds updateSources{std::chrono::seconds(45)};
    std::chrono::milliseconds applicationUpdates{std::chrono::seconds(120)};
    std::chrono::milliseconds verifiedUpdate{std::chrono::seconds(1800)};
    std::chrono::milliseconds applicationUpdate{std::chrono::seconds(1800)};
    std::chrono::milliseconds officialStore{std::chrono::seconds(15)};
    std::chrono::milliseconds uninstallPlan{std::chrono::seconds(60)};
    std::chrono::milliseconds signature{std::chrono::seconds(45)};
    std::chrono::milliseconds uninstall{std::chrono::seconds(1200)};
    std::chrono::milliseconds closeBusy{std::chrono::seconds(120)};
    std::chrono::milliseconds cleanupPlan{std::chrono::seconds(60)};
    std::chrono::milliseconds cleanup{std::chrono::seconds(600)};

    // The same LIMIT for every command.
    static ApplicationTimeLimits all(std::chrono::milliseconds limit);
};

// Options of an uninstall beyond the plan and the chosen leftovers.
struct ApplicationUninstallOptions {
    bool runOfficialUninstaller = true;
    bool cleanupMsiRegistration = false;
    bool cleanupUninstallRegistration = false;
};

// The client of the bridge's application and application-update commands for
// the uninstaller, the updater and the installation monitor. Each operation
// starts one bridge process, checks its answer (protocol version 1 and the
// accepted status), reads it into its record and journals what the user did.
// Every failure is an ApplicationServiceException with the user's message;
// the plan and selection checks fail before any process starts. Keeps no state
// between calls; the shell makes one per page it builds. It runs through its
// own copy of the runner, so a caller that may go away while a call runs holds
// the service through a shared pointer for the length of the call and nothing
// the call touches goes away with the window.
class ApplicationService {
  public:
    explicit ApplicationService(const BridgeRunner& bridge, ApplicationTimeLimits limits = {});

    // Never fails: without an answer the scan is empty and its source "unavailable".
    QCoro::Task<InstalledApplicationScan> scanInstalledApplications() const;
    QCoro::Task<UpdateCenterScan> checkUpdateCenter() const;
    QCoro::Task<AppUpdateSourceInspectionScan> inspectAppUpdateSources() const;
    QCoro::Task<ApplicationUpdateScan> scanApplicationUpdates() const;
    QCoro::Task<VerifiedAppUpdateResult> executeVerifiedAppUpdate(UpdateCenterApplication application,
                                                                  bool confirmClose) const;
    QCoro::Task<ApplicationUpdateResult> executeApplicationUpdate(ApplicationUpdate update) const;
    QCoro::Task<void> openOfficialUpdateStore() const;

    QCoro::Task<ApplicationUninstallPlan> buildUninstallPlan(InstalledApplication application) const;
    QCoro::Task<ApplicationSignature> inspectApplicationSignature(InstalledApplication application) const;
    // SELECTED: residual ids of the plan in the user's order; may be empty.
    QCoro::Task<ApplicationUninstallResult> executeUninstall(ApplicationUninstallPlan plan,
                                                             QStringList selected,
                                                             ApplicationUninstallOptions options = {}) const;
    QCoro::Task<ApplicationBusyResult> closeBusyObjects(ApplicationUninstallPlan plan,
                                                        QStringList selected) const;

    QCoro::Task<ApplicationCleanupPlan> buildApplicationCleanupPlan(InstalledApplication application) const;
    QCoro::Task<ApplicationBusyResult> closeApplicationBusyObjects(ApplicationCleanupPlan plan,
                                                                   QStringList selected) const;
    // SELECTED: item ids of the plan, at least one.
    QCoro::Task<ApplicationCleanupResult> executeApplicationCleanup(ApplicationCleanupPlan plan,
                                                                    QStringList selected) const;

  private:
    // The answer of the first bridge that gave one; a failed answer or none at
    // all throws with the application messages. OPERATION names the journal
    // line of a time-out.
    QCoro::Task<nlohmann::json> runRequiredBridge(QStringList arguments, std::chrono::milliseconds timeout,
                                                  QString operation) const;
    QCoro::Task<ApplicationBusyResult> closeBusy(InstalledApplication application,
                                                 QList<ApplicationBusyObject> busyObjects,
                                                 QStringList selected) const;
    void record(const QString& operation, const QString& status, const QString& details) const;

    const BridgeRunner bridge_;
    ApplicationTimeLimits limits_;
};
