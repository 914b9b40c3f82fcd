#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "domain/applications/application_service.h"
#include "domain/applications/application_updater_state.h"

// Starts calling ON_TICK at a steady pace; the ticking ends when the returned
// object is deleted.
using ProgressTicker = std::function<std::unique_ptr<QObject>(std::function<void()> onTick)>;
// Completes after DURATION without holding up the event loop.
using RetryPause = std::function<QCoro::Task<>(std::chrono::milliseconds duration)>;

// A QTimer every INTERVAL.
ProgressTicker timerTicker(std::chrono::milliseconds interval);
// A single-shot timer.
RetryPause timerPause();

// The updater's clocks; tests tick and pause by hand.
struct ApplicationUpdaterTiming {
    static constexpr std::chrono::milliseconds kTickInterval{650};
    static constexpr std::chrono::milliseconds kRetryPause{1000};

    ProgressTicker ticker = timerTicker(kTickInterval);
    RetryPause pause = timerPause();
};

// How update-all ended.
struct UpdateAllOutcome {
    QList<ApplicationUpdateFailure> failures;
    int successes = 0;
    int total = 0;
};

// The application updater page's state and operations apart from its widgets:
// the check of the update center, the Homebrew casks and the update sources,
// and the updates the user confirmed on the page. Every change emits
// changed(). Each operation holds the service while it waits, so a check or an
// update may outlive the page and its session.
class ApplicationUpdaterSession : public QObject {
    Q_OBJECT

  public:
    ApplicationUpdaterSession(std::shared_ptr<const ApplicationService> service,
                              ApplicationUpdaterTiming timing, QObject* parent = nullptr);

    const ApplicationUpdaterState& state() const { return state_; }
    // Shows STATE as it stands, without asking the bridge (screenshots).
    void showState(ApplicationUpdaterState state);

    // The update center, the Homebrew casks and the update sources at once.
    QCoro::Task<> check();
    void setSearchText(const QString& text);

    // Installs ITEM's verified update; its result, or none when it failed (the
    // banner says why). After a result the update still runs until checkAfterUpdate().
    QCoro::Task<std::optional<VerifiedAppUpdateResult>> installVerified(UpdateCenterApplication item);
    // Upgrades one cask, once more after a pause when it could not start;
    // false when it failed. After a success the update still runs until checkAfterUpdate().
    QCoro::Task<bool> upgradeCask(ApplicationUpdate update);
    // The list changed: it is checked again while the update still counts as running.
    QCoro::Task<> checkAfterUpdate();
    // Every direct update, then every cask of PLAN, one after another; the
    // banner lists the failures.
    QCoro::Task<UpdateAllOutcome> updateAll(UpdateAllPlan plan);
    // Opens the App Store's updates; false when it failed (the banner says why).
    QCoro::Task<bool> openAppStore();

    // A failure no operation expected ends whatever ran; MESSAGE goes on the banner.
    void showFailure(const QString& message);

  signals:
    void changed();

  private:
    // The cask upgrade, tried once more after a pause when it could not start.
    QCoro::Task<ApplicationUpdateResult> upgradeWithRetry(ApplicationUpdate update);
    void beginUpdate();
    // The update failed: it no longer runs and MESSAGE goes on the banner.
    void failUpdate(const QString& message);
    void tick();

    std::shared_ptr<const ApplicationService> service_;
    ApplicationUpdaterTiming timing_;
    ApplicationUpdaterState state_;
};
