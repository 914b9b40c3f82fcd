/*
 * Runs the updater page's operations as coroutines over one shared state_, with changed() emitted
 * whenever the page should redraw. An operation that waits takes a guarded pointer to the session
 * first, tests it after the wait and returns without touching members if the session is gone. The
 * updating flag admits one update at a time. After a success installVerified() and upgradeCask()
 * leave it set, so the caller must run checkAfterUpdate() to clear it, while updateAll() clears it
 * itself.
 */
#include "domain/applications/application_updater_session.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

#include "bridge/attempt.h"

namespace {

// The one failure code on which upgradeWithRetry() tries a second time.
const QString kUpgradeStartFailed = QStringLiteral("application_update_start_failed");

// The outcome of a request whose failure the check passes over. SERVICE is
// held until the request ends, even when the check that started it does not wait.
template <typename Result>
QCoro::Task<std::optional<Result>> unlessFailed(
    [[maybe_unused]] std::shared_ptr<const ApplicationService> service, QCoro::Task<Result> request) {
    // The failure text is dropped here, so the caller sees only an empty optional.
    Attempt<Result> result = co_await attempt(std::move(request));
    co_return result.value;
}

}  // namespace

ProgressTicker timerTicker(std::chrono::milliseconds interval) {
    return [interval](std::function<void()> onTick) -> std::unique_ptr<QObject> {
        auto timer = std::make_unique<QTimer>();
        // The timer is its own context object, so deleting the returned object ends both the
        // ticking and the connection that holds onTick.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(onTick));
        timer->start(interval);
        return timer;
    };
}

RetryPause timerPause() {
    return [](std::chrono::milliseconds duration) -> QCoro::Task<> { co_await QCoro::sleepFor(duration); };
}

ApplicationUpdaterSession::ApplicationUpdaterSession(std::shared_ptr<const ApplicationService> service,
                                                     ApplicationUpdaterTiming timing, QObject* parent)
    : QObject(parent), service_(std::move(service)), timing_(std::move(timing)) {}

void ApplicationUpdaterSession::showState(ApplicationUpdaterState state) {
    state_ = std::move(state);
    emit changed();
}

void ApplicationUpdaterSession::setSearchText(const QString& text) {
    // Unchanged text emits nothing, so a view that writes its text back on changed() does not
    // start a loop.
    if (state_.searchText == text) return;
    state_.searchText = text;
    emit changed();
}

void ApplicationUpdaterSession::showFailure(const QString& message) {
    // The failure does not tell which operation ran, so all three flags go. One left set would
    // keep refusing later updates or store openings.
    state_.scanning = false;
    state_.updating = false;
    state_.openingStore = false;
    state_.errorMessage = message;
    emit changed();
}

// --- The check ----------------------------------------------------------------------

void ApplicationUpdaterSession::tick() {
    // showFailure() or showState() can clear scanning while check() still waits and its ticker
    // runs. A late tick must not move the progress then.
    if (!state_.scanning) return;
    state_.advanceCheck();
    emit changed();
}

QCoro::Task<> ApplicationUpdaterSession::check() {
    const QPointer<ApplicationUpdaterSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    state_.beginCheck();
    emit changed();
    // The ticking ends with this check, whether or not the session is still there.
    const std::unique_ptr<QObject> ticker = timing_.ticker([alive] {
        // The ticker belongs to the coroutine, not to the session, and can fire after the session
        // is gone, hence the guarded pointer instead of a captured this.
        if (alive) alive->tick();
    });
    // A QCoro task starts when it is created, so this request and the next are under way before
    // the first co_await below and all three overlap. Awaiting each where it is created would run
    // them in turn.
    QCoro::Task<std::optional<ApplicationUpdateScan>> homebrew =
        unlessFailed(service, service->scanApplicationUpdates());
    QCoro::Task<std::optional<AppUpdateSourceInspectionScan>> sources =
        unlessFailed(service, service->inspectAppUpdateSources());
    Attempt<UpdateCenterScan> updateCenter = co_await attempt(service->checkUpdateCenter());
    std::optional<ApplicationUpdateScan> casks = co_await std::move(homebrew);
    // Only the service's journal keeps the inspection.
    co_await std::move(sources);
    if (!alive) co_return;
    // A failed Homebrew request replaces the old cask list with none and sets no banner.
    state_.homebrew = std::move(casks);
    // A failed update center request keeps the previous list on the page and only sets the banner.
    if (updateCenter) state_.updateCenter = std::move(updateCenter.value);
    if (!updateCenter) state_.errorMessage = updateCenter.failure;
    state_.finishCheck();
    emit changed();
}

// --- Updates ------------------------------------------------------------------------

void ApplicationUpdaterSession::beginUpdate() {
    // Callers test updating and come here with no wait in between, so a second request cannot slip
    // in before the flag is set.
    state_.updating = true;
    state_.errorMessage.reset();
    emit changed();
}

