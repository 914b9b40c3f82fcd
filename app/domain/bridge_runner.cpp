/*
 * Runs the core bridge as a child process and parses its output as JSON, trying a list of
 * candidate paths in order. Read-only calls treat a failed candidate as a reason to try the next
 * and end with nullopt when none is usable. A changing call stops at a timeout or at a coded
 * error, since work may already be under way, and throws when no candidate gives an answer.
 * Streamed calls read one JSON value per line, pass progress on and keep the last other object.
 * The candidates, time limits and journal come from the constructor.
 */
#include "domain/bridge_runner.h"

#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "domain/activity_log_service.h"
#include "domain/bridge_answer.h"
#include "domain/cleanup_execution_exception.h"
#include "platform/process_line_stream.h"
#include "platform/process_run.h"
#include "platform/program_location.h"

namespace {

using std::chrono::milliseconds;

bool candidateExists(const QString& path) { return QFileInfo(path).isFile(); }

// With exceptions off, malformed or empty text yields a discarded value instead of a throw;
// is_object() is false for it, so callers need no separate check.
nlohmann::json parseJson(const QByteArray& text) {
    return nlohmann::json::parse(text.constBegin(), text.constEnd(), nullptr, false);
}

// Removes the runner's cancellation listener however the candidate ends.
class ListenerRegistration {
  public:
    ListenerRegistration(LargeFileScanCancellationToken& token,
                         LargeFileScanCancellationToken::Listener listener)
        : token_(token), id_(token.addListener(std::move(listener))) {}
    ~ListenerRegistration() { token_.removeListener(id_); }
    // A copy would remove the same listener id twice.
    ListenerRegistration(const ListenerRegistration&) = delete;
    ListenerRegistration& operator=(const ListenerRegistration&) = delete;

  private:
    LargeFileScanCancellationToken& token_;
    LargeFileScanCancellationToken::ListenerId id_;
};

}  // namespace

QStringList bridgeCandidates() {
    return shippedProgramCandidates(QStringLiteral("kalvor_ravirov_core_bridge"));
}

BridgeRunner::BridgeRunner(const ActivityLogService& journal, BridgeCandidates candidates,
                           BridgeTimeLimits limits)
    : journal_(journal), candidates_(std::move(candidates)), limits_(limits) {}

