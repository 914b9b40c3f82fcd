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

// Moves the window back inside its screen whenever it changes size.
class ScreenKeeper : public QObject {
  public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Resize && !adjusting_) {
            const QRect area = availableAreaFor(window_);
            if (area.isValid() && !area.contains(window_->geometry())) {
                adjusting_ = true;
                const QRect placed = placedInside(window_, window_->size(), area);
                window_->setGeometry(placed);
                adjusting_ = false;
            }
        }
        return false;
    }

  private:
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
    }
    window->setMaximumSize(window->maximumSize().boundedTo(area.size()));
    window->setGeometry(placedInside(window, window->size(), area));
    new ScreenKeeper(window);
}
