/*
 * Holds an icon's name, colour and opacity and hands them to MaterialIcons at each paint; the
 * setters only store a value and ask for a repaint.
 */
#include "ui/components/material_icon_view.h"

#include <QPainter>

#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"

MaterialIconView::MaterialIconView(const QString& name, int size, QWidget* parent)
    : QWidget(parent), name_(name) {
    setFixedSize(size, size);
    // Clicks go through to the widget beneath, so an icon on a clickable parent does not swallow
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MaterialIconView::setName(const QString& name) {
    name_ = name;
    update();
}

void MaterialIconView::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void MaterialIconView::setOpacity(qreal opacity) {
    opacity_ = opacity;
    update();
}

void MaterialIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The palette is read at each paint rather than stored, and the opacity applies to a set
    // colour as well.
    const QColor colour = withOpacity(colour_.value_or(palette().color(QPalette::WindowText)), opacity_);
    MaterialIcons::paint(painter, rect(), name_, colour);
}
