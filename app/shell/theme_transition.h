#pragma once

#include <QObject>

#include "ui/components/app_theme.h"

class QVariantAnimation;
class QWidget;

// Shows one of the two themes on a window. A change on screen blends the
// palettes over 320 ms (ease-out cubic); off screen it takes effect at once.
class ThemeTransition : public QObject {
    Q_OBJECT

  public:
    static constexpr int kMilliseconds = 320;

    ThemeTransition(QWidget* window, bool dark);

    bool isDark() const { return target_.isDark; }
    void show(bool dark);

  private:
    void apply(const AppTheme& theme);

    QWidget* window_;
    AppTheme shown_;
    AppTheme from_;
    AppTheme target_;
    QVariantAnimation* animation_;
};
