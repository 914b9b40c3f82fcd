#pragma once

#include <QString>

#include "bridge/coded_error.h"

// The failures of requests that change the machine, and of the plan checks
// before one.

// The user's message for an error code the bridge answered with; an unknown
// code is named inside the default message. Exact, case-sensitive comparison.
QString executionErrorMessage(const QString& code);

// The failures the application raises itself.
namespace cleanup_failure {

CodedError timeout(bool recoverableFromTrash);
CodedError bridgeMissing();
CodedError trustedCoreRequired();
CodedError emptySelection();
CodedError invalidSelection();
CodedError invalidResponse();
CodedError paginationUnavailable();
CodedError invalidPage();
CodedError scanChanged();
// The exclusion file at PATH (the protected paths' or the protected sites')
// is damaged and its backup unreadable.
CodedError exclusionsLost(const QString& path);

}  // namespace cleanup_failure
