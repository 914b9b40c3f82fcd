/*
 * Builds a vertical scroll area whose viewport and content leave their backgrounds unpainted.
 */
#include "ui/components/transparent_scroll.h"

#include <QScrollArea>

QScrollArea* transparentScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // Lets the content follow the viewport's width, as there is no horizontal bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // Set after setWidget, which turns it on.
    content->setAutoFillBackground(false);
    return scroll;
}
