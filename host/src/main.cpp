// The native host: the process the user, the desktop or a launch agent starts.
// It starts the application inside its main window and keeps running while
// the window is hidden.

#include <QApplication>

#include "host_application.h"
#include "main_host_window.h"
#include "platform/termination_signal.h"
#include "shell/app_entry.h"
#include "shell/exit_wait.h"
#include "shell/only_copy.h"
#include "ui/components/app_style.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // From the start: a bridge may run before the event loop does.
    const TerminationSignal termination;
    quitOnTermination(termination);
    // The application's one style: the application inside the window and the
    // host's own alerts look alike.
    QApplication::setStyle(new AppStyle());
    // Closing the main window only hides it; the application keeps running.
    QApplication::setQuitOnLastWindowClosed(false);
    const OnlyCopy onlyCopy = claimOnlyCopy(QApplication::arguments());
    if (onlyCopy.anotherRuns) return 0;
    HostApplication delegate(QApplication::arguments());
    delegate.start();
    const AppEntry& entry = delegate.mainWindow()->entry();
    serveLaterStarts(onlyCopy, entry.shell(),
                     [&delegate](const QStringList& arguments) { delegate.showForLaterStart(arguments); });
    tellWhyUnguarded(onlyCopy, entry.window());
    const int status = QApplication::exec();
    // A start from now on waits until this process has ended.
    if (onlyCopy.claim != nullptr) onlyCopy.claim->beginQuitting();
    endChildProcessesBeforeExit(entry.window());
    return status;
}
