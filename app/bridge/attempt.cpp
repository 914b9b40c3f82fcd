/*
 * Turns a caught exception into the text a person sees, and a task without a value into that text
 * or nothing.
 */
#include "bridge/attempt.h"

#include "bridge/coded_error.h"

QString failureMessage(const std::exception& error) {
    if (const auto* coded = dynamic_cast<const CodedError*>(&error)) return coded->message();
    return QString::fromUtf8(error.what());
}

QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> task) {
    // Exceptions not derived from std::exception still pass through to the awaiting caller.
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        co_return failureMessage(error);
    }
    co_return std::nullopt;
}
