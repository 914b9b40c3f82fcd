#include "domain/cleanup/exclusions_guard.h"

#include "bridge/bridge_runner.h"
#include "bridge/cleanup_failures.h"
#include "domain/settings/exclusion_service.h"

QCoro::Task<> requireExclusionsKnown(const ExclusionService& exclusions, const BridgeRunner& bridge,
                                     QString operation) {
    const std::optional<QString> lost = co_await exclusions.lostListFile();
    if (!lost) co_return;
    const CodedError failure = cleanup_failure::exclusionsLost(*lost);
    bridge.record(operation, QStringLiteral("failed"), failure.message());
    throw failure;
}
