/*
 * Turns each NTFS request into a bridge command line, runs it and converts the JSON answer into a
 * record or a CodedError. discover, inspect and lifecycle all go through runBridge, which tries
 * the transport's programs in order and hands back the first JSON object printed. The two
 * per-volume calls then climb the same ladder: no answer or a wrong protocol, a status other than
 * ok, a missing or malformed payload. discover instead falls back to the unavailable list. The
 * service holds just the transport and the time limit, so calls share no changing state.
 */
#include "domain/disks/ntfs_service.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_transport.h"
#include "bridge/coded_error.h"

namespace {

const QString kNtfsResponseInvalid = QStringLiteral("Ответ NTFS backend некорректен.");

// A missing key and a value of another type both read as empty text, so callers need one test for
// both and no type error is thrown.
QString ntfsAnswerText(const nlohmann::json& answer, const char* key) {
    const auto value = answer.find(key);
    return value != answer.end() && value->is_string() ? QString::fromStdString(value->get<std::string>())
                                                       : QString();
}

// A refusal keeps the bridge's code and message; each missing one takes its default.
CodedError ntfsRefusal(const nlohmann::json& answer, const QString& code, const QString& message) {
    const QString bridgeCode = ntfsAnswerText(answer, "code");
    const QString bridgeMessage = ntfsAnswerText(answer, "message");
    return {bridgeCode.isEmpty() ? code : bridgeCode, bridgeMessage.isEmpty() ? message : bridgeMessage};
}

// Only the integer 1 passes: the text "1", the float 1.0 and a missing key all fail. The type test
// comes first because get would throw on a text.
bool hasNtfsProtocol(const nlohmann::json& answer) {
    const auto version = answer.find("protocol_version");
    return version != answer.end() && version->is_number_integer() && version->get<std::int64_t>() == 1;
}

// A confirmed answer whose object is missing or malformed.
CodedError ntfsInvalidAnswer(const QString& code) { return {code, kNtfsResponseInvalid}; }

// The pointer refers into ANSWER, so it is valid only while the caller keeps that answer alive. A
// JSON null or an array gives nullptr, just like a missing key.
const nlohmann::json* ntfsAnswerObject(const nlohmann::json& answer, const char* key) {
    const auto value = answer.find(key);
    return value != answer.end() && value->is_object() ? &*value : nullptr;
}

}  // namespace

NtfsService::NtfsService(std::shared_ptr<const BridgeTransport> transport,
                         std::chrono::milliseconds timeLimit)
    : transport_(std::move(transport)), timeLimit_(timeLimit) {}

QCoro::Task<std::optional<nlohmann::json>> NtfsService::runBridge(QStringList arguments, bool changes) const {
    // Named: g++ 12 ends a range's temporary at the first suspension of a coroutine.
    const QStringList programs = transport_->programs();
    for (const QString& program : programs) {
        // The arguments are copied rather than moved, since the next program in the loop needs the
        // same list.
        ProcessRequest request{program, arguments, {}, timeLimit_};
        request.outliveTimeout = changes;
        const ProcessResult run = co_await transport_->run(std::move(request));
        if (run.timedOut || run.failedToStart) continue;
        const QByteArray output = run.standardOutput.trimmed();
        if (output.isEmpty()) continue;
        // The false turns parse exceptions off: broken JSON gives a discarded value, which is no
        // object, so the loop goes on to the next program.
        nlohmann::json answer = nlohmann::json::parse(output.constBegin(), output.constEnd(), nullptr, false);
        if (answer.is_object()) co_return answer;
    }
    co_return std::nullopt;
}

QCoro::Task<NtfsDiscovery> NtfsService::discover() const {
    const QStringList arguments{QStringLiteral("ntfs-volumes")};
    const std::optional<nlohmann::json> answer = co_await runBridge(arguments, false);
    // A refusal is no list of volumes: shown as such, never as "no NTFS disks".
    if (!answer || !isBridgeAnswer(*answer, {"ok"})) co_return NtfsDiscovery::unavailable();
    // A key of the wrong type throws MalformedBridgeAnswer out of here; NtfsSession::refresh
    // catches it and keeps its old list.
    co_return NtfsDiscovery::fromJson(*answer);
}

QCoro::Task<NtfsInspection> NtfsService::inspect(NtfsVolume volume) const {
    const QStringList arguments{QStringLiteral("ntfs-inspect"), QStringLiteral("--id"), volume.id};
    const std::optional<nlohmann::json> answer = co_await runBridge(arguments, false);
    // An answer without the right protocol version is treated as no answer: its own code and
    // message are not used even when present.
    if (!answer || !hasNtfsProtocol(*answer)) {
        throw CodedError(QStringLiteral("inspection_failed"),
                         QStringLiteral("Не удалось проверить структуру NTFS-тома."));
    }
    if (ntfsAnswerText(*answer, "status") != QLatin1String("ok")) {
        throw ntfsRefusal(*answer, QStringLiteral("inspection_failed"),
                          QStringLiteral("Инспекция NTFS-тома отклонена."));
    }
    const nlohmann::json* inspection = ntfsAnswerObject(*answer, "inspection");
    // An "inspection" that is present but no object also falls through to "result".
    if (inspection == nullptr) inspection = ntfsAnswerObject(*answer, "result");
    const QString invalid = QStringLiteral("inspection_response_invalid");
    if (inspection == nullptr) throw ntfsInvalidAnswer(invalid);
    // The parser's type error is translated because NtfsSession::inspect catches CodedError alone.
    try {
        co_return NtfsInspection::fromJson(*inspection);
    } catch (const MalformedBridgeAnswer&) {
        throw ntfsInvalidAnswer(invalid);
    }
}

QCoro::Task<NtfsLifecycleResult> NtfsService::lifecycle(NtfsVolume volume, QString action) const {
    if (action != QLatin1String("mount-ro") && action != QLatin1String("unmount") &&
        action != QLatin1String("eject")) {
        throw CodedError(QStringLiteral("invalid_action"),
                         QStringLiteral("Недопустимая операция с NTFS-диском."));
    }
    const QStringList arguments{QStringLiteral("ntfs-lifecycle"), QStringLiteral("--id"), volume.id,
                                QStringLiteral("--action"), action};
    // With true a timeout does not cut a mount or eject off halfway, so lifecycle_failed means
    // that no answer confirmed the operation, not that nothing changed on the disk.
    const std::optional<nlohmann::json> answer = co_await runBridge(arguments, true);
    if (!answer || !hasNtfsProtocol(*answer)) {
        throw CodedError(QStringLiteral("lifecycle_failed"),
                         QStringLiteral("Не удалось выполнить операцию с NTFS-диском."));
    }
    if (ntfsAnswerText(*answer, "status") != QLatin1String("ok")) {
        throw ntfsRefusal(*answer, QStringLiteral("lifecycle_failed"),
                          QStringLiteral("Операция с NTFS-диском отклонена."));
    }
    const nlohmann::json* result = ntfsAnswerObject(*answer, "result");
    const QString invalid = QStringLiteral("lifecycle_response_invalid");
    if (result == nullptr) throw ntfsInvalidAnswer(invalid);
    try {
        co_return NtfsLifecycleResult::fromJson(*result);
    } catch (const MalformedBridgeAnswer&) {
        throw ntfsInvalidAnswer(invalid);
    }
}
