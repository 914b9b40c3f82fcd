#pragma once

#include <QScrollArea>
#include <QWidget>

// Whether WIDGET lies in a scroll area: a card of a narrow page's stacked,
// scrolling body does, one of a wide page's row does not.
inline bool insideScrollArea(const QWidget* widget) {
    for (const QWidget* above = widget->parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(above) != nullptr) return true;
    }
    return false;
}
