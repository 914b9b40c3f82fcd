/*
 * Keeps a window's palette in step with the chosen theme. A change of mode stores the colours now
 * shown as the start, and the animation then applies a blend towards the target at each step; a
 * hidden window gets the target directly.
 */
#include "shell/theme_transition.h"

#include <QApplication>
#include <QVariantAnimation>
#include <QWidget>

namespace {

AppTheme blendThemes(const AppTheme& from, const AppTheme& to, qreal fraction) {
    // Colours mix gradually but isDark flips halfway: 0.49 still gives the old mode, 0.5 the new
    // one. The values are positional and must keep the order of AppTheme's fields.
    return {fraction < 0.5 ? from.isDark : to.isDark,       blendColours(from.primary, to.primary, fraction),
            blendColours(from.window, to.window, fraction), blendColours(from.surface, to.surface, fraction),
            blendColours(from.text, to.text, fraction),     blendColours(from.divider, to.divider, fraction),
            blendColours(from.error, to.error, fraction)};
}

}  // namespace

ThemeTransition::ThemeTransition(QWidget* window, bool dark)
    : QObject(window),
      window_(window),
      target_(AppTheme::forMode(dark)),
      animation_(new QVariantAnimation(this)) {
    animation_->setDuration(kMilliseconds);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(blendThemes(from_, target_, value.toReal())); });
    // The first theme is applied without a blend, which also fills shown_ for the first change.
    apply(target_);
}

void ThemeTransition::show(bool dark) {
    if (dark == target_.isDark) return;
    animation_->stop();
    // Starts from what is on screen, so a change during a running blend does not jump.
    from_ = shown_;
    target_ = AppTheme::forMode(dark);
    if (window_->isVisible()) {
        animation_->start();
    } else {
        apply(target_);
    }
}

void ThemeTransition::apply(const AppTheme& theme) {
    shown_ = theme;
    window_->setPalette(theme.palette());
    // Windows of their own (a combo box's list, menus, message boxes) take the
    // application's palette; it changes once the transition has arrived.
    if (theme.window == target_.window && theme.text == target_.text)
        QApplication::setPalette(theme.palette());
}
