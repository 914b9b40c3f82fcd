/*
 * Draws a checkable, pill-shaped button by hand and keeps its label in the language of its scope.
 * The constructor binds the label's translation, sizeHint measures the translated text, and
 * paintEvent picks the colours from the checked, enabled and hovered states at each repaint. The
 * enter and leave handlers flip the hover flag that paintEvent reads and ask for a repaint.
 */
#include "ui/components/choice_chip.h"

#include <QFontMetrics>
#include <QPainter>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_theme.h"
#include "ui/components/text_style.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kChoiceChipHeight = 32;
constexpr int kChoiceChipPadding = 14;
constexpr int kChoiceChipFontSize = 13;
constexpr qreal kChoiceChipHoverTint = 0.1;

}  // namespace

ChoiceChip::ChoiceChip(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The closure keeps the source text, so a translation never starts from an already translated
    // label. A new language changes the text's width, and updateGeometry makes the layout ask
    // sizeHint again.
    bindTranslation(this, [this, label] {
        setText(AppLocaleScope::translate(this, label));
        updateGeometry();
    });
}

QFont ChoiceChip::labelFont() const {
    QFont result = sizedFont(font(), kChoiceChipFontSize);
    result.setWeight(isChecked() ? QFont::DemiBold : QFont::Medium);
    return result;
}

QSize ChoiceChip::sizeHint() const {
    // Measured in the wider, chosen weight, so choosing a chip moves nothing.
    const QFont widest = sizedFont(font(), kChoiceChipFontSize, true);
    // A label 60 pixels wide gives 14 * 2 + 60 = 88 by 32 pixels.
    return {kChoiceChipPadding * 2 + QFontMetrics(widest).horizontalAdvance(text()), kChoiceChipHeight};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays sharp and is
    // not cut at the edge. A chip 32 high gets a body of 31 and a radius of 15.5, which makes the
    // ends half circles.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = body.height() / 2;
    QColor foreground = theme.text;
    if (isChecked()) {
        foreground = palette().color(group, QPalette::HighlightedText);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(group, QPalette::Highlight));
    } else {
        painter.setPen(QPen(theme.divider, 1));
        painter.setBrush(hovered_ && isEnabled() ? withOpacity(theme.primary, kChoiceChipHoverTint)
                                                 : QColor(Qt::transparent));
        if (!isEnabled()) foreground = palette().color(group, QPalette::ButtonText);
    }
    painter.drawRoundedRect(body, radius, radius);
    painter.setFont(labelFont());
    painter.setPen(foreground);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ChoiceChip::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ChoiceChip::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
