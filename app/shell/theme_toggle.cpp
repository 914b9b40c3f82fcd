/*
 * Draws a pill-shaped switch and slides its knob between two ends. setDark is the only way the
 * shown theme changes: it updates the tooltip, then either animates the knob position or sets it
 * directly. Painting reads that position and the dark flag, so each change ends in a repaint.
 */
#include "shell/theme_toggle.h"

#include <QPainter>
#include <QVariantAnimation>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_style.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace {

// The gap around the knob: (34 - 26) / 2 = 4 pixels.
constexpr int kKnobInset = (ThemeToggle::kHeight - ThemeToggle::kKnobSize) / 2;
constexpr int kIconSize = 16;

qreal knobPositionFor(bool dark) { return dark ? 0.0 : 1.0; }

}  // namespace

ThemeToggle::ThemeToggle(bool dark, QWidget* parent)
    : QAbstractButton(parent),
      dark_(dark),
      knobPosition_(knobPositionFor(dark)),
      slide_(new QVariantAnimation(this)) {
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    slide_->setDuration(kSlideMilliseconds);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        knobPosition_ = value.toReal();
        update();
    });
    // The constructor sets no tooltip itself; besides setDark, this binding is what applies it.
    bindTranslation(this, [this] { applyToolTip(); });
}

void ThemeToggle::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    // Must follow the assignment above, because the tooltip text is chosen from dark_.
    applyToolTip();
    slide_->stop();
    if (isVisible()) {
        // Starts from where the knob is now, so a change reversed at 0.4 slides back from 0.4
        // without a jump.
        slide_->setStartValue(knobPosition_);
        slide_->setEndValue(knobPositionFor(dark));
        slide_->start();
    } else {
        knobPosition_ = knobPositionFor(dark);
        update();
    }
}

void ThemeToggle::applyToolTip() {
    setToolTip(AppLocaleScope::translate(
        this, dark_ ? QStringLiteral("Включить светлую тему") : QStringLiteral("Включить тёмную тему")));
}

void ThemeToggle::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Half a pixel inwards, so the 1-pixel outline lies on whole pixels and is not cut off at the
    // edge.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.divider, 1));
    painter.setBrush(theme.isDark ? theme.surface : blendColours(theme.window, theme.divider, 0.35));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    // The free way is 68 - 26 - 8 = 34 pixels, so the knob's left edge runs from 4 to 38 and keeps
    // the 4-pixel gap at both ends.
    const qreal travel = kWidth - kKnobSize - 2 * kKnobInset;
    const QRectF knob(kKnobInset + travel * knobPosition_, kKnobInset, kKnobSize, kKnobSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.primary);
    painter.drawEllipse(knob);
    const QRectF iconRect(knob.center() - QPointF(kIconSize / 2.0, kIconSize / 2.0),
                          QSizeF(kIconSize, kIconSize));
    // The icon follows dark_, so it changes at once while the knob is still sliding.
    MaterialIcons::paint(painter, iconRect,
                         dark_ ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"),
                         palette().color(QPalette::HighlightedText));
    paintFocusRing(painter, this, pill, pill.height() / 2);
}
