/*
 * Drives one update attempt as a state machine that observers follow through changed(). A check
 * ends in a result or a failure, a download needs a newer version from that result, and an install
 * needs the verified package. The network steps are coroutines that suspend on the service and
 * write the outcome into the shared state when resumed, unless the session is closed or destroyed
 * by then.
 */
#include "domain/updates/update_session.h"

#include <QPointer>

#include "bridge/coded_error.h"
#include "domain/updates/application_version.h"
#include "domain/updates/update_service.h"

UpdateSessionState UpdateSessionState::initial() {
    UpdateSessionState state;
    state.latestVersion = QString::fromLatin1(applicationVersion);
    return state;
}

UpdateSession::UpdateSession(const UpdateService& service, std::optional<UpdateInfo> prepared,
                             QObject* parent)
    : QObject(parent), service_(service) {
    if (prepared) showResult(*prepared);
}

void UpdateSession::showState(UpdateSessionState state) {
    state_ = std::move(state);
    emit changed();
}

QString UpdateSession::host() const { return service_.server().host; }

void UpdateSession::check() {
    if (state_.downloading()) return;
    // The returned task is dropped: QCoro starts the coroutine at once and it goes on from the
    // event loop by itself.
    runCheck();
}

void UpdateSession::downloadAndVerify() {
    if (!state_.info || !state_.newer || state_.downloading()) return;
    runDownload();
}

void UpdateSession::installAndRestart() {
    if (!state_.download || state_.downloading()) return;
    try {
        // True means the application is ending, so the state is left as it is; false brings no
        // message, so an older failure text is cleared.
        if (service_.install(*state_.download)) return;
        state_.failure.clear();
    } catch (const CodedError& error) {
        state_.failure = error.message();
    }
    state_.step = UpdateStep::installFailed;
    emit changed();
}

QCoro::Task<> UpdateSession::runCheck() {
    // Guards the resumption after co_await: the session may be gone by then, so self is tested
    // before closed_, which is itself a member.
    const QPointer<UpdateSession> self(this);
    state_.step = UpdateStep::checking;
    state_.download.reset();
    state_.progress = 0;
    emit changed();
    try {
        const UpdateInfo info = co_await service_.check();
        if (!self || closed_) co_return;
        showResult(info);
    } catch (const CodedError& error) {
        if (!self || closed_) co_return;
        state_.step = UpdateStep::checkFailed;
        state_.newer = false;
        state_.info.reset();
        state_.failure = error.message();
    }
    emit changed();
}

QCoro::Task<> UpdateSession::runDownload() {
    const QPointer<UpdateSession> self(this);
    state_.step = UpdateStep::downloading;
    state_.progress = 0;
    emit changed();
    const auto progress = [self](qint64 received, qint64 total) {
        if (!self) return;
        // A total of zero or less gives 0 instead of a division; 50 of 200 bytes gives 0.25.
        self->state_.progress = total > 0 ? double(received) / double(total) : 0;
        emit self->changed();
    };
    try {
        UpdateDownload download = co_await service_.download(*state_.info, progress);
        if (!self || closed_) co_return;
        state_.step = UpdateStep::verified;
        state_.progress = 1;
        state_.download = std::move(download);
    } catch (const CodedError& error) {
        if (!self || closed_) co_return;
        state_.step = UpdateStep::downloadFailed;
        state_.progress = 0;
        state_.download.reset();
        state_.failure = error.message();
    }
    emit changed();
}

void UpdateSession::showResult(const UpdateInfo& info) {
    state_.step = info.newer ? UpdateStep::available : UpdateStep::current;
    state_.latestVersion = info.version;
    state_.newer = info.newer;
    state_.info = info;
}
