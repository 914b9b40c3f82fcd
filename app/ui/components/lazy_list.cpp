/*
 * Sets the view's properties for rows painted by a delegate.
 */
#include "ui/components/lazy_list.h"

#include <QListView>

void setUpLazyList(QListView* list) {
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    // Without tracking, mouse moves arrive only while a button is held.
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets the view measure one row and use its size for the others.
    list->setUniformItemSizes(true);
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
}
