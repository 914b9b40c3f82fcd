#include "ui/components/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

QRect availableAreaFor(const QWidget* window) {
    const QWidget* anchor = window->parentWidget() != nullptr ? window->parentWidget()->window() : window;
    QScreen* screen = anchor->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The rectangle of SIZE centred over the parent (or the area), moved inside AREA.
QRect placedInside(const QWidget* window, QSize size, const QRect& area) {
    size = size.boundedTo(area.size());
    const QWidget* parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    const QPoint centre =
        parent != nullptr && parent->isVisible() ? parent->frameGeometry().center() : area.center();
    QRect placed(QPoint(), size);
    placed.moveCenter(centre);
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() + 1 - placed.height()));
    return placed;
}

// The height WINDOW needs at its width: wrapped texts take as many lines as
// they wrap to, which no size hint of a window tells.
int heightForItsWidth(const QWidget* window) {
    return window->hasHeightForWidth() ? window->heightForWidth(window->width()) : window->height();
}

// Moves the window back inside its screen whenever it changes size, and lets it
// grow when its texts need more lines than it has room for.
class ScreenKeeper : public QObject {
  public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || adjusting_) return false;
        if (event->type() == QEvent::LayoutRequest) growToItsText();
        if (event->type() == QEvent::Resize) keepInside();
        return false;
    }

  private:
    void growToItsText() {
        const QRect area = availableAreaFor(window_);
        const int needed = heightForItsWidth(window_);
        if (!area.isValid() || needed <= window_->height()) return;
        window_->resize(window_->width(), std::min(needed, area.height()));
    }

    void keepInside() {
        const QRect area = availableAreaFor(window_);
        if (!area.isValid() || area.contains(window_->geometry())) return;
        adjusting_ = true;
        window_->setGeometry(placedInside(window_, window_->size(), area));
        adjusting_ = false;
    }

    QWidget* window_;
    bool adjusting_ = false;
};

}  // namespace

void keepInsideScreen(QWidget* window) {
    window->ensurePolished();
    const QRect area = availableAreaFor(window);
    if (!area.isValid()) return;
    // A size the dialog chose for itself stays; otherwise its content's
    // (adjustSize would stop at two thirds of the screen).
    if (!window->testAttribute(Qt::WA_Resized)) {
        window->resize(window->sizeHint().expandedTo(window->minimumSizeHint()).boundedTo(area.size()));
        // Once its width is settled (its own fixed width, or its content's).
        window->resize(window->width(),
                       std::max(window->height(), std::min(heightForItsWidth(window), area.height())));
    }
    window->setMaximumSize(window->maximumSize().boundedTo(area.size()));
    window->setGeometry(placedInside(window, window->size(), area));
    new ScreenKeeper(window);
}
