#pragma once

#include <QtGlobal>

// Asks the allocator to hand the free memory of all its arenas back to the
// system, as much as it can, and answers how many bytes the process's resident
// memory shrank by (0 when nothing could be given back).
qint64 releaseOwnMemory();
