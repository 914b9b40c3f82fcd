#pragma once

#include <QString>

#include "bridge/coded_error.h"

// The failures of the startup entry changes (the startup page's errors).

// The user's message for an error code the bridge answered with (the runner's
// own "timeout" and "bridge_missing" included); an unknown code is named
// inside the default message. Exact, case-sensitive comparison of the code
// before any colon (after it the bridge puts the system's error text).
QString startupErrorMessage(const QString& code);

namespace startup_failure {

// A bridge error, with the startup message of its code.
CodedError fromBridge(const QString& code);
// An entry the bridge may not change, or one without a usable id; no process is started.
CodedError protectedEntry();
// A path of blanks only; no process is started.
CodedError emptyPath();
// Answers that do not confirm what was asked.
CodedError removalNotConfirmed();
CodedError changeNotConfirmed();
CodedError stateNotVerified();
CodedError revealNotConfirmed();
CodedError additionNotConfirmed();
CodedError unsupportedPickerAnswer();

}  // namespace startup_failure
