#include "ui/components/tick_box.h"

#include <QPainter>

#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"

void paintTickBox(QPainter& painter, const QRectF& box, Qt::CheckState state, bool enabled,
                  const AppTheme& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled) painter.setOpacity(0.38);
    const QRectF frame = box.adjusted(1, 1, -1, -1);
    if (state == Qt::Unchecked) {
        painter.setPen(QPen(withOpacity(theme.text, 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 4, 4);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.primary);
        painter.drawRoundedRect(frame, 4, 4);
        const QColor mark = theme.isDark ? theme.window : QColor(Qt::white);
        const QString glyph = state == Qt::Checked ? QStringLiteral("check") : QStringLiteral("remove");
        MaterialIcons::paint(painter, frame.adjusted(1, 1, -1, -1), glyph, mark);
    }
    painter.restore();
}

TickBox::TickBox(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
}

void TickBox::setCheckState(Qt::CheckState state) {
    state_ = state;
    update();
}

void TickBox::nextCheckState() {
    state_ = state_ == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    update();
    emit toggledByUser(state_ == Qt::Checked);
}

void TickBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTickBox(painter, QRectF(rect()), state_, isEnabled(), AppTheme::of(this));
}
