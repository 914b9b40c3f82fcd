/*
 * Watches a page's resize events and rearranges its cards when the width crosses a threshold. The
 * constructor arranges them once; after that eventFilter() calls arrange(), which hands the
 * current body over as the one to replace.
 */
#include "ui/components/card_body.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

CardBody::CardBody(QWidget* page, int wideWidth, QBoxLayout* layout, int spacing, Places places,
                   Placement placement)
    : QObject(page),
      page_(page),
      wideWidth_(wideWidth),
      layout_(layout),
      spacing_(spacing),
      places_(std::move(places)),
      placement_(placement) {
    page->installEventFilter(this);
    arrange();
}

CardBody::CardBody(QWidget* page, int wideWidth, QBoxLayout* layout, int spacing, const QList<CardPlace>& places,
                   Placement placement)
    : CardBody(page, wideWidth, layout, spacing, [places](bool) { return places; }, placement) {}

bool CardBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Resize) arrange();
    return QObject::eventFilter(watched, event);
}

void CardBody::arrange() {
    const bool wide = page_->width() >= wideWidth_;
    // An empty wide_ equals neither true nor false, so the first call goes through. With a
    // threshold of 900, going from 899 to 900 rearranges the cards, and going on to 950 does not.
    if (wide_ == wide) return;
    wide_ = wide;
    QWidget* holder = layout_->parentWidget();
    body_ = placement_ == Placement::belowToolbar
                ? arrangeCardsBelowToolbar(holder, layout_, body_, places_(wide), wide, spacing_)
                : arrangeCards(holder, layout_, body_, places_(wide), wide, spacing_);
}
