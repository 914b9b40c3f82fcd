#pragma once

#include <QList>

class QBoxLayout;
class QWidget;

// How one card stands in a page's body.
struct CardPlace {
    QWidget* card;
    // Its width beside the others; 0 lets it take the width that is left.
    int wideWidth = 0;
    // Its height above the others; 0 keeps its own height.
    int narrowHeight = 0;
    // The narrow height is only its least: the card grows when its content needs
    // more, rather than crushing its buttons and lists.
    bool growsWhenNarrow = false;
};

// Moves the cards into a new body at the end of LAYOUT: side by side when WIDE,
// else one above the other in a scrolling column. The same card widgets move, so
// their state and focus stay. PREVIOUS, the former body, is deleted; answers the
// new one.
QWidget* arrangeCards(QWidget* page, QBoxLayout* layout, QWidget* previous, const QList<CardPlace>& places,
                      bool wide, int spacing);

// As arrangeCards, for a body that follows a toolbar in LAYOUT, SPACING below
// it: side by side, that gap lies inside the body, so the cards' shadows are
// drawn there too instead of being cut at the body's edge.
QWidget* arrangeCardsBelowToolbar(QWidget* page, QBoxLayout* layout, QWidget* previous,
                                  const QList<CardPlace>& places, bool wide, int spacing);
