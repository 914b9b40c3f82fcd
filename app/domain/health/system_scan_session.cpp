#include "domain/health/system_scan_session.h"

#include <QPointer>
#include <exception>

#include "bridge/bridge_clients.h"

SystemScanSession::SystemScanSession(const BridgeClients& clients, QObject* parent)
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
    std::optional<DryRunResult> cleanup;
    std::optional<DryRunResult> browser;
    std::optional<StartupScanResult> startup;
    std::optional<DiskScanResult> disks;
    bool failed = false;
    // Each is awaited on its own, so a failing one leaves none of the others unawaited.
    try {
        cleanup = co_await std::move(cleanupTask);
    } catch (const std::exception&) {
        failed = true;
    }
    try {
        browser = co_await std::move(browserTask);
    } catch (const std::exception&) {
        failed = true;
    }
    try {
        startup = co_await std::move(startupTask);
    } catch (const std::exception&) {
        failed = true;
    }
    try {
        disks = co_await std::move(diskTask);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!alive) co_return;
    state_.scanning = false;
    if (failed) {
        state_.errorText = QStringLiteral("Проверка завершилась с ошибкой получения данных.");
    } else {
        state_.cleanupPreview = std::move(cleanup);
        state_.browserPreview = std::move(browser);
        state_.startupResult = std::move(startup);
        state_.diskResult = std::move(disks);
    }
    emit changed();
}
