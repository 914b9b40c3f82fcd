#include "monitor/monitor_panel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "monitor/monitor_panel_controller.h"
#include "monitor/monitor_panel_placement.h"

namespace {

const QRectF kFallbackArea(0, 0, 1440, 900);

}  // namespace

// A frameless tool window that stays above ordinary windows: the nearest the
// toolkit comes to a non-activating floating panel at the status level.
MonitorPanel::MonitorPanel(MonitorPanelController& content, std::function<QRect()> spared)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      content_(&content),
      dismissal_(*this, std::move(spared), [this] { dismiss(); }) {
    QPalette background = palette();
    background.setColor(QPalette::Window, MonitorPanelController::background());
    setPalette(background);
    setAutoFillBackground(true);
    // No layout: the content's own minimum must not stretch the panel beyond
    // the height the content asked for.
    content.setParent(this);
    content.move(0, 0);
    resize(MonitorPanelController::kWidth, MonitorPanelController::kCompactHeight);
}

MonitorPanel::~MonitorPanel() {
    // The content belongs to its owner, not to this window.
    if (content_ != nullptr) content_->setParent(nullptr);
}

void MonitorPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_ != nullptr) content_->resize(size());
}

void MonitorPanel::closeEvent(QCloseEvent* event) {
    event->ignore();
    dismiss();
}

QRectF MonitorPanel::screenArea(const QRectF& anchor) const {
    const QScreen* screen = QGuiApplication::screenAt(anchor.center().toPoint());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? QRectF(screen->availableGeometry()) : kFallbackArea;
}

void MonitorPanel::showUnder(const QRectF& anchor) {
    move(monitorPanelOrigin(anchor, screenArea(anchor), QSizeF(frameGeometry().size())).toPoint());
    show();
    raise();
    activateWindow();
    dismissal_.install();
    if (content_ != nullptr) content_->refresh();
}

void MonitorPanel::dismiss() {
    hide();
    dismissal_.remove();
}

void MonitorPanel::setPreferredHeight(double height) {
    const std::optional<QRectF> frame = resizedPanelFrame(QRectF(geometry()), height);
    if (frame) setGeometry(frame->toRect());
}
