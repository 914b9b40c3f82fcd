/*
 * Two watches feed one test. The event filter hands over the position of a left or right press
 * inside the application, and a change of application state hands over the pointer's position. The
 * dismiss callback runs when that position lies outside both the panel's frame and the spared
 * rectangle.
 */
#include "monitor/monitor_panel_dismissal.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

MonitorPanelDismissal::MonitorPanelDismissal(QWidget& panel, std::function<QRect()> spared,
                                             std::function<void()> dismiss)
    : panel_(panel), spared_(std::move(spared)), dismiss_(std::move(dismiss)) {}

MonitorPanelDismissal::~MonitorPanelDismissal() { remove(); }

void MonitorPanelDismissal::install() {
    // Without this a second install would overwrite the stored connection while the first stayed
    // live, and each state change would be checked twice.
    remove();
    qApp->installEventFilter(this);
    activationWatch_ = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                               &MonitorPanelDismissal::applicationStateChanged);
    installed_ = true;
}

void MonitorPanelDismissal::remove() {
    if (!installed_) return;
    qApp->removeEventFilter(this);
    disconnect(activationWatch_);
    installed_ = false;
}

bool MonitorPanelDismissal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<const QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            check(press->globalPosition().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

void MonitorPanelDismissal::applicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) return;
    // The pointer is read once the desktop has finished the switch.
    QMetaObject::invokeMethod(
        this, [this] { check(QCursor::pos()); }, Qt::QueuedConnection);
}

void MonitorPanelDismissal::check(const QPoint& pointer) {
    // A queued check can run after remove() or once the panel is already hidden, so both are
    // tested at this point.
    if (!installed_ || !panel_.isVisible()) return;
    if (panel_.frameGeometry().contains(pointer) || spared_().contains(pointer)) return;
    dismiss_();
}
