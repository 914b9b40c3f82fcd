#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "domain/storage/backup_records.h"

class ActivityLogService;
class BridgeTransport;

// How long each backup request may take. Injectable so tests never wait for them.
struct BackupTimeLimits {
    std::chrono::milliseconds scan{std::chrono::seconds(120)};
    std::chrono::milliseconds plan{std::chrono::seconds(120)};
    std::chrono::milliseconds cleanup{std::chrono::seconds(600)};
    std::chrono::milliseconds reveal{std::chrono::seconds(30)};
};

// The client of the bridge's backup commands: lists the large backups and disk
// images, confirms a plan with its digest, moves selected candidates to the
// Trash and shows where one lies. Its failures are CodedError with the backup
// messages (backup_failures.h); a selection or candidate the plan does not
// allow is refused before any process. Keeps nothing between calls; a caller
// that may go away while a call runs holds the service through a shared
// pointer for the length of the call.
class BackupService {
  public:
    BackupService(const ActivityLogService& journal, std::shared_ptr<const BridgeTransport> transport,
                  BackupTimeLimits limits = {});

    QCoro::Task<BackupScan> scan() const;
    // A fresh listing with the digest that an action sends back.
    QCoro::Task<BackupCleanupPlan> buildCleanupPlan() const;
    // Moves the candidates of SELECTEDIDS (in the order they were selected) to the Trash.
    QCoro::Task<BackupCleanupResult> executeCleanup(BackupCleanupPlan plan, QStringList selectedIds) const;
    // Shows the candidate in the file manager.
    QCoro::Task<void> revealLocation(BackupCleanupPlan plan, BackupCandidate candidate) const;

  private:
    // The first answer object of a bridge that exits with 0; none when no bridge
    // gave one. A bridge that runs out of time is stopped.
    QCoro::Task<std::optional<nlohmann::json>> runReadOnly(QStringList arguments) const;
    // The first answer object of a bridge; an error answer throws its code. A
    // bridge that runs out of time is stopped unless CHANGES is set: then it
    // is left to finish what it started.
    QCoro::Task<nlohmann::json> runRequired(QStringList arguments, std::chrono::milliseconds limit,
                                            bool changes) const;
    void record(const QString& operation, const QString& status, const QString& details) const;

    const ActivityLogService& journal_;
    std::shared_ptr<const BridgeTransport> transport_;
    BackupTimeLimits limits_;
};
