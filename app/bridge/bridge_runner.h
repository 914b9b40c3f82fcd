#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "bridge/bridge_transport.h"
#include "platform/cancellation_token.h"

// How long the bridge may take. Injectable so tests never wait for the real limits.
struct BridgeTimeLimits {
    // Per candidate, for read-only and for changing requests.
    std::chrono::milliseconds readOnly{std::chrono::seconds(180)};
    std::chrono::milliseconds changing{std::chrono::seconds(180)};
    // A streamed scan: the whole run of one candidate, and the longest silence
    // between two of its lines.
    std::chrono::milliseconds streamTotal{std::chrono::seconds(900)};
    std::chrono::milliseconds streamSilence{std::chrono::seconds(60)};
    // How long a bridge asked to stop (SIGTERM) has before it is killed.
    std::chrono::milliseconds stopGrace{std::chrono::seconds(2)};
};

// What a request that changes the machine means beyond its arguments.
struct ChangingBridgeRequest {
    // The journal operation of the request, such as "cleanup:user_temp".
    QString operation;
    // Whatever it already did went to the Trash, so a time-out message may
    // promise recovery from there.
    bool recoverableFromTrash = false;
    // Replaces the runner's limit for changing requests.
    std::optional<std::chrono::milliseconds> timeout;
    // When set, the messages of this request's failures (the bridge's codes,
    // "timeout" and "bridge_missing") come from here, not from the cleanup table.
    std::function<QString(const QString& code)> messageFor;
};

// Receives every entry the runner records (in the application: the activity journal).
using BridgeRecorder =
    std::function<void(const QString& operation, const QString& status, const QString& details)>;
// Receives each "progress" line of a streamed request as the bridge wrote it.
using BridgeProgressCallback = std::function<void(const nlohmann::json& progressLine)>;

// Sends one request to the core bridge through its transport (the argument
// vector as given, never a shell) and judges the output. Every bridge the
// transport has is tried in order. Stateless; shared.
class BridgeRunner {
  public:
    BridgeRunner(BridgeRecorder recorder, std::shared_ptr<const BridgeTransport> transport,
                 BridgeTimeLimits limits = {});

    // For read-only requests: the JSON object printed by the first candidate
    // that exits with 0; none when no candidate did. Never fails. TIMEOUT, when
    // set, replaces the runner's read-only limit.
    QCoro::Task<std::optional<nlohmann::json>> runReadOnly(
        QStringList arguments, std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;

    // runReadOnly()'s answer when its protocol version is 1 and its status "ok";
    // none otherwise.
    QCoro::Task<std::optional<nlohmann::json>> readOnlyAnswer(QStringList arguments) const;

    // For requests that change the machine: the first answer object of a
    // candidate; any answer but an error is returned. Throws
    // CodedError with the bridge's code for an error answer,
    // "timeout" when the bridge did not finish in time (it is then stopped and
    // no other candidate is tried), "bridge_missing" when no candidate answered.
    QCoro::Task<nlohmann::json> runChanging(QStringList arguments, ChangingBridgeRequest request) const;

    // For scans that report progress line by line: every progress line goes to
    // ON_PROGRESS, and the last other object printed by the first candidate that
    // exits with 0 is returned; none when no candidate gave one. A candidate that
    // falls silent or runs out of time is stopped and the next one tried.
    // Throws OperationCancelled once TOKEN is cancelled; the
    // running bridge is stopped at once.
    QCoro::Task<std::optional<nlohmann::json>> runStreamed(QStringList arguments,
                                                           BridgeProgressCallback onProgress,
                                                           std::shared_ptr<CancellationToken> token) const;

    // How the runner reaches the bridge, for clients that judge answers their own way.
    const std::shared_ptr<const BridgeTransport>& transport() const { return transport_; }

    // Hands one entry to the recorder without waiting for its write.
    void record(const QString& operation, const QString& status, const QString& details) const;

  private:
    QCoro::Task<std::optional<nlohmann::json>> runStreamedCandidate(
        QString program, QStringList arguments, BridgeProgressCallback onProgress,
        std::shared_ptr<CancellationToken> token) const;

    // Holds what it records into by value: a runner copied into a call that
    // outlives the shared one still records.
    BridgeRecorder recorder_;
    std::shared_ptr<const BridgeTransport> transport_;
    BridgeTimeLimits limits_;
};
