/*
 * Keeps a snapshot of the installed applications on disk and reports what changed since it was
 * taken. check() reads the snapshot, scans, compares, merges the changes into the history, saves,
 * and only then writes to the journal; with no snapshot it hands over to createBaseline(). Both
 * scan through trustedApplications(), which throws before anything is written, so a refused scan
 * leaves the old snapshot as the basis of the next check.
 */
#include "domain/applications/installation_monitor_service.h"

#include <nlohmann/json.hpp>

#include "domain/applications/installation_change_detection.h"
#include "domain/applications/installation_monitor_snapshot.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_details.h"
#include "platform/app_storage.h"
#include "platform/atomic_save.h"

namespace {

// The missing version stays empty: a removal of 1.0 ends in "1.0 → ", and an installation has
// nothing before the arrow.
QString journalDetails(const InstallationChange& change) {
    return change.name + QStringLiteral(" · ") + change.previousVersion + QStringLiteral(" → ") +
           change.currentVersion;
}

}  // namespace

InstallationMonitorService::InstallationMonitorService(ApplicationService applications,
                                                       const ActivityLogService& journal, WallClock clock)
    : applications_(std::move(applications)), journal_(journal), clock_(std::move(clock)) {}

QString InstallationMonitorService::snapshotPath() {
    return AppStorage::dataPath(QStringLiteral("installation-monitor.json"));
}

QCoro::Task<bool> InstallationMonitorService::hasBaseline() const {
    co_return InstallationMonitorSnapshot::existsAt(snapshotPath());
}

QCoro::Task<InstallationMonitorResult> InstallationMonitorService::createBaseline() const {
    QCoro::Task<QList<InstalledApplication>> scanning = trustedApplications(
        QStringLiteral("Мониторинг установок требует рабочий системный модуль Kalvor Ravirov."));
    QList<InstalledApplication> applications = co_await std::move(scanning);
    // Taken after the scan, so the time is that of the finished list and not of the request.
    const InstallationMonitorTime time = now();
    // Counted before the list is moved into the snapshot.
    const qsizetype count = applications.size();
    // The empty history means that a new baseline also discards earlier changes. A failed save
    // throws here, so the journal gets no entry for a baseline that was not stored.
    write({time, std::move(applications), {}});
    QCoro::Task<bool> journalling = journal_.append(
        QStringLiteral("install_monitor:baseline"), QStringLiteral("completed"),
        journalDetail(journal_detail::kApplications, {{QStringLiteral("{count}"), QString::number(count)}}));
    co_await std::move(journalling);
    co_return InstallationMonitorResult{time, {}, count};
}

QCoro::Task<InstallationMonitorResult> InstallationMonitorService::check() const {
    const std::optional<InstallationMonitorSnapshot> stored =
        InstallationMonitorSnapshot::readFrom(snapshotPath());
    // The first check has nothing to compare with, so it stores a baseline and reports no changes.
    if (!stored) {
        QCoro::Task<InstallationMonitorResult> baseline = createBaseline();
        co_return co_await std::move(baseline);
    }
    QCoro::Task<QList<InstalledApplication>> scanning =
        trustedApplications(QStringLiteral("Системный модуль не подтвердил список установленных программ."));
    QList<InstalledApplication> applications = co_await std::move(scanning);
    const InstallationMonitorTime time = now();
    const QList<InstallationChange> fresh = detectInstallationChanges(stored->items, applications, time);
    // FRESH is copied, not moved, because the loop below journals just the new changes; going
    // through the history would log old ones again.
    QList<InstallationChange> history = mergeInstallationHistory(fresh, stored->changes);
    const qsizetype count = applications.size();
    // Saved before journalling: if this throws, nothing is logged and the next check finds the
    // same changes again. In the reverse order they would be logged twice.
    write({time, std::move(applications), history});
    for (const InstallationChange& change : fresh) {
        QCoro::Task<bool> journalling =
            journal_.append(QStringLiteral("install_monitor:") + installationChangeKindName(change.kind),
                            QStringLiteral("detected"), journalDetails(change));
        // Awaited one by one, so the entries are appended in the order of the changes; the
        // returned bool is not used.
        co_await std::move(journalling);
    }
    co_return InstallationMonitorResult{time, std::move(history), count};
}

QCoro::Task<QList<InstalledApplication>> InstallationMonitorService::trustedApplications(
    QString untrustedMessage) const {
    QCoro::Task<InstalledApplicationScan> scanning = applications_.scanInstalledApplications();
    InstalledApplicationScan scan = co_await std::move(scanning);
    // A list from any other source is refused, since check() would take each application absent
    // from it for a removal.
    if (scan.source != QLatin1String("core"))
        throw ApplicationServiceException(QStringLiteral("trusted_core_required"), untrustedMessage);
    // The move is needed because items is a member, which a return would otherwise copy.
    co_return std::move(scan.items);
}

InstallationMonitorTime InstallationMonitorService::now() const {
    // Rounds down to the stored precision: 12.3456789 s becomes 12.345678 s.
    return std::chrono::floor<std::chrono::microseconds>(clock_());
}

void InstallationMonitorService::write(const InstallationMonitorSnapshot& snapshot) const {
    // The failed save is turned into an exception, which ends createBaseline() or check() before
    // the journal is written.
    if (!saveJsonAtomically(snapshotPath(), snapshot.toJson())) {
        throw ApplicationServiceException(
            QStringLiteral("installation_monitor_write_failed"),
            QStringLiteral("Не удалось сохранить историю мониторинга установок. Проверьте доступ к папке "
                           "данных Kalvor Ravirov и повторите."));
    }
}
