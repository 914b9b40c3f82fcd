#include "main_window_rules.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "main_window_geometry.h"

namespace {

const QRect kFallbackArea(0, 0, 1440, 900);

}  // namespace

// An ordinary managed window at the normal level that may go full screen: the
// nearest the toolkit's flags come to the platform's window level 0 and
// collection behaviour 132.
void makeOrdinaryWindow(QWidget& window) {
    const Qt::WindowFlags wanted =
        (window.windowFlags() & ~Qt::WindowStaysOnTopHint & ~Qt::WindowStaysOnBottomHint) | Qt::Window |
        Qt::WindowFullscreenButtonHint;
    // Setting flags hides a shown window, so only a change is applied.
    if (wanted != window.windowFlags()) window.setWindowFlags(wanted);
}

std::optional<QRect> visibleScreenArea(const QWidget& window) {
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    return screen->availableGeometry();
}

void centreOnScreen(QWidget& window) {
    const QRect area = visibleScreenArea(window).value_or(kFallbackArea);
    const QRect frame = window.frameGeometry();
    window.move(window.pos() + area.center() - frame.center());
}

void applyShowRule(QWidget& window) {
    makeOrdinaryWindow(window);
    window.setWindowTitle(kMainWindowTitle);
    if (needsShowResize(window.frameGeometry())) {
        window.resize(kMainWindowShowSize);
        centreOnScreen(window);
    }
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void applyHideRule(QWidget* window) {
    if (window != nullptr) window->hide();
}
