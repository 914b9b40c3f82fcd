/*
 * Draws one antialiased, bordered rounded rectangle over a widget.
 */
#include "monitor/monitor_card_painting.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace monitor {

void paintCard(QWidget& widget, const QColor& fill, const QColor& border, double radius) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(fill);
    // The pen is centred on the path, so the half-pixel inset keeps the whole border inside the
    // widget.
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace monitor
