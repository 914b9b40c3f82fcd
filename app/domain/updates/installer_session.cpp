/*
 * Drives the installer window from the choice of options to the start of the installed
 * application. continueInstallation writes the files and begins polling; in progress mode the
 * first setShown(true) begins it directly. Each poll copies the progress file into the shared
 * state until the phase is completed or failed, and finish then starts the application and exits.
 * The busy flag keeps continuing, cancelling and finishing from overlapping.
 */
#include "domain/updates/installer_session.h"

#include <QCoreApplication>
#include <QProcess>

#include "domain/updates/installer_files.h"
#include "domain/updates/installer_launch_target.h"
#include "platform/flushed_file.h"

namespace {

const QString kNotPrepared = QStringLiteral("Не удалось подготовить установку. Запустите Setup ещё раз.");
const QString kStillRunning = QStringLiteral("Установка всё ещё выполняется. Не закрывайте это окно.");
const QString kNotStarted = QStringLiteral(
    "Программа установлена, но не запустилась. Откройте её через меню «Пуск» или из выбранной папки.");

}  // namespace

// Sets only the two callbacks; the clock and the delays keep their defaults.
InstallerEnvironment InstallerEnvironment::ofThisProcess() {
    InstallerEnvironment environment;
    environment.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    environment.exitApplication = [] { QCoreApplication::exit(0); };
    return environment;
}

InstallerSession::InstallerSession(std::optional<QString> choicesPath, std::optional<QString> progressPath,
                                   InstallerEnvironment environment, QObject* parent)
    : QObject(parent),
      choicesPath_(std::move(choicesPath)),
      progressPath_(std::move(progressPath)),
      environment_(std::move(environment)) {
    // Only configured here; startPolling starts the timer.
    pollTimer_.setInterval(environment_.pollInterval);
    connect(&pollTimer_, &QTimer::timeout, this, &InstallerSession::poll);
}

std::optional<QString> InstallerSession::effectiveProgressPath() const {
    // An empty path counts as absent, for the progress file and the choices file alike.
    if (isProgressMode()) return progressPath_;
    if (choicesPath_ && !choicesPath_->isEmpty()) return *choicesPath_ + QStringLiteral(".progress");
    return std::nullopt;
}

void InstallerSession::setShown(bool shown) {
    shown_ = shown;
    // Later appearances only flip the flag. Hiding does not stop the timer: its ticks return early
    // from poll() and take effect again once the window is back.
    if (!shown || opened_) return;
    opened_ = true;
    state_.showingProgress = isProgressMode();
    emit changed();
    if (state_.showingProgress) startPolling();
}

void InstallerSession::stop() { pollTimer_.stop(); }

// The callers dereference the result unchecked, so a new Option needs its own case here.
bool* InstallerSession::optionValue(Option option) {
    switch (option) {
        case Option::DesktopShortcut:
            return &state_.desktopShortcut;
        case Option::AllUsersShortcuts:
            return &state_.allUsersShortcuts;
        case Option::Autostart:
            return &state_.autostart;
        case Option::ImportSettings:
            return &state_.importSettings;
    }
    return nullptr;
}

// Resets every option to the mode's defaults, so earlier picks are lost even when the same mode is
// selected again. Portable turns all four off; install leaves only the all-users shortcuts off.
void InstallerSession::selectMode(bool install) {
    state_.installMode = install;
    state_.desktopShortcut = install;
    state_.allUsersShortcuts = false;
    state_.autostart = install;
    state_.importSettings = install;
    emit changed();
}

void InstallerSession::setOption(Option option, bool on) {
    if (!state_.installMode) return;
    *optionValue(option) = on;
    emit changed();
}

void InstallerSession::toggleOption(Option option) {
    if (!state_.installMode) return;
    bool* value = optionValue(option);
    *value = !*value;
    emit changed();
}

void InstallerSession::setStartAfterFinishing(bool on) {
    if (state_.busy) return;
    state_.startAfterFinishing = on;
    emit changed();
}

// Clears busy so that the user can try again.
void InstallerSession::failPreparation() {
    state_.busy = false;
    state_.errorMessage = kNotPrepared;
    emit changed();
}

