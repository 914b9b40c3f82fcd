/*
 * Draws one side bar entry and works out how its title fits. The constructor fixes the page and
 * the collapsed form; selection and hover are flags that request a repaint when they change.
 * Painting goes from background to accent bar, icon, focus ring and title, and a collapsed item
 * stops before the title. The title's font, rectangle and line breaks are worked out anew at each
 * paint, so they follow the current width and selection.
 */
#include "shell/nav_item.h"

#include <QPainter>

#include "l10n/app_locale_scope.h"
#include "shell/page_table.h"
#include "ui/components/app_style.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kIconSize = 20;
constexpr int kIconLeft = 14;
constexpr int kTextGap = 12;
constexpr int kCollapsedWidth = 48;
constexpr qreal kCornerRadius = 10;
constexpr qreal kAccentBarWidth = 3;
constexpr int kTitleSize = 13;
constexpr int kTextRightMargin = 8;
// Where a translation lets a long word break, with a hyphen at the line's end.
constexpr QChar kSoftHyphen(0x00AD);

}  // namespace

NavItem::NavItem(Page page, bool collapsed, QWidget* parent)
    : QAbstractButton(parent),
      page_(page),
      title_(ShellPages::title(page)),
      icon_(ShellPages::icon(page)),
      collapsed_(collapsed) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(collapsed ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The text is set from title_, which keeps the untranslated source, so a translation never
    // starts from an already translated title. The tooltip is left empty while the title itself is
    // visible.
    bindTranslation(this, [this] {
        const QString title = AppLocaleScope::translate(this, title_);
        setText(title);
        setAccessibleName(title);
        setToolTip(collapsed_ ? title : QString());
        update();
    });
}

void NavItem::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

QSize NavItem::sizeHint() const { return {collapsed_ ? kCollapsedWidth : 200, kHeight}; }

// The selected weight is wider, so selecting an item can change where its title breaks; measuring
// and drawing must both use this font.
QFont NavItem::titleFont() const {
    QFont result = font();
    result.setPixelSize(kTitleSize);
    result.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    return result;
}

QRect NavItem::titleRect() const {
    // The text starts at 14 + 20 + 12 = 46; an item 200 wide leaves 200 - 46 - 8 = 146 for the
    // title.
    const int textLeft = kIconLeft + kIconSize + kTextGap;
    return {textLeft, 0, width() - textLeft - kTextRightMargin, height()};
}

QStringList NavItem::titleLines() const {
    const QFontMetrics metrics(titleFont());
    const int width = titleRect().width();
    const auto withoutSoftHyphens = [](QString text) { return text.remove(kSoftHyphen); };
    // Soft hyphens are only break marks, so they are taken out before measuring and drawing;
    // text() keeps them for the search below.
    const QString whole = withoutSoftHyphens(text());
    if (metrics.horizontalAdvance(whole) <= width) return {whole};
    // Broken at the last space, or soft hyphen (a long compound word), that
    // lets the first line fit.
    for (qsizetype at = text().size() - 1; at > 0; --at) {
        const QChar letter = text().at(at);
        if (letter != QLatin1Char(' ') && letter != kSoftHyphen) continue;
        // The search runs backwards, so the first fit is the longest first line. It stops before
        // index 0, which keeps that line from being empty.
        QString first = withoutSoftHyphens(text().left(at));
        // The visible hyphen is added before the width check, because it takes room too.
        if (letter == kSoftHyphen) first += QLatin1Char('-');
        if (metrics.horizontalAdvance(first) > width) continue;
        // The mid at at + 1 drops the space or soft hyphen at the break.
        return {first, metrics.elidedText(withoutSoftHyphens(text().mid(at + 1)), Qt::ElideRight, width)};
    }
    // No break gives a first line that fits, so the title stays on one shortened line.
    return {metrics.elidedText(whole, Qt::ElideRight, width)};
}

void NavItem::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF body(rect());
    if (selected_ || hovered_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected_ ? withOpacity(theme.primary, theme.isDark ? 0.16 : 0.11)
                                   : withOpacity(theme.text, 0.05));
        painter.drawRoundedRect(body, kCornerRadius, kCornerRadius);
    }
    // The pen is already off here: a selected item has passed through the block above.
    if (selected_) {
        painter.setBrush(theme.primary);
        // At a height of 42 the inset is 9.24, which leaves a bar 23.52 high.
        const qreal inset = kHeight * 0.22;
        painter.drawRoundedRect(QRectF(0, inset, kAccentBarWidth, height() - 2 * inset), 1.5, 1.5);
    }

    const QColor iconColour = selected_ ? theme.primary : withOpacity(theme.text, 0.72);
    // At the collapsed width of 48 this gives (48 - 20) / 2 = 14, the same as kIconLeft, so the
    // icon keeps its place when the bar collapses.
    const qreal iconLeft = collapsed_ ? (width() - kIconSize) / 2.0 : kIconLeft;
    MaterialIcons::paint(painter, QRectF(iconLeft, (height() - kIconSize) / 2.0, kIconSize, kIconSize), icon_,
                         iconColour);

    paintFocusRing(painter, this, body, kCornerRadius);
    if (collapsed_) return;

    painter.setFont(titleFont());
    painter.setPen(selected_ ? theme.text : withOpacity(theme.text, 0.86));
    const QStringList lines = titleLines();
    const int lineHeight = QFontMetrics(titleFont()).height();
    QRect line = titleRect();
    // Centres the lines as one block: two lines of 16 in a height of 42 start at (42 - 32) / 2 =
    // 5.
    line.setTop((height() - lineHeight * static_cast<int>(lines.size())) / 2);
    line.setHeight(lineHeight);
    for (const QString& shown : lines) {
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, shown);
        line.translate(0, lineHeight);
    }
}

void NavItem::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavItem::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
