/*
 * Paints a rounded track and lays the coloured fill over it; the fraction is clamped both at
 * construction and in the setter, so painting can rely on 0..1.
 */
#include "ui/components/fill_bar.h"

#include <QPainter>
#include <algorithm>

#include "ui/components/app_theme.h"

FillBar::FillBar(qreal fraction, const QColor& colour, int height, QWidget* parent)
    : QWidget(parent), fraction_(std::clamp<qreal>(fraction, 0, 1)), colour_(colour) {
    setFixedHeight(height);
    setMinimumWidth(40);
}

void FillBar::setFraction(qreal fraction) {
    fraction_ = std::clamp<qreal>(fraction, 0, 1);
    update();
}

void FillBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    painter.setBrush(withOpacity(AppTheme::of(this).text, 0.12));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (fraction_ <= 0) return;
    painter.setBrush(colour_);
    // The fill is at least as wide as the bar is high, which keeps its ends round: in a bar 200 by
    // 8, a fraction of 0.01 gives 8 pixels, not 2.
    painter.drawRoundedRect(QRectF(0, 0, std::max<qreal>(height(), width() * fraction_), height()), radius,
                            radius);
}
