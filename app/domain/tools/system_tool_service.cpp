/*
 * Talks to external programs that plan and run system tools, and writes the outcomes to the
 * activity journal. A plan is asked first from the bridge programs and then, if none gives a
 * usable one, from the elevated helpers; running a plan uses the bridges alone. Answers are JSON
 * objects on standard output, checked field by field before they become records. An unusable
 * answer makes the service try the next candidate, while a timeout or an explicit refusal from a
 * bridge ends the request with a CodedError. UnusableToolAnswer is thrown and caught within this
 * code and does not reach callers.
 */
#include "domain/tools/system_tool_service.h"

#include <openssl/rand.h>

#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <nlohmann/json.hpp>

#include "bridge/coded_error.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_details.h"
#include "domain/tools/system_tool_output.h"
#include "platform/process_run.h"
#include "platform/program_location.h"

namespace {

using nlohmann::json;

// A field of the answer that is missing or of another type: the candidate's answer is unusable.
struct UnusableToolAnswer {};

CodedError toolFailure(const QString& message) {
    return CodedError(QString::fromLatin1(SystemToolService::kErrorCode), message);
}

// The strict reader, for fields a valid answer must have. It throws, so its callers need a
// surrounding catch.
QString textOf(const json& object, const char* key) {
    const auto value = object.find(key);
    if (value == object.end() || !value->is_string()) throw UnusableToolAnswer{};
    return QString::fromStdString(value->get<std::string>());
}

// The lenient reader, for error answers: a refusal with a missing or mistyped code or message must
// still produce a sentence, not be dropped as unusable.
QString textOrEmpty(const json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() && value->is_string() ? QString::fromStdString(value->get<std::string>())
                                                       : QString();
}

bool flagOf(const json& object, const char* key) {
    const auto value = object.find(key);
    if (value == object.end() || !value->is_boolean()) throw UnusableToolAnswer{};
    return value->get<bool>();
}

// Compares type and value together, so a protocol_version given as the string "1" does not equal
// the number 1.
bool hasValue(const json& object, const char* key, const json& expected) {
    const auto value = object.find(key);
    return value != object.end() && *value == expected;
}

// Builds a plan or throws; a half-filled plan is not returned. The command and source come from
// the caller and not from the answer. Note that requires_elevation is read from the outer object,
// whereas changes_system sits inside "plan".
SystemToolPlan planFromJson(const QString& command, const json& answer, const QString& source) {
    const auto plan = answer.find("plan");
    if (plan == answer.end() || !plan->is_object()) throw UnusableToolAnswer{};
    SystemToolPlan result{command,
                          textOf(*plan, "title"),
                          {},
                          flagOf(*plan, "changes_system"),
                          flagOf(answer, "requires_elevation"),
                          source};
    const auto steps = plan->find("steps");
    if (steps == plan->end() || !steps->is_array()) throw UnusableToolAnswer{};
    for (const json& step : *steps) {
        // One step that is not a string rejects the whole plan, since leaving it out would show
        // the user an incomplete list.
        if (!step.is_string()) throw UnusableToolAnswer{};
        result.steps.append(QString::fromStdString(step.get<std::string>()));
    }
    // Called only for its check: a plan without a recovery text is refused, and the text itself is
    // not kept.
    textOf(*plan, "recovery");
    return result;
}

// The object standard output holds, trimmed; discarded when it holds none.
json answerObject(const QByteArray& output) {
    // The last argument turns parse exceptions off, so broken JSON yields a discarded value.
    // Arrays and bare values are mapped to the same state, which leaves callers one test to make.
    const json answer = json::parse(output.trimmed().toStdString(), nullptr, false);
    return answer.is_object() ? answer : json(json::value_t::discarded);
}

// A nonzero process exit code is an error by itself, even when the answer's status says otherwise.
bool isErrorAnswer(const ProcessResult& result, const json& answer) {
    return result.exitCode != 0 || hasValue(answer, "status", "error");
}

QString coreErrorOf(const json& answer, const QString& fallback) {
    return SystemToolService::coreErrorMessage(textOrEmpty(answer, "code"), textOrEmpty(answer, "message"),
                                               fallback);
}

// Gives two hex digits per byte, so 32 bytes become 64 characters. RAND_bytes reports success with
// 1. On any other result the function throws, because the buffer might otherwise go out as a token
// of zeros.
QString randomHex(int byteCount) {
    QByteArray bytes(byteCount, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), byteCount) != 1) {
        throw UnusableToolAnswer{};
    }
    return QString::fromLatin1(bytes.toHex());
}

