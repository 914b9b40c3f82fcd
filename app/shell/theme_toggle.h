#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// The header's theme switch: a pill whose knob shows a moon at the left in the
// dark theme and a sun at the right in the light one. A click asks for the other
// theme (toggled); the knob moves once the shell shows it.
class ThemeToggle : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kWidth = 68;
    static constexpr int kHeight = 34;
    static constexpr int kKnobSize = 26;
    static constexpr int kSlideMilliseconds = 260;

    explicit ThemeToggle(bool dark, QWidget* parent = nullptr);

    bool isDark() const { return dark_; }
    // Slides the knob when the switch is on screen, else places it.
    void setDark(bool dark);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyToolTip();

    bool dark_;
    qreal knobPosition_;  // 0 at the left, 1 at the right
    QVariantAnimation* slide_;
};
