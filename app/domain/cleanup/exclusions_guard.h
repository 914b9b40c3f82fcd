#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "bridge/coded_error.h"

class BridgeRunner;
class ExclusionService;

// The "exclusions_damaged" error naming the file when an exclusion list is
// damaged with no readable backup, since what it protected is unknown; none
// while both lists are usable. Pages tell it before they offer a cleanup.
QCoro::Task<std::optional<CodedError>> lostExclusionsFailure(const ExclusionService& exclusions);

// Before a cleanup runs: throws that error, and journals it as a failure of
// OPERATION, when an exclusion list is damaged with no readable backup.
QCoro::Task<> requireExclusionsKnown(const ExclusionService& exclusions, const BridgeRunner& bridge,
                                     QString operation);
