/*
 * Shows a short-lived message as a child of the window, so it lies over the page without taking
 * part in its layout. post removes any notice still there, creates the new one and schedules its
 * deletion. The notice watches its window's events and places itself again on each resize.
 */
#include "ui/page_notice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include "ui/app_text.h"
#include "ui/app_theme.h"

namespace {

constexpr int kMaximumWidth = 560;
constexpr int kBottomMargin = 24;
const char* const kObjectName = "pageNotice";

}  // namespace

PageNotice* PageNotice::post(QWidget* context, const ComposedText& text, bool failure) {
    QWidget* window = context->window();
    for (PageNotice* shown : window->findChildren<PageNotice*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hiding takes the old notice off the screen at once, while its deletion waits for the
        // event loop.
        shown->deleteLater();
        shown->hide();
    }
    auto* notice = new PageNotice(window, text, failure);
    notice->show();
    notice->raise();
    // The notice is the timer's context, so the call is dropped if the notice is destroyed
    // earlier.
    QTimer::singleShot(kDuration, notice, &QObject::deleteLater);
    return notice;
}

PageNotice::PageNotice(QWidget* window, const ComposedText& text, bool failure)
    : QWidget(window), failure_(failure) {
    setObjectName(QString::fromLatin1(kObjectName));
    TextStyle style;
    style.fontSize = 13;
    style.colour = failure ? QColor(Qt::white) : std::optional<QColor>();
    text_ = new AppText(text.shownIn(window), style, this);
    text_->setTranslate(false);
    text_->setMaxLines(3);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(text_);
    window->installEventFilter(this);
    place();
}

QString PageNotice::displayedText() const { return text_->displayedText(); }

bool PageNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void PageNotice::place() {
    const QWidget* window = parentWidget();
    // An 800-pixel window gives the full 560; a 400-pixel one gives 400 - 48 = 352.
    const int width = std::min(kMaximumWidth, window->width() - 2 * kBottomMargin);
    // heightForWidth is -1 when the layout's height does not depend on its width; the size hint
    // serves then.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - kBottomMargin, width, height);
}

void PageNotice::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(failure_ ? Qt::NoPen : QPen(theme.divider, 1));
    painter.setBrush(failure_ ? theme.error : blendColours(theme.surface, theme.text, 0.08));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
