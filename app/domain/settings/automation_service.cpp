/*
 * Switches a launch job by running a bridge program with set-automation arguments and accepting
 * only a JSON answer as proof. set() rejects an unknown kind, then leaves the work to change(),
 * which tries the candidate programs in turn and stops at the first that confirms. An enable that
 * none confirmed sends set() through change() a second time to switch the job off.
 */
#include "domain/settings/automation_service.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "platform/process_run.h"

namespace {

bool isAutomationKind(const QString& kind) {
    return kind == QLatin1String("autostart") || kind == QLatin1String("weekly") ||
           kind == QLatin1String("weekly_cleanup");
}

bool confirmsRegistration(const ProcessResult& result) {
    if (result.exitCode != 0 || result.timedOut || result.failedToStart) return false;
    // Exceptions are off: malformed or empty output parses to a discarded value, which the object
    // test then rejects.
    const nlohmann::json answer = nlohmann::json::parse(result.standardOutput.toStdString(), nullptr, false);
    if (!answer.is_object()) return false;
    const auto status = answer.find("status");
    // A status of another JSON type compares unequal, so a number or null gives false.
    return status != answer.end() && *status == "completed";
}

}  // namespace

AutomationService::AutomationService(BridgeCandidates candidates, std::chrono::milliseconds timeLimit)
    : candidates_(std::move(candidates)), timeLimit_(timeLimit) {}

QCoro::Task<bool> AutomationService::set(bool enabled, QString kind) const {
    if (!isAutomationKind(kind)) co_return false;
    // Named, never a temporary inside co_await: g++ 12 destroys those twice.
    QCoro::Task<bool> changing = change(enabled, kind);
    if (co_await std::move(changing)) co_return true;
    if (enabled) {
        // A bridge that wrote the job but could not load it keeps the file,
        // which would then start at the next login although the switch stays off.
        QCoro::Task<bool> removing = change(false, kind);
        // The removal's own result is dropped, as the enable has failed either way.
        co_await std::move(removing);
    }
    co_return false;
}

QCoro::Task<bool> AutomationService::change(bool enabled, QString kind) const {
    const QStringList arguments{QStringLiteral("set-automation"), QStringLiteral("--kind"), kind,
                                QStringLiteral("--enabled"),
                                enabled ? QStringLiteral("true") : QStringLiteral("false")};
    // Links are resolved, so the bridge receives the real program file.
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QStringList candidates = candidates_();
    for (const QString& candidate : candidates) {
        if (!QFileInfo::exists(candidate)) continue;
        ProcessRequest request;
        request.program = candidate;
        request.arguments = arguments;
        request.environmentAdditions.insert(QStringLiteral("KALVOR_APP_EXECUTABLE"), executable);
        // The limit holds for each candidate, not for the whole call: two bridges that both hang
        // at 30 seconds take about a minute.
        request.timeout = timeLimit_;
        const ProcessResult result = co_await runProcess(std::move(request));
        if (confirmsRegistration(result)) co_return true;
    }
    co_return false;
}
