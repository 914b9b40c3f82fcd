/*
 * Shows messages as direct children of a window, whose child list is the only record of the
 * messages that exist. The static show hides the visible message, retires it if it was a brief
 * one, and creates the next, which places itself and either starts its timer or gets a close
 * button. Timer and button both end in retire, which deletes the message and brings back one still
 * waiting to be closed. Window resizes arrive through an event filter and place the message anew.
 */
#include "ui/components/message_bar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kMaximumWidth = 560;
constexpr int kMargin = 24;
constexpr int kCornerRadius = 8;
constexpr int kButtonGap = 8;
const QColor kPlainColour(0x2B, 0x36, 0x45);

// White or the dark theme's ink, whichever reads better on FILL: the brighter
// ambers take the dark one.
QColor textColourOn(const QColor& fill) {
    const QColor white(Qt::white);
    // The ink comes from the dark theme whichever theme the window uses, because the fills do not
    // change with the theme either. On equal contrast white wins.
    const QColor ink = AppTheme::dark().window;
    return contrastBetween(white, fill) >= contrastBetween(ink, fill) ? white : ink;
}

}  // namespace

const QColor MessageBar::kSuccessColour(0x19, 0x72, 0x4A);
const QColor MessageBar::kFailureColour(0xB3, 0x3A, 0x3A);
const QColor MessageBar::kWarningColour(0xB3, 0x6A, 0x22);
const QColor MessageBar::kCautionColour(0xFF, 0x8A, 0x3D);

MessageBar::MessageBar(QWidget* window, const ComposedText& text, Kind kind, Stay stay)
    : QWidget(window), kind_(kind), stay_(stay) {
    setObjectName(QStringLiteral("messageBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    TextStyle style;
    style.fontSize = 13;
    // background() reads kind_, which the initialiser list has already set.
    style.colour = textColourOn(background());
    style.readableOnTheme = false;
    text_ = new AppText(QString(), style, this);
    // The composed text translates its pieces itself and keeps its values (paths) as they are.
    text_->setTranslate(false);
    // The binding holds its own copy of the composed text, so it can compose the words again after
    // the constructor's argument is gone.
    bindTranslation(text_, [label = text_, text] { label->setText(text.shownIn(label)); });
    row->addWidget(text_, 1);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MessageBar::retire);
    if (stay == Stay::UntilClosed) {
        addCloseButton(row, *style.colour);
    } else {
        timer_.start(kDuration);
    }
    // The message is no part of the window's layout, so it has to watch for resizes itself.
    window->installEventFilter(this);
    place();
    // Once more when the window has done the layouts its last change asked for:
    // a button may have moved under the message meanwhile.
    QTimer::singleShot(0, this, &MessageBar::place);
    raise();
    // The static show overloads hide the inherited show, so the base class is named.
    QWidget::show();
}

void MessageBar::addCloseButton(QHBoxLayout* row, const QColor& colour) {
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("messageBarClose"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), colour, 18));
    bindTranslation(
        close, [close] { close->setToolTip(AppLocaleScope::translate(close, QStringLiteral("Закрыть"))); });
    connect(close, &QToolButton::clicked, this, &MessageBar::retire);
    row->addWidget(close, 0, Qt::AlignTop);
}

void MessageBar::show(QWidget* context, const QString& text, Kind kind, Stay stay) {
    // The finished text goes in as a value, which is kept as it is, rather than as a piece to
    // translate.
    show(context, ComposedText().addValue(text), kind, stay);
}

void MessageBar::show(QWidget* context, const ComposedText& text, Kind kind, Stay stay) {
    // CONTEXT may be any widget in the window, but not null. Messages belong to its top-level
    // window, so calls from different pages share one bar.
    QWidget* window = context->window();
    if (MessageBar* previous = shownOver(window)) {
        previous->hide();
        // One that waits to be closed comes back when the new message is gone.
        if (previous->stay_ == Stay::Briefly) {
            // Deletion waits for the event loop; until then the mark keeps this message from being
            // brought back by retire.
            previous->retired_ = true;
            previous->deleteLater();
        }
    }
    new MessageBar(window, text, kind, stay);
}

void MessageBar::retire() {
    retired_ = true;
    hide();
    // This runs inside a signal of the message's own timer or button, so deleting at once would
    // destroy the sender during its call.
    deleteLater();
    // Whatever waited behind this message comes back now.
    QWidget* window = parentWidget();
    // The message has just been hidden, so one found here is another, newer message; a waiting one
    // stays hidden until that goes.
    if (shownOver(window) != nullptr) return;
    const QList<MessageBar*> bars = window->findChildren<MessageBar*>(Qt::FindDirectChildrenOnly);
    // raise() moves a widget to the end of its parent's child list, so walking backwards meets the
    // last raised message first.
    for (auto bar = bars.crbegin(); bar != bars.crend(); ++bar) {
        if ((*bar)->retired_ || (*bar)->stay_ != Stay::UntilClosed) continue;
        (*bar)->place();
        (*bar)->raise();
        (*bar)->QWidget::show();
        return;
    }
}

MessageBar* MessageBar::shownOver(const QWidget* context) {
    for (MessageBar* bar : context->window()->findChildren<MessageBar*>(Qt::FindDirectChildrenOnly)) {
        // Asks whether the message would show along with its window, so it is found even while the
        // window itself is hidden or not yet shown.
        if (bar->isVisibleTo(context->window())) return bar;
    }
    return nullptr;
}

QString MessageBar::text() const { return text_->text(); }

QColor MessageBar::background() const {
    switch (kind_) {
        case Kind::Success:
            return kSuccessColour;
        case Kind::Failure:
            return kFailureColour;
        case Kind::Warning:
            return kWarningColour;
        case Kind::Caution:
            return kCautionColour;
        case Kind::Plain:
            break;
    }
    return kPlainColour;
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // The event is only observed; answering false lets the window handle it as usual.
    return false;
}

void MessageBar::place() {
    const QWidget* window = parentWidget();
    // A window 800 wide gives the full 560, centred at x 120; one 500 wide gives 452, leaving 24
    // on each side. The height follows from this width because the text may wrap.
    const int width = std::min(kMaximumWidth, window->width() - 2 * kMargin);
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    QRect shown((window->width() - width) / 2, window->height() - kMargin - height, width, height);
    // The buttons it would cover (the action under a list) stay in sight and
    // within reach: the message stands above them.
    if (const std::optional<int> top = topOfButtonsUnder(shown)) shown.moveBottom(*top - 1 - kButtonGap);
    setGeometry(shown);
}

std::optional<int> MessageBar::topOfButtonsUnder(const QRect& area) const {
    const QWidget* window = parentWidget();
    std::optional<int> top;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Buttons of dialogs over the window are not under the message.
        if (button->window() != window || !button->isVisibleTo(window)) continue;
        // A button scrolled out of its area is still visible to the window but has an empty
        // region; one partly cut off counts only with the part in sight. The region is in the
        // button's own coordinates, so it is moved into the window's.
        const QRegion visible = button->visibleRegion();
        if (visible.isEmpty()) continue;
        const QRect seen = visible.boundingRect().translated(button->mapTo(window, QPoint()));
        if (seen.intersects(area)) top = std::min(top.value_or(seen.top()), seen.top());
    }
    return top;
}

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
