/*
 * Rebuilds a page's body around existing cards when its form changes. arrangeCards() notes the
 * focus, detaches the cards and clears their size limits, has wideBody() or narrowBody() place
 * them again, then deletes the old body and restores the focus. The order matters, because a card
 * still inside the old body would be deleted with it.
 */
#include "ui/components/card_arrangement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "ui/components/transparent_scroll.h"

namespace {

QWidget* wideBody(QWidget* page, const QList<CardPlace>& places, int spacing) {
    auto* body = new QWidget(page);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (const CardPlace& place : places) {
        if (place.wideWidth > 0) place.card->setFixedWidth(place.wideWidth);
        // A card without a width of its own gets stretch 1, so several such cards share the
        // remaining width.
        row->addWidget(place.card, place.wideWidth > 0 ? 0 : 1);
    }
    return body;
}

QWidget* narrowBody(QWidget* page, const QList<CardPlace>& places, int spacing) {
    auto* column = new QWidget();
    auto* stacked = new QVBoxLayout(column);
    stacked->setContentsMargins(0, 0, 0, 0);
    stacked->setSpacing(spacing);
    bool anyGrows = false;
    for (const CardPlace& place : places) {
        if (place.growsWhenNarrow) {
            place.card->setMinimumHeight(place.narrowHeight);
            anyGrows = true;
        } else if (place.narrowHeight > 0) {
            place.card->setFixedHeight(place.narrowHeight);
        }
        stacked->addWidget(place.card);
    }
    // The stretch takes the spare height, so a growing card, which has no upper limit, is not
    // pulled taller than it asks for.
    if (anyGrows) stacked->addStretch(1);
    return transparentScroll(column, page);
}

// The widget with the keyboard focus when it lies in one of the cards.
QPointer<QWidget> focusInCards(const QList<CardPlace>& places) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) return nullptr;
    for (const CardPlace& place : places) {
        // isAncestorOf() does not count the widget itself, so a focused card needs its own
        // comparison.
        if (focused == place.card || place.card->isAncestorOf(focused)) return focused;
    }
    return nullptr;
}

}  // namespace

QWidget* arrangeCards(QWidget* page, QBoxLayout* layout, QWidget* previous, const QList<CardPlace>& places,
                      bool wide, int spacing) {
    // Leaving the widget tree takes the focus away; it comes back once the cards stand again.
    const QPointer<QWidget> focused = focusInCards(places);
    // The cards leave the old body, and its size limits, before it is deleted.
    for (const CardPlace& place : places) {
        place.card->setParent(nullptr);
        // Fixed widths and heights from the former arrangement would otherwise carry over into the
        // new one.
        place.card->setMinimumSize(0, 0);
        place.card->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    QWidget* body = wide ? wideBody(page, places, spacing) : narrowBody(page, places, spacing);
    layout->addWidget(body, 1);
    body->show();
    // There is no former body on the first call, and deleting null does nothing.
    delete previous;
    // setParent() hides a widget, so the cards have to be shown explicitly, and before the focus
    // can return.
    for (const CardPlace& place : places) place.card->show();
    if (focused) focused->setFocus();
    return body;
}

QWidget* arrangeCardsBelowToolbar(QWidget* page, QBoxLayout* layout, QWidget* previous,
                                  const QList<CardPlace>& places, bool wide, int spacing) {
    QWidget* body = arrangeCards(page, layout, previous, places, wide, spacing);
    // The gap moves between layout and body: with a spacing of 16, the wide form has 0 in the
    // layout and a top margin of 16 in the body, the narrow form 16 in the layout. This spacing
    // applies to the whole layout, not just to the gap above the body.
    layout->setSpacing(wide ? 0 : spacing);
    if (wide) body->layout()->setContentsMargins(0, spacing, 0, 0);
    return body;
}
