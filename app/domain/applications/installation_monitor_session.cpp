/*
 * Runs the monitor service's coroutines for the page and folds each outcome into one state value
 * that the page redraws from. Opening asks whether a baseline exists and goes on to a check if so;
 * the baseline, the check and the live tick all end up in run(), which sets busy, awaits the
 * service and stores a result or an error. After a wait the session is touched only once the guard
 * shows it still exists.
 */
#include "domain/applications/installation_monitor_session.h"

#include <QPointer>

#include "bridge/attempt.h"
#include "domain/applications/installation_monitor_service.h"

InstallationMonitorSession::InstallationMonitorSession(
    std::shared_ptr<const InstallationMonitorService> service, std::chrono::milliseconds liveInterval,
    QObject* parent)
    : QObject(parent), service_(std::move(service)) {
    liveTimer_.setInterval(liveInterval);
    connect(&liveTimer_, &QTimer::timeout, this, [this] {
        if (!state_.busy) check();
    });
}

void InstallationMonitorSession::showState(InstallationMonitorPageState state) {
    state_ = std::move(state);
    emit changed();
}

QCoro::Task<> InstallationMonitorSession::open() {
    const QPointer<InstallationMonitorSession> alive(this);
    // Held for the call: the session may close meanwhile.
    const std::shared_ptr<const InstallationMonitorService> service = service_;
    const bool baseline = co_await service->hasBaseline();
    if (!alive) co_return;
    if (baseline) {
        co_await check();
        co_return;
    }
    // The state starts out busy. With no baseline nothing else runs, so the flag has to be cleared
    // here; otherwise run() clears it.
    state_.busy = false;
    emit changed();
}

QCoro::Task<> InstallationMonitorSession::check() {
    // A running baseline or check is neither joined nor repeated.
    if (state_.busy && state_.result) co_return;
    // open() arrives here with busy still set from the start, which is why the test above also
    // asks for a result: the first check must get through.
    co_await run(&InstallationMonitorService::check);
}

QCoro::Task<> InstallationMonitorSession::createBaseline() {
    co_await run(&InstallationMonitorService::createBaseline);
}

void InstallationMonitorSession::toggleLive() {
    state_.live = !state_.live;
    if (!state_.live) {
        liveTimer_.stop();
        emit changed();
        return;
    }
    liveTimer_.start();
    emit changed();
    check();
}

QCoro::Task<> InstallationMonitorSession::run(Operation operation) {
    state_.busy = true;
    state_.error.reset();
    emit changed();
    const QPointer<InstallationMonitorSession> alive(this);
    // Held for the call: the session may close while the bridge runs or the file is written.
    const std::shared_ptr<const InstallationMonitorService> service = service_;
    QCoro::Task<InstallationMonitorResult> running = (service.get()->*operation)();
    Attempt<InstallationMonitorResult> result = co_await attempt(std::move(running));
    if (!alive) co_return;
    if (result) {
        state_.result = std::move(result.value);
    } else {
        // The last good result stays in the state beside the error.
        state_.error = result.failure;
    }
    state_.busy = false;
    emit changed();
}
