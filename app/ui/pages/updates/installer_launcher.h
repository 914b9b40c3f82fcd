#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/wall_clock.h"

class AppText;
class BusySpinner;
class InstallerModeCard;
class InstallerOptionRow;
class InstallerProgressBar;
class MaterialIconView;
class QBoxLayout;
class QCheckBox;
class QPushButton;
class QStackedWidget;

// What the launcher reaches outside itself; tests replace it.
struct InstallerLauncherEnvironment {
    WallClock clock = systemWallClock();
    std::chrono::milliseconds pollInterval{450};
    std::chrono::milliseconds autoFinishDelay{700};
    std::chrono::seconds stillRunningNotice{120};
    // Starts a program detached from the launcher; false when it did not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    std::function<void()> exitApplication;

    static InstallerLauncherEnvironment ofThisProcess();
};

struct InstallerLauncherState {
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

// The small setup window shown instead of the main interface while an external
// installer runs: the user picks the installation mode and options (written to
// the choices file), then the launcher follows the installer's progress file
// and, once the installation completed, can start the installed application.
// Its texts are Russian only.
class InstallerLauncher : public QWidget {
    Q_OBJECT

  public:
    enum class Option { DesktopShortcut, AllUsersShortcuts, Autostart, ImportSettings };

    InstallerLauncher(
        std::optional<QString> choicesPath, std::optional<QString> progressPath,
        InstallerLauncherEnvironment environment = InstallerLauncherEnvironment::ofThisProcess(),
        QWidget* parent = nullptr);

    const InstallerLauncherState& state() const { return state_; }
    bool isProgressMode() const { return progressPath_.has_value() && !progressPath_->isEmpty(); }
    // The progress file followed: the progress-file path, else the choices file's
    // with ".progress" appended.
    std::optional<QString> effectiveProgressPath() const;

    void selectMode(bool install);
    // Only in install mode.
    void setOption(Option option, bool on);
    void toggleOption(Option option);
    void setStartAfterFinishing(bool on);
    void continueInstallation();
    void cancel();
    void finish();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildChoiceScreen();
    QWidget* buildProgressScreen();
    void startPolling();
    void poll();
    void render();
    void renderChoiceScreen();
    void renderProgressScreen();
    bool* optionValue(Option option);

    std::optional<QString> choicesPath_;
    std::optional<QString> progressPath_;
    InstallerLauncherEnvironment environment_;
    InstallerLauncherState state_;
    QTimer pollTimer_;
    bool opened_ = false;

    QStackedWidget* screens_;
    QBoxLayout* modeCards_;
    InstallerModeCard* installCard_;
    InstallerModeCard* portableCard_;
    QList<InstallerOptionRow*> optionRows_;
    AppText* choiceError_;
    QPushButton* cancelButton_;
    QPushButton* continueButton_;
    BusySpinner* continueSpinner_;

    MaterialIconView* stateIcon_;
    AppText* heading_;
    AppText* line_;
    InstallerProgressBar* progressBar_;
    AppText* progressLabel_;
    QWidget* finishArea_;
    QCheckBox* startNow_;
    QPushButton* finishButton_;
    BusySpinner* finishSpinner_;
    AppText* progressError_;
    AppText* progressWarning_;
};
