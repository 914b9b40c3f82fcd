// The startup entries that start at log-in.
#include <nlohmann/json.hpp>

#include "domain/bridge_answer.h"
#include "domain/dry_run_service.h"

QCoro::Task<StartupScanResult> DryRunService::scanStartup() const {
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
