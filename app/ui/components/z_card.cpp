/*
 * Draws a card whose appearance follows from three inputs: theme, hover and highlight. lookFor
 * turns them into a target look, moveToTargetLook animates or jumps to it, and showLook stores
 * each step in look_, which paintEvent and the shadow use. The header row is built by the first
 * setter that needs it and shows only with a title. Mouse presses matter only while a tap action
 * is set.
 */
#include "ui/components/z_card.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/card_shadow.h"
#include "ui/components/material_icon_view.h"

namespace {

constexpr int kAnimationMilliseconds = 170;
constexpr int kHeaderGap = 13;
constexpr int kIconSize = 19;
constexpr int kIconGap = 8;
constexpr int kShadowOffset = 7;
constexpr qreal kShadowBlur = 18;

// Fraction 0 gives the first look and 1 the second; halfway from a border of 1 to one of 1.5 is
// 1.25.
ZCard::Look interpolate(const ZCard::Look& from, const ZCard::Look& to, qreal fraction) {
    return {blendColours(from.border, to.border, fraction),
            from.borderWidth + (to.borderWidth - from.borderWidth) * fraction,
            blendColours(from.shadow, to.shadow, fraction),
            blendColours(from.backgroundTop, to.backgroundTop, fraction),
            blendColours(from.backgroundBottom, to.backgroundBottom, fraction)};
}

}  // namespace

// A highlight takes precedence over hovering for the border, while shadow and background treat
// both alike. At rest the shadow has zero opacity, so showLook has no reason to create one.
ZCard::Look ZCard::lookFor(const AppTheme& theme, bool hovered, bool highlighted) {
    const bool emphasised = hovered || highlighted;
    Look look;
    if (highlighted) {
        look.border = theme.primary;
        look.borderWidth = 1.5;
    } else {
        look.border = hovered ? withOpacity(theme.primary, 0.55) : withOpacity(theme.divider, 0.82);
    }
    look.shadow = withOpacity(theme.primary, emphasised ? (theme.isDark ? 0.08 : 0.10) : 0);
    if (!theme.isDark) {
        look.backgroundTop = look.backgroundBottom = QColor(Qt::white);
    } else if (emphasised) {
        look.backgroundTop = QColor(0x0D, 0x29, 0x45);
        look.backgroundBottom = QColor(0x07, 0x1A, 0x2E);
    } else {
        look.backgroundTop = QColor(0x0A, 0x1E, 0x33);
        look.backgroundBottom = QColor(0x07, 0x18, 0x2B);
    }
    return look;
}

ZCard::ZCard(QWidget* content, QWidget* parent)
    : QWidget(parent),
      layout_(new QVBoxLayout(this)),
      content_(content),
      animation_(new QVariantAnimation(this)) {
    layout_->setContentsMargins(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding);
    layout_->setSpacing(kHeaderGap);
    layout_->addWidget(content_, 1);
    animation_->setDuration(kAnimationMilliseconds);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showLook(interpolate(from_, target_, value.toReal())); });
    // Fills look_ without animating, so the first change of state has a complete look to start
    // from.
    target_ = lookFor(AppTheme::of(this), false, false);
    showLook(target_);
}

bool ZCard::hasHeader() const { return header_ != nullptr && !header_->isHidden(); }

// Each header setter calls this first, so they work in any order. The row starts hidden, and an
// icon or trailing element alone does not reveal it; setTitle with a text does.
void ZCard::ensureHeader() {
    if (header_ != nullptr) return;
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("zCardHeader"));
    headerLayout_ = new QHBoxLayout(header_);
    headerLayout_->setContentsMargins(0, 0, 0, 0);
    headerLayout_->setSpacing(0);
    title_ = new AppText(QString(), semibold(15), header_);
    title_->setSingleLine();
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    headerLayout_->addWidget(title_, 1);
    header_->hide();
    layout_->insertWidget(0, header_);
}

void ZCard::setTitle(const QString& title, bool translateTitle) {
    ensureHeader();
    title_->setTranslate(translateTitle);
    title_->setText(title);
    header_->setHidden(title.isEmpty());
}

void ZCard::setTitleLines(int lines) {
    ensureHeader();
    // A single line needs no wrapping; any other count turns it on.
    title_->setSoftWrap(lines != 1);
    title_->setMaxLines(lines);
}

