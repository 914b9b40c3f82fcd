#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class KalvorRavirov;
class WelcomeDialog;
struct AppServices;
struct WelcomePreferences;

// How long after being scheduled each one-shot job waits. Tests shorten them.
struct StartUpDelays {
    std::chrono::milliseconds browserScan{2000};
    std::chrono::milliseconds largeFileScan{3000};
    std::chrono::milliseconds diskHistory{12000};
};

// What runs once after the shell has started: the welcome dialog on the first
// run, the three delayed background jobs, the update check and the message
// about an update installed before this start. Nothing here starts before the
// welcome dialog has been answered once; a start for a scheduled scan runs none
// of it but the monitor poll.
class StartUpJobs : public QObject {
    Q_OBJECT

  public:
    StartUpJobs(KalvorRavirov& shell, const AppServices& services);

    void setDelays(const StartUpDelays& delays) { delays_ = delays; }

    // The first-run marker in the data directory, which is created when it is
    // missing; none when it cannot be.
    static std::optional<QString> welcomeMarker();

    // On the first build: the welcome dialog after the first frame, when the
    // marker is missing and the start is not for a scheduled scan.
    void scheduleWelcome();
    // Once the settings are loaded: with the marker, the monitor poll and the
    // jobs at once; then the update check, which waits for the marker itself.
    void startAfterSettingsLoad();
    // Shows the outcome of a self-update installed before this start, once.
    void showUpdateInstallationResult();

    void scheduleBackgroundLargeFileScan();
    void scheduleBackgroundBrowserScan();
    void scheduleBackgroundDiskHistory();
    void scheduleStartupUpdateCheck();

    // The dialog while it is shown.
    WelcomeDialog* welcomeDialog() const;

  private:
    void showWelcomeOnce();
    QCoro::Task<> acceptWelcome(WelcomePreferences preferences);
    QCoro::Task<> skipWelcome();
    // Monitor poll, the three jobs and the update check, in this order.
    void startEverything();
    void scheduleOnce(std::unique_ptr<QTimer>& slot, std::chrono::milliseconds delay,
                      std::function<void()> job);

    KalvorRavirov& shell_;
    const AppServices& services_;
    StartUpDelays delays_;
    bool welcomeScheduled_ = false;
    bool updateCheckScheduled_ = false;
    QPointer<WelcomeDialog> welcome_;
};
