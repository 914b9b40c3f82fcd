#pragma once

#include <QColor>

class QWidget;

namespace monitor {

// The rounded card behind a group of the panel's figures, painted over the
// whole of WIDGET.
void paintCard(QWidget& widget, const QColor& fill, const QColor& border, double radius);

}  // namespace monitor