bool isStrictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy value, and the conversion to QString is what runs the decoder.
    // Without this local, hasError() would be asked before any byte had been read.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// Keeps the order of the candidates, which is their order of preference, and drops missing paths
// and directories. Repeated paths stay in the list.
QStringList existingFiles(const QStringList& candidates) {
    QStringList found;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) found.append(candidate);
    }
    return found;
}

// Throws when a required field is missing or mistyped. The command is the one the answer names,
// and it decides how the output is shown. issuesFound, imageHealth and restorePointReused are not
// read from the answer and keep their defaults.
SystemToolExecutionResult resultFromAnswer(const json& answer) {
    SystemToolExecutionResult shown;
    shown.command = textOf(answer, "command");
    shown.success = flagOf(answer, "success");
    const auto exitCode = answer.find("exit_code");
    if (exitCode == answer.end() || !exitCode->is_number_integer()) throw UnusableToolAnswer{};
    shown.exitCode = exitCode->get<int>();
    const QString output = textOf(answer, "output");
    shown.title = textOf(answer, "title");
    shown.source = textOf(answer, "source");
    if (system_tool_output::isWindowsSystemDiagnostic(shown.command)) {
        shown.summary = system_tool_output::humanizeWindowsSystemToolOutput(shown.command, shown.success,
                                                                            shown.exitCode, output);
        shown.technicalDetails = system_tool_output::safeWindowsTechnicalDetails(output);
    } else {
        // Other tools have no sentence of their own, so their output serves as both summary and
        // details.
        shown.summary = output;
        shown.technicalDetails = output;
    }
    return shown;
}

}  // namespace

QStringList SystemToolLocations::elevatedHelperCandidates() {
    return shippedProgramCandidates(QStringLiteral("kalvor_ravirov_elevated_helper"));
}

SystemToolService::SystemToolService(const ActivityLogService& journal, SystemToolLocations locations,
                                     SystemToolLimits limits, WallClock clock)
    : journal_(journal), locations_(std::move(locations)), limits_(limits), clock_(std::move(clock)) {}

// Chooses a sentence by marks in the message first and by the code second. The raw message is not
// shown: when nothing matches, the user gets the fallback. For example, code "missing_command"
// with an empty message gives the "not supported" sentence.
QString SystemToolService::coreErrorMessage(const QString& code, const QString& message,
                                            const QString& fallback) {
    const QString lowered = message.toLower();
    if (lowered.contains(QLatin1String("1223")) || lowered.contains(QLatin1String("canceled")) ||
        lowered.contains(QLatin1String("cancelled"))) {
        return QStringLiteral("Операция отменена в окне контроля учётных записей Windows.");
    }
    if (lowered.contains(QLatin1String("helper_missing"))) {
        return QStringLiteral("Системный помощник Windows не найден. Переустановите Kalvor Ravirov.");
    }
    if (lowered.contains(QLatin1String("helper_path_mismatch"))) {
        return QStringLiteral(
            "Не удалось проверить системный помощник Windows. Переустановите Kalvor Ravirov.");
    }
    if (lowered.contains(QLatin1String("helper_not_elevated"))) {
        return QStringLiteral("Windows не предоставила приложению права администратора.");
    }
    // system-tool names an unknown tool command_not_allowlisted.
    if (code == QLatin1String("system_tool_not_allowlisted") || code == QLatin1String("missing_command") ||
        code == QLatin1String("command_not_allowlisted")) {
        return QStringLiteral("Этот системный инструмент не поддерживается текущей версией.");
    }
    return fallback;
}

// The parameters are taken by value because a coroutine keeps its own copies across suspension,
// while references to a caller's temporaries could dangle. The journal action is prefixed, as in
// "system_tool:run_sfc".
QCoro::Task<> SystemToolService::record(QString command, QString status, QString details) const {
    QCoro::Task<bool> writing = journal_.append(QStringLiteral("system_tool:") + command, status, details);
    co_await std::move(writing);
}

// An empty answer from the bridges means that none gave a usable plan, and only then are the
// helpers asked. A bridge that times out or refuses throws out of requestCorePlan(), so a refused
// command is not offered to a helper.
QCoro::Task<SystemToolPlan> SystemToolService::requestPlan(QString command) const {
    QCoro::Task<std::optional<SystemToolPlan>> fromCore = requestCorePlan(command);
    std::optional<SystemToolPlan> plan = co_await std::move(fromCore);
    if (!plan) {
        QCoro::Task<std::optional<SystemToolPlan>> fromHelper = requestHelperPlan(command);
        plan = co_await std::move(fromHelper);
    }
    if (plan) co_return *plan;
    co_await record(command, QStringLiteral("unavailable"),
                    QStringLiteral("Рабочий системный модуль недоступен"));
    throw toolFailure(QStringLiteral("Не удалось получить подтверждённый план от системного модуля."));
}

