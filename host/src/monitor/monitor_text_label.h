#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace monitor {

// A text of the panel that cannot be selected or edited, in the system font of
// SIZE points and WEIGHT, white unless COLOUR says otherwise.
QLabel* label(const QString& text, int size, QFont::Weight weight, QWidget* parent = nullptr);
void setTextColour(QLabel* label, const QColor& colour);
// The button text's font and colour.
void styleButton(QWidget* button, int size, QFont::Weight weight, const QColor& colour = Qt::white);

}  // namespace monitor
