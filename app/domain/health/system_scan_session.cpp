/*
 * Starts four readings through the clients, waits for them all and publishes the outcome as one
 * change of state. The page gets a signal when the check begins and another when it ends, with
 * nothing in between. The results are taken over together or not at all, so a partly failed check
 * does not mix new readings with old ones.
 */
#include "domain/health/system_scan_session.h"

#include <QPointer>

#include "bridge/attempt.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/monitor/inspection_client.h"
#include "domain/startup/startup_client.h"

SystemScanSession::SystemScanSession(ReadingClients clients, QObject* parent)
    : QObject(parent), clients_(clients) {}

void SystemScanSession::showState(SystemScanState state) {
    state_ = std::move(state);
    emit changed();
}

QCoro::Task<> SystemScanSession::scan() {
    const QPointer<SystemScanSession> alive(this);
    state_.scanning = true;
    state_.errorText.reset();
    emit changed();
    // All four start before any is awaited, so they run side by side.
    const QString browserRule = QStringLiteral("browser_cache");
    QCoro::Task<DryRunResult> cleanupTask = clients_.plans.previewCleanup();
    QCoro::Task<DryRunResult> browserTask = clients_.plans.previewRule(browserRule);
    QCoro::Task<StartupScanResult> startupTask = clients_.startup.scanStartup();
    QCoro::Task<DiskScanResult> diskTask = clients_.inspections.inspectDisks();
    // Each is awaited on its own, so a failing one leaves none of the others unawaited.
    Attempt<DryRunResult> cleanup = co_await attempt(std::move(cleanupTask));
    Attempt<DryRunResult> browser = co_await attempt(std::move(browserTask));
    Attempt<StartupScanResult> startup = co_await attempt(std::move(startupTask));
    Attempt<DiskScanResult> disks = co_await attempt(std::move(diskTask));
    const bool failed = !cleanup || !browser || !startup || !disks;
    // The session may have gone during the waits, so no member is touched before this test; the
    // four results are locals and need none.
    if (!alive) co_return;
    state_.scanning = false;
    // One failure is enough: if only the disks fail, the three good results are dropped too.
    if (failed) {
        state_.errorText = QStringLiteral("Проверка завершилась с ошибкой получения данных.");
    } else {
        state_.cleanupPreview = std::move(cleanup.value);
        state_.browserPreview = std::move(browser.value);
        state_.startupResult = std::move(startup.value);
        state_.diskResult = std::move(disks.value);
    }
    emit changed();
}
