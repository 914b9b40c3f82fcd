#pragma once

#include <QCoro/QCoroTask>

#include "domain/cleanup/trash_cleanup_result.h"

class BridgeRunner;

// The bridge client of the user's Trash.
class TrashClient {
  public:
    explicit TrashClient(const BridgeRunner& bridge);

    // Empties the user's Trash; throws CodedError.
    QCoro::Task<TrashCleanupResult> emptyTrash() const;

  private:
    const BridgeRunner& bridge_;
};
