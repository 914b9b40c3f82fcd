#pragma once

#include <QString>

#include "bridge/coded_error.h"

// The error of every application operation (uninstall, application data,
// updates) and of the installation monitor: a code and the Russian message
// shown to the user. A CodedError, so the shell's common handling applies.
class ApplicationServiceException : public CodedError {
  public:
    using CodedError::CodedError;
};

// The user's message for the code of a failed application command: the exact
// rows first, then the two numbered codes ("official_uninstall_failed:N",
// "application_update_failed:N"), then the default text naming the code.
QString applicationFailureMessage(const QString& code);
