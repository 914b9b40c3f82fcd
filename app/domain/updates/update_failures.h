#pragma once

#include <QString>

#include "bridge/coded_error.h"

// The self-update's error CODE with its message; for the codes that have a
// single message.
CodedError updateFailure(const QString& code);
