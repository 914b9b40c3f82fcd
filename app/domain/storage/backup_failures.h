#pragma once

#include <QString>

#include "bridge/coded_error.h"

// The failures of the backup copies client (the backup page's errors).

// The user's message for a code the bridge answered an action with; an unknown
// code is named inside the default message.
QString backupErrorMessage(const QString& code);

namespace backup_failure {

// A bridge error answer, with the message of its code.
CodedError fromBridge(const QString& code);
// The scan ran out of time (it is then stopped).
CodedError scanTimeout();
// An action or a plan ran out of time.
CodedError operationTimeout();
// The scan found no bridge that answered it.
CodedError scanUnavailable();
// No bridge answered a required request.
CodedError bridgeMissing();
// The plan answer is not a confirmed plan.
CodedError planNotConfirmed();
// The confirmed plan is not from the core or lacks its digest.
CodedError planIncomplete();
// The execution answer does not confirm a move.
CodedError moveNotConfirmed();
// The reveal answer does not confirm the reveal.
CodedError revealNotConfirmed();
// The selection is not one the plan allows to move; no process is started.
CodedError selectionChanged();
// The candidate to reveal is not in the plan; no process is started.
CodedError listChanged();

}  // namespace backup_failure
