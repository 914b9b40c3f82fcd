/*
 * Paints an icon over a faint shape of the same colour, both sized from the widget's fixed square.
 * The setters store a new icon or colour and schedule a repaint, and paintEvent derives everything
 * else from the stored values.
 */
#include "ui/components/tinted_icon.h"

#include <QPainter>

#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"

namespace {

constexpr qreal kTintOpacity = 0.14;
constexpr qreal kSquareCornerRadius = 9;
// The icon fills the middle half of the shape.
constexpr qreal kTintedIconInset = 0.25;

}  // namespace

TintedIcon::TintedIcon(const QString& icon, const QColor& colour, int size, Shape shape, QWidget* parent)
    : QWidget(parent), icon_(icon), colour_(colour), shape_(shape) {
    setFixedSize(size, size);
}

void TintedIcon::setIcon(const QString& icon) {
    // An unchanged value returns early and costs no repaint.
    if (icon == icon_) return;
    icon_ = icon;
    update();
}

void TintedIcon::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void TintedIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colour_, kTintOpacity));
    const QRectF area(rect());
    if (shape_ == Shape::Circle) {
        painter.drawEllipse(area);
    } else {
        painter.drawRoundedRect(area, kSquareCornerRadius, kSquareCornerRadius);
    }
    // A 40-pixel widget has an inset of 10 on each side, which leaves a 20-pixel icon.
    const qreal inset = width() * kTintedIconInset;
    MaterialIcons::paint(painter, area.adjusted(inset, inset, -inset, -inset), icon_, colour_);
}
