/*
 * Checks that a failed coroutine task can be turned into a value instead of an exception.
 * attempt() yields an Attempt holding either the task's value or the failure's text, and
 * failureOf() yields an optional text for a task without a value. Small coroutines serve as the
 * tasks, and blockingWait() runs them to their end.
 */
#include "bridge/attempt.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/coded_error.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"

namespace {

QCoro::Task<int> givingSeven() { co_return 7; }

// The co_return after the throw is never reached, but it makes this function a coroutine, so the
// exception is kept in the task instead of escaping from the call itself.
QCoro::Task<int> failingWith(std::exception_ptr failure) {
    std::rethrow_exception(failure);
    co_return 0;
}

QCoro::Task<> doingNothing() { co_return; }

QCoro::Task<> refusing() {
    throw CodedError(QStringLiteral("plan_changed"), QStringLiteral("План изменился."));
    co_return;
}

TEST(Attempt, HoldsTheValueOrThePersonsMessageOfTheFailure) {
    const Attempt<int> given = blockingWait(attempt(givingSeven()));
    ASSERT_TRUE(given);
    EXPECT_EQ(*given.value, 7);
    EXPECT_EQ(given.failure, QString());

    const struct {
        std::exception_ptr failure;
        QString message;
    } cases[] = {
        {std::make_exception_ptr(CodedError("scan_changed", "Данные изменились.")), "Данные изменились."},
        {std::make_exception_ptr(std::runtime_error("disk full")), "disk full"},
    };
    for (const auto& failing : cases) {
        const Attempt<int> failed = blockingWait(attempt(failingWith(failing.failure)));
        EXPECT_FALSE(failed);
        EXPECT_EQ(failed.failure, failing.message);
    }
}

TEST(Attempt, FailureOfATaskWithoutAValue) {
    EXPECT_EQ(blockingWait(failureOf(doingNothing())), std::nullopt);
    EXPECT_EQ(blockingWait(failureOf(refusing())), std::optional<QString>("План изменился."));
}

}  // namespace
