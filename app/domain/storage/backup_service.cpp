/*
 * Runs the backup commands of the bridge and turns their JSON answers into records or CodedError
 * failures. A cleanup takes two steps: buildCleanupPlan fetches candidates with a digest, and
 * executeCleanup or revealLocation sends that digest back with the chosen ids. Scans go through
 * runReadOnly, which moves on to the next program after most failures; the other commands go
 * through runRequired, which stops at the first program that gives an object answer. Successful
 * operations are written to the journal.
 */
#include "domain/storage/backup_service.h"

#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_transport.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_details.h"
#include "domain/storage/backup_failures.h"

namespace {

// Every request names the same limit: the bridge compares the digest sent with
// that of a listing made with the request's own limit.
const QString kBackupListLimit = QStringLiteral("200");

std::optional<nlohmann::json> backupAnswerObject(const QByteArray& output) {
    const QByteArray text = output.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // With exceptions switched off, broken JSON yields a discarded value, which is not an object,
    // so the next check covers it together with arrays and plain values.
    nlohmann::json answer = nlohmann::json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (!answer.is_object()) return std::nullopt;
    return answer;
}

// Does not throw: a missing key and a value that is not a string both give an empty text. That
// lets runRequired examine error answers of any shape.
QString backupAnswerText(const nlohmann::json& answer, const char* key) {
    const auto value = answer.find(key);
    return value != answer.end() && value->is_string() ? QString::fromStdString(value->get<std::string>())
                                                       : QString();
}

// Checks only the form of the plan, its source and the digest's length; whether the digest still
// fits the disk is for the bridge to compare.
bool planIsTrusted(const BackupCleanupPlan& plan) {
    return plan.source == QLatin1String("core") && plan.digest.size() == 64;
}

QString objectCount(qsizetype count) {
    return journalDetail(journal_detail::kObjects, {{QStringLiteral("{count}"), QString::number(count)}});
}

}  // namespace

// The journal is kept by reference and must outlive the service; the transport is shared.
BackupService::BackupService(const ActivityLogService& journal,
                             std::shared_ptr<const BridgeTransport> transport, BackupTimeLimits limits)
    : journal_(journal), transport_(std::move(transport)), limits_(limits) {}

QCoro::Task<std::optional<nlohmann::json>> BackupService::runReadOnly(QStringList arguments) const {
    // Named: g++ 12 ends a range's temporary at the first suspension of a coroutine.
    const QStringList programs = transport_->programs();
    for (const QString& program : programs) {
        // The arguments are copied into each request, since a later program may need them again.
        ProcessRequest request{program, arguments, {}, limits_.scan};
        const ProcessResult run = co_await transport_->run(std::move(request));
        // A timeout ends the search at once, so the wait is not repeated for each remaining
        // program.
        if (run.timedOut) throw backup_failure::scanTimeout();
        // A scan changes nothing, so after a failed start, a non-zero exit code or unreadable
        // output the next program can simply be asked.
        if (run.failedToStart || run.exitCode != 0) continue;
        std::optional<nlohmann::json> answer = backupAnswerObject(run.standardOutput);
        if (answer) co_return answer;
    }
    co_return std::nullopt;
}

QCoro::Task<nlohmann::json> BackupService::runRequired(QStringList arguments, std::chrono::milliseconds limit,
                                                       bool changes) const {
    const QStringList programs = transport_->programs();
    for (const QString& program : programs) {
        ProcessRequest request{program, arguments, {}, limit};
        // Set for the move and the reveal, not for the plan, which only reads.
        request.outliveTimeout = changes;
        const ProcessResult run = co_await transport_->run(std::move(request));
        // Another bridge must not start over what this one may have half done.
        if (run.timedOut) throw backup_failure::operationTimeout();
        // Only a program that did not start or printed no JSON object is passed over. An object,
        // even one reporting an error, is the final answer.
        if (run.failedToStart) continue;
        std::optional<nlohmann::json> answer = backupAnswerObject(run.standardOutput);
        if (!answer) continue;
        // Both signs of success are needed: an exit code of 0 with status "error" is a failure,
        // and so is another exit code with any status.
        if (run.exitCode == 0 && backupAnswerText(*answer, "status") != QLatin1String("error")) {
            co_return std::move(*answer);
        }
        const QString code = backupAnswerText(*answer, "code");
        // An answer {"status":"error","code":"backup_location_changed"} is thrown with that code
        // and its own text; without a code it becomes "core_error" with the default sentence.
        throw backup_failure::fromBridge(code.isEmpty() ? QStringLiteral("core_error") : code);
    }
    throw backup_failure::bridgeMissing();
}

QCoro::Task<BackupScan> BackupService::scan() const {
    const QStringList arguments{QStringLiteral("backup-scan"), QStringLiteral("--limit"), kBackupListLimit};
    const std::optional<nlohmann::json> answer = co_await runReadOnly(arguments);
    // Any failure other than a timeout ends as scanUnavailable, whether no program answered or the
    // answer was not a completed scan.
    if (!answer || !isBridgeAnswer(*answer, {"completed"})) throw backup_failure::scanUnavailable();
    BackupScan scan;
    try {
        // An answer that names no source counts as coming from the core.
        scan.source = optionalText(*answer, "source").value_or(QStringLiteral("core"));
        scan.candidates = backupCandidatesOf(*answer);
    } catch (const MalformedBridgeAnswer&) {
        throw backup_failure::scanUnavailable();
    }
    record(QStringLiteral("backups:scan"), QStringLiteral("read_only"), objectCount(scan.candidates.size()));
    co_return scan;
}