void ZCard::setIcon(const QString& iconName) {
    ensureHeader();
    // The icon and its gap go in front of the title once. Later calls only change the name, so
    // gaps do not pile up.
    if (icon_ == nullptr) {
        icon_ = new MaterialIconView(iconName, kIconSize, header_);
        icon_->setOpacity(0.76);
        headerLayout_->insertWidget(0, icon_);
        headerLayout_->insertSpacing(1, kIconGap);
    }
    icon_->setName(iconName);
}

void ZCard::setTrailing(QWidget* trailing) {
    ensureHeader();
    // The card deletes the element it replaces, so callers must not keep using the old one; null
    // just removes it. The QPointer is already null if that widget was destroyed elsewhere, which
    // prevents a second deletion.
    if (trailing_ != nullptr) delete trailing_;
    trailing_ = trailing;
    if (trailing_ != nullptr) headerLayout_->addWidget(trailing_);
}

void ZCard::setPadding(int padding) { layout_->setContentsMargins(padding, padding, padding, padding); }

void ZCard::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    moveToTargetLook(true);
}

void ZCard::setTapAction(std::function<void()> action) {
    tapAction_ = std::move(action);
    if (tapAction_) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void ZCard::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    moveToTargetLook(true);
}

void ZCard::moveToTargetLook(bool animate) {
    target_ = lookFor(AppTheme::of(this), hovered_, highlighted_);
    animation_->stop();
    if (!animate) {
        showLook(target_);
        return;
    }
    // Starts from what is on screen, not from the previous target: when the pointer leaves halfway
    // through the hover animation, the card fades back from that halfway look without a jump.
    // from_ has to be set before start, because the animation's steps read it.
    from_ = look_;
    animation_->start();
}

// The shadow is a child of the card's parent, so it would outlive the card if not deleted here. If
// the parent destroyed it first, the QPointer is null and nothing happens.
ZCard::~ZCard() { delete shadow_; }

void ZCard::showLook(const Look& look) {
    look_ = look;
    // Created only once it would be visible and there is a parent to hold it. Afterwards it stays
    // and is merely recoloured, down to zero opacity at rest.
    if (shadow_ == nullptr && look_.shadow.alpha() > 0 && parentWidget() != nullptr) {
        shadow_ = new CardShadow(this, kCornerRadius, kShadowOffset, kShadowBlur);
    }
    if (shadow_ != nullptr) shadow_->setColour(look_.shadow);
    update();
}

void ZCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A card highlighted before it had a parent gets its shadow now.
    showLook(look_);
}

void ZCard::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void ZCard::leaveEvent(QEvent* event) {
    setHovered(false);
    // Forgets the press, so a release that comes after leaving runs no action.
    pressed_ = false;
    QWidget::leaveEvent(event);
}

void ZCard::mousePressEvent(QMouseEvent* event) {
    // Without a tap action the base class gets the event and by default ignores it, so it can
    // reach the parent widget.
    if (!tapAction_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    update();
}

void ZCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    update();
    // Releasing outside the card cancels the tap. The action is checked again because it may have
    // been cleared since the press.
    if (rect().contains(event->position().toPoint()) && tapAction_) tapAction_();
}

void ZCard::changeEvent(QEvent* event) {
    // The colours come from the theme, so a palette change needs a new target; the card jumps to
    // it and ends any running animation.
    if (event->type() == QEvent::PaletteChange) moveToTargetLook(false);
    QWidget::changeEvent(event);
}

void ZCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half its width is kept free on each side: 0.75 for the 1.5
    // border of a highlighted card.
    const qreal inset = look_.borderWidth / 2;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QLinearGradient background(rect().topLeft(), rect().bottomRight());
    background.setColorAt(0, look_.backgroundTop);
    background.setColorAt(1, look_.backgroundBottom);
    painter.setBrush(background);
    painter.setPen(QPen(look_.border, look_.borderWidth));
    painter.drawRoundedRect(frame, kCornerRadius, kCornerRadius);
    if (pressed_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(AppTheme::of(this).primary, 0.10));
        painter.drawRoundedRect(frame, kCornerRadius, kCornerRadius);
    }
}

// The card is returned without a parent, so the caller has to place it in a layout or widget.
ZCard* titledCard(QWidget* content, const QString& title, const QString& icon, QWidget* trailing) {
    auto* card = new ZCard(content);
    card->setTitle(title);
    card->setIcon(icon);
    if (trailing != nullptr) card->setTrailing(trailing);
    return card;
}
