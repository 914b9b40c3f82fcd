/*
 * Implements the repeating timer with a QTimer, keeping at most one tick callback connected at a
 * time.
 */
#include "repeating_timer.h"

#include <QTimer>

namespace {

class EventLoopTimer : public RepeatingTimer {
  public:
    EventLoopTimer() { timer_.setTimerType(Qt::PreciseTimer); }

    void start(std::chrono::milliseconds interval, std::function<void()> tick) override {
        // The timer object is reused, so without this a second start would leave the earlier
        // callback connected and run both on every timeout.
        QObject::disconnect(connection_);
        connection_ = QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
        timer_.start(interval);
    }

    void stop() override {
        timer_.stop();
        QObject::disconnect(connection_);
    }

  private:
    QTimer timer_;
    QMetaObject::Connection connection_;
};

}  // namespace

std::unique_ptr<RepeatingTimer> makeRepeatingTimer() { return std::make_unique<EventLoopTimer>(); }
