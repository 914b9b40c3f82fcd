#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "domain/applications/application_service.h"
#include "domain/applications/application_updater_state.h"
#include "ui/components/dialog_presenter.h"

class ActionButton;
class ComposedText;
class QDialog;
class CheckProgressPanel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SourceBadge;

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

// Which installed applications have updates: verified updates from the update
// center, Homebrew casks, and App Store applications handed over to the App
// Store. Checks as soon as it starts. Reaches the machine only through its
// ApplicationService, which every running request holds on to, so a check or
// an update may outlive the page; dialogs go through PRESENTER.
class ApplicationUpdaterPage : public QWidget {
    Q_OBJECT

  public:
    explicit ApplicationUpdaterPage(std::shared_ptr<const ApplicationService> service,
                                    DialogPresenter presenter = windowModalDialogPresenter(),
                                    ApplicationUpdaterTiming timing = {}, QWidget* parent = nullptr);

    // Runs the first check.
    void start();
    const ApplicationUpdaterState& state() const { return state_; }
    // Shows STATE as it stands, without asking the bridge (screenshots).
    void showState(ApplicationUpdaterState state);

    // The update center, the Homebrew casks and the update sources at once.
    QCoro::Task<> check();
    void setSearchText(const QString& text);
    // The verified update of one update center item, after the user's yes.
    QCoro::Task<> updateApplication(UpdateCenterApplication item);
    // The Homebrew upgrade of one cask, after the user's yes.
    QCoro::Task<> updateCask(ApplicationUpdate update);
    // Every direct update, then every cask, one after another.
    QCoro::Task<> updateAll();
    QCoro::Task<> openAppStore();

    QLineEdit* searchField() const { return search_; }

  private:
    // Installs one update and gives the short message of its success.
    using UpdateInstaller = std::function<QCoro::Task<ComposedText>()>;

    // Asks with CONFIRMATION, then runs UPDATE and checks again. UPDATE is the
    // caller's, which waits for the whole run.
    QCoro::Task<> runConfirmedUpdate(QDialog* confirmation, const UpdateInstaller& update);
    // The cask upgrade, tried once more after a pause when it could not start.
    QCoro::Task<ApplicationUpdateResult> upgradeCask(ApplicationUpdate update);
    // FAILURES belong to the caller, which waits for this.
    QCoro::Task<> finishUpdateAll(const QList<ApplicationUpdateFailure>& failures, int successes, int total);
    // Runs an action, turning a failure no flow expected into the banner.
    QCoro::Task<> guarded(QCoro::Task<> action);

    void tick();
    void render();
    void updateToolbar();
    QWidget* toolbar();

    std::shared_ptr<const ApplicationService> service_;
    DialogPresenter presenter_;
    ApplicationUpdaterTiming timing_;
    ApplicationUpdaterState state_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    SourceBadge* badge_ = nullptr;
    QLineEdit* search_ = nullptr;
    ActionButton* checkButton_ = nullptr;
    ActionButton* updateAllButton_ = nullptr;
    // Kept across renders: a tick updates the panel in place, a render keeps the lists where they were.
    QPointer<CheckProgressPanel> progressPanel_;
    QPointer<QScrollArea> listScroll_;
    QPointer<QScrollArea> caskScroll_;
};
