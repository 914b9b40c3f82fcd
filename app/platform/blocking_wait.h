#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace blocking_wait_detail {

template <typename T>
struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool finished = false;
};

template <typename T>
QCoro::Task<> collect(QCoro::Task<T> task, Outcome<T>* outcome, QEventLoop* loop) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace(true);
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
    loop->quit();
}

}  // namespace blocking_wait_detail

// Runs the event loop until TASK has finished and returns its result or rethrows
// its exception. QCoro::waitFor() never returns when the task throws, hence this.
// For tests and the program's entry only: a page must co_await instead.
template <typename T>
T blockingWait(QCoro::Task<T>&& task) {
    QEventLoop loop;
    blocking_wait_detail::Outcome<T> outcome;
    auto collector = blocking_wait_detail::collect(std::move(task), &outcome, &loop);
    if (!outcome.finished) loop.exec();
    if (outcome.error) std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}
