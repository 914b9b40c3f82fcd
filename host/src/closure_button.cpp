/*
 * Forwards the button's clicked signal to a replaceable callback, looked up at each click.
 */
#include "closure_button.h"

ClosureButton::ClosureButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    connect(this, &QPushButton::clicked, this, &ClosureButton::fire);
}

void ClosureButton::fire() {
    if (onPress) onPress();
}