QCoro::Task<BackupCleanupPlan> BackupService::buildCleanupPlan() const {
    const QStringList arguments{QStringLiteral("backup-cleanup-plan"), QStringLiteral("--limit"),
                                kBackupListLimit};
    const nlohmann::json answer = co_await runRequired(arguments, limits_.plan, false);
    if (!isBridgeAnswer(answer, {"validated"})) throw backup_failure::planNotConfirmed();
    BackupCleanupPlan plan;
    try {
        plan.source = optionalText(answer, "source").value_or(QStringLiteral("core"));
        plan.digest = optionalText(answer, "digest_sha256").value_or(QString());
        // The total is read and dropped, as the plan has no field for it; a value the reader
        // rejects still makes the plan incomplete.
        optionalReal(answer, "total_bytes");
        plan.candidates = backupCandidatesOf(answer);
    } catch (const MalformedBridgeAnswer&) {
        throw backup_failure::planIncomplete();
    }
    // A missing digest was read as an empty string and is refused here. An empty candidate list is
    // accepted.
    if (!planIsTrusted(plan)) throw backup_failure::planIncomplete();
    record(QStringLiteral("backups:cleanup:plan"), QStringLiteral("validated"),
           objectCount(plan.candidates.size()));
    co_return plan;
}

QCoro::Task<BackupCleanupResult> BackupService::executeCleanup(BackupCleanupPlan plan,
                                                               QStringList selectedIds) const {
    QSet<QString> recoverableIds;
    for (const BackupCandidate& candidate : plan.candidates) {
        // Leaving out the candidates listed for analysis only makes their ids count as unknown
        // below.
        if (candidate.recoverable) recoverableIds.insert(candidate.id);
    }
    const bool selectionAllowed =
        !selectedIds.isEmpty() && std::all_of(selectedIds.begin(), selectedIds.end(),
                                              [&](const QString& id) { return recoverableIds.contains(id); });
    // One bad id refuses the whole selection: with A recoverable and B not, choosing A and B moves
    // neither.
    if (!planIsTrusted(plan) || !selectionAllowed) throw backup_failure::selectionChanged();

    QStringList arguments{QStringLiteral("execute-backup-cleanup"), QStringLiteral("--digest"), plan.digest,
                          QStringLiteral("--limit"), kBackupListLimit};
    // The option is repeated for each id, so two ids give --item-id A --item-id B.
    for (const QString& id : selectedIds) arguments << QStringLiteral("--item-id") << id;
    const nlohmann::json answer = co_await runRequired(arguments, limits_.cleanup, true);
    // An answer of another protocol cannot be trusted to mean what its counts say.
    if (!isBridgeAnswer(answer, {"completed", "partial"})) throw backup_failure::moveNotConfirmed();
    BackupCleanupResult result;
    try {
        // A partial move is a normal result, not an exception, so the caller has to look at the
        // status and the skipped and failed counts.
        result.status = backupAnswerText(answer, "status");
        result.moved = optionalNumberAsInteger(answer, "moved").value_or(0);
        result.skipped = optionalNumberAsInteger(answer, "skipped").value_or(0);
        result.failed = optionalNumberAsInteger(answer, "failed").value_or(0);
        // Without "moved_size" the record's own default text is kept.
        result.movedSize = optionalText(answer, "moved_size").value_or(result.movedSize);
        result.movedBytes = optionalNumberAsInteger(answer, "moved_bytes").value_or(0);
    } catch (const MalformedBridgeAnswer&) {
        throw backup_failure::moveNotConfirmed();
    }
    record(QStringLiteral("backups:cleanup"), result.status,
           journalDetail(journal_detail::kMovedObjects,
                         {{QStringLiteral("{count}"), QString::number(result.moved)},
                          {QStringLiteral("{size}"), result.movedSize}}));
    co_return result;
}

QCoro::Task<void> BackupService::revealLocation(BackupCleanupPlan plan, BackupCandidate candidate) const {
    // Unlike a cleanup, this accepts candidates that are not recoverable, since showing an item
    // does not move it. They are matched by id alone.
    const bool listed = std::any_of(plan.candidates.begin(), plan.candidates.end(),
                                    [&](const BackupCandidate& each) { return each.id == candidate.id; });
    if (!planIsTrusted(plan) || candidate.id.size() != 64 || !listed) throw backup_failure::listChanged();

    const QStringList arguments{QStringLiteral("open-backup-location"),
                                QStringLiteral("--digest"),
                                plan.digest,
                                QStringLiteral("--id"),
                                candidate.id,
                                QStringLiteral("--limit"),
                                kBackupListLimit};
    const nlohmann::json answer = co_await runRequired(arguments, limits_.reveal, true);
    if (!isBridgeAnswer(answer, {"completed"})) throw backup_failure::revealNotConfirmed();
    // The journal gets the path from the candidate passed in; the bridge was sent only its id.
    record(QStringLiteral("backups:reveal"), QStringLiteral("completed"), candidate.path);
}

// Called after the answer has been checked, so an operation that throws leaves no entry through
// this method.
void BackupService::record(const QString& operation, const QString& status, const QString& details) const {
    // Not awaited: the journal write must never hold up or fail a backup call.
    journal_.append(operation, status, details);
}
