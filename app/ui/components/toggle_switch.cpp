/*
 * Draws a switch whose position changes through setOn alone. A click only emits a request for the
 * opposite value, so the picture stays as it was until the owner answers by calling setOn.
 */
#include "ui/components/toggle_switch.h"

#include <QPainter>

#include "ui/components/app_style.h"
#include "ui/components/app_theme.h"

namespace {

constexpr qreal kKnobInset = 3;
constexpr qreal kDisabledOpacity = 0.45;

}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { emit toggleRequested(!on_); });
}

void ToggleSwitch::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    // A locked switch fades its own colours, so that one locked on still shows
    // the on colour.
    const AppTheme theme = AppTheme::inPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    // Half a pixel inwards keeps the one-pixel outline inside the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(on_ ? Qt::NoPen : QPen(theme.divider, 1));
    painter.setBrush(on_ ? theme.primary : withOpacity(theme.text, 0.08));
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = height() - 2 * kKnobInset;
    // At 42 by 24 the knob is 18 wide and starts at x = 21 when on, at x = 3 when off.
    const qreal x = on_ ? width() - kKnobInset - knob : kKnobInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on_ ? QColor(Qt::white) : withOpacity(theme.text, 0.6));
    painter.drawEllipse(QRectF(x, kKnobInset, knob, knob));
    // The focus ring is drawn at full opacity even if the switch itself was faded.
    painter.setOpacity(1);
    paintFocusRing(painter, this, track, radius);
}