void ApplicationUpdaterSession::failUpdate(const QString& message) {
    state_.updating = false;
    state_.errorMessage = message;
    emit changed();
}

// ITEM is taken by value because the coroutine goes on after the caller's expression has ended,
// when a reference could dangle.
QCoro::Task<std::optional<VerifiedAppUpdateResult>> ApplicationUpdaterSession::installVerified(
    UpdateCenterApplication item) {
    // A refused call returns the same empty result as a failed one, but leaves the banner as it
    // was.
    if (!item.canUpdate() || state_.updating) co_return std::nullopt;
    const QPointer<ApplicationUpdaterSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    beginUpdate();
    Attempt<VerifiedAppUpdateResult> result =
        co_await attempt(service->executeVerifiedAppUpdate(item, item.requiresAppClose));
    if (!alive) co_return std::nullopt;
    if (!result) failUpdate(result.failure);
    co_return result.value;
}

QCoro::Task<bool> ApplicationUpdaterSession::upgradeCask(ApplicationUpdate update) {
    if (!update.canUpdate || state_.updating) co_return false;
    const QPointer<ApplicationUpdaterSession> alive(this);
    beginUpdate();
    // The retry sits inside the attempt, so a first failure that the second try makes good never
    // reaches the banner.
    Attempt<ApplicationUpdateResult> result = co_await attempt(upgradeWithRetry(update));
    if (!alive) co_return false;
    if (!result) failUpdate(result.failure);
    co_return result.value.has_value();
}

QCoro::Task<ApplicationUpdateResult> ApplicationUpdaterSession::upgradeWithRetry(ApplicationUpdate update) {
    const QPointer<ApplicationUpdaterSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    // The copy keeps the pause function alive while its task waits, even if the session and its
    // timing_ are destroyed meanwhile.
    const RetryPause pause = timing_.pause;
    try {
        co_return co_await service->executeApplicationUpdate(update);
    } catch (const ApplicationServiceException& failure) {
        // Only the could-not-start code falls through to the retry, and only while the session
        // exists; other failures go on to the caller unchanged. C++ forbids co_await inside a
        // catch handler, so the pause has to follow the block.
        if (failure.code() != kUpgradeStartFailed || !alive) throw;
    }
    // The upgrade could not start: once more after a pause, and that outcome stands.
    co_await pause(ApplicationUpdaterTiming::kRetryPause);
    co_return co_await service->executeApplicationUpdate(update);
}

QCoro::Task<> ApplicationUpdaterSession::checkAfterUpdate() {
    const QPointer<ApplicationUpdaterSession> alive(this);
    // check() leaves updating alone, so new updates are refused until the fresh list is in.
    co_await check();
    if (!alive) co_return;
    state_.updating = false;
    emit changed();
}

QCoro::Task<UpdateAllOutcome> ApplicationUpdaterSession::updateAll(UpdateAllPlan plan) {
    UpdateAllOutcome outcome;
    outcome.total = plan.count();
    // The total is already set, so a plan of 3 refused because an update runs returns total 3 with
    // no successes and no failures.
    if (outcome.total == 0 || state_.updating) co_return outcome;
    const QPointer<ApplicationUpdaterSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    beginUpdate();
    for (const UpdateCenterApplication& item : plan.directUpdates) {
        Attempt<VerifiedAppUpdateResult> result =
            co_await attempt(service->executeVerifiedAppUpdate(item, item.requiresAppClose));
        // Without the session the remaining items are not started, and the result just awaited is
        // not counted.
        if (!alive) co_return outcome;
        if (result) {
            ++outcome.successes;
        } else {
            // A failure does not stop the run: of 2 direct updates and 1 cask with one failing,
            // the outcome is total 3, successes 2 and one failure.
            outcome.failures.append({item.name, result.failure});
        }
    }
    for (const ApplicationUpdate& update : plan.caskUpdates) {
        Attempt<ApplicationUpdateResult> result = co_await attempt(upgradeWithRetry(update));
        if (!alive) co_return outcome;
        if (result) {
            ++outcome.successes;
        } else {
            outcome.failures.append({update.name, result.failure});
        }
    }
    state_.updating = false;
    QStringList lines;
    for (const ApplicationUpdateFailure& failure : outcome.failures)
        lines.append(failure.name + QStringLiteral(": ") + failure.message);
    state_.errorMessage = lines.isEmpty() ? std::nullopt : std::optional(lines.join(QLatin1Char('\n')));
    emit changed();
    co_return outcome;
}

QCoro::Task<bool> ApplicationUpdaterSession::openAppStore() {
    if (state_.openingStore) co_return false;
    const QPointer<ApplicationUpdaterSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    state_.openingStore = true;
    state_.errorMessage.reset();
    emit changed();
    const std::optional<QString> failure = co_await failureOf(service->openOfficialUpdateStore());
    if (!alive) co_return false;
    state_.openingStore = false;
    // The optional is empty on success, so this line sets or clears the banner as needed.
    state_.errorMessage = failure;
    emit changed();
    co_return !failure;
}
