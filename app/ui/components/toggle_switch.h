#pragma once

#include <QAbstractButton>

// An on/off switch that shows the value its owner gives it. A click does not
// flip it: it asks for the other value, and the owner decides whether the
// switch follows (a change that may fail keeps showing the old value).
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kWidth = 42;
    static constexpr int kHeight = 24;

    explicit ToggleSwitch(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

  signals:
    void toggleRequested(bool on);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool on_ = false;
};
