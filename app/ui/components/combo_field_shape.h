#pragma once

#include <QRect>

class QPainter;
class QStyleOptionComboBox;

// The field of a combo box that is not editable, drawn like the pages' own
// fields: the theme's field fill in a rounded outline (the accent while the
// pointer is over it or it has the focus) and a chevron, in the colours of the
// theme it is shown in.
namespace combo_field {

// ARROW is where the style puts the drop-down arrow.
void paint(QPainter& painter, const QStyleOptionComboBox& field, const QRect& arrow);

}  // namespace combo_field
