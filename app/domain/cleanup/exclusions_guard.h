#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class BridgeRunner;
class ExclusionService;

// Before a cleanup runs: throws the "exclusions_damaged" error naming the file,
// and journals it as a failure of OPERATION, when an exclusion list is damaged
// with no readable backup, since what it protected is unknown.
QCoro::Task<> requireExclusionsKnown(const ExclusionService& exclusions, const BridgeRunner& bridge,
                                     QString operation);
