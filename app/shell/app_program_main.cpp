// The application logic as a program of its own, until the native host that
// loads it exists: starts the toolkit, shows the installer window or the main
// window, and runs until the window is closed.

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/termination_signal.h"
#include "shell/app_entry.h"
#include "shell/exit_wait.h"
#include "shell/kalvor_ravirov.h"
#include "shell/only_copy.h"
#include "ui/components/app_style.h"

namespace {

constexpr QSize kMainWindowSize(1280, 800);

void placeMainWindow(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available =
        screen != nullptr ? screen->availableGeometry() : QRect(QPoint(), kMainWindowSize);
    window->resize(kMainWindowSize.boundedTo(available.size()));
    window->move(available.center() - window->rect().center());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // From the start: a bridge may run before the event loop does.
    const TerminationSignal termination;
    quitOnTermination(termination);
    QApplication::setStyle(new AppStyle());
    const OnlyCopy onlyCopy = claimOnlyCopy(QApplication::arguments());
    if (onlyCopy.anotherRuns) return 0;
    const AppEntry entry(QApplication::arguments());
    if (entry.shell() != nullptr) placeMainWindow(entry.window());
    entry.window()->show();
    // Every start of this program shows its window, a handed-over one too.
    serveLaterStarts(onlyCopy, entry.shell(), [window = entry.window()](const QStringList&) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    tellWhyUnguarded(onlyCopy, entry.window());
    const int status = QApplication::exec();
    // A start from now on waits until this process has ended.
    if (onlyCopy.claim != nullptr) onlyCopy.claim->beginQuitting();
    endChildProcessesBeforeExit(entry.window());
    return status;
}
