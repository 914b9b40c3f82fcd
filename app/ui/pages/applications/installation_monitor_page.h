#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "domain/applications/installation_monitor_records.h"

class ActionButton;
class InstallationMonitorService;
class QVBoxLayout;

// What the installation monitor page shows; lives while the page is shown.
struct InstallationMonitorPageState {
    std::optional<InstallationMonitorResult> result;
    // A baseline, a check or the opening step runs.
    bool busy = true;
    // Live monitoring is on.
    bool live = false;
    // The message of the last failure.
    std::optional<QString> error;
};

// Whether a baseline exists, when the last check ran, how many applications are
// installed and the latest detected changes. The user takes a new baseline,
// checks once, or watches live: a check every 20 s while the page is shown.
// One baseline or check runs at a time; a live tick that finds one running is
// skipped.
class InstallationMonitorPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kLiveInterval{20000};

    explicit InstallationMonitorPage(std::shared_ptr<const InstallationMonitorService> service,
                                     std::chrono::milliseconds liveInterval = kLiveInterval,
                                     QWidget* parent = nullptr);

    // Checks at once when there is a baseline; otherwise waits for one.
    void start();
    const InstallationMonitorPageState& state() const { return state_; }
    // Shows STATE as it stands, without asking the service (screenshots).
    void showState(InstallationMonitorPageState state);

    QCoro::Task<> open();
    QCoro::Task<> check();
    QCoro::Task<> createBaseline();
    // Switches live monitoring on (with a check at once) or off.
    void toggleLive();

    ActionButton* baselineButton() const { return baselineButton_; }
    ActionButton* checkButton() const { return checkButton_; }
    ActionButton* liveButton() const { return liveButton_; }

  private:
    using Operation = QCoro::Task<InstallationMonitorResult> (InstallationMonitorService::*)() const;

    // Runs OPERATION of the service with the page busy and keeps its result or message.
    QCoro::Task<> run(Operation operation);
    void render();
    QWidget* toolbar();

    std::shared_ptr<const InstallationMonitorService> service_;
    InstallationMonitorPageState state_;
    QTimer liveTimer_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    ActionButton* baselineButton_ = nullptr;
    ActionButton* checkButton_ = nullptr;
    ActionButton* liveButton_ = nullptr;
};
