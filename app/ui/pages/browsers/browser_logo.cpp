/*
 * Draws a browser's SVG logo through a renderer that belongs to the widget, filling the fixed
 * square set in the constructor.
 */
#include "ui/pages/browsers/browser_logo.h"

#include <QPainter>
#include <QSvgRenderer>

BrowserLogo::BrowserLogo(const BrowserSpec& browser, int size, QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(browser.logo, this)) {
    setFixedSize(size, size);
    setAccessibleName(browser.name);
}

void BrowserLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer_->render(&painter, QRectF(rect()));
}
