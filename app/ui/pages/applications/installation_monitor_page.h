#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <chrono>
#include <memory>

#include "domain/applications/installation_monitor_session.h"

class ActionButton;
class InstallationChangesCard;
class InstallationMonitorService;
class InstallationStatusCard;
class QScrollArea;

// Whether a baseline exists, when the last check ran, how many applications are
// installed and the latest detected changes. The user takes a new baseline,
// checks once, or watches live: a check every 20 s while the page is shown.
// Draws its InstallationMonitorSession, which goes with it; the widgets are
// built once and updated in place.
class InstallationMonitorPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kLiveInterval{20000};

    explicit InstallationMonitorPage(std::shared_ptr<const InstallationMonitorService> service,
                                     std::chrono::milliseconds liveInterval = kLiveInterval,
                                     QWidget* parent = nullptr);

    // Checks at once when there is a baseline; otherwise waits for one.
    void start();
    InstallationMonitorSession& session() { return *session_; }
    const InstallationMonitorPageState& state() const { return session_->state(); }
    // Shows STATE as it stands, without asking the service (screenshots).
    void showState(InstallationMonitorPageState state) { session_->showState(std::move(state)); }

    ActionButton* baselineButton() const { return baselineButton_; }
    ActionButton* checkButton() const { return checkButton_; }
    ActionButton* liveButton() const { return liveButton_; }

  private:
    QWidget* buildToolbar();
    void render();

    InstallationMonitorSession* session_;
    ActionButton* baselineButton_ = nullptr;
    ActionButton* checkButton_ = nullptr;
    ActionButton* liveButton_ = nullptr;
    InstallationStatusCard* statusCard_ = nullptr;
    InstallationChangesCard* changesCard_ = nullptr;
};
