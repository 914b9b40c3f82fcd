#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// Tells the waiters of a SharedOutcome that it is settled.
class OutcomeNotifier : public QObject {
    Q_OBJECT

  signals:
    void settled();
};

// The result of one piece of work that several callers wait for: a QCoro task
// can be awaited only once, so the work settles this instead and every caller
// awaits result(). Callers hold it through a shared pointer, so it outlives
// whoever started the work.
template <typename T>
class SharedOutcome {
  public:
    void settle(T value) {
        value_.emplace(std::move(value));
        notifier_.settled();
    }
    void fail(std::exception_ptr error) {
        error_ = std::move(error);
        notifier_.settled();
    }
    bool isSettled() const { return value_.has_value() || error_ != nullptr; }

    // The value, or the work's exception rethrown; at once when already settled.
    static QCoro::Task<T> result(std::shared_ptr<SharedOutcome> outcome) {
        if (!outcome->isSettled()) co_await qCoro(&outcome->notifier_, &OutcomeNotifier::settled);
        if (outcome->error_) std::rethrow_exception(outcome->error_);
        // A copy: QCoro moves from a non-const lvalue given to co_return, which
        // would leave the next waiter an emptied value.
        T value = *outcome->value_;
        co_return value;
    }

  private:
    std::optional<T> value_;
    std::exception_ptr error_;
    OutcomeNotifier notifier_;
};
