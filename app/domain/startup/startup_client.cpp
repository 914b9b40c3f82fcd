// The startup entries that start at log-in.
#include "domain/startup/startup_client.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"

StartupClient::StartupClient(const BridgeRunner& bridge) : bridge_(bridge) {}

QCoro::Task<StartupScanResult> StartupClient::scanStartup() const {
    const QStringList arguments{QStringLiteral("startup"), QStringLiteral("--limit"), QStringLiteral("100")};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    if (!answer) {
        bridge_.record(QStringLiteral("startup"), QStringLiteral("unavailable"),
                       QStringLiteral("Ядро недоступно"));
        co_return StartupScanResult::unavailable();
    }
    StartupScanResult scan{{}, requiredText(*answer, "source"), std::nullopt};
    for (const nlohmann::json& entry : requiredArray(*answer, "items")) {
        scan.items.append(StartupItemResult::fromJson(entry));
    }
    const auto performance = answer->find("performance");
    if (performance != answer->end() && performance->is_object()) {
        scan.performance = StartupPerformanceResult::fromJson(*performance);
    }
    bridge_.record(
        QStringLiteral("startup"), QStringLiteral("read_only"),
        QString::number(scan.items.size()) + QStringLiteral(" элементов · ") + QLatin1String("core"));
    co_return scan;
}
