/*
 * Paints and sizes a push button by hand: body, icon, label and focus ring. The label is kept as a
 * ComposedText, while its shown form goes into the base class's text(), which sizing and painting
 * read. wrapsAt() decides on line breaks for both heightForWidth() and paintEvent(), so the height
 * asked for matches the text drawn. The spinner_ pointer doubles as the busy state: while it is
 * set, paintEvent() leaves the icon out and the child spinner takes its place.
 */
#include "ui/components/action_button.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_style.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kHeight = 40;
constexpr int kVerticalPadding = 10;
constexpr int kHorizontalPadding = 18;
constexpr int kIconSize = 18;
constexpr int kIconGap = 8;
constexpr qreal kCornerRadius = 10;
constexpr qreal kHoverTint = 0.1;

}  // namespace

ActionButton::ActionButton(Kind kind, const QString& icon, const QString& text, QWidget* parent)
    : ActionButton(kind, icon, ComposedText(text), parent) {}

ActionButton::ActionButton(Kind kind, const QString& icon, const ComposedText& label, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), icon_(icon), label_(label) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // text() holds just the shown form, so the callback builds it again from label_ and asks for a
    // new size, since another language may need another width.
    bindTranslation(this, [this] {
        setText(label_.shownIn(this));
        updateGeometry();
    });
}

void ActionButton::setIconName(const QString& icon) {
    if (icon_ == icon) return;
    icon_ = icon;
    update();
}

void ActionButton::setLabel(const ComposedText& label) {
    label_ = label;
    setText(label_.shownIn(this));
    updateGeometry();
}

void ActionButton::setBusy(bool busy) {
    // Without this return a second call with true would replace the pointer and leave the first
    // spinner showing as a child.
    if (busy == isBusy()) return;
    if (busy) {
        // The spinner is asked for at 18 - 4 = 14 pixels. The 2 pixel shift in placeSpinner() then
        // leaves an even margin within the icon's place.
        spinner_ = new BusySpinner(kIconSize - 4, this);
        spinner_->setColour(kind_ == Kind::Filled ? palette().color(QPalette::HighlightedText)
                                                  : AppTheme::of(this).primary);
        // A new child starts in the top left corner and no resize need follow, so it is placed
        // before it is shown.
        placeSpinner();
        spinner_->show();
    } else {
        delete spinner_;
        spinner_ = nullptr;
    }
    update();
}

void ActionButton::setLabelWraps() {
    labelWraps_ = true;
    // The constructor's fixed policy would hold the button at its one-line sizeHint(). Preferred
    // lets a layout narrow it to minimumSizeHint() and then ask heightForWidth() for the height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateGeometry();
}

void ActionButton::placeSpinner() {
    if (spinner_ != nullptr) spinner_->move(kHorizontalPadding + 2, (height() - spinner_->height()) / 2);
}

QFont ActionButton::labelFont() const {
    QFont result = font();
    result.setPixelSize(14);
    result.setWeight(QFont::DemiBold);
    return result;
}

// The inverse of buttonWidth(): margins, icon and gap take 18 * 2 + 18 + 8 = 62 pixels, so a
// button 162 wide leaves 100 for the label. Below 62 the result is negative, which
// heightForWidth() raises to 1.
int ActionButton::labelWidth(int width) { return width - buttonWidth(0); }
int ActionButton::buttonWidth(int label) { return kHorizontalPadding * 2 + kIconSize + kIconGap + label; }

QSize ActionButton::sizeHint() const {
    return {buttonWidth(QFontMetrics(labelFont()).horizontalAdvance(text())), kHeight};
}

QSize ActionButton::minimumSizeHint() const {
    if (!labelWraps_) return sizeHint();
    // The longest piece without a break inside it sets the least width. Rounding up keeps it
    // whole: 52.3 pixels become 53, for a button of 62 + 53 = 115.
    const qreal widest = widestUnbreakableWidth(QFontMetricsF(labelFont()), text());
    return {buttonWidth(static_cast<int>(std::ceil(widest))), kHeight};
}

bool ActionButton::wrapsAt(int width) const {
    return labelWraps_ && QFontMetrics(labelFont()).horizontalAdvance(text()) > labelWidth(width);
}

int ActionButton::heightForWidth(int width) const {
    if (!wrapsAt(width)) return kHeight;
    // QWIDGETSIZE_MAX leaves the height open, so the rectangle that comes back is as tall as the
    // wrapped text. A label 34 pixels high gives 34 + 2 * 10 = 54.
    const QRect label = QFontMetrics(labelFont())
                            .boundingRect(QRect(0, 0, std::max(1, labelWidth(width)), QWIDGETSIZE_MAX),
                                          Qt::TextWordWrap, text());
    return std::max(kHeight, label.height() + 2 * kVerticalPadding);
}

void ActionButton::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button takes the theme's disabled colours rather than fading,
    // so that its label stays readable.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const bool filled = kind_ == Kind::Filled;
    const QColor accent = palette().color(group, QPalette::Highlight);
    const QColor foreground = filled        ? palette().color(group, QPalette::HighlightedText)
                              : isEnabled() ? theme.primary
                                            : palette().color(group, QPalette::ButtonText);
    // Half a pixel inward puts the one pixel outline on pixel centres, so it stays sharp and
    // within the widget.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor background = filled ? accent : QColor(Qt::transparent);
    // hovered_ can still be set when the button is disabled under the pointer, so the enabled
    // state is tested as well.
    if (hovered_ && isEnabled()) {
        background = filled ? blendColours(theme.primary, foreground, kHoverTint)
                            : withOpacity(theme.primary, kHoverTint);
    }
    painter.setBrush(background);
    painter.setPen(filled ? QPen(Qt::NoPen) : QPen(withOpacity(foreground, 0.7), 1));
    painter.drawRoundedRect(body, kCornerRadius, kCornerRadius);

    const qreal iconTop = (height() - kIconSize) / 2.0;
    if (!isBusy()) {
        MaterialIcons::paint(painter, QRectF(kHorizontalPadding, iconTop, kIconSize, kIconSize), icon_,
                             foreground);
    }
    painter.setFont(labelFont());
    painter.setPen(foreground);
    const QRect textRect(kHorizontalPadding + kIconSize + kIconGap, 0, labelWidth(width()), height());
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (wrapsAt(width())) flags |= Qt::TextWordWrap;
    painter.drawText(textRect, flags, text());
    // On a filled button the ring runs just inside its edge, in the label's colour.
    constexpr qreal kFilledRingInset = 2;
    paintFocusRing(
        painter, this,
        filled ? body.adjusted(kFilledRingInset, kFilledRingInset, -kFilledRingInset, -kFilledRingInset)
               : body,
        kCornerRadius, filled ? foreground : QColor());
}

void ActionButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ActionButton::resizeEvent(QResizeEvent* event) {
    // The spinner is centred by height, which changes when a wrapping label gains or loses lines.
    placeSpinner();
    QAbstractButton::resizeEvent(event);
}

void ActionButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
