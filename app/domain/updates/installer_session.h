#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/wall_clock.h"

// What the installer session reaches outside itself; tests replace it.
struct InstallerEnvironment {
    WallClock clock = systemWallClock();
    std::chrono::milliseconds pollInterval{450};
    std::chrono::milliseconds autoFinishDelay{700};
    std::chrono::seconds stillRunningNotice{120};
    // Starts a program detached from the launcher; false when it did not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    std::function<void()> exitApplication;

    static InstallerEnvironment ofThisProcess();
};

struct InstallerSessionState {
    // true: "install"; false: "portable".
    bool installMode = true;
    bool desktopShortcut = true;
    bool allUsersShortcuts = false;
    bool autostart = true;
    bool importSettings = true;
    // Continuing or finishing.
    bool busy = false;
    std::optional<QString> errorMessage;
    bool showingProgress = false;
    bool autoFinishScheduled = false;
    std::optional<std::chrono::system_clock::time_point> progressStartedAt;
    double progressValue = 0.08;
    QString phase = QStringLiteral("preparing");
    QString launchTarget;
    QStringList launchArguments;
    bool completed = false;
    std::optional<QString> warningMessage;
    bool startAfterFinishing = true;
};

// The installer launcher's state and operations apart from its window: the
// installation mode and options the user picks (written to the choices file),
// then the installer's progress file followed while the window is shown and,
// once the installation completed, the start of the installed application.
// Every change emits changed(). Its texts are Russian only.
class InstallerSession : public QObject {
    Q_OBJECT

  public:
    enum class Option { DesktopShortcut, AllUsersShortcuts, Autostart, ImportSettings };

    InstallerSession(std::optional<QString> choicesPath, std::optional<QString> progressPath,
                     InstallerEnvironment environment, QObject* parent = nullptr);

    const InstallerSessionState& state() const { return state_; }
    bool isProgressMode() const { return progressPath_.has_value() && !progressPath_->isEmpty(); }
    // The progress file followed: the progress-file path, else the choices file's
    // with ".progress" appended.
    std::optional<QString> effectiveProgressPath() const;

    // The window appeared or disappeared: the progress file is read only while
    // it is shown. Its first appearance opens the progress screen in progress mode.
    void setShown(bool shown);
    // The window closed: the progress file is no longer followed.
    void stop();

    void selectMode(bool install);
    // Only in install mode.
    void setOption(Option option, bool on);
    void toggleOption(Option option);
    void setStartAfterFinishing(bool on);
    void continueInstallation();
    void cancel();
    void finish();

  signals:
    void changed();

  private:
    void startPolling();
    void poll();
    // The preparation failed: the choice screen says so.
    void failPreparation();
    bool* optionValue(Option option);

    std::optional<QString> choicesPath_;
    std::optional<QString> progressPath_;
    InstallerEnvironment environment_;
    InstallerSessionState state_;
    QTimer pollTimer_;
    bool shown_ = false;
    bool opened_ = false;
};
