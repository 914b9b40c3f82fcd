/*
 * Fills one OverviewState from coroutines and emits changed() after each update. refresh() gathers
 * six readings into a local pass, replaces the shown readings only when all succeeded, and then
 * has refreshStability() add the crash reports; the timer runs refreshDiskSpace(), which replaces
 * the volumes alone. A coroutine may outlast the session, so each holds a QPointer and tests it
 * after its last wait, before touching members.
 */
#include "domain/health/overview_session.h"

#include <QPointer>

#include "bridge/attempt.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/health/stability_service.h"
#include "domain/monitor/inspection_client.h"
#include "domain/startup/startup_client.h"

namespace {

const QString kOverviewFailure = QStringLiteral("Не удалось получить данные системы. Повторите проверку.");

// Awaits TASK into RESULT; false when it failed.
template <typename T>
QCoro::Task<bool> awaitReading(QCoro::Task<T> task, std::optional<T>& result) {
    // RESULT is written through a reference, so the caller has to keep it alive until this task
    // ends. An empty value is what counts as failure.
    Attempt<T> reading = co_await attempt(std::move(task));
    result = std::move(reading.value);
    co_return result.has_value();
}

}  // namespace

OverviewSession::OverviewSession(ReadingClients clients, const StabilityService& stability, WallClock clock,
                                 std::chrono::milliseconds diskRefreshInterval, QObject* parent)
    : QObject(parent), clients_(clients), stability_(stability), clock_(std::move(clock)) {
    // Only sets the timer up; it triggers no disk reading until start().
    diskTimer_.setInterval(diskRefreshInterval);
    connect(&diskTimer_, &QTimer::timeout, this, [this] { refreshDiskSpace(); });
}

void OverviewSession::showState(OverviewState state) {
    state_ = std::move(state);
    emit changed();
}

void OverviewSession::start() {
    refresh();
    // Does not wait for the pass to end; the first disk-only reading comes one interval after
    // start(), 900 s by default.
    diskTimer_.start();
}

QCoro::Task<> OverviewSession::refresh() {
    const QPointer<OverviewSession> alive(this);
    state_.loading = true;
    state_.error.reset();
    emit changed();
    // All six start before any is awaited, so they run side by side.
    const QString browserRule = QStringLiteral("browser_cache");
    QCoro::Task<DryRunResult> temporaryTask = clients_.plans.previewCleanup();
    QCoro::Task<DryRunResult> browserTask = clients_.plans.previewRule(browserRule);
    QCoro::Task<StartupScanResult> startupTask = clients_.startup.scanStartup();
    QCoro::Task<DiskScanResult> volumesTask = clients_.inspections.inspectDisks();
    QCoro::Task<SystemMonitorSnapshot> snapshotTask = clients_.inspections.inspectSystemMonitor();
    QCoro::Task<PhysicalDiskScanResult> physicalTask = clients_.inspections.inspectPhysicalDisks();
    OverviewReadings pass;
    // Each is awaited even when an earlier one failed, so none is left running
    // unawaited; the waits are named first, as g++ 12 mishandles temporaries
    // inside co_await.
    QCoro::Task<bool> waits[] = {awaitReading(std::move(temporaryTask), pass.temporaryFiles),
                                 awaitReading(std::move(browserTask), pass.browserCache),
                                 awaitReading(std::move(startupTask), pass.startup),
                                 awaitReading(std::move(volumesTask), pass.volumes),
                                 awaitReading(std::move(snapshotTask), pass.snapshot),
                                 awaitReading(std::move(physicalTask), pass.physicalDisks)};
    bool complete = true;
    // co_await has to stand left of &&: with complete first, one failure would short-circuit the
    // waits after it.
    for (QCoro::Task<bool>& wait : waits) complete = co_await std::move(wait) && complete;
    if (!alive) co_return;
    state_.loading = false;
    if (!complete) {
        // The readings of the last good pass stay.
        state_.error = kOverviewFailure;
        emit changed();
        co_return;
    }
    // Replaces everything, the stability report too: pass.stability is empty, so the crash reports
    // are absent until refreshStability() stores them.
    state_.readings = std::move(pass);
    state_.lastCheck = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count());
    emit changed();
    refreshStability();
}

QCoro::Task<> OverviewSession::refreshStability() {
    const QPointer<OverviewSession> alive(this);
    std::optional<StabilityReport> report;
    QCoro::Task<bool> collection = awaitReading(stability_.collect(), report);
    // The session is tested after the wait, since it can go while the wait lasts. A failed
    // collection leaves the state as it was, without an error.
    if (!co_await std::move(collection) || !alive) co_return;
    state_.readings.stability = std::move(report);
    emit changed();
}

// Leaves loading, error and lastCheck alone, so a failure here is silent and the earlier volumes
// stay.
QCoro::Task<> OverviewSession::refreshDiskSpace() {
    const QPointer<OverviewSession> alive(this);
    std::optional<DiskScanResult> volumes;
    QCoro::Task<bool> reading = awaitReading(clients_.inspections.inspectDisks(), volumes);
    if (!co_await std::move(reading) || !alive) co_return;
    state_.readings.volumes = std::move(volumes);
    emit changed();
}
