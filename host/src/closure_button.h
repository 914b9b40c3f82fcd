#pragma once

#include <QPushButton>
#include <functional>

// A push button that runs a function of its owner when pressed.
class ClosureButton : public QPushButton {
    Q_OBJECT

  public:
    explicit ClosureButton(const QString& title, QWidget* parent = nullptr);

    // None at first; a press without it does nothing.
    std::function<void()> onPress;

    void fire();
};
