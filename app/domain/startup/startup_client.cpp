// The startup entries that start at log-in.
#include "domain/startup/startup_client.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "domain/journal/journal_details.h"
#include "domain/startup/startup_failures.h"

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
    bridge_.record(QStringLiteral("startup"), QStringLiteral("read_only"),
                   journalDetail(journal_detail::kStartupItems,
                                 {{QStringLiteral("{count}"), QString::number(scan.items.size())},
                                  {QStringLiteral("{source}"), QStringLiteral("core")}}));
    co_return scan;
}

namespace {

// The changes act only on entries the bridge listed as changeable, by their id.
void guardEntry(const StartupItemResult& entry) {
    if (!entry.isMutable || entry.id.size() != 64) throw startup_failure::protectedEntry();
}

// The fresh listing a removal or an addition answers with; REFUSAL when the
// answer is not one.
StartupScanResult freshListing(const nlohmann::json& answer, const CodedError& refusal) {
    if (!isBridgeAnswer(answer, {"ok"})) throw refusal;
    try {
        StartupScanResult scan{
            {}, optionalText(answer, "source").value_or(QStringLiteral("core")), std::nullopt};
        const auto items = answer.find("items");
        if (items == answer.end() || !items->is_array()) return scan;
        for (const nlohmann::json& item : *items) {
            if (item.is_object()) scan.items.append(StartupItemResult::fromJson(item));
        }
        return scan;
    } catch (const MalformedBridgeAnswer&) {
        throw refusal;
    }
}

// A text value of the answer; empty when absent or of another type.
QString textOrEmpty(const nlohmann::json& answer, const char* key) {
    const auto value = answer.find(key);
    return value != answer.end() && value->is_string() ? QString::fromStdString(value->get<std::string>())
                                                       : QString();
}

bool listsEntryInState(const StartupScanResult& scan, const QString& id, bool enabled) {
    if (scan.source == QLatin1String("unavailable")) return false;
    return std::any_of(scan.items.begin(), scan.items.end(), [&](const StartupItemResult& item) {
        return item.id == id && item.enabled == enabled;
    });
}

}  // namespace

QCoro::Task<nlohmann::json> StartupClient::runChange(QStringList arguments, QString operation) const {
    try {
        ChangingBridgeRequest request{operation};
        co_return co_await bridge_.runChanging(arguments, request);
    } catch (const CodedError& error) {
        throw startup_failure::fromBridge(error.code());
    }
}

QCoro::Task<StartupScanResult> StartupClient::removeStartup(StartupItemResult entry) const {
    guardEntry(entry);
    const QString operation = QStringLiteral("startup:remove");
    const QStringList arguments{QStringLiteral("remove-startup"), QStringLiteral("--id"), entry.id};
    const nlohmann::json answer = co_await runChange(arguments, operation);
    StartupScanResult scan = freshListing(answer, startup_failure::removalNotConfirmed());
    bridge_.record(operation, QStringLiteral("completed"), entry.name);
    co_return scan;
}

QCoro::Task<std::optional<StartupScanResult>> StartupClient::setStartupEnabled(StartupItemResult entry,
                                                                               bool enabled,
                                                                               bool verify) const {
    guardEntry(entry);
    const QString operation = QStringLiteral("startup:") + entry.name;
    const QStringList arguments{QStringLiteral("set-startup"), QStringLiteral("--id"), entry.id,
                                QStringLiteral("--enabled"),
                                enabled ? QStringLiteral("true") : QStringLiteral("false")};
    const nlohmann::json answer = co_await runChange(arguments, operation);
    const QString answeredId = textOrEmpty(answer, "id");
    const auto answeredEnabled = answer.find("enabled");
    if (!isBridgeAnswer(answer, {"completed"}) || answeredEnabled == answer.end() ||
        *answeredEnabled != nlohmann::json(enabled) || answeredId.isEmpty()) {
        throw startup_failure::changeNotConfirmed();
    }
    std::optional<StartupScanResult> listing;
    if (verify) {
        listing = co_await scanStartup();
        if (!listsEntryInState(*listing, answeredId, enabled)) throw startup_failure::stateNotVerified();
    }
    bridge_.record(
        operation, enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
        enabled ? QStringLiteral("Автозагрузка включена") : QStringLiteral("Автозагрузка отключена"));
    co_return listing;
}

QCoro::Task<void> StartupClient::openStartupLocation(StartupItemResult entry) const {
    guardEntry(entry);
    const QString operation = QStringLiteral("startup:reveal");
    const QStringList arguments{QStringLiteral("open-startup-location"), QStringLiteral("--id"), entry.id};
    const nlohmann::json answer = co_await runChange(arguments, operation);
    if (!isBridgeAnswer(answer, {"completed"})) throw startup_failure::revealNotConfirmed();
    bridge_.record(operation, QStringLiteral("completed"), entry.name);
}

QCoro::Task<StartupScanResult> StartupClient::addStartupPath(QString path) const {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) throw startup_failure::emptyPath();
    const QString operation = QStringLiteral("startup:add");
    const QStringList arguments{QStringLiteral("add-startup"), QStringLiteral("--path"), trimmed};
    const nlohmann::json answer = co_await runChange(arguments, operation);
    StartupScanResult scan = freshListing(answer, startup_failure::additionNotConfirmed());
    bridge_.record(operation, QStringLiteral("enabled"), trimmed);
    co_return scan;
}

QCoro::Task<std::optional<QString>> StartupClient::pickStartupPath() const {
    // The runner's wait also bounds how long the user may take to choose.
    const QStringList arguments{QStringLiteral("pick-startup-file")};
    const nlohmann::json answer = co_await runChange(arguments, QStringLiteral("startup:pick"));
    const auto version = answer.find("protocol_version");
    if (version == answer.end() || !version->is_number_integer() || version->get<qint64>() != 1) {
        throw startup_failure::unsupportedPickerAnswer();
    }
    const QString chosen = textOrEmpty(answer, "path").trimmed();
    if (chosen.isEmpty()) co_return std::nullopt;
    co_return chosen;
}
