/*
 * Checks that blockingWait runs a task to its end from ordinary code, returning its value or
 * rethrowing its exception. The timer tasks can only finish if events are handled meanwhile.
 */
#include "platform/blocking_wait.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

QCoro::Task<int> valueAfterTimer(int value) {
    co_await QCoro::sleepFor(10ms);
    co_return value;
}

QCoro::Task<int> throwAfterTimer() {
    co_await QCoro::sleepFor(10ms);
    throw std::runtime_error("after the timer");
}

QCoro::Task<> setAfterTimer(bool* flag) {
    co_await QCoro::sleepFor(10ms);
    *flag = true;
}

QCoro::Task<int> immediateValue() { co_return 7; }

TEST(BlockingWait, ReturnsTheResultOfATaskThatWaited) { EXPECT_EQ(blockingWait(valueAfterTimer(42)), 42); }

// The task is already finished when the wait begins, so waiting for a later wake-up would hang.
TEST(BlockingWait, ReturnsTheResultOfATaskThatNeverSuspended) {
    EXPECT_EQ(blockingWait(immediateValue()), 7);
}

TEST(BlockingWait, RunsAVoidTaskToItsEnd) {
    bool flag = false;
    blockingWait(setAfterTimer(&flag));
    EXPECT_TRUE(flag);
}

TEST(BlockingWait, RethrowsTheExceptionOfTheTask) {
    EXPECT_THROW(blockingWait(throwAfterTimer()), std::runtime_error);
}

}  // namespace
