#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include "domain/cleanup/cleanup_execution_result.h"
#include "domain/storage/duplicate_scan.h"

class BridgeRunner;
class ExclusionService;

// The bridge client of identical files: the scan and the removal of copies.
class DuplicateClient {
  public:
    DuplicateClient(const BridgeRunner& bridge, const ExclusionService& exclusions);

    // Groups of identical files (at most 50), without excluded paths; groups
    // left with fewer than two paths are dropped.
    QCoro::Task<DuplicateScanResult> scanDuplicates() const;
    // Removes the REMOVAL copies of SCAN, keeping the one path of ORIGINALS in
    // each touched group. Every selection check runs before the bridge starts;
    // throws CodedError.
    QCoro::Task<CleanupExecutionResult> executeDuplicates(DuplicateScanResult scan, QSet<QString> removal,
                                                          DuplicateRemovalMode mode,
                                                          QSet<QString> originals) const;

  private:
    QCoro::Task<DuplicateScanResult> withoutExcludedDuplicates(DuplicateScanResult scan) const;

    const BridgeRunner& bridge_;
    const ExclusionService& exclusions_;
};
