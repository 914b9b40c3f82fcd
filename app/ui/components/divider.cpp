/*
 * Fixes the line's thickness only, leaving its length to the layout, and fills the whole widget
 * with the divider colour.
 */
#include "ui/components/divider.h"

#include <QPainter>

#include "ui/components/app_theme.h"

Divider::Divider(QWidget* parent, Qt::Orientation orientation) : QWidget(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
    } else {
        setFixedWidth(1);
    }
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::inPalette(palette()).divider);
}
