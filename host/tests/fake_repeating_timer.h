#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "repeating_timer.h"

// A timer that ticks only when the test says so. The test keeps a view of its
// state after handing the timer over.
struct FakeTimerState {
    std::optional<std::chrono::milliseconds> interval;
    std::function<void()> tick;
    bool running = false;

    void fire() const {
        if (running) tick();
    }
};

class FakeRepeatingTimer : public RepeatingTimer {
  public:
    explicit FakeRepeatingTimer(std::shared_ptr<FakeTimerState> state) : state_(std::move(state)) {}

    void start(std::chrono::milliseconds interval, std::function<void()> tick) override {
        state_->interval = interval;
        state_->tick = std::move(tick);
        state_->running = true;
    }
    void stop() override { state_->running = false; }

  private:
    std::shared_ptr<FakeTimerState> state_;
};
