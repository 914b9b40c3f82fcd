#include "monitor/monitor_progress_view.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kBarHeight = 5;
constexpr double kCornerRadius = 2.5;
constexpr double kTrackOpacity = 0.16;

}  // namespace

MonitorProgressView::MonitorProgressView(const QColor& accent, QWidget* parent)
    : QWidget(parent), accent_(accent) {
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MonitorProgressView::setFraction(double fraction) {
    // The same figure again draws the same bar: nothing to repaint.
    if (fraction == fraction_) return;
    fraction_ = fraction;
    update();
}

double MonitorProgressView::fillWidth() const {
    // A fraction that is not a number draws nothing, as an empty bar.
    const double drawn = std::clamp(fraction_, 0.0, 1.0);
    return drawn >= 0.0 ? drawn * width() : 0.0;
}

void MonitorProgressView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = accent_;
    track.setAlphaF(kTrackOpacity);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setBrush(accent_);
    painter.drawRoundedRect(QRectF(0, 0, fillWidth(), height()), kCornerRadius, kCornerRadius);
}
