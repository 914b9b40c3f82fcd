#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include "domain/storage/large_file_inventory.h"

// The status times of PATHS, read together off the interface thread: a share
// that stopped answering blocks its status read, and the window must go on.
// A path whose status cannot be read gets the epoch as both times.
QCoro::Task<QHash<QString, LargeFileStatusTimes>> readFileStatusTimes(QStringList paths);
