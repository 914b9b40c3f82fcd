/*
 * Checks the whole parent chain, then all descendants at any depth. The widget's own effect is not
 * looked at, and the answer holds only until effects or parents change.
 */
#include "ui/components/effect_nesting.h"

#include <QWidget>
#include <algorithm>

bool mayCarryGraphicsEffect(const QWidget* widget) {
    for (const QWidget* above = widget->parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (above->graphicsEffect() != nullptr) return false;
    }
    const QList<QWidget*> below = widget->findChildren<QWidget*>();
    return std::none_of(below.cbegin(), below.cend(),
                        [](const QWidget* child) { return child->graphicsEffect() != nullptr; });
}
