#include "ui/components/tinted_icon.h"

#include <QPainter>

#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"

namespace {

constexpr qreal kTint = 0.14;
constexpr qreal kCornerRadius = 9;
// The icon fills the middle half of the shape.
constexpr qreal kIconInset = 0.25;

}  // namespace

TintedIcon::TintedIcon(const QString& icon, const QColor& colour, int size, Shape shape, QWidget* parent)
    : QWidget(parent), icon_(icon), colour_(colour), shape_(shape) {
    setFixedSize(size, size);
}

void TintedIcon::setIcon(const QString& icon) {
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
    painter.setBrush(withOpacity(colour_, kTint));
    const QRectF area(rect());
    if (shape_ == Shape::Circle) {
        painter.drawEllipse(area);
    } else {
        painter.drawRoundedRect(area, kCornerRadius, kCornerRadius);
    }
    const qreal inset = width() * kIconInset;
    MaterialIcons::paint(painter, area.adjusted(inset, inset, -inset, -inset), icon_, colour_);
}