QCoro::Task<std::optional<nlohmann::json>> BridgeRunner::runReadOnly(QStringList arguments) const {
    // Named: g++ 12 ends a range's temporary at the first suspension of a coroutine.
    const QStringList candidates = candidates_();
    for (const QString& candidate : candidates) {
        if (!candidateExists(candidate)) continue;
        // Named, never a temporary inside co_await: g++ 12 destroys those twice.
        ProcessRequest request{candidate, arguments, {}, limits_.readOnly};
        const ProcessResult run = co_await runProcess(std::move(request));
        // An exit code of 1 rules the candidate out even when standard output holds a complete
        // JSON object.
        if (run.timedOut || run.exitCode != 0 || !run.standardError.isValidUtf8()) continue;
        nlohmann::json answer = parseJson(run.standardOutput);
        if (answer.is_object()) co_return answer;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<nlohmann::json>> BridgeRunner::readOnlyAnswer(QStringList arguments) const {
    std::optional<nlohmann::json> answer = co_await runReadOnly(std::move(arguments));
    // An object that fails the check becomes nullopt; no further candidate is tried, because
    // runReadOnly() has already settled on the first object.
    if (answer && !isBridgeAnswer(*answer, {"ok"})) answer.reset();
    co_return answer;
}

QCoro::Task<nlohmann::json> BridgeRunner::runChanging(QStringList arguments,
                                                      ChangingBridgeRequest request) const {
    const QStringList candidates = candidates_();
    for (const QString& candidate : candidates) {
        if (!candidateExists(candidate)) continue;
        ProcessRequest process{candidate, arguments, {}, limits_.changing, limits_.stopGrace};
        const ProcessResult run = co_await runProcess(std::move(process));
        if (run.timedOut) {
            // The bridge may have been half-way through; another candidate must not start over.
            const CleanupExecutionException failure = cleanup_failure::timeout(request.recoverableFromTrash);
            record(request.operation, QStringLiteral("timeout"), failure.message());
            throw failure;
        }
        if (run.failedToStart || !run.standardError.isValidUtf8()) continue;
        const QByteArray output = run.standardOutput.trimmed();
        if (output.isEmpty()) continue;
        nlohmann::json answer = parseJson(output);
        if (!answer.is_object()) continue;
        const auto status = answer.find("status");
        // The status key is optional. Exit code 0 without it is a success, exit code 0 with
        // "error" is a failure, and exit code 1 is a failure whatever the status says.
        const bool errorAnswer = status != answer.end() && *status == "error";
        if (run.exitCode == 0 && !errorAnswer) co_return answer;

        const auto code = answer.find("code");
        if (code == answer.end())
            throw CleanupExecutionException("core_error", executionErrorMessage("core_error"));
        if (!code->is_string()) continue;
        const QString bridgeCode = QString::fromStdString(code->get<std::string>());
        throw CleanupExecutionException(bridgeCode, executionErrorMessage(bridgeCode));
    }
    // Reached when every candidate was absent or passed over. It throws where the read-only calls
    // return nullopt, so a change that got no answer can't be taken for one that was done.
    throw cleanup_failure::bridgeMissing();
}

QCoro::Task<std::optional<nlohmann::json>> BridgeRunner::runStreamed(
    QStringList arguments, LargeFileScanProgressCallback onProgress,
    std::shared_ptr<LargeFileScanCancellationToken> token) const {
    // A caller without a token gets a private one that nobody cancels, so the code below needs no
    // null checks.
    if (!token) token = std::make_shared<LargeFileScanCancellationToken>();
    const QStringList candidates = candidates_();
    for (const QString& candidate : candidates) {
        // Checked before each candidate, so a cancelled scan starts no further process.
        if (token->isCancelled()) throw LargeFileScanCancelledException();
        if (!candidateExists(candidate)) continue;
        std::optional<nlohmann::json> result =
            co_await runStreamedCandidate(candidate, arguments, onProgress, token);
        if (result) co_return result;
    }
    co_return std::nullopt;
}

// Returns nullopt for a failed candidate, which sends runStreamed() to the next one. Progress
// already reported is not taken back, so the callback may see the next candidate start over.
QCoro::Task<std::optional<nlohmann::json>> BridgeRunner::runStreamedCandidate(
    QString program, QStringList arguments, LargeFileScanProgressCallback onProgress,
    std::shared_ptr<LargeFileScanCancellationToken> token) const {
    ProcessLineStream stream(program, arguments);
    // Declared after the stream and so destroyed before it: the listener is gone by the time the
    // stream it refers to is.
    const ListenerRegistration listener(*token, [&stream, grace = limits_.stopGrace] { stream.stop(grace); });
    const auto deadline = std::chrono::steady_clock::now() + limits_.streamTotal;

    std::optional<nlohmann::json> result;
    bool outputEnded = false;
    while (!outputEnded) {
        // Rounded up, so a remainder of 0.4 ms still waits 1 ms and only a deadline really reached
        // gives 0 or less. With 5 s left and a silence limit of 30 s, the next wait is 5 s.
        const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const StreamedLine line = co_await stream.nextLine(std::min(left, limits_.streamSilence));
        if (line.kind == StreamedLine::Kind::TimedOut) break;
        if (line.kind == StreamedLine::Kind::Ended) {
            outputEnded = true;
            continue;
        }
        const QByteArray text = line.text.trimmed();
        if (text.isEmpty()) continue;
        nlohmann::json value = parseJson(text);
        // A line that is not JSON ends the reading and costs the candidate its result; valid JSON
        // of another type, such as a bare number, is only skipped.
        if (value.is_discarded()) break;
        if (!value.is_object()) continue;
        if (isBridgeAnswer(value, {"progress"})) {
            if (onProgress) onProgress(LargeFileScanProgress::fromJson(value));
        } else {
            result = std::move(value);
        }
    }

    // Leaving the loop by a break keeps outputEnded false, so a result read before a timeout or a
    // bad line is dropped. The exit code is asked for only once the output has ended.
    if (!outputEnded || stream.exitCode() != 0) result.reset();
    if (stream.running()) {
        stream.stop(limits_.stopGrace);
        // Waiting for the end keeps the next candidate from starting beside this process.
        co_await stream.ended();
    }
    // Comes last because a process stopped by cancellation looks like any failed candidate above;
    // without this check the last candidate would return nullopt instead of reporting the
    // cancellation.
    if (token->isCancelled()) throw LargeFileScanCancelledException();
    co_return result;
}

void BridgeRunner::record(const QString& operation, const QString& status, const QString& details) const {
    // Not awaited: the journal write must never hold up or fail a bridge call.
    journal_.append(operation, status, details);
}
