#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A repeating timer on the event loop, replaceable where a test advances time
// by hand.
class RepeatingTimer {
  public:
    virtual ~RepeatingTimer() = default;
    // Calls TICK every INTERVAL until stopped; starting again replaces the
    // previous schedule.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

std::unique_ptr<RepeatingTimer> makeRepeatingTimer();
