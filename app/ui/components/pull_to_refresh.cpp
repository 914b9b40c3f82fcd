/*
 * Watches a scroll area through event filters and starts a refresh coroutine once a wheel turn or
 * a mouse drag has gone far enough. Events of the viewport feed two separate trackers, an
 * accumulated wheel distance and a remembered drag start, while the area's own events only
 * recentre the indicator. Both trackers end in runRefresh, which counts the refreshes under way.
 */
#include "ui/components/pull_to_refresh.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/components/busy_spinner.h"

namespace {

constexpr int kIndicatorSize = 28;
constexpr int kIndicatorTop = 8;

}  // namespace

PullToRefresh::PullToRefresh(QScrollArea* area, std::function<QCoro::Task<>()> refresh,
                             std::chrono::milliseconds wheelPause)
    : QObject(area),
      area_(area),
      refresh_(std::move(refresh)),
      indicator_(new BusySpinner(kIndicatorSize, area)) {
    indicator_->setObjectName(QStringLiteral("pullRefreshIndicator"));
    indicator_->hide();
    // Each upward turn restarts this timer, so it fires only after a gap of the whole pause.
    wheelPause_.setSingleShot(true);
    wheelPause_.setInterval(wheelPause);
    connect(&wheelPause_, &QTimer::timeout, this, &PullToRefresh::endWheelPull);
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
}

// The indicator sits on the area, so it goes with the pull, not with the area.
PullToRefresh::~PullToRefresh() { delete indicator_; }

bool PullToRefresh::isRefreshing() const { return running_ > 0; }

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_.data()) {
        if (event->type() == QEvent::Resize) placeIndicator();
        return false;
    }
    switch (event->type()) {
        case QEvent::Wheel:
            onWheel(static_cast<const QWheelEvent&>(*event));
            break;
        case QEvent::MouseButtonPress:
            onMousePress(static_cast<const QMouseEvent&>(*event));
            break;
        case QEvent::MouseMove:
            onMouseMove(static_cast<const QMouseEvent&>(*event));
            break;
        case QEvent::MouseButtonRelease:
            onMouseRelease();
            break;
        default:
            break;
    }
    // The area still scrolls and its children still see every event.
    return false;
}

bool PullToRefresh::atTop() const {
    const QScrollBar* bar = area_->verticalScrollBar();
    // An area with nothing to scroll has its value at the minimum too, so it can be pulled.
    return bar->value() <= bar->minimum();
}

void PullToRefresh::onWheel(const QWheelEvent& wheel) {
    // Momentum after the fingers left the trackpad is no pull of its own.
    if (wheel.phase() == Qt::ScrollMomentum) return;
    const int upwards = wheel.angleDelta().y();
    if (wheel.phase() == Qt::ScrollEnd || upwards < 0 || !atTop()) {
        endWheelPull();
        return;
    }
    // A sideways turn or a bare start of scrolling neither adds to the pull nor prolongs it.
    if (upwards == 0) return;
    // Restarted even after the pull is spent, so one long turn stays one pull and refreshes once.
    wheelPause_.start();
    if (wheelPullSpent_) return;
    wheelPull_ += upwards;
    // A usual wheel notch is 120: the first leaves the sum at 120, the second reaches 240 and
    // refreshes.
    if (wheelPull_ < kWheelDistance) return;
    wheelPullSpent_ = true;
    runRefresh();
}

void PullToRefresh::endWheelPull() {
    wheelPause_.stop();
    wheelPull_ = 0;
    wheelPullSpent_ = false;
}

void PullToRefresh::onMousePress(const QMouseEvent& press) {
    dragPulled_ = false;
    dragStartY_.reset();
    if (press.button() == Qt::LeftButton && atTop()) dragStartY_ = qRound(press.globalPosition().y());
}

void PullToRefresh::onMouseMove(const QMouseEvent& move) {
    if (!dragStartY_ || !(move.buttons() & Qt::LeftButton)) return;
    // Judged anew at each move, so going back up cancels the pull: 100 pixels down sets it,
    // returning to 60 clears it.
    dragPulled_ = qRound(move.globalPosition().y()) - *dragStartY_ >= kDragDistance;
}

void PullToRefresh::onMouseRelease() {
    // Copied first, so the drag state is already clear when runRefresh calls out to other code.
    const bool pulled = dragPulled_;
    dragPulled_ = false;
    dragStartY_.reset();
    if (pulled) runRefresh();
}

void PullToRefresh::placeIndicator() {
    indicator_->move((area_->width() - kIndicatorSize) / 2, kIndicatorTop);
}

QCoro::Task<> PullToRefresh::runRefresh() {
    // The refresh may outlast this object, so the guard lives in the coroutine and not in a
    // member.
    const QPointer<PullToRefresh> alive(this);
    // A second pull can start during the first refresh. The count goes to 2, and the indicator
    // hides only when it is back at 0.
    ++running_;
    placeIndicator();
    indicator_->show();
    indicator_->raise();
    emit pulled();
    co_await refresh_();
    // No member may be touched after the wait until this check has passed.
    if (!alive) co_return;
    if (--running_ == 0) indicator_->hide();
}