void InstallerSession::continueInstallation() {
    if (state_.busy) return;
    state_.busy = true;
    state_.errorMessage.reset();
    emit changed();
    if (!choicesPath_ || choicesPath_->isEmpty()) {
        failPreparation();
        return;
    }
    const InstallerChoices choices{state_.installMode, state_.desktopShortcut, state_.allUsersShortcuts,
                                   state_.autostart, state_.importSettings};
    const QString progressFile = *choicesPath_ + QStringLiteral(".progress");
    // The progress file goes first, so it already says "preparing" when the new choices appear. If
    // either write fails, polling does not begin.
    if (!writeFileFlushed(progressFile, "phase=preparing\n") ||
        !writeFileFlushed(*choicesPath_, choices.fileText())) {
        failPreparation();
        return;
    }
    state_.showingProgress = true;
    state_.busy = false;
    // Set anew on each successful preparation; startPolling keeps it, and the still-running notice
    // counts from here.
    state_.progressStartedAt = environment_.clock();
    state_.phase = QStringLiteral("preparing");
    state_.progressValue = 0.08;
    emit changed();
    startPolling();
}

void InstallerSession::cancel() {
    if (state_.busy) return;
    environment_.exitApplication();
}

void InstallerSession::finish() {
    // Also stops a second finish, from the button or the delayed call, while one is under way.
    if (!state_.completed || state_.busy) return;
    state_.busy = true;
    emit changed();
    // With no launch target there is nothing to start, and the launcher simply exits.
    if (state_.startAfterFinishing && !state_.launchTarget.isEmpty()) {
        // Only the installed application itself is started, whatever the file names.
        const bool started = isInstalledApplicationExecutable(state_.launchTarget) &&
                             environment_.startDetached(state_.launchTarget, state_.launchArguments);
        if (!started) {
            // The launcher stays open with the message, and finish() can be called again.
            state_.busy = false;
            state_.errorMessage = kNotStarted;
            emit changed();
            return;
        }
    }
    environment_.exitApplication();
}

void InstallerSession::startPolling() {
    pollTimer_.stop();
    if (!state_.progressStartedAt) state_.progressStartedAt = environment_.clock();
    // Reads at once instead of waiting out the first interval. This must come before the check
    // below: starting the timer afterwards regardless would undo the stop poll() makes at a final
    // phase.
    poll();
    if (!state_.completed && state_.phase != QStringLiteral("failed")) pollTimer_.start();
}

void InstallerSession::poll() {
    const auto path = effectiveProgressPath();
    if (!shown_ || !path) return;
    const auto text = readInstallerProgressFile(*path);
    if (!text) {
        // With the default notice of 120 seconds, a file still unreadable after 121 brings up the
        // message; polling continues, so a late file is still picked up.
        if (state_.progressStartedAt &&
            environment_.clock() - *state_.progressStartedAt > environment_.stillRunningNotice) {
            state_.errorMessage = kStillRunning;
            emit changed();
        }
        return;
    }
    const InstallerProgress progress = parseInstallerProgress(*text);
    state_.phase = progress.phase;
    // A file without a target keeps the previous one, while the arguments are replaced on every
    // read.
    if (progress.launchTarget) state_.launchTarget = *progress.launchTarget;
    state_.launchArguments = progress.launchArguments;
    state_.completed = progress.completed();
    state_.warningMessage = progress.warningMessage();
    // Fixed steps, not a measurement: "preparing" or an unknown phase gives 0.16, "installing"
    // 0.72.
    state_.progressValue = progress.completed()                             ? 1.0
                           : progress.failed()                              ? 0.0
                           : progress.phase == QStringLiteral("installing") ? 0.72
                                                                            : 0.16;
    if (progress.failed()) state_.errorMessage = progress.failureMessage();
    if (progress.completed()) {
        state_.errorMessage.reset();
        // A warning must stay readable, so only an installation without one closes by itself, and
        // that is scheduled just once.
        if (!state_.warningMessage && !state_.autoFinishScheduled) {
            state_.autoFinishScheduled = true;
            // Passing this as the context cancels the call if the session is destroyed first. The
            // window may also have been hidden during the delay, hence the second look at shown_.
            QTimer::singleShot(environment_.autoFinishDelay, this, [this] {
                if (shown_ && state_.completed) finish();
            });
        }
    }
    if (progress.completed() || progress.failed()) pollTimer_.stop();
    emit changed();
}