// Each candidate ends in one of three ways: a valid plan is journaled and returned, a timeout or
// refusal throws, and anything else moves on to the next one.
QCoro::Task<std::optional<SystemToolPlan>> SystemToolService::requestCorePlan(QString command) const {
    const QStringList candidates = existingFiles(locations_.bridges());
    QSet<QString> tried;
    for (const QString& bridge : candidates) {
        // The same path can be listed more than once; asking it again would only repeat the wait.
        if (tried.contains(bridge)) continue;
        tried.insert(bridge);
        ProcessRequest request;
        request.program = bridge;
        request.arguments = {QStringLiteral("system-tool-plan"), QStringLiteral("--command"), command};
        request.timeout = limits_.corePlan;
        request.terminationGrace = limits_.stopGrace;
        QCoro::Task<ProcessResult> running = runProcess(std::move(request));
        const ProcessResult result = co_await std::move(running);
        if (result.timedOut)
            throw toolFailure(QStringLiteral("Системный модуль не ответил при подготовке плана."));
        const json answer = answerObject(result.standardOutput);
        // Tested before the error check on purpose. A bridge that exits with a nonzero code and
        // prints no JSON object is skipped, not reported as a refusal.
        if (answer.is_discarded()) continue;
        if (isErrorAnswer(result, answer)) {
            throw toolFailure(
                coreErrorOf(answer, QStringLiteral("Не удалось подготовить план системного инструмента.")));
        }
        // The four fields together confirm that the answer is a dry-run plan of the known
        // protocol. An answer that differs in one of them is passed over without an error.
        if (!hasValue(answer, "protocol_version", 1) || !hasValue(answer, "status", "validated") ||
            !hasValue(answer, "source", "allowlisted_core") || !hasValue(answer, "code", "dry_run_only")) {
            continue;
        }
        try {
            SystemToolPlan plan = planFromJson(command, answer, QStringLiteral("allowlisted_core"));
            co_await record(command, QStringLiteral("validated"),
                            QStringLiteral("Локальный план без запуска команды"));
            co_return plan;
        } catch (const UnusableToolAnswer&) {
        }
    }
    co_return std::nullopt;
}

// Unlike the bridge search, a failing helper raises no error here, whatever the cause;
// requestPlan() reports the failure once all are exhausted.
QCoro::Task<std::optional<SystemToolPlan>> SystemToolService::requestHelperPlan(QString command) const {
    const QStringList candidates = existingFiles(locations_.helpers());
    QSet<QString> tried;
    for (const QString& helper : candidates) {
        if (tried.contains(helper)) continue;
        tried.insert(helper);
        QCoro::Task<std::optional<SystemToolPlan>> asking = askHelper(helper, command);
        std::optional<SystemToolPlan> plan = co_await std::move(asking);
        if (plan) {
            co_await record(command, QStringLiteral("validated"), QStringLiteral("dry-run helper plan"));
            co_return plan;
        }
    }
    co_return std::nullopt;
}

// Sends one dry-run request over standard input and returns a plan or nothing. Failure to get
// random bytes, a bad exit, a timeout and an unusable answer all look the same to the caller.
QCoro::Task<std::optional<SystemToolPlan>> SystemToolService::askHelper(QString helper,
                                                                        QString command) const {
    // Fresh for every request and kept nowhere: neither reaches the journal.
    QString token;
    QString requestId;
    try {
        token = randomHex(32);
        requestId = randomHex(16);
    } catch (const UnusableToolAnswer&) {
        co_return std::nullopt;
    }
    // The ordered variant writes the keys in the order they are set below, while plain json would
    // sort them by name.
    nlohmann::ordered_json message;
    message["protocol_version"] = 1;
    message["request_id"] = requestId.toStdString();
    // Whole seconds since the epoch, taken from the injected clock so that the time can be
    // controlled from outside.
    message["issued_at_unix"] =
        std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
    message["session_token"] = token.toStdString();
    message["command"] = command.toStdString();
    message["dry_run"] = true;
    ProcessRequest request;
    request.program = helper;
    // The same token travels in the environment and in the message body, so both must be set from
    // this one value.
    request.environmentAdditions.insert(QStringLiteral("KALVOR_HELPER_SESSION_TOKEN"), token);
    request.standardInput = QByteArray::fromStdString(message.dump());
    request.timeout = limits_.helperPlan;
    request.terminationGrace = limits_.stopGrace;
    QCoro::Task<ProcessResult> running = runProcess(std::move(request));
    const ProcessResult result = co_await std::move(running);
    // Both streams must be valid UTF-8, including standard error, although its text is not used
    // further.
    if (result.exitCode != 0 || result.timedOut || !isStrictUtf8(result.standardOutput) ||
        !isStrictUtf8(result.standardError)) {
        co_return std::nullopt;
    }
    const json answer = answerObject(result.standardOutput);
    if (answer.is_discarded() || !hasValue(answer, "protocol_version", 1) ||
        !hasValue(answer, "status", "validated")) {
        co_return std::nullopt;
    }
    try {
        co_return planFromJson(command, answer, QStringLiteral("helper"));
    } catch (const UnusableToolAnswer&) {
        co_return std::nullopt;
    }
}

