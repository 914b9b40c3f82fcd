/*
 * Makes and recolours the texts of the panel. Font and colour are set on each widget directly, the
 * colour through its palette, so a label can change colour later without losing its font.
 */
#include "monitor/monitor_text_label.h"

#include <QLabel>
#include <QPalette>

namespace monitor {

namespace {

// The panel is laid out in points; one point is one pixel at the panel's scale.
QFont systemFont(int size, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

}  // namespace

QLabel* label(const QString& text, int size, QFont::Weight weight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Plain text keeps a string with markup in it from being interpreted: "<b>" shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFont(size, weight));
    setTextColour(label, Qt::white);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour) {
    // A copy is changed in one role and set back, so the label's other colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void styleButton(QWidget* button, int size, QFont::Weight weight, const QColor& colour) {
    button->setFont(systemFont(size, weight));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

}  // namespace monitor
