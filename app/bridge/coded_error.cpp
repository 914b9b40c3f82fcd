/*
 * Builds the text of what() once, in the form "code: message".
 */
#include "bridge/coded_error.h"

// what_ reads the two members, not the moved-from parameters, so it must stay declared after them.
CodedError::CodedError(QString code, QString message)
    : code_(std::move(code)),
      message_(std::move(message)),
      what_((code_ + QStringLiteral(": ") + message_).toStdString()) {}