// Starts the plan's command and takes nothing else from the plan. The first bridge that times out,
// refuses or delivers a result ends the loop. A tool that ran and failed is returned as a normal
// result with success false; exceptions are for runs that gave no result.
QCoro::Task<SystemToolExecutionResult> SystemToolService::executePlan(
    SystemToolPlan plan, std::function<void(const SystemToolProgress&)> /*onProgress*/) const {
    const QStringList candidates = existingFiles(locations_.bridges());
    for (const QString& bridge : candidates) {
        QCoro::Task<SystemToolRun> running = runOnce(bridge, plan.command);
        const SystemToolRun run = co_await std::move(running);
        // Trying another bridge after a timeout would start the command a second time, though the
        // first run may already have done part of its work.
        if (run.timedOut) throw toolFailure(QStringLiteral("Проверка не завершилась за отведённое время."));
        if (run.refusal) {
            const QString details =
                journalDetail(journal_detail::kToolNotStarted, {{QStringLiteral("{reason}"), *run.refusal}});
            co_await record(plan.command, QStringLiteral("failed"), details);
            throw toolFailure(*run.refusal);
        }
        // Neither a refusal nor a result: the bridge did not start, or its answer was unusable.
        if (!run.result) continue;
        co_await record(plan.command,
                        run.result->success ? QStringLiteral("completed") : QStringLiteral("failed"),
                        run.result->auditSummary());
        co_return *run.result;
    }
    throw toolFailure(QStringLiteral("Рабочее ядро Kalvor Ravirov не найдено. Переустановите приложение."));
}

// Reports through the returned record: timedOut, a refusal with its sentence, a result, or nothing
// set, which tells executePlan() to try the next bridge.
QCoro::Task<SystemToolService::SystemToolRun> SystemToolService::runOnce(QString bridge,
                                                                         QString command) const {
    ProcessRequest request;
    request.program = bridge;
    request.arguments = {QStringLiteral("system-tool"), QStringLiteral("--command"), command};
    request.timeout = limits_.run;
    request.terminationGrace = limits_.stopGrace;
    QCoro::Task<ProcessResult> running = runProcess(std::move(request));
    const ProcessResult result = co_await std::move(running);
    SystemToolRun run;
    if (result.timedOut) {
        run.timedOut = true;
        co_return run;
    }
    if (result.failedToStart) co_return run;
    // Must precede the parsing. Empty output would also come back as discarded there, and the
    // caller would move on instead of showing this message.
    if (result.standardOutput.trimmed().isEmpty()) {
        run.refusal = QStringLiteral("Системный модуль не вернул результат.");
        co_return run;
    }
    const json answer = answerObject(result.standardOutput);
    if (answer.is_discarded()) co_return run;
    // The exit code tested here is the bridge's own. The code of the tool it ran arrives in the
    // exit_code field, so a failed tool can still be a proper result.
    if (isErrorAnswer(result, answer)) {
        run.refusal = coreErrorOf(answer, QStringLiteral("Не удалось запустить системный инструмент."));
        co_return run;
    }
    try {
        // Assigned only once the whole answer has been read; if a field is bad, result stays empty
        // and the run counts as unusable.
        run.result = resultFromAnswer(answer);
    } catch (const UnusableToolAnswer&) {
    }
    co_return run;
}

// Only writes the journal entry and keeps no state. Starting the tool is a separate call to
// executePlan().
QCoro::Task<> SystemToolService::recordPlanConsent(SystemToolPlan plan) const {
    const QString details =
        journalDetail(journal_detail::kToolPlanConsented, {{QStringLiteral("{title}"), plan.title}});
    co_await record(plan.command, QStringLiteral("consented"), details);
}

// Asks no program: the list is empty and the notice explains why. The frequency is in minutes, so
// 1440 means 24 hours.
WindowsRestorePointInventory SystemToolService::listWindowsRestorePoints() const {
    return {{}, QStringLiteral("Точки восстановления доступны только в Windows."), 1440};
}
