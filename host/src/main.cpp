// The native host: the process the user, the desktop or a launch agent starts.
// It starts the application inside its main window and keeps running while
// the window is hidden.

#include <QApplication>
#include <QStyleFactory>

#include "host_application.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Closing the main window only hides it; the application keeps running.
    QApplication::setQuitOnLastWindowClosed(false);
    HostApplication delegate(QApplication::arguments());
    delegate.start();
    return QApplication::exec();
}
