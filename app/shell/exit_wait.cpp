/*
 * Covers the two ends of a run: a termination signal leaves the event loop with code 0, and the
 * exit wait ends child processes, showing a notice if its callback is called.
 */
#include "shell/exit_wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <memory>

#include "bridge/bridge_runner.h"
#include "l10n/app_locale_scope.h"
#include "platform/held_child_process.h"
#include "platform/termination_signal.h"

void endChildProcessesBeforeExit(QWidget* window) {
    std::unique_ptr<QLabel> notice;
    // The callback stores the label in this function's own pointer, so the notice stays up until
    // the wait returns and is destroyed with it.
    HeldChildProcess::endAll(BridgeTimeLimits{}.stopGrace, [&notice, window] {
        notice = std::make_unique<QLabel>(AppLocaleScope::translate(
            window,
            QStringLiteral("Завершаются начатые изменения. Приложение закроется, когда они закончатся.")));
        notice->setWindowTitle(QStringLiteral("Kalvor Ravirov"));
        notice->setWordWrap(true);
        notice->setMargin(24);
        notice->setMinimumWidth(360);
        notice->show();
        notice->raise();
    });
}

void quitOnTermination(const TerminationSignal& termination) {
    QObject::connect(&termination, &TerminationSignal::received, [] {
        if (!HeldChildProcess::applicationEnding()) QCoreApplication::exit(0);
    });
}
