/*
 * Sends a request to the bridge programs in the transport's order and decides after each run
 * whether to accept its output, try the next program or fail. Read-only requests move on after any
 * unusable run, since repeating them changes nothing. Changing requests stop at a time-out,
 * because a second run could repeat half-done work. Streamed requests run one candidate at a time
 * through runStreamedCandidate(), which watches the time limits and the cancellation token while
 * it reads lines.
 */
#include "bridge/bridge_runner.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/cleanup_failures.h"
#include "platform/cancellation_token.h"

namespace {

using std::chrono::milliseconds;

// Exceptions are switched off: malformed or empty text gives a discarded value, which is no
// object, so callers must test the result before using it.
nlohmann::json parseJson(const QByteArray& text) {
    return nlohmann::json::parse(text.constBegin(), text.constEnd(), nullptr, false);
}

}  // namespace

BridgeRunner::BridgeRunner(BridgeRecorder recorder, std::shared_ptr<const BridgeTransport> transport,
                           BridgeTimeLimits limits)
    : recorder_(std::move(recorder)), transport_(std::move(transport)), limits_(limits) {}

QCoro::Task<std::optional<nlohmann::json>> BridgeRunner::runReadOnly(
    QStringList arguments, std::optional<std::chrono::milliseconds> timeout) const {
    // Named: g++ 12 ends a range's temporary at the first suspension of a coroutine.
    const QStringList candidates = transport_->programs();
    for (const QString& candidate : candidates) {
        // Named, never a temporary inside co_await: g++ 12 destroys those twice.
        ProcessRequest request{candidate, arguments, {}, timeout.value_or(limits_.readOnly)};
        const ProcessResult run = co_await transport_->run(std::move(request));
        // A time-out, a non-zero exit or error output that is not UTF-8 disqualifies this
        // candidate only; each candidate gets the full time limit anew.
        if (run.timedOut || run.exitCode != 0 || !run.standardError.isValidUtf8()) continue;
        nlohmann::json answer = parseJson(run.standardOutput);
        if (answer.is_object()) co_return answer;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<nlohmann::json>> BridgeRunner::readOnlyAnswer(QStringList arguments) const {
    std::optional<nlohmann::json> answer = co_await runReadOnly(std::move(arguments));
    // The status is judged after runReadOnly() has settled on a candidate, so an answer with
    // another status gives none without trying the next program.
    if (answer && !isBridgeAnswer(*answer, {"ok"})) answer.reset();
    co_return answer;
}

QCoro::Task<nlohmann::json> BridgeRunner::runChanging(QStringList arguments,
                                                      ChangingBridgeRequest request) const {
    // The request's own wording of a failure, when it brings one.
    const auto failure = [&request](CodedError standard) {
        if (!request.messageFor) return standard;
        return CodedError(standard.code(), request.messageFor(standard.code()));
    };
    const QStringList candidates = transport_->programs();
    for (const QString& candidate : candidates) {
        ProcessRequest process{
            candidate, arguments, {}, request.timeout.value_or(limits_.changing), limits_.stopGrace};
        const ProcessResult run = co_await transport_->run(std::move(process));
        if (run.timedOut) {
            // The bridge may have been half-way through; another candidate must not start over.
            const CodedError timedOut = failure(cleanup_failure::timeout(request.recoverableFromTrash));
            record(request.operation, QStringLiteral("timeout"), timedOut.message());
            throw timedOut;
        }
        // The exit code is no reason to skip here: an error answer may come with a non-zero exit,
        // and its code must still reach the caller.
        if (run.failedToStart || !run.standardError.isValidUtf8()) continue;
        const QByteArray output = run.standardOutput.trimmed();
        if (output.isEmpty()) continue;
        nlohmann::json answer = parseJson(output);
        if (!answer.is_object()) continue;
        const auto status = answer.find("status");
        const bool errorAnswer = status != answer.end() && *status == "error";
        // Both signs must agree. Exit 0 with status "error" is a failure, and so is exit 3 with
        // status "ok"; exit 0 with another status, or with none, is returned for the caller to
        // judge.
        if (run.exitCode == 0 && !errorAnswer) co_return answer;

        const auto code = answer.find("code");
        // The table has no entry for "core_error", so the default message naming that code is
        // used.
        if (code == answer.end())
            throw failure(CodedError("core_error", executionErrorMessage("core_error")));
        if (!code->is_string()) continue;
        const QString bridgeCode = QString::fromStdString(code->get<std::string>());
        // For example, the code "browser_busy" is thrown unchanged with the table's message for
        // it, or with the request's own wording. No further candidate is tried.
        throw failure(CodedError(bridgeCode, executionErrorMessage(bridgeCode)));
    }
    // Reached when there were no candidates or each one was skipped.
    throw failure(cleanup_failure::bridgeMissing());
}

QCoro::Task<std::optional<nlohmann::json>> BridgeRunner::runStreamed(
    QStringList arguments, BridgeProgressCallback onProgress,
    std::shared_ptr<CancellationToken> token) const {
    // A fresh token lets the code below use it without null checks.
    if (!token) token = std::make_shared<CancellationToken>();
    const QStringList candidates = transport_->programs();
    for (const QString& candidate : candidates) {
        if (token->isCancelled()) throw OperationCancelled();
        std::optional<nlohmann::json> result =
            co_await runStreamedCandidate(candidate, arguments, onProgress, token);
        if (result) co_return result;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<nlohmann::json>> BridgeRunner::runStreamedCandidate(
    QString program, QStringList arguments, BridgeProgressCallback onProgress,
    std::shared_ptr<CancellationToken> token) const {
    const std::unique_ptr<BridgeStream> running = transport_->stream(program, arguments);
    BridgeStream& stream = *running;
    // Declared after the stream, so it is destroyed first and its callback cannot outlive the
    // stream it refers to.
    const CancellationListener listener(*token, [&stream, grace = limits_.stopGrace] { stream.stop(grace); });
    const auto deadline = std::chrono::steady_clock::now() + limits_.streamTotal;

    std::optional<nlohmann::json> result;
    bool outputEnded = false;
    while (!outputEnded) {
        // Rounded up, so that 0.4 ms left still counts as 1 ms and not as expired. The wait is the
        // smaller limit: with 30 s left of the total and 60 s of silence allowed, it lasts 30 s at
        // most.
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
        // A line that is not JSON ends this candidate's run, while valid JSON other than an
        // object, such as a bare number, is passed over.
        if (value.is_discarded()) break;
        if (!value.is_object()) continue;
        if (isBridgeAnswer(value, {"progress"})) {
            if (onProgress) onProgress(value);
        } else {
            // A later object replaces an earlier one, so the last one printed wins.
            result = std::move(value);
        }
    }

    // A result already read is dropped unless the output ran to its end and the exit code is 0.
    if (!outputEnded || stream.exitCode() != 0) result.reset();
    if (stream.running()) {
        stream.stop(limits_.stopGrace);
        // Waiting here keeps the next candidate from starting while this one is still running.
        co_await stream.ended();
    }
    // Checked last, so cancellation wins even over a complete result and is not mistaken for a
    // candidate without an answer.
    if (token->isCancelled()) throw OperationCancelled();
    co_return result;
}

void BridgeRunner::record(const QString& operation, const QString& status, const QString& details) const {
    // Not awaited: the write must never hold up or fail a bridge call.
    if (recorder_) recorder_(operation, status, details);
}
