#pragma once

#include <QStringList>

// The connected-storage ids that may be sent to the bridge: 64 lower-case hex
// digits, each once, in the order first given.
QStringList sendableStorageIds(const QStringList& storageIds);
