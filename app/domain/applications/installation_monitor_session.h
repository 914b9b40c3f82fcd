#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "domain/applications/installation_monitor_records.h"

class InstallationMonitorService;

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

// The installation monitor page's state and operations apart from its
// widgets: whether a baseline exists, the last check and its changes, and live
// monitoring (a check every LIVE_INTERVAL while the session lives). One
// baseline or check runs at a time; a live tick that finds one running is
// skipped. Every change emits changed().
class InstallationMonitorSession : public QObject {
    Q_OBJECT

  public:
    InstallationMonitorSession(std::shared_ptr<const InstallationMonitorService> service,
                               std::chrono::milliseconds liveInterval, QObject* parent = nullptr);

    const InstallationMonitorPageState& state() const { return state_; }
    // Shows STATE as it stands, without asking the service (screenshots).
    void showState(InstallationMonitorPageState state);

    // Checks at once when there is a baseline; otherwise waits for one.
    QCoro::Task<> open();
    QCoro::Task<> check();
    QCoro::Task<> createBaseline();
    // Switches live monitoring on (with a check at once) or off.
    void toggleLive();

  signals:
    void changed();

  private:
    using Operation = QCoro::Task<InstallationMonitorResult> (InstallationMonitorService::*)() const;

    // Runs OPERATION of the service with the session busy and keeps its result or message.
    QCoro::Task<> run(Operation operation);

    std::shared_ptr<const InstallationMonitorService> service_;
    InstallationMonitorPageState state_;
    QTimer liveTimer_;
};
