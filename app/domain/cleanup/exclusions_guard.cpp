/*
 * Turns a lost exclusion list into a coded error, which one function returns for display and the
 * other journals and throws to stop an operation.
 */
#include "domain/cleanup/exclusions_guard.h"

#include "bridge/bridge_runner.h"
#include "bridge/cleanup_failures.h"
#include "domain/settings/exclusion_service.h"

QCoro::Task<std::optional<CodedError>> lostExclusionsFailure(const ExclusionService& exclusions) {
    const std::optional<QString> lost = co_await exclusions.lostListFile();
    if (!lost) co_return std::nullopt;
    co_return cleanup_failure::exclusionsLost(*lost);
}

QCoro::Task<> requireExclusionsKnown(const ExclusionService& exclusions, const BridgeRunner& bridge,
                                     QString operation) {
    const std::optional<CodedError> failure = co_await lostExclusionsFailure(exclusions);
    if (!failure) co_return;
    // Journalled before the throw, so the record exists whatever the caller does with the
    // exception.
    bridge.record(operation, QStringLiteral("failed"), failure->message());
    throw *failure;
}
