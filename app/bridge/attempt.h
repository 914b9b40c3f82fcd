#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <optional>
#include <utility>

// What an operation gave: its value, or the message of its failure as a person
// reads it. Sessions await their operations through attempt() so that a
// failure ends as a notice, never as an exception escaping into the event loop.
template <typename T>
struct Attempt {
    std::optional<T> value;
    QString failure;

    explicit operator bool() const { return value.has_value(); }
};

// The text a person is shown for ERROR: a coded error's own message, else the
// exception's text.
QString failureMessage(const std::exception& error);

// Awaits TASK; its failure becomes the attempt's message.
template <typename T>
QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> task) {
    Attempt<T> result;
    try {
        result.value = co_await std::move(task);
    } catch (const std::exception& error) {
        result.failure = failureMessage(error);
    }
    co_return result;
}

// Awaits TASK, which gives no value; the message of its failure, if it failed.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> task);
