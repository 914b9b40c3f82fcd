// The application logic as a program of its own, until the native host that
// loads it exists: starts the toolkit, shows the installer window or the main
// window, and runs until the window is closed.

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "shell/app_entry.h"
#include "shell/kalvor_ravirov.h"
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
    QApplication::setStyle(new AppStyle());
    const AppEntry entry(QApplication::arguments());
    if (entry.shell() != nullptr) placeMainWindow(entry.window());
    entry.window()->show();
    return QApplication::exec();
}
